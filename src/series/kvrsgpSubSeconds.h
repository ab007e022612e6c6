// The part of the sample times below the second. The sample columns keep
// whole seconds; where the file's own digits are wanted (the CSV export) they
// are read again from the files. Display-free.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "series/kvrsgpSample.h"

// Nanoseconds below the second, and how many decimals the file writes them
// with (0: whole seconds).
struct kvrsgpSubSecond {
    uint32_t nanos = 0;
    int digits = 0;
};

// Loopstats: the fraction of the seconds field, as many decimals as it has
// (at most 9 kept). Service log: the 100-ns remainder of the stamp, 7 decimals.
kvrsgpSubSecond kvrsgpLoopstatsSubSecond(const char* line, size_t length);
kvrsgpSubSecond kvrsgpRedUdodeSubSecond(const char* line, size_t length);

// Calls `sample` for every sample of the files (kind kvrsgpKIND_*) read as
// one series the way kvrsgpLoadSeries reads them (same order, same pieces,
// rotation repeats left out), so that the n-th call belongs to its n-th
// sample. False when a file cannot be opened.
using kvrsgpSampleVisitor = std::function<void(const kvrsgpSamplePair&, kvrsgpSubSecond)>;
bool kvrsgpForEachSample(const std::vector<wxString>& paths, int kind,
                         const kvrsgpSampleVisitor& sample);

// The sub-seconds of samples begin .. begin + count - 1 of a series read from
// the files, into `out` (count elements). False when the files no longer give
// those samples at those times (replaced or cut since); `out` is then unusable.
bool kvrsgpReadSubSeconds(const std::vector<wxString>& paths, int kind, const int64_t* times,
                          size_t begin, size_t count, std::vector<kvrsgpSubSecond>& out);
