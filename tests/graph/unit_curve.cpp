// Curve plan (breaks, back steps, markers, pulling, reduction), grid lines,
// labels and the hover box, without a display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <map>
#include <random>

#include "common/tz_guard.h"
#include "support_graph.h"

namespace {

using Step = kvrsgpCurveStep;

// 400 x 200 plot, 1 px per second and per unit: sample (t, v) maps to (t, v).
struct CurveFixture {
    // Declared before g, so it is built first and destroyed last; the graph is handed its address
    // in the constructor.
    kvrsgpSampleArray s;
    kvrsgpGraph g;
    // Samples are added in the given order, so a case can place a sample earlier than its
    // predecessor or give it a non-finite value and have it reach the plan as written.
    explicit CurveFixture(std::initializer_list<std::pair<int64_t, double>> pts) {
        for (auto& p : pts) s.Add(p.first, p.second);
        g.SetData(&s);
        SetView(g, 400, 200, 0, 400, 0, 200);
    }
};

// Renders a plan as a compact string: "L[x,y ...]" for a polyline, "B(p>q)" for a break line,
// "S(p>q)" for a back-step line and "M(x,y)" for a marker, each followed by a space, so an empty
// plan gives "". For example a polyline over (0,1) and (5,2) reads "L[0,1 5,2] ".
std::string Describe(const kvrsgpCurvePlan& plan) {
    std::string out;
    for (const Step& st : plan.steps) {
        switch (st.kind) {
            case Step::POLYLINE: {
                out += "L[";
                for (size_t k = 0; k < st.count; ++k) {
                    // Polyline steps hold no points of their own; they index the plan's shared
                    // points array from first, for count entries.
                    const kvrsgpPlotPoint& p = plan.points[st.first + k];
                    // The space goes only between points, never before the first.
                    out += (k ? " " : "") + std::to_string(p.x) + "," + std::to_string(p.y);
                }
                out += "] ";
                break;
            }
            case Step::BREAK_LINE:
            case Step::BACK_STEP_LINE:
                // Break and back-step lines share one form and differ only in the letter, so a
                // wrong kind shows up in the string.
                out += std::string(st.kind == Step::BREAK_LINE ? "B" : "S") + "(" +
                       std::to_string(st.p.x) + "," + std::to_string(st.p.y) + ">" +
                       std::to_string(st.q.x) + "," + std::to_string(st.q.y) + ") ";
                break;
            case Step::MARKER:
                out += "M(" + std::to_string(st.p.x) + "," + std::to_string(st.p.y) + ") ";
                break;
        }
    }
    return out;
}

// One curve case: its samples in order, the expected Describe string, and a reason printed on
// failure.
struct PlanCase {
    std::initializer_list<std::pair<int64_t, double>> samples;
    const char* expected;
    const char* why;
};

TEST(CurvePlan, BreaksBackStepsMarkersAndPulling) {
    // The cases pin the thresholds: a jump of 20 px or more between neighbours is a break and 19
    // px is not; a first point is judged as if its predecessor sat at x = -1, so x = 19 (a 20 px
    // jump) is marked and x = 18 is not; a far-left point is moved onto x = -25 along its segment,
    // e.g. (-100,0) to (0,100) has slope 1 and gives (-25,75), while (-20,0) stays.
    const PlanCase cases[] = {
        {{{0, 1}, {5, 2}, {10, 3}, {15, 4}},
         "L[0,1 5,2 10,3 15,4] ",
         "dense: one line, no markers"},
        {{{19, 1}, {24, 2}, {29, 3}},
         "M(19,1) L[19,1 24,2 29,3] ",
         "a first point at x >= 19 is marked (predecessor x = -1)"},
        {{{18, 1}, {23, 2}, {28, 3}}, "L[18,1 23,2 28,3] ", "x = 18: no marker"},
        {{{0, 1}, {5, 2}, {10, 3}, {35, 4}, {40, 5}},
         "L[0,1 5,2 10,3] B(10,3>35,4) M(10,3) M(35,4) L[35,4 40,5] ",
         "25 px: break pen, markers on both ends"},
        {{{0, 1}, {19, 2}}, "L[0,1 19,2] ", "19 px is no break"},
        {{{0, 1}, {20, 2}},
         "B(0,1>20,2) M(0,1) M(20,2) ",
         "20 px is a break; runs of one point are not drawn"},
        {{{0, 1}, {10, 2}, {20, 3}, {15, 4}, {30, 5}},
         "L[0,1 10,2 20,3] S(20,3>15,4) L[15,4 30,5] ",
         "a back step"},
        {{{0, 1}, {10, 2}, {8, 3}, {12, 4}, {6, 5}, {7, 6}},
         "L[0,1 10,2] S(10,2>8,3) L[8,3 12,4] S(12,4>6,5) L[6,5 7,6] ",
         "every back step is drawn; the curve starts at the window start"},
        {{{-100, 0}, {0, 100}, {5, 105}},
         "B(-25,75>0,100) M(-25,75) M(0,100) L[0,100 5,105] ",
         "a far-left first point is pulled onto x = -25 along its segment"},
        {{{-20, 0}, {0, 100}}, "B(-20,0>0,100) M(-20,0) M(0,100) ", "x = -20 is not pulled"},
        {{{400, 0}, {410, 10}, {1000, 600}},
         "M(400,0) L[400,0 410,10] B(410,10>1000,600) M(410,10) ",
         "the break line reaches the unpulled point; its run of one is dropped"},
        {{{400, 0}, {410, 10}, {420, 20}, {430, 30}},
         "M(400,0) L[400,0 410,10 420,20 425,25] ",
         "a point past the right band is pulled onto it"},
        {{{100, 50}}, "", "a single sample: nothing"},
        {{{100, 50}, {100, 50}}, "M(100,50) L[100,50 100,50] ", "two equal points: a run of two"},
        {{{0, 1}, {5, 2}, {10, NAN}, {15, 4}, {20, 5}},
         "L[0,1 5,2] L[15,4 20,5] ",
         "no number: the curve ends before it and starts after it, no stroke"},
        {{{0, 1}, {5, 2}, {10, INFINITY}, {15, -INFINITY}, {20, 5}, {25, 6}},
         "L[0,1 5,2] M(20,5) L[20,5 25,6] ",
         "infinities likewise; the point after them is marked as a first point at x >= 19"},
        {{{0, NAN}, {5, 2}, {10, 3}, {15, NAN}}, "L[5,2 10,3] ", "at both ends"},
        {{{0, 1}, {30, NAN}, {60, 3}, {65, 4}},
         "M(60,3) L[60,3 65,4] ",
         "a lone point before the gap is no run; after it the curve starts as at its start"},
        {{{0, NAN}, {5, INFINITY}}, "", "nothing finite: nothing"},
    };
    // Each case gets a fresh fixture and is planned with and without reduction; on these short
    // inputs both must produce the same string.
    for (const PlanCase& c : cases) {
        CurveFixture f(c.samples);
        EXPECT_EQ(Describe(f.g.PlanCurve(false)), c.expected) << c.why;
        EXPECT_EQ(Describe(f.g.PlanCurve(true)), c.expected) << c.why << " (reduced)";
    }
}

// Setting the gap flag on every sample must leave the reduced plan identical to that of the
// unflagged samples, including the 30 px break between x = 10 and x = 40.
TEST(CurvePlan, GapFlagDoesNotChangeTheDrawing) {
    CurveFixture plain({{0, 1}, {5, 2}, {10, 3}, {40, 4}, {45, 5}});
    CurveFixture gaps({{0, 1}, {5, 2}, {10, 3}, {40, 4}, {45, 5}});
    kvrsgpSampleArray flagged;
    // Copies each sample with the third argument true; the fixture's own array was filled without
    // it.
    for (const kvrsgpSample& s : gaps.s) flagged.Add(s.time, s.value, true);
    gaps.s = flagged;
    // The array is replaced by assignment, then given to the graph again before planning.
    gaps.g.SetData(&gaps.s);
    // Confirms the flag survived the copy, so the comparison below really is between flagged and
    // unflagged data.
    ASSERT_TRUE(gaps.s[4].gap);
    EXPECT_EQ(Describe(gaps.g.PlanCurve(true)), Describe(plain.g.PlanCurve(true)));
}

TEST(CurvePlan, PulledPointKeepsTheSlope) {
    // From (-1000, 0) to (100, 110): slope 0.1; at x = -25 the line is at 97.5.
    CurveFixture f({{-1000, 0}, {100, 110}, {101, 110}});
    const kvrsgpCurvePlan plan = f.g.PlanCurve(false);
    ASSERT_FALSE(plan.steps.empty());
    EXPECT_EQ(plan.steps[0].kind, Step::BREAK_LINE);
    // The line's height 97.5 comes out as 97, so the pulled height is not rounded up.
    EXPECT_EQ(plan.steps[0].p, (kvrsgpPlotPoint{-25, 97}));
}

// Times of ±4e12 s and values of ±1e300 put the outer samples far beyond any pixel range; planning
// must still finish, walk all three samples and emit steps.
TEST(CurvePlan, FarAwaySamplesDoNotOverflow) {
    CurveFixture f({{-4000000000000LL, 1e300}, {10, 5}, {4000000000000LL, -1e300}});
    const kvrsgpCurvePlan plan = f.g.PlanCurve(true);
    // samplesWalked counts every sample examined, so 3 means none was skipped.
    EXPECT_EQ(plan.samplesWalked, 3u);
    EXPECT_FALSE(plan.steps.empty());
}

// Per column of each run: the first and last point's height (where the
// lines from and to the neighbouring columns attach) and the extent that
// 1-px lines through the points cover.
struct ColumnInfo {
    int64_t first, last, lo, hi;
    bool operator==(const ColumnInfo&) const = default;
};
// Keys are (run, x), where run counts polyline steps only, so each break or back step starts a
// fresh set of columns. The first point in a column fills all four fields; later points update
// last and widen lo and hi. For example points (5,3), (5,9), (5,1) in one run give first 3, last
// 1, lo 1, hi 9.
std::map<std::pair<size_t, int64_t>, ColumnInfo> ColumnSpans(const kvrsgpCurvePlan& plan) {
    std::map<std::pair<size_t, int64_t>, ColumnInfo> cols;
    size_t run = 0;
    for (const Step& st : plan.steps) {
        // Break, back-step and marker steps carry no polyline points; their ends are compared step
        // by step in the test instead.
        if (st.kind != Step::POLYLINE) continue;
        for (size_t k = 0; k < st.count; ++k) {
            const kvrsgpPlotPoint& p = plan.points[st.first + k];
            auto key = std::make_pair(run, p.x);
            auto it = cols.find(key);
            if (it == cols.end()) {
                cols[key] = {p.y, p.y, p.y, p.y};
            } else {
                it->second.last = p.y;
                it->second.lo = std::min(it->second.lo, p.y);
                it->second.hi = std::max(it->second.hi, p.y);
            }
        }
        // Advanced after each polyline, so a column revisited after a back step is kept apart from
        // its earlier visit.
        ++run;
    }
    return cols;
}

TEST(CurvePlan, ReductionKeepsEveryDecisionAndColumnExtent) {
    // A fixed seed gives the same noise on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> noise(-40, 40);
    kvrsgpSampleArray s;
    int64_t t = -500;
    for (int i = 0; i < 200000; ++i) {
        // One second per sample, with a 1500 s jump every 20011 samples; at the densest view, 50 s
        // per pixel, that jump is 30 px and so a break.
        t += (i % 20011 == 20010) ? 1500 : 1;  // a few breaks
        // Every 50021 samples time goes back 700 s after its one-second step, producing a back
        // step.
        if (i % 50021 == 50020) t -= 700;      // and a few back steps
        // Noise of ±40 around 100, with a 300 spike every 1000 samples that rises above the
        // 200-unit plot top.
        double v = 100 + noise(rng) + (i % 1000 == 0 ? 300 : 0);
        // A single NaN ends a run, so the reduced plan must split at the same sample.
        if (i == 77777) v = NAN;
        s.Add(t, v);
    }
    // Several densities: 50, 500 and 5000 samples per column, and a view
    // whose left edge cuts into the data.
    const struct {
        int64_t t0, t1;
    } views[] = {{0, 20000}, {0, 200000}, {0, 2000000}, {150000, 170000}};
    for (const auto& view : views) {
        kvrsgpGraph g;
        g.SetData(&s);
        SetView(g, 400, 200, view.t0, view.t1, 0, 200);
        const kvrsgpCurvePlan full = g.PlanCurve(false);
        const kvrsgpCurvePlan reduced = g.PlanCurve(true);
        // Reduction may drop points inside a polyline but never a step: the count and kind of
        // steps must match exactly.
        ASSERT_EQ(full.steps.size(), reduced.steps.size()) << view.t1;
        for (size_t k = 0; k < full.steps.size(); ++k) {
            const Step& a = full.steps[k];
            const Step& b = reduced.steps[k];
            ASSERT_EQ(a.kind, b.kind) << k;
            if (a.kind == Step::POLYLINE) {
                // rawCount must agree even though count may differ, and the polyline's first and
                // last points must be kept unchanged.
                EXPECT_EQ(a.rawCount, b.rawCount) << k;
                EXPECT_EQ(full.points[a.first], reduced.points[b.first]) << k;
                EXPECT_EQ(full.points[a.first + a.count - 1], reduced.points[b.first + b.count - 1])
                    << k;
            } else {
                EXPECT_EQ(a.p, b.p) << k;
                EXPECT_EQ(a.q, b.q) << k;
            }
        }
        // Per run and column, the first and last heights and the vertical extent must survive
        // reduction, so the drawn pixels stay the same.
        EXPECT_EQ(ColumnSpans(full), ColumnSpans(reduced)) << view.t1;
        // With at least 50 samples per column, reduction must keep under a tenth of the points.
        EXPECT_LT(reduced.points.size(), full.points.size() / 10) << view.t1;
    }
}

TEST(WindowValueRange, SummariesGiveThePlainMinimumAndMaximumOfTheFiniteValues) {
    kvrsgpSampleArray s;
    // % 1009 gives 0..1008, so values spread over -500..508 in an order that is not monotone.
    for (int i = 0; i < 1000; ++i) s.Add(i, (i * 7919) % 1009 - 500.0);
    s.SetValue(300, NAN);
    s.SetValue(500, INFINITY);  // no number and the infinities stay off the axis
    s.SetValue(501, -INFINITY);
    s.SetValue(640, 9999);
    s.SetValue(641, 1e300);                              // a huge but finite value is on it
    for (int i = 700; i < 780; ++i) s.SetValue(i, NAN);  // a whole block without a number
    kvrsgpGraph g;
    g.SetData(&s);
    const struct {
        size_t first, count;
    } windows[] = {{0, 1000}, {1, 998},   {63, 130}, {64, 64},   {250, 400}, {641, 200},
                   {999, 1},  {300, 100}, {500, 2},  {690, 100}, {642, 300}};
    for (const auto& w : windows) {
        g.m_firstVisible = w.first;
        g.m_visibleCount = w.count;
        // The expected range is worked out by brute force over the window's finite values,
        // skipping the same NaN and infinities the graph must skip.
        double lo = INFINITY, hi = -INFINITY;
        for (size_t k = w.first; k < w.first + w.count; ++k) {
            if (!std::isfinite(s[k].value)) continue;
            lo = std::min(lo, s[k].value);
            hi = std::max(hi, s[k].value);
        }
        double min = 0, max = 0;
        // lo stays +infinity only when the window held no finite value.
        const bool any = std::isfinite(lo);
        // The return value must say whether any finite value was in the window; when it is false
        // the outputs are not checked here.
        ASSERT_EQ(g.WindowValueRange(min, max), any) << w.first << "+" << w.count;
        if (!any) continue;
        EXPECT_EQ(min, lo) << w.first << "+" << w.count;
        EXPECT_EQ(max, hi) << w.first << "+" << w.count;
    }
    // nothing finite at all: no range, and nothing that is not a number
    g.m_firstVisible = 700;
    g.m_visibleCount = 80;
    double min = 1, max = 1;
    EXPECT_FALSE(g.WindowValueRange(min, max));
    EXPECT_EQ(min, 0.0);
    EXPECT_EQ(max, 0.0);
}

// ------------------------------------------------------------ grid, labels

TEST(TimeGrid, LinesOnMultiplesOfTheStepLabelsOnRoundInstantsDateWhenItChanges) {
    // The POSIX zone string UTC0 makes local time equal UTC, so the expected texts hold whatever
    // zone the machine is set to.
    TzGuard tz("UTC0");
    const int64_t midnight = 1704153600;  // 2024-01-02 00:00:00 UTC
    kvrsgpGraph g;
    // 1800 s on 600 px is 3 s per pixel.
    SetView(g, 600, 100, midnight - 1000, midnight + 800, 0, 1);  // 1800 s on 600 px
    g.m_timeScale->m_calendarStep = {kvrsgpTimeStep::SECONDS, 300};
    g.m_timeScale->m_step = 300;
    const auto lines = g.ComputeTimeGrid();
    // midnight is a multiple of 300, so the first multiple after the start (midnight - 1000) is
    // midnight - 900 and the last before the end (midnight + 800) is midnight + 600.
    ASSERT_EQ(lines.size(), 6u);  // -900, -600, -300, 0, 300, 600
    const int64_t times[] = {-900, -600, -300, 0, 300, 600};
    for (size_t n = 0; n < lines.size(); ++n) {
        const int64_t off = midnight + times[n] - (midnight - 1000);
        // Pixel x is the offset from the view start divided by 3 and truncated: the first line,
        // 100 s in, lands at 33.
        EXPECT_EQ(lines[n].x, int(off / 3.0)) << n;
        // Labels on multiples of 600 s from midnight, not from the first line.
        EXPECT_EQ(lines[n].labelled, n % 2 == 1) << n;
    }
    EXPECT_EQ(lines[1].timeText, "23:50:00");
    EXPECT_EQ(lines[1].dateText, "2024-01-01");
    EXPECT_EQ(lines[3].timeText, "00:00:00");
    EXPECT_EQ(lines[3].dateText, "2024-01-02");
    EXPECT_EQ(lines[5].timeText, "00:10:00");
    EXPECT_EQ(lines[5].dateText, "") << "same date as the previous label";
    // The switch is read when the grid is computed, with no new layout in between.
    g.m_showDate = false;
    EXPECT_EQ(g.ComputeTimeGrid()[1].dateText, "");
}

TEST(TimeGrid, RoundHoursOfTheShownZoneStrictlyAfterTheStart) {
    // The POSIX string IST-5:30 puts local time 5 h 30 min ahead of UTC, so hours of the shown
    // zone fall on half hours of UTC.
    TzGuard tz("IST-5:30");  // half-hour offset
    kvrsgpGraph g;
    // 10800 s on 360 px is 30 s per pixel; local 08:00 is 1800 s after the 07:30 start, hence x =
    // 60.
    SetView(g, 360, 100, 7200, 7200 + 10800, 0, 1);  // 07:30..10:30 local
    g.m_timeScale->m_calendarStep = {kvrsgpTimeStep::SECONDS, 3600};
    g.m_timeScale->m_step = 3600;
    auto lines = g.ComputeTimeGrid();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].x, 60);
    EXPECT_EQ(lines[0].timeText, "08:00:00");
    EXPECT_FALSE(lines[1].labelled) << "09:00 is no multiple of two hours";
    EXPECT_EQ(lines[2].timeText, "10:00:00");
    // In UTC the start, 02:00, is itself an hour but gets no line, so 03:00 at 3600 / 30 = 120 px
    // comes first, then 04:00 and 05:00 at the view's end.
    g.m_timeScale->m_utc = true;  // 02:00..05:00 UTC, the start on a line
    lines = g.ComputeTimeGrid();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].x, 120) << "strictly after the visible start";
    EXPECT_EQ(lines[1].timeText, "04:00:00");
}

