// The histogram's bins, counts and marks against counts made by hand on
// small fixtures, and the choice of the range and the bin width.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "series/kvrsgpHistogram.h"

namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Twenty values a tenth apart with repeats, nine of them on the edges of
// 0.2 wide bins; sorted here, shuffled where used.
const std::vector<double> kTwenty = {0.0, 0.1, 0.2, 0.2, 0.3, 0.4, 0.4, 0.4, 0.5, 0.6,
                                     0.8, 0.8, 0.9, 1.0, 1.1, 1.2, 1.4, 1.6, 1.8, 1.9};

std::vector<double> Negated(std::vector<double> v) {
    for (double& x : v) x = -x;
    return v;
}

std::vector<double> Shuffled(std::vector<double> v) {
    std::mt19937 random(3);
    std::shuffle(v.begin(), v.end(), random);
    return v;
}

// 0.00, 0.01, ..., 3.99 and one spike far out.
std::vector<double> RampWithSpike(double spike) {
    std::vector<double> v;
    for (int i = 0; i < 400; ++i) v.push_back(i * 0.01);
    v.push_back(spike);
    return v;
}

struct Case {
    std::string name;
    std::vector<double> values;
    double resolution;
    // expected
    double width;
    int64_t firstEdge;
    std::vector<uint64_t> counts;
    uint64_t below, above, nans, infinities;
    std::vector<double> marks;  // empty: not checked
};

std::vector<uint64_t> Repeat(std::vector<uint64_t> head, uint64_t value, size_t times,
                             std::vector<uint64_t> tail) {
    head.insert(head.end(), times, value);
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

std::vector<Case> Cases() {
    std::vector<double> twentyAndMore = kTwenty;
    twentyAndMore.push_back(kNan);
    twentyAndMore.push_back(-kInf);
    std::vector<double> negativeRamp = Negated(RampWithSpike(100.0));
    return {
        // FD asks for 4 bins of 0.55; ten are the fewest: 0.19, made 0.2.
        {"twenty values, edges belong to the bin above",
         Shuffled(twentyAndMore),
         0.001,
         0.2,
         0,
         {2, 3, 4, 1, 3, 2, 1, 1, 1, 2},
         0,
         0,
         1,
         1,
         {0.019, 0.095, 0.7, 1.805, 1.881}},
        {"negative values: -1.8 is the left edge of its bin",
         Shuffled(Negated(kTwenty)),
         0.001,
         0.2,
         -10,
         {1, 1, 1, 1, 2, 2, 2, 2, 4, 3, 1},
         0,
         0,
         0,
         0,
         {-1.881, -1.805, -0.7, -0.095, -0.019}},
        {"a single value sits in the middle of bins of the resolution",
         {0.0123},
         1e-6,
         1e-6,
         12295,
         {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0},
         0,
         0,
         0,
         0,
         {0.0123, 0.0123, 0.0123, 0.0123, 0.0123}},
        {"equal values and a NaN",
         {2.5, 2.5, kNan, 2.5, 2.5, 2.5, 2.5, 2.5},
         0.001,
         0.001,
         2495,
         {0, 0, 0, 0, 0, 7, 0, 0, 0, 0, 0},
         0,
         0,
         1,
         0,
         {2.5, 2.5, 2.5, 2.5, 2.5}},
        {"never finer than the resolution",
         {0.002, 0.0, 0.001},
         0.001,
         0.001,
         0,
         {1, 1, 1},
         0,
         0,
         0,
         0,
         {}},
        // The spike is beyond the 99.5 % value (3.98) by far more than the
        // central 99 % are wide: the bins stop at 4.0 and it is counted.
        {"a spike above is left out of the bins and counted",
         Shuffled(RampWithSpike(100.0)),
         0.001,
         0.2,
         0,
         std::vector<uint64_t>(20, 20),
         0,
         1,
         0,
         0,
         {}},
        {"a spike below likewise",
         Shuffled(negativeRamp),
         0.001,
         0.2,
         -20,
         Repeat({19}, 20, 19, {1}),
         1,
         0,
         0,
         0,
         {}},
    };
}

}  // namespace

TEST(Histogram, CountsAndMarksAsCountedByHand) {
    kvrsgpHistogramScratch scratch;
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        kvrsgpHistogram h;
        ASSERT_TRUE(kvrsgpComputeHistogram(c.values, c.resolution, scratch, h));
        EXPECT_DOUBLE_EQ(h.width, c.width);
        EXPECT_EQ(h.firstEdge, c.firstEdge);
        EXPECT_EQ(h.counts, c.counts);
        EXPECT_EQ(h.below, c.below);
        EXPECT_EQ(h.above, c.above);
        EXPECT_EQ(h.nans, c.nans);
        EXPECT_EQ(h.infinities, c.infinities);
        EXPECT_EQ(h.values, c.values.size() - c.nans - c.infinities);
        for (size_t k = 0; k < c.marks.size(); ++k) EXPECT_NEAR(h.marks[k], c.marks[k], 1e-12) << k;
    }
}

