// Time grid instants on round times of the shown zone (local or UTC): steps
// of seconds to hours counted from midnight, days, weeks, months and years.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct kvrsgpTimeStep {
    enum Kind { SECONDS, DAYS, MONTHS, YEARS };
    Kind kind = SECONDS;
    int64_t count = 60;
    // The shortest time one step can take (a short month, a day that loses an
    // hour): what the spacing of the labels is judged by.
    int64_t MinSeconds() const;
    // The usual length, for scrolling by one step.
    int64_t NominalSeconds() const;
    bool operator==(const kvrsgpTimeStep& o) const { return kind == o.kind && count == o.count; }
};

// Seconds dividing a day, then 1, 2, 7, 14 days, 1, 2, 3, 6 months, and
// 1, 2 or 5 times a power of ten years.
const std::vector<kvrsgpTimeStep>& kvrsgpCalendarStepLadder();

// Widths in pixels of the texts a label can show.
struct kvrsgpTimeLabelWidths {
    int time = 0;   // "%H:%M:%S"
    int date = 0;   // "%Y-%m-%d"
    int month = 0;  // "%Y-%m"
    int year = 0;   // "%Y"
    // "%H:%M:%S %Z": a label in an hour the clocks pass twice; 0 when the
    // view has no such hour.
    int timeWithZone = 0;
};

// The step between two labelled lines (labelEvery steps): a whole number
// of days counts as days, of years as years, so that the labels' text
// follows what the labelled lines are, not the finer grid between them.
kvrsgpTimeStep kvrsgpLabelledStep(const kvrsgpTimeStep& step, int labelEvery);

// The first ladder step whose labelled lines (every labelEvery-th) are more
// than the label's width plus 10 pixels apart. Below a day the label is the
// time, and also the date when the view crosses a day change. fits, when
// given, has the last word on a step that passes (given the label width):
// a view across a clock change has labels closer than the step says.
kvrsgpTimeStep kvrsgpChooseCalendarStep(
    double pixelsPerSecond, int labelEvery, const kvrsgpTimeLabelWidths& widths, bool crossesDay,
    const std::function<bool(const kvrsgpTimeStep& step, int labelWidth)>& fits = {});

struct kvrsgpTimeTick {
    int64_t time = 0;
    bool labelled = false;  // every labelEvery-th step counted from the zone's origin
    bool repeated = false;  // its wall-clock time comes twice (the clocks went back)
};

// Grid instants strictly after start up to end, at most maxTicks of them.
// Below a day every instant a wall-clock time stands for is one: on the
// night the clocks go back the repeated hour has its lines twice.
std::vector<kvrsgpTimeTick> kvrsgpComputeTimeTicks(int64_t start, int64_t end,
                                                   const kvrsgpTimeStep& step, int labelEvery,
                                                   bool utc, size_t maxTicks);

// strftime of t in the zone; "" when t cannot be broken down.
std::string kvrsgpFormatZoneTime(int64_t t, bool utc, const char* format);
// The zone's name at t ("UTC", "CET", ...).
std::string kvrsgpZoneName(int64_t t, bool utc);
// The label of a tick whose labelled step is given (kvrsgpLabelledStep):
// the time below a day, else the date, month or year.
const char* kvrsgpTickLabelFormat(const kvrsgpTimeStep& step);
// Whether the shown zone's clock passes t's wall-clock time twice.
bool kvrsgpIsRepeatedWallTime(int64_t t, bool utc);
// "%H:%M:%S" of t, followed by the zone's name where the clock shows that
// time twice, so that the two instants never read the same.
std::string kvrsgpFormatWallTime(int64_t t, bool utc);
// The names of every zone in force from start to end, in the order they
// come ("CEST", "CET"). Looked at in about a thousand places at most (an
// hour apart at the closest), which a summer time of weeks never slips.
std::vector<std::string> kvrsgpZoneNamesIn(int64_t start, int64_t end, bool utc);
