// --from/--to: ISO 8601 times as typed, and the window they leave.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/kvrTimeArgument.h"
#include "common/tz_guard.h"

namespace {

// 2026-12-14T10:15:30Z
constexpr int64_t kT = 1797243330;

// Each good text must give true and its seconds, and each bad one false. TzGuard fixes the local
// zone so that texts without an offset read as CET (+1 h) or CEST (+2 h): "2026-12-14T11:15:30" is
// 10:15:30Z, which is kT.
TEST(IsoTime, FormsAndValues) {
    // Central European time: +1 h in December, +2 h in July.
    TzGuard tz("CET-1CEST,M3.5.0,M10.5.0/3");
    struct Case {
        const char* text;
        int64_t seconds;
    };
    // An offset is taken off the clock time, so 04:45:30-05:30 is 10:15:30Z. A date alone is
    // midnight, in UTC with Z and local otherwise, an hour earlier than UTC midnight in December.
    // Times before 1970 give negative seconds.
    const Case good[] = {
        {"2026-12-14T10:15:30Z", kT},
        {"2026-12-14t10:15:30z", kT},
        {"2026-12-14 10:15:30Z", kT},
        {"2026-12-14T10:15:30.999Z", kT},  // fractions dropped, not rounded
        {"2026-12-14T10:15:30,5Z", kT},
        {"2026-12-14T10:15Z", kT - 30},
        {"2026-12-14Z", kT - 10 * 3600 - 15 * 60 - 30},
        {"2026-12-14T11:15:30+01:00", kT},
        {"2026-12-14T11:15:30+0100", kT},
        {"2026-12-14T11:15:30+01", kT},
        {"2026-12-14T04:45:30-05:30", kT},
        {"2026-12-14T11:15:30", kT},                           // local: CET
        {"2026-07-01T02:00", 1782864000},                      // local: CEST, 00:00 UTC
        {"2026-12-14", kT - 10 * 3600 - 15 * 60 - 30 - 3600},  // local midnight
        {"2024-02-29T00:00:00Z", 1709164800},                  // leap day
        {"2000-02-29T00:00:00Z", 951782400},                   // leap century
        {"1970-01-01T00:00:00Z", 0},
        {"1969-12-31T23:59:59Z", -1},
        {"2038-01-19T03:14:08Z", 2147483648LL},  // past 32 bits
    };
    for (const Case& c : good) {
        // Starting from 42 shows that a good parse writes its result.
        int64_t t = 42;
        EXPECT_TRUE(kvrParseIsoTime(c.text, t)) << c.text;
        EXPECT_EQ(t, c.seconds) << c.text;
    }
    // Refused: cut-off fields, days and hours out of range (February 29 outside leap years, 24:00,
    // second 60), one-digit offsets, spaces, trailing characters, the form without separators and
    // words.
    const char* bad[] = {
        "",
        "2026",
        "2026-12",
        "26-12-14",
        "2026-12-14T",
        "2026-12-14T10",
        "2026-12-14T10:15:",
        "2026-12-14T10:15:30.Z",
        "2026-13-01",
        "2026-00-10",
        "2026-02-29",  // no leap year
        "1900-02-29",  // no leap century
        "2026-04-31",
        "2026-12-00",
        "2026-12-14T24:00",
        "2026-12-14T10:60",
        "2026-12-14T10:15:60Z",
        "2026-12-14T10:15:30+1",
        "2026-12-14T10:15:30+24:00",
        "2026-12-14T10:15:30+01:60",
        "2026-12-14T10:15:30 Z",
        "2026-12-14T10:15:30Zx",
        "2026-12-14X10:15",
        "20261214T101530Z",
        " 2026-12-14",
        "2026-12-14\n",
        "yesterday",
    };
    for (const char* text : bad) {
        // A refused text must leave t at 42, so a failed parse writes nothing.
        int64_t t = 42;
        EXPECT_FALSE(kvrParseIsoTime(text, t)) << '"' << text << '"';
        EXPECT_EQ(t, 42) << text;
    }
}

// A missing bound comes from the data's range 1000..2000, and a given bound is kept even outside
// it. No window comes back when from is at or past the data's end, or to at or before its start.
TEST(IsoTime, WindowFromTheArgumentsAndTheData) {
    const kvrsgpTimeRange data(1000, 2000);
    struct Case {
        std::optional<int64_t> from, to;
        bool some;
        int64_t start, end;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, true, 1000, 2000},
        {1500, std::nullopt, true, 1500, 2000},
        {std::nullopt, 1500, true, 1000, 1500},
        {500, 2500, true, 500, 2500},  // wider than the data: as asked
        {1200, 1300, true, 1200, 1300},
        {2000, std::nullopt, false, 0, 0},  // from at the data's end
        {2500, std::nullopt, false, 0, 0},
        {std::nullopt, 1000, false, 0, 0},
        {std::nullopt, 500, false, 0, 0},
    };
    for (const Case& c : cases) {
        const auto w = kvrChooseTimeWindow(c.from, c.to, data);
        // ASSERT ends the test before w is dereferenced when its presence is wrong; -1 stands for
        // an absent bound in the message.
        ASSERT_EQ(w.has_value(), c.some) << c.from.value_or(-1) << " " << c.to.value_or(-1);
        if (!w) continue;
        EXPECT_EQ(w->start, c.start);
        EXPECT_EQ(w->end, c.end);
        // span must always equal end minus start.
        EXPECT_EQ(w->span, c.end - c.start);
    }
}

}  // namespace