TEST(Histogram, NothingFiniteGivesNoBins) {
    kvrsgpHistogramScratch scratch;
    kvrsgpHistogram h;
    const std::vector<double> values = {kNan, kInf, kNan};
    ASSERT_TRUE(kvrsgpComputeHistogram(values, 0.001, scratch, h));
    EXPECT_TRUE(h.IsEmpty());
    EXPECT_TRUE(h.counts.empty());
    EXPECT_EQ(h.width, 0.0);
    EXPECT_EQ(h.nans, 2u);
    EXPECT_EQ(h.infinities, 1u);
    ASSERT_TRUE(kvrsgpComputeHistogram({}, 0.001, scratch, h));
    EXPECT_TRUE(h.IsEmpty());
}

// Whatever the size and spread: 10 to 200 bins of a nice width at or above
// the resolution, edges on whole widths, every finite value counted once,
// and the smallest and largest inside the bins unless a tail was cut.
TEST(Histogram, BinsStayNiceAndCountEveryValue) {
    std::mt19937_64 random(11);
    kvrsgpHistogramScratch scratch;
    for (size_t n : {2u, 7u, 100u, 10000u, 300000u}) {
        for (double sigma : {1e-5, 0.37, 250.0}) {
            std::normal_distribution<double> normal(-3 * sigma, sigma);
            std::vector<double> v(n);
            for (double& x : v) x = std::round(normal(random) * 1e6) / 1e6;
            SCOPED_TRACE(std::to_string(n) + " " + std::to_string(sigma));
            kvrsgpHistogram h;
            ASSERT_TRUE(kvrsgpComputeHistogram(v, 1e-6, scratch, h));
            const uint64_t binned = std::accumulate(h.counts.begin(), h.counts.end(), uint64_t(0));
            EXPECT_EQ(binned + h.below + h.above, n);
            EXPECT_GE(h.width, 1e-6 * (1 - 1e-12));
            const double mantissa =
                h.width / std::pow(10.0, std::floor(std::log10(h.width) + 1e-9));
            EXPECT_TRUE(std::fabs(mantissa - 1) < 1e-9 || std::fabs(mantissa - 2) < 1e-9 ||
                        std::fabs(mantissa - 5) < 1e-9)
                << h.width;
            EXPECT_LE(h.counts.size(), 200u);
            if (h.width > 1e-6 * 1.5) {
                EXPECT_GE(h.counts.size(), 10u);
            }
            EXPECT_LE(h.Low(), h.min);
            EXPECT_GT(h.High(), h.max);
            // A normal sample has no tail to cut.
            EXPECT_EQ(h.below + h.above, 0u);
        }
    }
}

TEST(Histogram, ValuesNearTheLimitsOfADoubleStillFitTheBins) {
    const std::vector<double> values = {-1.7e308, 0.0, 1.7e308, 1.0e308};
    kvrsgpHistogramScratch scratch;
    kvrsgpHistogram h;
    ASSERT_TRUE(kvrsgpComputeHistogram(values, 0.001, scratch, h));
    EXPECT_LE(h.counts.size(), 200u);
    EXPECT_GE(h.counts.size(), 10u);
    EXPECT_EQ(std::accumulate(h.counts.begin(), h.counts.end(), uint64_t(0)), 4u);
    EXPECT_TRUE(std::isfinite(h.Low()) && std::isfinite(h.High()));
}

TEST(Histogram, NiceStepsRoundUp) {
    const struct {
        double x, step;
    } table[] = {{0.19, 0.2}, {0.2, 0.2},  {0.21, 0.5},  {0.5, 0.5},     {0.51, 1.0},
                 {1.0, 1.0},  {7.0, 10.0}, {1e-6, 1e-6}, {1.1e-6, 2e-6}, {3e5, 5e5}};
    for (const auto& row : table) EXPECT_DOUBLE_EQ(kvrsgpNiceStepAtLeast(row.x), row.step) << row.x;
}

TEST(Histogram, StopsWhenCancelled) {
    std::vector<double> v(1000, 1.0);
    std::atomic<bool> cancel{true};
    kvrsgpHistogramScratch scratch;
    kvrsgpHistogram h;
    EXPECT_FALSE(kvrsgpComputeHistogram(v, 0.001, scratch, h, &cancel));
}

// Spikes far out are counted beyond the bins; the normal sample's own
// tails, the half percent beyond the 99.5 % value included, stay in them.
TEST(Histogram, OnlyTheSpikesAreLeftOutOfTheBins) {
    std::mt19937_64 random(5);
    std::normal_distribution<double> normal(0.0, 0.05);
    std::vector<double> v(200000);
    for (double& x : v) x = std::round(normal(random) * 1e6) / 1e6;
    for (size_t i = 0; i < 7; ++i) v[i * 1000] = 120.0 + i;
    v[999] = -80.0;
    kvrsgpHistogramScratch scratch;
    kvrsgpHistogram h;
    ASSERT_TRUE(kvrsgpComputeHistogram(v, 1e-6, scratch, h));
    EXPECT_EQ(h.above, 7u);
    EXPECT_EQ(h.below, 1u);
    EXPECT_LT(h.High(), 1.0);
    EXPECT_GT(h.Low(), -1.0);
}
