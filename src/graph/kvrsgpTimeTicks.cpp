/*
 * Computes the grid lines of a time axis in UTC or the local zone and the texts that label them.
 * kvrsgpChooseCalendarStep picks the finest step from a fixed ladder whose labelled lines are far
 * enough apart at the current scale. kvrsgpComputeTimeTicks breaks the start down into a civil
 * date, aligns it to that step and walks forward, turning each wall-clock date or time into
 * instants through the zone functions. The formatting helpers and the zone-name scan reuse the
 * same breakdown, which syncs the zone before every local conversion.
 */
#include "graph/kvrsgpTimeTicks.h"

#include <algorithm>
#include <ctime>

#include "graph/kvrsgpCivilDate.h"
#include "graph/kvrsgpTimeZone.h"

namespace {

// Seconds per day; a day number times kDay gives the wall-clock seconds that the zone functions
// take.
constexpr int64_t kDay = 86400;

// False outside the showable years or when the C library fails. Syncing first makes a TZ changed
// at run time visible to localtime_r.
bool BreakDown(int64_t t, bool utc, struct tm& out) {
    if (!kvrsgpIsShowableTime(t)) return false;
    const time_t tt = static_cast<time_t>(t);
    if (!utc) kvrsgpSyncTimeZone();
    return utc ? gmtime_r(&tt, &out) != nullptr : localtime_r(&tt, &out) != nullptr;
}

// The instant of a wall-clock time in the zone, which settles a time that a
// clock change skips.
int64_t MakeTime(int64_t y, int64_t m, int64_t d, int64_t secOfDay, bool utc) {
    // In UTC the wall time is the instant: day 1 (1970-01-02) at 3600 s gives 90000.
    if (utc) return kvrsgpDaysFromCivil(y, m, d) * kDay + secOfDay;
    int64_t wall;
    // On overflow this returns -1, the same value kvrsgpLocalInstant gives on failure.
    if (__builtin_mul_overflow(kvrsgpDaysFromCivil(y, m, d), kDay, &wall) ||
        __builtin_add_overflow(wall, secOfDay, &wall))
        return -1;
    return kvrsgpLocalInstant(wall);
}

// C++ division truncates toward zero, so one is subtracted when there is a remainder and the signs
// differ: FloorDiv(-7, 2) is -3 - 1 = -4.
int64_t FloorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}
// The result takes the sign of b, so FloorMod(-7, 2) = -7 - (-4 * 2) = 1. This keeps alignment
// correct before 1970 and for negative counts.
int64_t FloorMod(int64_t a, int64_t b) {
    return a - FloorDiv(a, b) * b;
}

}  // namespace

// One day is 82800 s, an hour short for the night the clocks go forward. Months count 28 days,
// plus 2 days for each month after the first, so 3 months gives (84 + 4) days = 7603200 s. Years
// ignore leap days.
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
    // A kind outside the enum is treated as plain seconds.
    return count;
}

// Months count as 30 days, so 1 month gives 2592000 s; years count as 365 days.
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

// Built once, on the first call, as a function-local static. It runs from finest to coarsest,
// because kvrsgpChooseCalendarStep takes the first entry that fits.
const std::vector<kvrsgpTimeStep>& kvrsgpCalendarStepLadder() {
    static const std::vector<kvrsgpTimeStep> ladder = [] {
        std::vector<kvrsgpTimeStep> l;
        // Every one divides a day, so multiples from midnight repeat daily.
        for (int64_t s : {2, 5, 10, 15, 20, 30, 60, 120, 300, 600, 900, 1200, 1800, 3600, 7200,
                          10800, 14400, 21600, 43200})
            l.push_back({kvrsgpTimeStep::SECONDS, s});
        for (int64_t d : {1, 2, 7, 14}) l.push_back({kvrsgpTimeStep::DAYS, d});
        for (int64_t m : {1, 2, 3, 6}) l.push_back({kvrsgpTimeStep::MONTHS, m});
        // The years run 1, 2, 5, 10, ... up to 500000000. The last of these is ladder.back(), the
        // step used when nothing fits.
        for (int64_t p = 1; p <= 100000000; p *= 10)
            for (int64_t f : {1, 2, 5}) l.push_back({kvrsgpTimeStep::YEARS, f * p});
        return l;
    }();
    return ladder;
}

// A labelEvery of zero or less counts as 1. For example, 21600 s with every 4 gives 86400 s, which
// becomes {DAYS, 1}; 6 months with every 2 becomes {YEARS, 1}.
kvrsgpTimeStep kvrsgpLabelledStep(const kvrsgpTimeStep& step, int labelEvery) {
    const int64_t every = labelEvery > 0 ? labelEvery : 1;
    kvrsgpTimeStep l{step.kind, step.count * every};
    if (l.kind == kvrsgpTimeStep::SECONDS && l.count % kDay == 0)
        l = {kvrsgpTimeStep::DAYS, l.count / kDay};
    else if (l.kind == kvrsgpTimeStep::MONTHS && l.count % 12 == 0)
        l = {kvrsgpTimeStep::YEARS, l.count / 12};
    return l;
}

