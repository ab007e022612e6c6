// The source and build folders, as the tests and benchmarks find examples and
// the built program. They are compiled into one small library per build folder
// (tree_paths.cpp), not into every test source: a test source then compiles
// the same in any clone, and ccache gives another clone its objects.
#pragma once

extern const char* const kTsvSourceDir;
extern const char* const kTsvBinaryDir;

#define TSV_SOURCE_DIR kTsvSourceDir
#define TSV_BINARY_DIR kTsvBinaryDir