// The zone switch: labels, hover texts and the zone's name follow it.
TEST(TimeGrid, ZoneChoiceMovesLabelsHoverTextsAndName) {
    // POSIX rule: CET one hour ahead of UTC, CEST from the last Sunday of March to the last Sunday
    // of October.
    TzGuard tz("CET-1CEST,M3.5.0,M10.5.0/3");
    const kvrsgpFixedTextMetrics m(7, 13);
    struct Case {
        bool utc;
        int64_t start;  // a 6-hour view, 2-hour labels
        const char* firstLabel;
        const char* hoverTime;  // the sample at the start
        const char* zone;
    };
    const int64_t winter = 1704150000;  // 2024-01-01 23:00:00 UTC
    const int64_t change = 1711843200;  // 2024-03-31 00:00:00 UTC, clocks go on at 01:00
    // In the change case local time starts at 01:00 CET and skips 02:00, so the first two-hourly
    // label is 04:00; in UTC the start is excluded and 02:00 comes first.
    const Case cases[] = {
        {false, winter, "02:00:00", "00:00:00", "CET"},
        {true, winter, "00:00:00", "23:00:00", "UTC"},
        {false, change, "04:00:00", "01:00:00", "CET/CEST"},
        {true, change, "02:00:00", "00:00:00", "UTC"},
    };
    for (const Case& c : cases) {
        kvrsgpSampleArray s;
        s.Add(c.start, 1);
        // A second sample six hours on makes the data span the whole view.
        s.Add(c.start + 21600, 2);
        kvrsgpGraph g;
        g.SetData(&s);
        SetView(g, 600, 100, c.start, c.start + 21600, 0, 10);
        g.m_timeScale->m_utc = c.utc;
        g.m_timeScale->m_calendarStep = {kvrsgpTimeStep::SECONDS, 3600};
        g.m_timeScale->m_step = 3600;
        const auto lines = g.ComputeTimeGrid();
        const auto first = std::find_if(lines.begin(), lines.end(),
                                        [](const kvrsgpTimeGridLine& l) { return l.labelled; });
        ASSERT_NE(first, lines.end()) << c.zone;
        EXPECT_EQ(first->timeText, c.firstLabel) << c.zone;
        g.SetMousePosition(wxPoint(50, 0));
        kvrsgpHoverInfo info;
        ASSERT_TRUE(g.ComputeHoverInfo(m, info)) << c.zone;
        EXPECT_EQ(info.timeText, c.hoverTime) << c.zone;
        // A view that crosses the change names both abbreviations; in UTC mode the name is UTC.
        EXPECT_EQ(g.ComputeZoneLabel(m).text, c.zone);
    }
}

