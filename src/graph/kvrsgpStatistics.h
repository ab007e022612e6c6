// Summary statistics of the samples a graph shows. Display-free.
//
// Definitions (all over the finite values only; a value that is no number
// or infinite, such as a damaged line's, is passed over):
// - mean, and the standard deviation with divisor n (the population form);
// - RMS = sqrt(sum of x^2 / n);
// - percentile p by nearest rank: the value at rank ceil(p / 100 * n) of the
//   values in ascending order (ranks counted from 1), so p50 of an even count
//   is the lower of the two middle values and every percentile is a value
//   that occurs in the data;
// - RMS of successive differences: sqrt(mean of (x[i] - x[i-1])^2) over
//   neighbouring finite values in file order; the jitter of a time offset,
//   the wander of a frequency. Needs two values, NaN otherwise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Percentiles reported, in percent, ascending.
constexpr int kvrsgpSTATS_PERCENTILES[] = {1, 5, 50, 95, 99};
constexpr size_t kvrsgpSTATS_PERCENTILE_COUNT = 5;

struct kvrsgpStatistics {
    size_t count = 0;  // finite values used; all other fields are NaN when 0
    double mean = 0.0;
    double stddev = 0.0;
    double rms = 0.0;
    double min = 0.0;
    double max = 0.0;
    double percentiles[kvrsgpSTATS_PERCENTILE_COUNT] = {};  // as kvrsgpSTATS_PERCENTILES
    double diffRms = 0.0;                                   // RMS of successive differences
};

// Rank (1-based) of percentile p of n values by nearest rank: ceil(p * n /
// 100), at least 1. For 0 < p <= 100 and n > 0.
size_t kvrsgpNearestRank(int percent, size_t n);

// Computes statistics with one pass over the samples and a selection on a
// scratch copy of their values; the copy is kept between calls, so that
// repeated statistics of a window (every zoom and scroll) allocate nothing
// once the largest window has been seen.
class kvrsgpStatsCalculator {
public:
    // Values values[0..n).
    kvrsgpStatistics Compute(const double* values, size_t n);
    // Only the samples whose time lies in [from, to] (both included).
    kvrsgpStatistics Compute(const int64_t* times, const double* values, size_t n, int64_t from,
                             int64_t to);

private:
    template <class Keep>
    kvrsgpStatistics Run(const double* values, size_t n, Keep keep);
    std::vector<double> m_scratch;
};