kvrsgpTimeStep kvrsgpChooseCalendarStep(
    double pixelsPerSecond, int labelEvery, const kvrsgpTimeLabelWidths& widths, bool crossesDay,
    const std::function<bool(const kvrsgpTimeStep& step, int labelWidth)>& fits) {
    const auto& ladder = kvrsgpCalendarStepLadder();
    // Each label width follows the kind of the labelled step, since that is the text drawn. fits
    // receives the plain ladder step s. Example: at 0.01 px/s with every 1 and a time width of 50,
    // 3600 s gives 36 px (not above 60), and 7200 s gives 72 px, so 7200 s is chosen.
    for (const kvrsgpTimeStep& s : ladder) {
        const kvrsgpTimeStep l = kvrsgpLabelledStep(s, labelEvery);
        int w = widths.year;
        if (l.kind == kvrsgpTimeStep::SECONDS) {
            // A line in a repeated hour may carry the zone name, so the wider of the two texts
            // counts; the date is added when the view crosses midnight.
            w = std::max(widths.time, widths.timeWithZone);
            if (crossesDay) w = std::max(w, widths.date);
        } else if (l.kind == kvrsgpTimeStep::DAYS) {
            w = widths.date;
        } else if (l.kind == kvrsgpTimeStep::MONTHS) {
            w = widths.month;
        }
        const double apart = static_cast<double>(l.MinSeconds()) * pixelsPerSecond;
        if (apart > w + 10 && (!fits || fits(s, w))) return s;
    }
    return ladder.back();
}

// An empty result comes from an empty range, a count that is not positive, or an end that cannot
// be shown. y, m and d are the start's date in the shown zone.
std::vector<kvrsgpTimeTick> kvrsgpComputeTimeTicks(int64_t start, int64_t end,
                                                   const kvrsgpTimeStep& step, int labelEvery,
                                                   bool utc, size_t maxTicks) {
    std::vector<kvrsgpTimeTick> ticks;
    const int64_t every = labelEvery > 0 ? labelEvery : 1;
    struct tm tmv;
    if (end <= start || step.count <= 0 || !BreakDown(start, utc, tmv) ||
        !kvrsgpIsShowableTime(end))
        return ticks;
    int64_t y = tmv.tm_year + 1900LL, m = tmv.tm_mon + 1LL, d = tmv.tm_mday;
    // Instants at or before start are passed over while the walk continues. The first one past
    // end, or a full vector, stops it. The label comes from the index, so labels keep the same
    // phase whatever the start.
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
    // The seconds case loops once per day, the others once per step. The extra 4 covers alignment
    // before start and partial ends: 10 days at a 1-day step gives 864000 / 82800 + 4 = 14 rounds.
    uint64_t rounds = (step.kind == kvrsgpTimeStep::SECONDS ? span / kDay : span / minStep) + 4;
    switch (step.kind) {
        case kvrsgpTimeStep::SECONDS: {
            const int64_t s = step.count;
            const int64_t startSec = tmv.tm_hour * 3600LL + tmv.tm_min * 60 + tmv.tm_sec;
            const int64_t firstDay = kvrsgpDaysFromCivil(y, m, d);
            int64_t last = start;
            std::vector<kvrsgpTimeTick> day;
            for (int64_t dayNumber = firstDay; rounds-- > 0; ++dayNumber) {
                // Wall-clock times of the day: on a day the clocks change the
                // lines stay on round local times, a skipped one is left out
                // and one passed twice gets a line at each passing. The first
                // day starts three hours early: a start in the first passing
                // of a repeated hour has the second passing's earlier wall
                // times after it.
                day.clear();
                const int64_t from =
                    dayNumber == firstDay ? std::max<int64_t>(0, (startSec - 3 * 3600) / s) : 0;
                for (int64_t j = from; j * s < kDay; ++j) {
                    int64_t wall;
                    if (__builtin_mul_overflow(dayNumber, kDay, &wall) ||
                        __builtin_add_overflow(wall, j * s, &wall))
                        break;
                    const bool label = FloorMod(j, every) == 0;
                    if (utc) {
                        day.push_back({wall, label, false});
                        continue;
                    }
                    int64_t at[2];
                    // A skipped wall time yields no instant; a repeated one yields two, both
                    // flagged as repeated.
                    const int n = kvrsgpLocalInstants(wall, at);
                    for (int k = 0; k < n; ++k) day.push_back({at[k], label, n == 2});
                }
                // In wall-time order the two passings of a repeated hour interleave, so the day's
                // instants are sorted into real time order.
                std::sort(day.begin(), day.end(),
                          [](const kvrsgpTimeTick& a, const kvrsgpTimeTick& b) {
                              return a.time < b.time;
                          });
                bool more = true;
                for (const kvrsgpTimeTick& t : day) {
                    // This drops instants at or before start, from the early window, or from the
                    // day before.
                    if (t.time <= last) continue;
                    if (t.time > end || ticks.size() >= maxTicks) {
                        more = false;
                        break;
                    }
                    ticks.push_back(t);
                    last = t.time;
                }
                if (!more) break;
            }
            break;
        }
        case kvrsgpTimeStep::DAYS: {
            // Weeks start on Mondays; day 4 (1970-01-05) was one.
            const int64_t origin = step.count % 7 == 0 ? 4 : 0;
            int64_t day = kvrsgpDaysFromCivil(y, m, d);
            // The day rounds up to the next aligned one: day 10 with step 7 and origin 4 gives
            // FloorMod(-6, 7) = 1, so day 11, with index FloorDiv(7, 7) = 1.
            day += FloorMod(origin - day, step.count);
            for (; rounds-- > 0; day += step.count) {
                int64_t cy, cm, cd;
                kvrsgpCivilFromDays(day, cy, cm, cd);
                if (!add(MakeTime(cy, cm, cd, 0, utc), FloorDiv(day - origin, step.count))) break;
            }
            break;
        }
        case kvrsgpTimeStep::MONTHS: {
            // Months are counted from January of year 0 and rounded up, so 3-month steps fall on
            // January, April, July and October. Example: May 2023 is mi 24280, plus
            // FloorMod(-24280, 3) = 2 gives 24282, which is July 2023.
            int64_t mi = y * 12 + (m - 1);
            mi += FloorMod(-mi, step.count);
            for (; rounds-- > 0; mi += step.count)
                if (!add(MakeTime(FloorDiv(mi, 12), FloorMod(mi, 12) + 1, 1, 0, utc),
                         FloorDiv(mi, step.count)))
                    break;
            break;
        }
        case kvrsgpTimeStep::YEARS: {
            // For example, 2023 with count 5 gives 2023 + FloorMod(-2023, 5) = 2025, with label
            // index 405.
            int64_t yy = y + FloorMod(-y, step.count);
            for (; rounds-- > 0; yy += step.count)
                if (!add(MakeTime(yy, 1, 1, 0, utc), FloorDiv(yy, step.count))) break;
            break;
        }
    }
    return ticks;
}

