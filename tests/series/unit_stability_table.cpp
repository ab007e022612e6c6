// The command line's stability table: one line per averaging time of
// either column, "nan" where a column has none, and the window's samples.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "series/kvrsgpStabilityTable.h"

namespace {

// Builds an Ok result with one point per tau. Every point shares the given adev and 7 adev terms,
// and mdev and tdev are NaN, so the table has to print "nan" for those columns.
kvrsgpStabilityResult Result(std::initializer_list<double> taus, double adev) {
    kvrsgpStabilityResult r;
    r.status = kvrsgpStabilityStatus::Ok;
    for (double tau : taus) {
        kvrsgpStabilityPoint p;
        p.tau = tau;
        p.adev = adev;
        p.adevTerms = 7;
        p.mdev = std::nan("");
        p.tdev = std::nan("");
        r.points.push_back(p);
    }
    return r;
}

TEST(StabilityTable, RowsOfEitherColumnInTauOrder) {
    // Offsets stop at tau 128 while frequencies reach 256. The 256 row therefore shows how a
    // column without that tau prints: "nan" for its deviation and 0 for its terms, while the row
    // itself stays.
    const kvrsgpStabilityResult offsets = Result({64, 128}, 1e-7);
    const kvrsgpStabilityResult frequencies = Result({64, 128, 256}, 2.5e-9);
    EXPECT_EQ(kvrsgpFormatStabilityTable(offsets, &frequencies),
              "tau_s adev_offset adev_frequency mdev_offset tdev_offset_s terms_offset "
              "terms_frequency\n"
              "64 1.000000e-07 2.500000e-09 nan nan 7 7\n"
              "128 1.000000e-07 2.500000e-09 nan nan 7 7\n"
              "256 nan 2.500000e-09 nan nan 0 7\n");
    // A TooShort result has no points. The first newline is the last character, so the output is
    // the header line alone.
    kvrsgpStabilityResult none;
    none.status = kvrsgpStabilityStatus::TooShort;
    EXPECT_EQ(kvrsgpFormatStabilityTable(none, nullptr).find('\n') + 1,
              kvrsgpFormatStabilityTable(none, nullptr).size())
        << "a header and nothing else";
    // With no frequency result passed, the frequency deviation prints "nan" right after the offset
    // one.
    EXPECT_NE(kvrsgpFormatStabilityTable(offsets, nullptr).find("1.000000e-07 nan"),
              std::string::npos);
}

// The window runs from 64 to 300. Time 0 lies before it and 320 after it. The NaN at 128 and the
// infinity at 256 are dropped as well, which leaves only 64 and 192.
TEST(StabilityTable, WindowKeepsFiniteSamplesInsideTheRange) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const int64_t times[] = {0, 64, 128, 192, 256, 320};
    const double values[] = {1, 2, nan, 4, std::numeric_limits<double>::infinity(), 6};
    const kvrsgpStabilitySamples w = kvrsgpWindowSamples(times, values, 6, 64, 300);
    EXPECT_EQ(w.times, (std::vector<int64_t>{64, 192}));
    EXPECT_EQ(w.values, (std::vector<double>{2, 4}));
}

}  // namespace
