// --stats and --csv: tables of the samples of the files on the command
// line, made without the window and without starting the toolkit's GUI, so
// that they run without a display.
#pragma once

#include <cstdio>

#include "app/kvrCommandLine.h"

// Reads the files (one series, in the order given) and prints the
// statistics to `out` and/or writes the CSV file. Messages go to `err`.
// Returns the exit status: 0 done, 1 a file could not be read or written,
// kvrEXIT_DAMAGED done from a damaged compressed file (named on `err`).
int kvrRunTables(const kvrCommandLine& line, std::FILE* out, std::FILE* err);
