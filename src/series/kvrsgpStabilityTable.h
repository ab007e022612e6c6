// The stability numbers as text for the command line: a header line, then
// one line per averaging time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "series/kvrsgpStability.h"

// Columns: tau (s), the Allan deviation from the time offsets, from the
// frequency offsets, the modified Allan and the time deviation (s) from the
// time offsets, and the number of terms of each Allan deviation. An
// averaging time only one of the two has gives "nan" for the other; a
// missing frequency result (null) gives "nan" throughout its columns.
std::string kvrsgpFormatStabilityTable(const kvrsgpStabilityResult& offsets,
                                       const kvrsgpStabilityResult* frequencies);

// The finite samples of [from, to], in file order: what the numbers are
// made of (a sample left out becomes a gap).
struct kvrsgpStabilitySamples {
    std::vector<int64_t> times;
    std::vector<double> values;
};
kvrsgpStabilitySamples kvrsgpWindowSamples(const int64_t* times, const double* values, size_t count,
                                           int64_t from, int64_t to);
