// The distribution of a window of values: counts in equal bins and the
// percentiles a reader of NTP statistics looks at. Display-free.
//
// The bins cover the values from the smallest to the largest, except where
// a tail reaches farther beyond the 0.5 % (99.5 %) value than the whole
// central 99 % is wide: a start-up offset of 100 ms beside microsecond
// noise would otherwise put every other value into one bin. Such a tail
// ends at its last value within that width of the percentile, and what
// lies beyond the bins is counted as below/above instead.
//
// The bin width is Freedman and Diaconis' 2 IQR / n^(1/3), made the next
// 1, 2 or 5 times a power of ten (nice in every unit that is a power of ten
// of the data's own, as s/ms/µs/ns and ppm/ppb are), and chosen so that
// there are 10 to 200 bins. Never finer than the data's resolution (a
// loopstats offset has whole nanoseconds): a finer bin would be empty
// between the values the data can take. Bin edges are whole multiples of
// the width, so that 0 is always an edge.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

struct kvrsgpHistogram {
    // The percentiles shown as marks: 1, 5, 50, 95 and 99 %.
    static constexpr size_t kMarkCount = 5;
    static constexpr double kMarkFractions[kMarkCount] = {0.01, 0.05, 0.5, 0.95, 0.99};

    // Bin i holds the values v with Edge(i) <= v < Edge(i + 1).
    int64_t firstEdge = 0;  // in widths
    double width = 0.0;     // 0 when there is no finite value
    std::vector<uint64_t> counts;

    uint64_t values = 0;          // finite values, the binned and those beyond the bins
    uint64_t nans = 0;            // values that are no number
    uint64_t infinities = 0;      // plus and minus infinity
    uint64_t below = 0;           // finite values left of the first bin
    uint64_t above = 0;           // finite values right of the last bin
    double min = 0.0, max = 0.0;  // of the finite values
    double marks[kMarkCount] = {};

    double Edge(size_t i) const {
        return static_cast<double>(firstEdge + static_cast<int64_t>(i)) * width;
    }
    double Low() const { return Edge(0); }
    double High() const { return Edge(counts.size()); }
    bool IsEmpty() const { return values == 0; }
};

// Kept from call to call so that a window of millions of values costs no
// allocation when the window moves.
struct kvrsgpHistogramScratch {
    std::vector<double> values;
};

// The histogram of `values` (any order; NaN and infinities counted apart).
// `resolution`: the finest difference the data can have, in the values'
// unit; 0 when unknown. Without a finite value `out` is empty (width 0, no
// bins) but counts what was not finite. False only when `cancel` was set
// meanwhile (out is then unusable).
bool kvrsgpComputeHistogram(std::span<const double> values, double resolution,
                            kvrsgpHistogramScratch& scratch, kvrsgpHistogram& out,
                            const std::atomic<bool>* cancel = nullptr);

// The smallest 1, 2 or 5 times a power of ten at or above x (> 0).
double kvrsgpNiceStepAtLeast(double x);
