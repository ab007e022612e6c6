#include "graph/kvrsgpStatistics.h"

#include <algorithm>
#include <cmath>
#include <limits>

size_t kvrsgpNearestRank(int percent, size_t n) {
    // In integers: a floating-point p / 100 * n lands a hair above a whole
    // rank (1 / 100 * 100 is not exactly 1) and would round it up.
    const size_t rank = (static_cast<size_t>(percent) * n + 99) / 100;
    return std::max<size_t>(rank, 1);
}

template <class Keep>
kvrsgpStatistics kvrsgpStatsCalculator::Run(const double* values, size_t n, Keep keep) {
    if (m_scratch.size() < n) m_scratch.resize(n);
    double* copy = m_scratch.data();
    // The one pass over the samples: the finite values are copied (for the
    // selection), and what needs their file order is taken on the way.
    size_t count = 0;
    double min = std::numeric_limits<double>::infinity(), max = -min;
    double previous = 0.0, diffSquares = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double x = values[i];
        if (!std::isfinite(x) || !keep(i)) continue;
        const double d = count > 0 ? x - previous : 0.0;
        diffSquares += d * d;
        previous = x;
        copy[count++] = x;
        min = std::min(min, x);
        max = std::max(max, x);
    }

    kvrsgpStatistics s;
    s.count = count;
    if (count == 0) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        s.mean = s.stddev = s.rms = s.min = s.max = s.diffRms = nan;
        for (double& p : s.percentiles) p = nan;
        return s;
    }
    // Mean and deviations in two passes over the compact copy (still in file
    // order): stable for values far from zero with a small spread, where a
    // sum of squares minus a squared sum cancels. Four partial sums keep the
    // additions from waiting for each other.
    const double n1 = static_cast<double>(count);
    auto sum = [&](auto term) {
        double a[4] = {0, 0, 0, 0};
        size_t i = 0;
        for (; i + 4 <= count; i += 4)
            for (int k = 0; k < 4; ++k) a[k] += term(copy[i + k]);
        for (; i < count; ++i) a[0] += term(copy[i]);
        return (a[0] + a[1]) + (a[2] + a[3]);
    };
    const double mean = sum([](double x) { return x; }) / n1;
    const double variance = sum([mean](double x) { return (x - mean) * (x - mean); }) / n1;
    s.mean = mean;
    s.stddev = std::sqrt(variance);
    s.rms = std::sqrt(mean * mean + variance);
    s.min = min;
    s.max = max;
    s.diffRms = count > 1 ? std::sqrt(diffSquares / static_cast<double>(count - 1))
                          : std::numeric_limits<double>::quiet_NaN();

    // Selections from the middle outward: after the median only the half on
    // its side is searched for p5 and p95, and only the 5 % beyond those for
    // p1 and p99, about two passes' work in all.
    size_t rank[kvrsgpSTATS_PERCENTILE_COUNT];
    for (size_t k = 0; k < kvrsgpSTATS_PERCENTILE_COUNT; ++k)
        rank[k] = kvrsgpNearestRank(kvrsgpSTATS_PERCENTILES[k], count) - 1;
    bool done[kvrsgpSTATS_PERCENTILE_COUNT] = {};
    constexpr size_t kOrder[kvrsgpSTATS_PERCENTILE_COUNT] = {2, 1, 0, 3, 4};
    for (size_t k : kOrder) {
        size_t lo = 0, hi = count;  // bounds set by the ranks already in place
        for (size_t j = 0; j < kvrsgpSTATS_PERCENTILE_COUNT; ++j) {
            if (!done[j]) continue;
            if (rank[j] < rank[k]) lo = std::max(lo, rank[j] + 1);
            if (rank[j] >= rank[k]) hi = std::min(hi, rank[j] + (rank[j] == rank[k] ? 1 : 0));
        }
        if (lo < hi) std::nth_element(copy + lo, copy + rank[k], copy + hi);
        done[k] = true;
        s.percentiles[k] = copy[rank[k]];
    }
    return s;
}

kvrsgpStatistics kvrsgpStatsCalculator::Compute(const double* values, size_t n) {
    return Run(values, n, [](size_t) { return true; });
}

kvrsgpStatistics kvrsgpStatsCalculator::Compute(const int64_t* times, const double* values,
                                                size_t n, int64_t from, int64_t to) {
    return Run(values, n, [=](size_t i) { return times[i] >= from && times[i] <= to; });
}
