// The stability plot's logarithmic axes: whole decades around the data,
// labels an engineer reads at a glance, positions and their inverse.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "graph/kvrsgpLogScale.h"

namespace {

TEST(LogScale, DecadesHoldEveryValue) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double min, max;
        int low, high;
    } cases[] = {
        {64, 65536, 1, 5},         // the taus of a day at poll 6
        {1e-6, 1e-6, -6, -5},      // one value exactly on a decade
        {1e-6, 1e-3, -6, -3},      // both bounds on decades
        {3.2e-9, 4.5e-7, -9, -6},  // between decades
        {0.999e-6, 1.001e-6, -7, -5},
        {0, 10, 0, 1},  // no positive bound: a default decade
        {-1, 10, 0, 1},
        {1, inf, 0, 1},
        {5, 2, 0, 1},  // reversed
    };
    for (const Case& c : cases) {
        const kvrsgpLogScale s = kvrsgpDecadesAround(c.min, c.max);
        EXPECT_EQ(s.lowExponent, c.low) << c.min << " " << c.max;
        EXPECT_EQ(s.highExponent, c.high) << c.min << " " << c.max;
        if (c.min > 0 && std::isfinite(c.max) && c.max >= c.min) {
            EXPECT_LE(std::pow(10.0, s.lowExponent), c.min);
            EXPECT_GE(std::pow(10.0, s.highExponent), c.max);
        }
    }
}

TEST(LogScale, LabelsWriteSmallExponentsOut) {
    const struct {
        int exponent;
        const char* label;
    } cases[] = {{0, "1"},    {1, "10"},     {3, "1000"},  {4, "1e4"},
                 {-1, "0.1"}, {-3, "0.001"}, {-4, "1e-4"}, {-12, "1e-12"}};
    for (const auto& c : cases) EXPECT_EQ(kvrsgpDecadeLabel(c.exponent), c.label) << c.exponent;
}

TEST(LogScale, PositionsAreLogarithmicAndInvertible) {
    const kvrsgpLogScale s{-9, -5};
    EXPECT_DOUBLE_EQ(s.Position(1e-9, 400), 0);
    EXPECT_DOUBLE_EQ(s.Position(1e-5, 400), 400);
    EXPECT_NEAR(s.Position(1e-7, 400), 200, 1e-9);
    for (double v : {2e-9, 3.3e-8, 7e-6})
        EXPECT_NEAR(s.ValueAt(s.Position(v, 400), 400) / v, 1, 1e-12);
    EXPECT_EQ(kvrsgpMinorTicks(s).size(), 4u * 8u);
    EXPECT_DOUBLE_EQ(kvrsgpMinorTicks(s).front(), 2e-9);
}

}  // namespace
