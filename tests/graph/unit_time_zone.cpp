// The local zone taken up only when TZ changes, and wall-clock times turned
// into instants without mktime.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "common/tz_guard.h"
#include "graph/kvrsgpTimeTicks.h"
#include "graph/kvrsgpTimeZone.h"

namespace {

// "%Y-%m-%d %H:%M:%S" read as seconds since 1970 on the zone's clock.
int64_t Wall(const char* text) {
    struct tm tmv = {};
    strptime(text, "%Y-%m-%d %H:%M:%S", &tmv);
    return static_cast<int64_t>(timegm(&tmv));
}

// What a drawing asks of the zone: a day's hourly ticks and their labels.
std::string DrawnLabels(int64_t from) {
    std::string labels;
    const kvrsgpTimeStep hour{kvrsgpTimeStep::SECONDS, 3600};
    for (const kvrsgpTimeTick& t : kvrsgpComputeTimeTicks(from, from + 86400, hour, 2, false, 100))
        labels += kvrsgpFormatZoneTime(t.time, false, "%H:%M ");
    return labels + kvrsgpZoneName(from, false);
}

TEST(TimeZone, ChangedTzIsTakenUpWithoutTzsetAndAnUnchangedOneIsNotLoadedAgain) {
    TzGuard guard("UTC0");
    const int64_t t = Wall("2026-05-01 00:00:00");
    EXPECT_EQ(kvrsgpFormatZoneTime(t, false, "%H:%M %Z"), "00:00 UTC");
    // Set as a test or a user's session would, without telling the C library.
    setenv("TZ", "IST-5:30", 1);
    EXPECT_EQ(kvrsgpFormatZoneTime(t, false, "%H:%M %Z"), "05:30 IST");
    const uint64_t loads = kvrsgpTimeZoneLoads();
    const std::string first = DrawnLabels(t);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(DrawnLabels(t), first);
    EXPECT_EQ(kvrsgpTimeZoneLoads(), loads) << "twenty drawings in an unchanged zone";

    struct Change {
        const char* tz;  // nullptr: unset
        const char* shown;
    } changes[] = {
        {"CET-1CEST,M3.5.0,M10.5.0/3", "02:00 CEST"},
        {nullptr, nullptr},  // the system's zone, whatever it is
        {"", "00:00 UTC"},   // set but empty is UTC: not the same as unset
        {"IST-5:30", "05:30 IST"},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.tz ? c.tz : "(unset)");
        if (c.tz)
            setenv("TZ", c.tz, 1);
        else
            unsetenv("TZ");
        const uint64_t before = kvrsgpTimeZoneLoads();
        const std::string shown = kvrsgpFormatZoneTime(t, false, "%H:%M %Z");
        EXPECT_EQ(kvrsgpTimeZoneLoads(), before + 1);
        if (c.shown) {
            EXPECT_EQ(shown, c.shown);
        } else {
            tzset();
            const time_t tt = static_cast<time_t>(t);
            struct tm tmv;
            char text[32];
            strftime(text, sizeof text, "%H:%M %Z", localtime_r(&tt, &tmv));
            EXPECT_EQ(shown, text);
        }
    }
}

TEST(TimeZone, WallClockTimesToInstants) {
    struct Case {
        const char* tz;
        const char* wall;
        const char* utc;  // the instant, on the UTC clock
    } cases[] = {
        {"UTC0", "2026-05-01 12:34:56", "2026-05-01 12:34:56"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", "2026-01-15 13:00:00", "2026-01-15 12:00:00"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", "2026-07-15 14:00:00", "2026-07-15 12:00:00"},
        // Skipped when the clocks go forward: read with the winter offset,
        // which lands half an hour after the change.
        {"CET-1CEST,M3.5.0,M10.5.0/3", "2026-03-29 02:30:00", "2026-03-29 01:30:00"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", "2026-03-29 03:00:00", "2026-03-29 01:00:00"},
        // Passed twice when they go back: the earlier, still in summer time.
        {"CET-1CEST,M3.5.0,M10.5.0/3", "2026-10-25 02:30:00", "2026-10-25 00:30:00"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", "2026-10-25 03:00:00", "2026-10-25 02:00:00"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", "2100-06-01 02:00:00", "2100-06-01 00:00:00"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", "1960-01-01 00:00:00", "1959-12-31 23:00:00"},
        {"IST-5:30", "2026-05-01 05:30:00", "2026-05-01 00:00:00"},
    };
    for (const Case& c : cases) {
        TzGuard tz(c.tz);
        EXPECT_EQ(kvrsgpLocalInstant(Wall(c.wall)), Wall(c.utc)) << c.tz << " " << c.wall;
    }
    EXPECT_EQ(kvrsgpLocalInstant(INT64_MAX), -1);
    EXPECT_EQ(kvrsgpLocalInstant(INT64_MIN), -1);
}

}  // namespace
