// Statistics files read without a window: the lines of a file as samples
// with the sub-second part of their time as the file writes it, and whole
// files read into columns for the command line's tables. Display-free.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "graph/kvrsgpSample.h"
#include "panel/kvrsgpFiles.h"

enum kvrsgpKindId { KIND_LOOPSTATS = 0, KIND_REDUDODE = 1 };

// The part of a line's time below the second, in nanoseconds, and how many
// decimals the file writes it with (0: whole seconds).
struct kvrsgpSubSecond {
    uint32_t nanos = 0;
    int digits = 0;
};

// Loopstats: the fraction of the seconds field, as many decimals as it has
// (at most 9 kept). Service log: the 100-ns remainder of the stamp, 7 decimals.
kvrsgpSubSecond kvrsgpLoopstatsSubSecond(const char* line, size_t length);
kvrsgpSubSecond kvrsgpRedUdodeSubSecond(const char* line, size_t length);

// Line expression, buffer size and names of a kind, as its panel has them.
kvrsgpFileKind kvrsgpKindInfo(kvrsgpKindId kind);
// The kind whose first-line expression the file matches (loopstats first),
// or -1 when neither does or it cannot be read.
int kvrsgpDetectKind(const wxString& path);

// Calls `sample` for every line piece of the file that gives a sample, in
// file order, pieces cut as the panel's loader cuts them so that the n-th
// call belongs to the panel's n-th sample. False when the file cannot be
// opened.
using kvrsgpSampleVisitor = std::function<void(const kvrsgpSamplePair&, kvrsgpSubSecond)>;
bool kvrsgpForEachSample(const wxString& path, kvrsgpKindId kind,
                         const kvrsgpSampleVisitor& sample);

// A whole file in columns: the times shared by both value lists.
struct kvrsgpSeries {
    kvrsgpKindId kind = KIND_LOOPSTATS;
    kvrsgpSampleArray first;   // time offset, ms
    kvrsgpSampleArray second;  // frequency (ppm) or tick, sharing first's times
    std::vector<kvrsgpSubSecond> subSeconds;
};
// False when the file cannot be opened.
bool kvrsgpReadSeries(const wxString& path, kvrsgpKindId kind, kvrsgpSeries& series);
