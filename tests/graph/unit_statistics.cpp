// Statistics of a window against a computation of their own here: a sorted
// copy for ranks and percentiles, two-pass textbook formulas for the rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "graph/kvrsgpStatistics.h"

namespace {

// kNaN is both the hole value put into the data and the diffRms expected when fewer than two
// finite samples remain.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The textbook way, over the finite values.
kvrsgpStatistics Reference(const std::vector<double>& all) {
    // NaN and both infinities are dropped first, so count and every statistic cover finite samples
    // only; callers must leave at least one, since min and max read sorted.front() and
    // sorted.back().
    std::vector<double> x;
    for (double v : all)
        if (std::isfinite(v)) x.push_back(v);
    kvrsgpStatistics s;
    s.count = x.size();
    long double sum = 0, squares = 0;
    for (double v : x) sum += v, squares += static_cast<long double>(v) * v;
    // Two passes in long double: the mean first, then squared deviations about it, so the "ticks"
    // case (centre 156254, spread 0.75) keeps its standard deviation instead of losing it to
    // cancellation in sum-of-squares minus squared mean.
    const long double mean = sum / x.size();
    long double deviations = 0;
    for (double v : x) deviations += (v - mean) * (v - mean);
    s.mean = static_cast<double>(mean);
    // Population form: deviations are divided by n, not n - 1.
    s.stddev = static_cast<double>(std::sqrt(deviations / x.size()));
    s.rms = static_cast<double>(std::sqrt(squares / x.size()));
    std::vector<double> sorted = x;
    std::sort(sorted.begin(), sorted.end());
    s.min = sorted.front();
    s.max = sorted.back();
    // Example: p = 95 and n = 20 needs 100 * r >= 1900, so r = 19 and the value is sorted[18],
    // which is the {95, 20, 19} case checked in NearestRankDefinition.
    for (size_t k = 0; k < kvrsgpSTATS_PERCENTILE_COUNT; ++k) {
        // Nearest rank: the smallest rank r with r / n >= p / 100.
        size_t r = 1;
        while (100 * r < static_cast<size_t>(kvrsgpSTATS_PERCENTILES[k]) * x.size()) ++r;
        s.percentiles[k] = sorted[r - 1];
    }
    long double diffs = 0;
    // Differences follow the list's own order (x, not sorted), so two finite values that had a
    // dropped value between them count as neighbours; n values give n - 1 differences.
    for (size_t i = 1; i < x.size(); ++i) diffs += (x[i] - x[i - 1]) * (x[i] - x[i - 1]);
    s.diffRms = x.size() > 1 ? static_cast<double>(std::sqrt(diffs / (x.size() - 1))) : kNaN;
    return s;
}

void ExpectNear(double expected, double actual, double scale, const char* what) {
    // EXPECT_NEAR fails on any NaN, so an expected NaN is checked on its own.
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(actual)) << what;
        return;
    }
    // Tolerance is relative, with a floor of 1e-9 absolute; the ticks data (magnitude about
    // 156255) gets about 1.6e-4.
    EXPECT_NEAR(expected, actual, 1e-9 * std::max(1.0, scale)) << what;
}

void ExpectSame(const kvrsgpStatistics& e, const kvrsgpStatistics& a) {
    ASSERT_EQ(e.count, a.count);
    const double scale = std::max(std::fabs(e.min), std::fabs(e.max));
    ExpectNear(e.mean, a.mean, scale, "mean");
    ExpectNear(e.stddev, a.stddev, scale, "stddev");
    ExpectNear(e.rms, a.rms, scale, "rms");
    ExpectNear(e.diffRms, a.diffRms, scale, "diffRms");
    // Order statistics are values of the data: exactly equal.
    EXPECT_EQ(e.min, a.min);
    EXPECT_EQ(e.max, a.max);
    for (size_t k = 0; k < kvrsgpSTATS_PERCENTILE_COUNT; ++k)
        EXPECT_EQ(e.percentiles[k], a.percentiles[k]) << "p" << kvrsgpSTATS_PERCENTILES[k];
}

// A fixed seed makes each case repeat run after run with the same standard library.
std::vector<double> Generated(size_t n, double centre, double spread, unsigned seed) {
    std::mt19937_64 random(seed);
    std::normal_distribution<double> normal(centre, spread);
    std::vector<double> v(n);
    for (double& x : v) x = normal(random);
    return v;
}

}  // namespace

