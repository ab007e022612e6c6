// The outputs of a run without a window (--csv, --export, --histogram) checked against
// its inputs before anything is read or written: a name meant as an input
// but taken as the output ("--csv loopstats.20261214 loopstats.20261215")
// must never replace a statistics file.
#pragma once

#include <cstdio>

#include "app/kvrCommandLine.h"

// 0 when the outputs may be written; otherwise the reason is written to
// `err` in the given language (0 English, 1 German) and the exit status
// 2 returned.
int kvrCheckOutputs(const kvrCommandLine& line, int languageIndex, std::FILE* err);
