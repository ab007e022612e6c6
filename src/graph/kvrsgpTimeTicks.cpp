#include "graph/kvrsgpTimeTicks.h"

#include <ctime>

#include "graph/kvrsgpCivilDate.h"
#include "graph/kvrsgpTimeZone.h"

namespace {

constexpr int64_t kDay = 86400;

bool BreakDown(int64_t t, bool utc, struct tm& out) {
    const time_t tt = static_cast<time_t>(t);
    if (!utc) kvrsgpSyncTimeZone();
    return utc ? gmtime_r(&tt, &out) != nullptr : localtime_r(&tt, &out) != nullptr;
}

// The instant of a wall-clock time in the zone, which settles a time that a
// clock change skips.
int64_t MakeTime(int64_t y, int64_t m, int64_t d, int64_t secOfDay, bool utc) {
    if (utc) return kvrsgpDaysFromCivil(y, m, d) * kDay + secOfDay;
    int64_t wall;
    if (__builtin_mul_overflow(kvrsgpDaysFromCivil(y, m, d), kDay, &wall) ||
        __builtin_add_overflow(wall, secOfDay, &wall))
        return -1;
    return kvrsgpLocalInstant(wall);
}

int64_t FloorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}
int64_t FloorMod(int64_t a, int64_t b) {
    return a - FloorDiv(a, b) * b;
}

}  // namespace

int64_t kvrsgpTimeStep::MinSeconds() const {
    switch (kind) {
        case SECONDS:
            return count;
        case DAYS:
            return count * kDay - 3600;
        case MONTHS:
            return count * 28 * kDay + (count - 1) * 2 * kDay;
        case YEARS:
            return count * 365 * kDay;
    }
    return count;
}

int64_t kvrsgpTimeStep::NominalSeconds() const {
    switch (kind) {
        case SECONDS:
            return count;
        case DAYS:
            return count * kDay;
        case MONTHS:
            return count * 30 * kDay;
        case YEARS:
            return count * 365 * kDay;
    }
    return count;
}

const std::vector<kvrsgpTimeStep>& kvrsgpCalendarStepLadder() {
    static const std::vector<kvrsgpTimeStep> ladder = [] {
        std::vector<kvrsgpTimeStep> l;
        // Every one divides a day, so multiples from midnight repeat daily.
        for (int64_t s : {2, 5, 10, 15, 20, 30, 60, 120, 300, 600, 900, 1200, 1800, 3600, 7200,
                          10800, 14400, 21600, 43200})
            l.push_back({kvrsgpTimeStep::SECONDS, s});
        for (int64_t d : {1, 2, 7, 14}) l.push_back({kvrsgpTimeStep::DAYS, d});
        for (int64_t m : {1, 2, 3, 6}) l.push_back({kvrsgpTimeStep::MONTHS, m});
        for (int64_t p = 1; p <= 100000000; p *= 10)
            for (int64_t f : {1, 2, 5}) l.push_back({kvrsgpTimeStep::YEARS, f * p});
        return l;
    }();
    return ladder;
}

kvrsgpTimeStep kvrsgpChooseCalendarStep(double pixelsPerSecond, int labelEvery,
                                        const kvrsgpTimeLabelWidths& widths, bool crossesDay) {
    const int every = labelEvery > 0 ? labelEvery : 1;
    const auto& ladder = kvrsgpCalendarStepLadder();
    for (const kvrsgpTimeStep& s : ladder) {
        int w = widths.year;
        if (s.kind == kvrsgpTimeStep::SECONDS)
            w = crossesDay && widths.date > widths.time ? widths.date : widths.time;
        else if (s.kind == kvrsgpTimeStep::DAYS)
            w = widths.date;
        else if (s.kind == kvrsgpTimeStep::MONTHS)
            w = widths.month;
        const double apart = static_cast<double>(s.MinSeconds()) * every * pixelsPerSecond;
        if (apart > w + 10) return s;
    }
    return ladder.back();
}