TEST(Statistics, MatchTheTextbookOnGeneratedAndSpecialData) {
    struct Case {
        const char* name;
        std::vector<double> values;
    };
    std::vector<double> withHoles = Generated(1000, -0.004, 0.02, 7);
    // Indices 0, 37, …, 999 become NaN (28 of them) and 5 and 6 become infinite, so 970 finite
    // values remain.
    for (size_t i = 0; i < withHoles.size(); i += 37) withHoles[i] = kNaN;
    withHoles[5] = kInf;
    withHoles[6] = -kInf;
    const Case cases[] = {
        {"offsets in ms", Generated(10007, 0.0012, 0.0085, 1)},
        // Far from zero with a small spread: sums of squares would cancel.
        {"ticks", Generated(5000, 156254.0, 0.75, 2)},
        {"one sample", {3.25}},
        {"two samples", {-1.0, 2.5}},
        {"all equal", std::vector<double>(99, -12.351)},
        {"NaN and infinite lines skipped", withHoles},
        {"hundred: ranks land on whole numbers", Generated(100, 0, 1, 3)},
    };
    // One calculator serves every case, so anything it keeps from a larger case must not leak into
    // the next.
    kvrsgpStatsCalculator calculator;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSame(Reference(c.values), calculator.Compute(c.values.data(), c.values.size()));
    }
}

TEST(Statistics, AllEqualValuesHaveNoSpreadAndNoDifferences) {
    const std::vector<double> v(50, 7.5);
    const kvrsgpStatistics s = kvrsgpStatsCalculator().Compute(v.data(), v.size());
    // Exact equality rather than a tolerance: equal inputs must give exact zeros and the value
    // itself.
    EXPECT_EQ(0.0, s.stddev);
    EXPECT_EQ(0.0, s.diffRms);
    EXPECT_EQ(7.5, s.rms);
    for (double p : s.percentiles) EXPECT_EQ(7.5, p);
}

TEST(Statistics, NothingFiniteGivesNoNumbers) {
    // An empty list and an all-NaN list both must give a count of 0 and NaN statistics.
    for (const std::vector<double>& v : {std::vector<double>{}, std::vector<double>{kNaN, kNaN}}) {
        const kvrsgpStatistics s = kvrsgpStatsCalculator().Compute(v.data(), v.size());
        EXPECT_EQ(0u, s.count);
        EXPECT_TRUE(std::isnan(s.mean) && std::isnan(s.min) && std::isnan(s.percentiles[2]) &&
                    std::isnan(s.diffRms));
    }
}

TEST(Statistics, NearestRankDefinition) {
    struct Case {
        int percent;
        size_t n, rank;
    };
    // {1, 101, 2}: 100 * 1 < 101, so the rank moves up to 2; {50, 10000001}: 100 * r >= 500000050
    // first holds at r = 5000001.
    const Case cases[] = {{1, 1, 1},
                          {99, 1, 1},
                          {50, 2, 1},
                          {50, 3, 2},
                          {1, 100, 1},
                          {5, 100, 5},
                          {99, 100, 99},
                          {1, 101, 2},
                          {95, 20, 19},
                          {99, 1000, 990},
                          {50, 10000001, 5000001}};
    for (const Case& c : cases)
        EXPECT_EQ(c.rank, kvrsgpNearestRank(c.percent, c.n)) << c.percent << "% of " << c.n;
}

TEST(Statistics, TimeWindowKeepsOnlyItsSamples) {
    // Times with a back step: the window is by time, not by position.
    const std::vector<int64_t> times = {10, 20, 30, 40, 25, 50, 60};
    const std::vector<double> values = {1, 2, 3, kNaN, 5, 6, 7};
    kvrsgpStatsCalculator calculator;
    const kvrsgpStatistics s =
        calculator.Compute(times.data(), values.data(), values.size(), 20, 50);
    ExpectSame(Reference({2, 3, 5, 6}), s);
}

TEST(Statistics, ScratchReusedAfterALargerWindowGivesFreshResults) {
    kvrsgpStatsCalculator calculator;
    const std::vector<double> large = Generated(5000, 100, 50, 4);
    // This large run first makes the calculator hold scratch for 5000 values; the three-value
    // result must then depend on those three only.
    calculator.Compute(large.data(), large.size());
    const std::vector<double> small = {9, 1, 5};
    ExpectSame(Reference(small), calculator.Compute(small.data(), small.size()));
}