// strftime returns 0 when the text does not fit in 64 bytes, so that case yields "" too.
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

// Pass the labelled step, so that a 6-hour grid labelled every 4 lines shows dates.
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

// t's wall-clock seconds are rebuilt by adding its UTC offset. The time is repeated when that wall
// time maps to two instants.
bool kvrsgpIsRepeatedWallTime(int64_t t, bool utc) {
    if (utc) return false;
    struct tm tmv;
    if (!BreakDown(t, false, tmv)) return false;
    int64_t wall;
    if (__builtin_add_overflow(t, static_cast<int64_t>(tmv.tm_gmtoff), &wall)) return false;
    int64_t at[2];
    return kvrsgpLocalInstants(wall, at) == 2;
}

std::string kvrsgpFormatWallTime(int64_t t, bool utc) {
    return kvrsgpFormatZoneTime(t, utc,
                                kvrsgpIsRepeatedWallTime(t, utc) ? "%H:%M:%S %Z" : "%H:%M:%S");
}

// Samples start, then steps of max(span / 1024, 3600) s, then end, keeping each name the first
// time it appears. A 30-day span steps 3600 s; a 365-day span steps 30796 s.
std::vector<std::string> kvrsgpZoneNamesIn(int64_t start, int64_t end, bool utc) {
    std::vector<std::string> names;
    if (utc) return {"UTC"};
    if (!kvrsgpIsShowableTime(start) || !kvrsgpIsShowableTime(end)) return names;
    auto note = [&](int64_t t) {
        std::string n = kvrsgpZoneName(t, false);
        if (!n.empty() && std::find(names.begin(), names.end(), n) == names.end())
            names.push_back(std::move(n));
    };
    note(start);
    if (end > start) {
        const uint64_t span = static_cast<uint64_t>(end) - static_cast<uint64_t>(start);
        const uint64_t every = std::max<uint64_t>(span / 1024, 3600);
        for (uint64_t off = every; off < span; off += every)
            note(static_cast<int64_t>(static_cast<uint64_t>(start) + off));
        note(end);
    }
    return names;
}
