/*
 * Checks kvrsgpPercentiles against a reference that drops non-finite values, sorts the rest and
 * interpolates linearly at q * (n - 1). The tests vary sizes and value shapes with a NaN and an
 * infinity planted. They show that refused inputs leave the output untouched, and use 300007-value
 * windows to test ties, periodic spikes and mostly non-finite data. Each test passes one scratch
 * vector to every call, so an earlier call's leftovers must not change a later answer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "series/kvrsgpPercentiles.h"

namespace {

// The textbook form: sort, then interpolate at q * (n - 1).
double SortedPercentile(std::vector<double> v, double q) {
    // Non-finite values are removed before sorting because the function under test must ignore
    // them, and a NaN would break the ordering std::sort relies on.
    std::erase_if(v, [](double x) { return !std::isfinite(x); });
    std::sort(v.begin(), v.end());
    // For {1, 2} and q = 0.1, pos is 0.1, lo is 0, and the result is 1 + 0.1 * (2 - 1) = 1.1, the
    // value the refusal test expects.
    const double pos = q * static_cast<double>(v.size() - 1);
    const size_t lo = static_cast<size_t>(pos);
    // At q = 1, or with a single value, lo is the last index and there is no upper neighbour to
    // interpolate toward.
    if (lo + 1 >= v.size()) return v[lo];
    return v[lo] + (pos - static_cast<double>(lo)) * (v[lo + 1] - v[lo]);
}

}  // namespace

TEST(Percentiles, AgreeWithSortingOverShapesAndSizes) {
    std::mt19937_64 random(7);
    std::normal_distribution<double> normal(0.0, 1e-3);
    // 0.05 appears twice, so repeated fractions must be accepted, while the next test shows a
    // decreasing pair is refused.
    const std::vector<double> fractions = {0.0, 0.01, 0.05, 0.05, 0.5, 0.95, 0.99, 1.0};
    std::vector<double> scratch;
    for (size_t n : {1u, 2u, 3u, 10u, 101u, 1000u, 54321u}) {
        for (int shape = 0; shape < 4; ++shape) {
            std::vector<double> v(n);
            for (size_t i = 0; i < n; ++i) {
                switch (shape) {
                    case 0:
                        v[i] = normal(random);
                        break;  // noise
                    case 1:
                        v[i] = static_cast<double>(i % 5);
                        break;  // many ties
                    case 2:
                        v[i] = static_cast<double>(n - i);
                        break;  // descending
                    default:
                        // Every 97th value is 4.6 among noise with a standard deviation of 1e-6,
                        // so the upper fractions land on or between the spikes.
                        v[i] = (i % 97 == 3) ? 4.6 : normal(random) * 1e-3;
                        break;  // spikes
                }
            }
            // Only for n > 3, so sizes 1 to 3 keep every value finite; the comma operator runs
            // both assignments under the one condition.
            if (n > 3) v[n / 2] = NAN, v[1] = INFINITY;
            std::vector<double> out(fractions.size());
            ASSERT_TRUE(kvrsgpPercentiles(v, fractions, scratch, out)) << n << " " << shape;
            for (size_t k = 0; k < fractions.size(); ++k)
                EXPECT_DOUBLE_EQ(out[k], SortedPercentile(v, fractions[k]))
                    << "n=" << n << " shape=" << shape << " q=" << fractions[k];
        }
    }
}

TEST(Percentiles, RefuseWhatHasNoAnswer) {
    std::vector<double> scratch;
    // Preset to -1 so the check after the four refusals shows that none of them wrote out[0].
    double out[2] = {-1, -1};
    const std::vector<double> some = {1.0, 2.0};
    // NaN and -infinity leave no finite value, so there is nothing to take a percentile of.
    const std::vector<double> none = {NAN, -INFINITY};
    const double ok[] = {0.1, 0.9};
    const double backwards[] = {0.9, 0.1};
    const double outside[] = {0.5, 1.5};
    EXPECT_FALSE(kvrsgpPercentiles(none, ok, scratch, out));
    EXPECT_FALSE(kvrsgpPercentiles({}, ok, scratch, out));
    EXPECT_FALSE(kvrsgpPercentiles(some, backwards, scratch, out));
    EXPECT_FALSE(kvrsgpPercentiles(some, outside, scratch, out));
    EXPECT_EQ(out[0], -1);
    ASSERT_TRUE(kvrsgpPercentiles(some, ok, scratch, out));
    EXPECT_DOUBLE_EQ(out[0], 1.1);
    EXPECT_DOUBLE_EQ(out[1], 1.9);
}

// Large windows select from bands around each fraction found by a sample;
// whatever the shape (one that repeats with the sample's spacing, ties
// everywhere, a window mostly of no numbers), the answer is the sorted one.
TEST(Percentiles, LargeWindowsAgreeWithSorting) {
    std::mt19937_64 random(9);
    std::normal_distribution<double> normal(0.0, 5e-3);
    // As many fractions as the histogram asks for and more.
    const std::vector<double> fractions = {0.0,  0.005, 0.01, 0.05,  0.25, 0.5,
                                           0.75, 0.95,  0.99, 0.995, 1.0};
    const size_t n = 300007;
    // 300007 / 16384 is 18 by integer division, so the periodic shape puts 100.0 at every 18th
    // index.
    const size_t sampleStride = n / (1 << 14);
    struct Shape {
        const char* name;
        std::function<double(size_t)> value;
    };
    // In the mostly non-finite shape only indices 0, 50, ..., 300000 are finite, 6001 values; the
    // one-sided outliers fill the first n / 20 = 15000 indices with values above 1e6.
    const Shape shapes[] = {
        {"noise with spikes", [&](size_t i) { return i % 9973 == 5 ? 4.6 : normal(random); }},
        {"all equal", [](size_t) { return 2.5; }},
        {"two values", [](size_t i) { return i % 3 == 0 ? -1.0 : 1.0; }},
        {"ascending", [](size_t i) { return static_cast<double>(i); }},
        {"period of the sample's stride",
         [&](size_t i) { return i % sampleStride == 0 ? 100.0 : normal(random); }},
        {"mostly no number",
         [&](size_t i) { return i % 50 == 0 ? normal(random) : (i % 2 ? NAN : INFINITY); }},
        {"outliers on one side only",
         [&](size_t i) { return i < n / 20 ? 1e6 + static_cast<double>(i) : normal(random); }},
    };
    std::vector<double> scratch;
    for (const Shape& shape : shapes) {
        std::vector<double> v(n);
        for (size_t i = 0; i < n; ++i) v[i] = shape.value(i);
        std::vector<double> sorted;
        for (double x : v)
            if (std::isfinite(x)) sorted.push_back(x);
        std::sort(sorted.begin(), sorted.end());
        std::vector<double> out(fractions.size());
        ASSERT_TRUE(kvrsgpPercentiles(v, fractions, scratch, out)) << shape.name;
        for (size_t k = 0; k < fractions.size(); ++k) {
            const double pos = fractions[k] * static_cast<double>(sorted.size() - 1);
            const size_t lo = static_cast<size_t>(pos);
            const double want =
                lo + 1 >= sorted.size()
                    ? sorted[lo]
                    : sorted[lo] + (pos - static_cast<double>(lo)) * (sorted[lo + 1] - sorted[lo]);
            EXPECT_DOUBLE_EQ(out[k], want) << shape.name << " q=" << fractions[k];
        }
    }
}