TEST(TimeGrid, ZoneNameLeftOfTheAxisAndNoLabelRunsIntoIt) {
    TzGuard tz("UTC0");
    const kvrsgpFixedTextMetrics m(7, 13);  // "UTC" 21 px, a time 56 px
    struct Case {
        int leftMargin;
        int zoneLeft, zoneRight;
        int64_t viewStart;  // the first line at 01:00:00, 3600 - viewStart px in
        bool firstLabelled;
    };
    // At 1 px per second the first line, 01:00:00, sits at 3600 - viewStart px: 30 px for 3570, so
    // its centred 56 px label starts at 2 and is dropped; at 40 px it starts at 12 and is kept. A
    // 12 px margin moves the 21 px name to -11..10, and a label from 12 is again dropped.
    const Case cases[] = {
        {50, -25, -4, 3570, false},  // label from 30 - 28: inside the name's gap
        {50, -25, -4, 3560, true},   // from 12
        {12, -11, 10, 3560, false},  // a narrow margin pushes the name right
    };
    for (const Case& c : cases) {
        kvrsgpGraph g;
        // The extra argument sets the left margin, which decides where the zone name can sit.
        SetView(g, 600, 100, c.viewStart, c.viewStart + 600, 0, 1, c.leftMargin);
        g.m_timeScale->m_utc = true;
        g.m_timeScale->m_calendarStep = {kvrsgpTimeStep::SECONDS, 60};
        g.m_timeScale->m_step = 60;
        // Every line is labelled, so only the clash with the name can leave one off.
        g.m_timeScale->m_labelEvery = 1;
        const kvrsgpZoneLabel zone = g.ComputeZoneLabel(m);
        EXPECT_EQ(zone.left, c.zoneLeft) << c.leftMargin;
        EXPECT_EQ(zone.right, c.zoneRight) << c.leftMargin;
        const auto lines = g.ComputeTimeGrid(&m);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0].labelled, c.firstLabelled) << c.viewStart;
        EXPECT_EQ(lines[0].timeText.empty(), !c.firstLabelled);
        // lines[1] sits 60 px further right, clear of the name.
        EXPECT_TRUE(lines[1].labelled) << "only the label in the way is left off";
        // Without metrics label widths are unknown and the grid keeps every label.
        EXPECT_TRUE(g.ComputeTimeGrid()[0].labelled) << "without metrics nothing is placed";
    }
}

