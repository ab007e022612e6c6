// --export: the picture of one statistics file, or of a span of several files
// of one kind, drawn by the statistics panel of its kind exactly as the
// window's "Save Picture" draws it, written as PNG and the program ended,
// without a window on screen. --histogram: likewise the histograms of the
// graphs' values as the histogram window draws them. Without a display the program draws on a
// private X server (kvrPrivateDisplay).
#pragma once

#include <string>

#include "app/kvrCommandLine.h"

// Runs the whole export, toolkit start and end included; messages go to the
// error stream in the given language (0 English, 1 German). Returns the exit
// status: 0 written, 1 anything that kept the picture from being written (no
// file is left behind then), kvrEXIT_DAMAGED written from a damaged
// compressed file. The picture goes through the program's one checked
// output path (kvrsgpOutputFile): a failure leaves the old file whole.
int kvrRunExport(const kvrCommandLine& line, int argc, char** argv, int languageIndex);
