/*
 * Holds the source and build folders, taken from the TSV_SOURCE_PATH and TSV_BINARY_PATH macros.
 */
#include "common/tree_paths.h"

const char* const kTsvSourceDir = TSV_SOURCE_PATH;
const char* const kTsvBinaryDir = TSV_BINARY_PATH;
