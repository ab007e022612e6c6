#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "series/kvrsgpPercentiles.h"

namespace {

// The textbook form: sort, then interpolate at q * (n - 1).
double SortedPercentile(std::vector<double> v, double q) {
    std::erase_if(v, [](double x) { return !std::isfinite(x); });
    std::sort(v.begin(), v.end());
    const double pos = q * static_cast<double>(v.size() - 1);
    const size_t lo = static_cast<size_t>(pos);
    if (lo + 1 >= v.size()) return v[lo];
    return v[lo] + (pos - static_cast<double>(lo)) * (v[lo + 1] - v[lo]);
}

}  // namespace

TEST(Percentiles, AgreeWithSortingOverShapesAndSizes) {
    std::mt19937_64 random(7);
    std::normal_distribution<double> normal(0.0, 1e-3);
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
                        v[i] = (i % 97 == 3) ? 4.6 : normal(random) * 1e-3;
                        break;  // spikes
                }
            }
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
    double out[2] = {-1, -1};
    const std::vector<double> some = {1.0, 2.0};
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
