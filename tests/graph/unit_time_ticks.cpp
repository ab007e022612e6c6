// Calendar steps of the time grid: where the instants lie in each zone, and
// which step a plot and its label widths get.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/tz_guard.h"
#include "graph/kvrsgpTimeTicks.h"

namespace {

using Kind = kvrsgpTimeStep::Kind;

struct TickCase {
    const char* tz;
    bool utc;
    const char* from;  // in the zone shown, "%Y-%m-%d %H:%M:%S"
    int64_t span;
    kvrsgpTimeStep step;
    std::vector<const char*> expected;  // labelled ticks marked with '*'
};

int64_t Parse(const char* text, bool utc) {
    struct tm tmv = {};
    strptime(text, "%Y-%m-%d %H:%M:%S", &tmv);
    tmv.tm_isdst = -1;
    return utc ? static_cast<int64_t>(timegm(&tmv)) : static_cast<int64_t>(mktime(&tmv));
}

TEST(TimeTicks, RoundInstantsOfEachStepKind) {
    const TickCase cases[] = {
        {"UTC0",
         true,
         "2026-12-14 09:04:00",
         1500,
         {Kind::SECONDS, 300},
         {"09:05:00", "09:10:00*", "09:15:00", "09:20:00*", "09:25:00"}},
        {"CET-1",
         false,
         "2026-12-31 21:00:00",
         14400,
         {Kind::SECONDS, 3600},
         {"22:00:00*", "23:00:00", "00:00:00*", "01:00:00"}},
        // The night clocks go forward: the local hours still count from midnight.
        {"CET-1CEST,M3.5.0,M10.5.0/3",
         false,
         "2026-03-29 00:30:00",
         3 * 3600,
         {Kind::SECONDS, 3600},
         {"01:00:00", "03:00:00", "04:00:00*"}},
        // The night they go back: the hour passed twice has its lines at
        // both passings, each named by its zone.
        {"CET-1CEST,M3.5.0,M10.5.0/3",
         false,
         "2026-10-25 00:30:00",
         4 * 3600,
         {Kind::SECONDS, 3600},
         {"01:00:00", "02:00:00 CEST*", "02:00:00 CET*", "03:00:00"}},
        {"CET-1CEST,M3.5.0,M10.5.0/3",
         false,
         "2026-10-25 01:50:00",
         4500,
         {Kind::SECONDS, 900},
         {"02:00:00 CEST*", "02:15:00 CEST", "02:30:00 CEST*", "02:45:00 CEST", "02:00:00 CET*"}},
        // A start in the first passing: the second passing's earlier wall
        // times still come after it.
        {"CET-1CEST,M3.5.0,M10.5.0/3",
         false,
         "2026-10-25 02:40:00",
         2400,
         {Kind::SECONDS, 600},
         {"02:50:00 CEST", "02:00:00 CET*", "02:10:00 CET", "02:20:00 CET*"}},
        {"UTC0",
         true,
         "2026-12-29 12:00:00",
         3 * 86400,
         {Kind::DAYS, 1},
         {"2026-12-30", "2026-12-31*", "2027-01-01"}},
        {"UTC0",
         true,
         "2026-12-01 00:00:00",
         21 * 86400,
         {Kind::DAYS, 7},  // Mondays
         {"2026-12-07*", "2026-12-14", "2026-12-21*"}},
        {"UTC0",
         true,
         "2026-10-15 00:00:00",
         120 * 86400,
         {Kind::MONTHS, 1},
         {"2026-11*", "2026-12", "2027-01*", "2027-02"}},
        {"UTC0",
         true,
         "2023-05-01 00:00:00",
         4 * 366 * 86400,
         {Kind::YEARS, 1},
         {"2024*", "2025", "2026*", "2027"}},
        {"UTC0", true, "2020-01-01 00:00:00", 10 * 86400, {Kind::YEARS, 1}, {}},
    };
    for (const TickCase& c : cases) {
        TzGuard tz(c.tz);
        const int64_t start = Parse(c.from, c.utc);
        const auto ticks = kvrsgpComputeTimeTicks(start, start + c.span, c.step, 2, c.utc, 1000);
        std::vector<std::string> got;
        for (const kvrsgpTimeTick& t : ticks)
            got.push_back(kvrsgpFormatZoneTime(t.time, c.utc,
                                               t.repeated ? "%H:%M:%S %Z"
                                                          : kvrsgpTickLabelFormat(c.step)) +
                          (t.labelled ? "*" : ""));
        EXPECT_EQ(got, std::vector<std::string>(c.expected.begin(), c.expected.end()))
            << c.tz << " " << c.from;
    }
}

TEST(TimeTicks, BoundedAndEmptyRanges) {
    const kvrsgpTimeStep minute{Kind::SECONDS, 60};
    EXPECT_EQ(kvrsgpComputeTimeTicks(0, 86400 * 365, minute, 2, true, 50).size(), 50u);
    EXPECT_TRUE(kvrsgpComputeTimeTicks(100, 100, minute, 2, true, 50).empty());
    EXPECT_TRUE(kvrsgpComputeTimeTicks(100, 50, minute, 2, true, 50).empty());
    EXPECT_TRUE(kvrsgpComputeTimeTicks(INT64_MIN, INT64_MAX, minute, 2, true, 50).empty())
        << "an instant no calendar holds: nothing, and no endless loop";
}

TEST(TimeTicks, StepFromTheLabelWidths) {
    const kvrsgpTimeLabelWidths w{56, 75, 50, 30};
    struct Case {
        double pps;
        bool crossesDay;
        kvrsgpTimeStep step;
    } cases[] = {
        {600.0 / 3600, false, {Kind::SECONDS, 300}},          // 300 s: labels 100 px apart > 66
        {1000.0 / (13 * 86400), true, {Kind::DAYS, 1}},       // 2 days 149 px > 85
        {1000.0 / (10 * 3600), true, {Kind::SECONDS, 1800}},  // the date's width counts
        {1000.0 / (10 * 3600), false, {Kind::SECONDS, 1200}},
        {640.0 / (4 * 365 * 86400), true, {Kind::MONTHS, 3}},
        {200.0 / (20 * 365 * 86400), true, {Kind::YEARS, 5}},
        // A week on 1000 px: a 12-hour grid labelled daily, judged by the date
        {1000.0 / (7 * 86400), true, {Kind::SECONDS, 43200}},
    };
    for (const Case& c : cases) {
        const kvrsgpTimeStep s = kvrsgpChooseCalendarStep(c.pps, 2, w, c.crossesDay);
        EXPECT_TRUE(s == c.step) << c.pps << ": " << s.kind << " " << s.count;
    }
}

// What the labelled lines are decides their text: a 12-hour grid labelled
// every second line is labelled with dates, never "00:00:00" over and over.
TEST(TimeTicks, LabelTextFollowsTheLabelledStep) {
    const struct {
        kvrsgpTimeStep step;
        int every;
        kvrsgpTimeStep labelled;
        const char* format;
    } cases[] = {
        {{Kind::SECONDS, 43200}, 2, {Kind::DAYS, 1}, "%Y-%m-%d"},
        {{Kind::SECONDS, 21600}, 2, {Kind::SECONDS, 43200}, "%H:%M:%S"},
        {{Kind::SECONDS, 43200}, 1, {Kind::SECONDS, 43200}, "%H:%M:%S"},
        {{Kind::DAYS, 7}, 2, {Kind::DAYS, 14}, "%Y-%m-%d"},
        {{Kind::MONTHS, 6}, 2, {Kind::YEARS, 1}, "%Y"},
        {{Kind::MONTHS, 1}, 2, {Kind::MONTHS, 2}, "%Y-%m"},
        {{Kind::YEARS, 5}, 2, {Kind::YEARS, 10}, "%Y"},
    };
    for (const auto& c : cases) {
        const kvrsgpTimeStep l = kvrsgpLabelledStep(c.step, c.every);
        EXPECT_TRUE(l == c.labelled) << c.step.kind << " " << c.step.count << ": " << l.kind << " "
                                     << l.count;
        EXPECT_STREQ(kvrsgpTickLabelFormat(l), c.format);
    }
}

TEST(TimeTicks, WallTimesAndZoneNamesAcrossClockChanges) {
    TzGuard tz("CET-1CEST,M3.5.0,M10.5.0/3");
    // 02:30 CEST, the earlier of the two: given in UTC, as mktime's pick of
    // the two depends on what it was asked before.
    const int64_t firstTwo = Parse("2026-10-25 00:30:00", true);
    EXPECT_EQ(kvrsgpFormatWallTime(firstTwo, false), "02:30:00 CEST");
    EXPECT_EQ(kvrsgpFormatWallTime(firstTwo + 3600, false), "02:30:00 CET");
    EXPECT_EQ(kvrsgpFormatWallTime(firstTwo + 7200, false), "03:30:00");
    EXPECT_EQ(kvrsgpFormatWallTime(firstTwo, true), "00:30:00");
    const int64_t jan = Parse("2026-01-01 00:00:00", false);
    using Names = std::vector<std::string>;
    EXPECT_EQ(kvrsgpZoneNamesIn(jan, jan + 86400, false), Names{"CET"});
    EXPECT_EQ(kvrsgpZoneNamesIn(firstTwo - 7200, firstTwo + 7200, false), (Names{"CEST", "CET"}));
    // Summer in the middle of a view whose ends are both in winter.
    EXPECT_EQ(kvrsgpZoneNamesIn(jan, jan + 20 * 365 * 86400LL, false), (Names{"CET", "CEST"}));
    EXPECT_EQ(kvrsgpZoneNamesIn(jan, jan + 86400, true), Names{"UTC"});
    EXPECT_TRUE(kvrsgpZoneNamesIn(INT64_MIN, INT64_MAX, false).empty());
}

}  // namespace