// ------------------------------------------------------------------ hover

struct HoverCase {
    // Pointer in window coordinates, -1 meaning absent; index is the expected sample and the box
    // position is in plot coordinates.
    int mouseX, mouseY;
    bool shown;
    int index, boxX, boxY;
    const char* why;
};

TEST(HoverInfo, NearestSampleAndBoxPlacement) {
    TzGuard tz("UTC0");
    // Plot 400 x 200 at left 50; samples at x 0, 100, 200, 390, y 100, 2, 150, 300.
    kvrsgpSampleArray s;
    s.Add(0, 100);
    s.Add(100, 2);
    s.Add(200, 150);
    s.Add(390, 300);
    kvrsgpGraph g;
    g.SetData(&s);
    SetView(g, 400, 200, 0, 400, 0, 200, 50, 10);
    const kvrsgpFixedTextMetrics m(7, 13);  // value "100.000 " 8 chars, date 10 chars: W = 74
    const HoverCase cases[] = {
        {50 + 40, 0, true, 0, 0, 100, "nearest is the first sample"},
        {50 + 140, 5, true, 1, 100, 43 - 3 - 13, "y 2: the box is raised"},
        {50 + 60, 5, true, 0, 0, 100, "the probe stops at the first index"},
        {-1, 7, true, 0, 0, 100, "one coordinate other than -1 suffices"},
        {-1, -1, false, -1, 0, 0, "no mouse"},
        {50 + 380, -1, false, 3, 0, 0, "y 300 is above the plot"},
        {50 + 199, 123, true, 2, 200, 150, "the mouse's y plays no part"},
    };
    for (const HoverCase& c : cases) {
        g.SetMousePosition(wxPoint(c.mouseX, c.mouseY));
        kvrsgpHoverInfo info;
        // When no box is shown the other fields are left unchecked.
        ASSERT_EQ(g.ComputeHoverInfo(m, info), c.shown) << c.why;
        if (!c.shown) continue;
        EXPECT_EQ(info.sampleIndex, c.index) << c.why;
        EXPECT_EQ(info.boxX, c.boxX) << c.why;
        EXPECT_EQ(info.boxY, c.boxY) << c.why;
        // Width follows the 10-character date line and height the three lines of value, time and
        // date, each plus 4.
        EXPECT_EQ(info.boxW, 10 * 7 + 4) << c.why;
        EXPECT_EQ(info.boxH, 3 * 13 + 4) << c.why;
    }
}

