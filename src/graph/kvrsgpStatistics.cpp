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
    size_t count = 0;
    // Welford's running mean and sum of squared deviations: stable for values
    // far from zero with a small spread, which plain sums of squares are not.
    double mean = 0.0, m2 = 0.0;
    double min = std::numeric_limits<double>::infinity(), max = -min;
    double previous = 0.0, diffSquares = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double x = values[i];
        if (!std::isfinite(x) || !keep(i)) continue;
        if (count > 0) {
            const double d = x - previous;
            diffSquares += d * d;
        }
        previous = x;
        copy[count++] = x;
        const double delta = x - mean;
        mean += delta / static_cast<double>(count);
        m2 += delta * (x - mean);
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
    const double n1 = static_cast<double>(count);
    const double variance = std::max(m2 / n1, 0.0);
    s.mean = mean;
    s.stddev = std::sqrt(variance);
    s.rms = std::sqrt(mean * mean + variance);
    s.min = min;
    s.max = max;
    s.diffRms = count > 1 ? std::sqrt(diffSquares / static_cast<double>(count - 1))
                          : std::numeric_limits<double>::quiet_NaN();
    // Ascending ranks: each selection leaves everything above its rank behind
    // it, so the next one searches only that part.
    size_t from = 0;
    for (size_t k = 0; k < kvrsgpSTATS_PERCENTILE_COUNT; ++k) {
        const size_t at = kvrsgpNearestRank(kvrsgpSTATS_PERCENTILES[k], count) - 1;
        if (at >= from) {
            std::nth_element(copy + from, copy + at, copy + count);
            from = at + 1;
        }
        s.percentiles[k] = copy[at];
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