std::vector<kvrsgpTimeTick> kvrsgpComputeTimeTicks(int64_t start, int64_t end,
                                                   const kvrsgpTimeStep& step, int labelEvery,
                                                   bool utc, size_t maxTicks) {
    std::vector<kvrsgpTimeTick> ticks;
    const int64_t every = labelEvery > 0 ? labelEvery : 1;
    struct tm tmv;
    if (end <= start || step.count <= 0 || !BreakDown(start, utc, tmv)) return ticks;
    int64_t y = tmv.tm_year + 1900LL, m = tmv.tm_mon + 1LL, d = tmv.tm_mday;
    auto add = [&](int64_t t, int64_t index) {
        if (t <= start) return true;
        if (t > end || ticks.size() >= maxTicks) return false;
        ticks.push_back({t, FloorMod(index, every) == 0});
        return true;
    };
    // A zone function that fails (an instant out of its range) must not keep
    // the loops below running: never more rounds than the span allows.
    const uint64_t span = static_cast<uint64_t>(end) - static_cast<uint64_t>(start);
    const uint64_t minStep = static_cast<uint64_t>(step.MinSeconds() > 0 ? step.MinSeconds() : 1);
    uint64_t rounds = (step.kind == kvrsgpTimeStep::SECONDS ? span / kDay : span / minStep) + 4;
    switch (step.kind) {
        case kvrsgpTimeStep::SECONDS: {
            const int64_t s = step.count;
            const int64_t startSec = tmv.tm_hour * 3600LL + tmv.tm_min * 60 + tmv.tm_sec;
            const int64_t firstDay = kvrsgpDaysFromCivil(y, m, d);
            int64_t last = start;
            for (int64_t day = firstDay; rounds-- > 0; ++day) {
                int64_t cy, cm, cd;
                kvrsgpCivilFromDays(day, cy, cm, cd);
                bool more = true;
                // Wall-clock times of the day: on a day the clocks change the
                // lines stay on round local times, and a skipped one is left out.
                for (int64_t j = day == firstDay ? startSec / s : 0; j * s < kDay && more; ++j) {
                    const int64_t t = MakeTime(cy, cm, cd, j * s, utc);
                    struct tm check;
                    if (!utc &&
                        (!BreakDown(t, false, check) ||
                         check.tm_hour * 3600LL + check.tm_min * 60 + check.tm_sec != j * s))
                        continue;
                    if (t <= last) continue;
                    more = add(t, j);
                    if (more && t > start) last = t;
                }
                if (!more) break;
            }
            break;
        }
        case kvrsgpTimeStep::DAYS: {
            // Weeks start on Mondays; day 4 (1970-01-05) was one.
            const int64_t origin = step.count % 7 == 0 ? 4 : 0;
            int64_t day = kvrsgpDaysFromCivil(y, m, d);
            day += FloorMod(origin - day, step.count);
            for (; rounds-- > 0; day += step.count) {
                int64_t cy, cm, cd;
                kvrsgpCivilFromDays(day, cy, cm, cd);
                if (!add(MakeTime(cy, cm, cd, 0, utc), FloorDiv(day - origin, step.count))) break;
            }
            break;
        }
        case kvrsgpTimeStep::MONTHS: {
            int64_t mi = y * 12 + (m - 1);
            mi += FloorMod(-mi, step.count);
            for (; rounds-- > 0; mi += step.count)
                if (!add(MakeTime(FloorDiv(mi, 12), FloorMod(mi, 12) + 1, 1, 0, utc),
                         FloorDiv(mi, step.count)))
                    break;
            break;
        }
        case kvrsgpTimeStep::YEARS: {
            int64_t yy = y + FloorMod(-y, step.count);
            for (; rounds-- > 0; yy += step.count)
                if (!add(MakeTime(yy, 1, 1, 0, utc), FloorDiv(yy, step.count))) break;
            break;
        }
    }
    return ticks;
}

std::string kvrsgpFormatZoneTime(int64_t t, bool utc, const char* format) {
    struct tm tmv;
    if (!BreakDown(t, utc, tmv)) return std::string();
    char buf[64];
    const size_t n = strftime(buf, sizeof buf, format, &tmv);
    return std::string(buf, n);
}

std::string kvrsgpZoneName(int64_t t, bool utc) {
    return utc ? std::string("UTC") : kvrsgpFormatZoneTime(t, false, "%Z");
}

const char* kvrsgpTickLabelFormat(const kvrsgpTimeStep& step) {
    switch (step.kind) {
        case kvrsgpTimeStep::SECONDS:
            return "%H:%M:%S";
        case kvrsgpTimeStep::DAYS:
            return "%Y-%m-%d";
        case kvrsgpTimeStep::MONTHS:
            return "%Y-%m";
        case kvrsgpTimeStep::YEARS:
            return "%Y";
    }
    return "%H:%M:%S";
}