TEST(HoverInfo, BoxShiftedLeftAtTheRightEdgeAndRaisedAtTheBottom) {
    TzGuard tz("UTC0");
    kvrsgpSampleArray s;
    s.Add(0, 0);
    s.Add(200, 5);
    s.Add(395, 1);
    kvrsgpGraph g;
    g.SetData(&s);
    SetView(g, 400, 200, 0, 400, 0, 200, 50, 10);
    g.m_rightMargin = 17;
    const kvrsgpFixedTextMetrics m(7, 13);
    // Plot x 390 is nearest the sample at 395, 5 px from the plot's right edge.
    g.SetMousePosition(wxPoint(50 + 390, 0));
    kvrsgpHoverInfo info;
    ASSERT_TRUE(g.ComputeHoverInfo(m, info));
    EXPECT_EQ(info.x, 395);
    // The box is moved left until its right side meets plot width plus right margin: 400 + 17 - 74
    // = 343.
    EXPECT_EQ(info.boxX, 400 + 17 - 74) << "ends at the graph's right edge";
    EXPECT_EQ(info.boxY, 43 - 3 - 13) << "reaches at most ch + 6 below the plot";
    // Values carry three decimals and a trailing space; 395 s after the epoch reads 00:06:35 in
    // UTC.
    EXPECT_EQ(info.valueText, "1.000 ");
    EXPECT_EQ(info.timeText, "00:06:35");
    EXPECT_EQ(info.dateText, "1970-01-01");
}

}  // namespace
