// The labels of both graphs as the layout plans them, over spans from ten
// seconds to twenty years (the clock-change days included), picture sizes
// from the smallest export to 2400 px, three zones and value ranges from
// nanoseconds to 10^12: no two labels overlap or leave the picture, no text
// repeats its neighbour's, every labelled instant is round in the shown
// zone, every graph gets three value labels where three fit, and every
// sample lies inside the plot, the bottom row included.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <string>
#include <vector>

#include "common/tz_guard.h"
#include "support_graph.h"

namespace {

// Describes one time window for MakeSamples: the name only labels failures, start is in UTC
// seconds, and span is in seconds, with the last sample landing exactly on start + span.
struct Span {
    const char* name;
    int64_t start;  // UTC
    int64_t span;
};

// Describes one value range for MakeSamples. unit picks which kvrsgpGraphUnit MakeUnit builds, min
// and max are the extremes the samples reach, and resolution is the grid each value is rounded to.
struct Values {
    const char* name;
    enum Unit { OFFSET, PPM, WHOLE } unit;
    double min, max;    // base units (ms for offsets)
    double resolution;  // of the data
};

// Plot coordinates: row 0 is the axis, rows below the plot are negative, and the plot's top row is
// m_plotHeight. All edges are inclusive, so a text tw pixels wide spans left to left + tw - 1.
struct Box {
    int left, right, bottom, top;  // plot coordinates, inclusive
    std::string what;
};

// Plain interval intersection on both axes with inclusive edges, so two boxes sharing a single
// column and row already count as overlapping.
bool Overlap(const Box& a, const Box& b) {
    return a.left <= b.right && b.left <= a.right && a.bottom <= b.top && b.bottom <= a.top;
}

// Whether t is a round instant of the labelled step in the zone shown.
bool IsRound(int64_t t, const kvrsgpTimeStep& labelled, bool utc) {
    const time_t tt = static_cast<time_t>(t);
    struct tm tmv;
    // Breaks the instant down in UTC or in the local zone that TzGuard set. If the conversion
    // fails, the instant is reported as not round, so the caller's check fails.
    if (!(utc ? gmtime_r(&tt, &tmv) : localtime_r(&tt, &tmv))) return false;
    // Wall-clock seconds since midnight in that zone. On a clock-change day this differs from the
    // seconds elapsed since midnight.
    const int64_t secOfDay = tmv.tm_hour * 3600 + tmv.tm_min * 60 + tmv.tm_sec;
    switch (labelled.kind) {
        case kvrsgpTimeStep::SECONDS:
            // For example, a 7200 s step accepts 14:00 because 50400 % 7200 == 0, but rejects
            // 13:00.
            return secOfDay % labelled.count == 0;
        case kvrsgpTimeStep::DAYS:
            return secOfDay == 0;
        case kvrsgpTimeStep::MONTHS:
            // tm_mon counts from 0, so a count of 3 accepts the first of January, April, July and
            // October (months 0, 3, 6 and 9).
            return secOfDay == 0 && tmv.tm_mday == 1 && tmv.tm_mon % labelled.count == 0;
        case kvrsgpTimeStep::YEARS:
            // tm_yday 0 is the first of January, and tm_year counts from 1900, so with a count of
            // 5 the year 2030 passes and 2031 does not.
            return secOfDay == 0 && tmv.tm_yday == 0 && (tmv.tm_year + 1900) % labelled.count == 0;
    }
    // Reached only for a kind the switch does not list.
    return false;
}

// Builds a fresh unit per graph. WHOLE breaks out to the nameless unit with factor 1 and 0
// decimals, the same kind the whole-number grid tests use.
kvrsgpGraphUnit* MakeUnit(Values::Unit u) {
    switch (u) {
        case Values::OFFSET:
            return new kvrsgpGraphUnit(kvrsgpTimeOffsetUnitTable(), kvrsgpTIME_OFFSET_BASE_INDEX,
                                       kvrsgpTIME_OFFSET_UNIT_COUNT, kvrsgpTIME_OFFSET_MAX_DIGITS);
        case Values::PPM:
            return new kvrsgpGraphUnit(1.0, "ppm", 3);
        case Values::WHOLE:
            break;
    }
    return new kvrsgpGraphUnit(1.0, wxString(), 0);
}

// 300 samples over the span: a flat run at the minimum, one at the maximum
// and a ramp between, each value on the data's resolution.
kvrsgpSampleArray MakeSamples(const Span& s, const Values& v) {
    kvrsgpSampleArray a;
    const int n = 300;
    for (int i = 0; i < n; ++i) {
        // Five 60-sample cycles: 15 samples at the minimum, a 15-sample ramp, 15 at the maximum
        // and 15 at the midpoint. This makes both extremes, steady runs and intermediate values
        // appear in every span.
        const int phase = i % 60;
        double f = phase < 15 ? 0.0 : phase < 30 ? (phase - 15) / 15.0 : phase < 45 ? 1.0 : 0.5;
        double value = v.min + f * (v.max - v.min);
        // Rounding is skipped once value / resolution reaches 1e15. For example, 1e12 ppm at 0.001
        // gives a quotient of 1e15, beyond which a double no longer holds every step.
        if (v.resolution > 0 && std::fabs(value / v.resolution) < 1e15)
            value = std::round(value / v.resolution) * v.resolution;
        // Multiplies before dividing in int64, so i = 299 gives exactly start + span. Even the
        // 20-year span times 299 stays far inside int64.
        a.Add(s.start + s.span * i / (n - 1), value);
    }
    return a;
}

TEST(PicturePlan, LabelsApartInsideRoundAndSamplesInsideAtEverySpanSizeZoneAndRange) {
    const int64_t dec = 1796601600;  // 2026-12-07 00:00 UTC
    const Span spans[] = {
        {"10s", dec + 3600, 10},
        {"1h", dec + 1234, 3600},
        {"1d", dec, 86400},
        {"week", dec, 7 * 86400},
        {"13d", dec, 13 * 86400},
        {"2mo", dec - 61 * 86400, 61 * 86400},
        {"1y", dec - 365 * 86400, 365 * 86400},
        {"20y", dec - 7305 * 86400LL, 7305 * 86400LL},
        {"march-day", 1774735200 - 3600, 86400},    // 2026-03-28 22:00 UTC
        {"october-day", 1792879200 - 7200, 90000},  // 2026-10-24 22:00 UTC
        {"october-night", 1792875600, 8 * 3600},
    };
    const Values values[] = {
        {"ns", Values::OFFSET, -4e-5, 5.3e-5, 1e-6},
        {"us", Values::OFFSET, -0.03, 0.02, 1e-6},
        {"ms", Values::OFFSET, 0, 5, 1e-6},
        {"s", Values::OFFSET, -2000, 1500, 1e-6},
        {"negative", Values::OFFSET, -0.03, -0.02, 1e-6},
        {"constant", Values::OFFSET, 5, 5, 1e-6},
        {"1ns wide", Values::OFFSET, 3, 3.000001, 1e-6},
        {"1e9 s", Values::OFFSET, 0, 1e12, 1e-6},
        {"ppm", Values::PPM, 2.0, 2.2, 0.001},
        {"ppm negative", Values::PPM, -12.35, -12.25, 0.001},
        {"1e12 ppm", Values::PPM, -1e12, 1e12, 0.001},
        {"whole", Values::WHOLE, 10000, 10020, 1},
        {"whole wide", Values::WHOLE, 0, 1000000, 1},
    };
    // From the smallest export at 101 x 71 up to 2400 px wide. Layouts narrower than 400 px are
    // allowed to fail below.
    const wxSize sizes[] = {{101, 71},   {200, 150},  {400, 300},
                            {1000, 600}, {1600, 900}, {2400, 1350}};
    const char* zones[] = {"UTC0", "Europe/Berlin", "Asia/Kolkata"};
    const kvrsgpFixedTextMetrics metrics(7, 13);
    const int h = 13;
    // Each zone's TzGuard lives for one loop pass, so localtime_r inside IsRound and the layout
    // both see that zone.
    for (const char* zone : zones) {
        TzGuard tz(zone);
        for (const Span& span : spans)
            for (const Values& v : values) {
                const kvrsgpSampleArray samples = MakeSamples(span, v);
                for (const wxSize& size : sizes)
                    for (bool upper : {true, false}) {
                        const std::string what = std::string(zone) + " " + span.name + " " +
                                                 v.name + " " + std::to_string(size.x) + "x" +
                                                 std::to_string(size.y) +
                                                 (upper ? " upper" : " lower");
                        kvrsgpGraph g;
                        g.GetValueScale()->SetUnit(MakeUnit(v.unit));
                        g.GetValueScale()->m_caption = upper ? "Time Offs." : "Freq. Offs.";
                        g.m_showDate = !upper;
                        g.SetData(&samples);
                        // The two-graph panel's split of the height.
                        const int half = size.y / 2 - (h + 3) / 2;
                        // For example, height 300 with h = 13 gives half = 150 - 8 = 142, so the
                        // lower graph gets 158 and the two sum to 300. Height 71 gives 27 and 43,
                        // summing to 70.
                        const int height = upper ? half : half + h + 3;
                        const int result = g.Layout(metrics, size.x, height);
                        // A failed layout is accepted only on narrow pictures, and the rest of the
                        // checks for that case are skipped.
                        if (result != LAYOUT_OK) {
                            EXPECT_LT(size.x, 400) << what << ": layout " << result;
                            continue;
                        }
                        // Rows available under the plot for the time and date rows. The picture
                        // runs from -m_leftMargin up to, but not including, m_plotWidth +
                        // m_rightMargin.
                        const int below = height - g.m_topMargin - g.m_plotHeight;
                        const int left = -g.m_leftMargin, right = g.m_plotWidth + g.m_rightMargin;
                        EXPECT_EQ(right - left, size.x) << what;
                        std::vector<Box> boxes;
                        // Time row, date row and the zone's name.
                        const kvrsgpGraphScaleX& sx = *g.GetTimeScale();
                        // The interval between labels is the calendar step times m_labelEvery.
                        // IsRound checks it in the local zone, which is the one TzGuard set.
                        const kvrsgpTimeStep labelled =
                            kvrsgpLabelledStep(sx.m_calendarStep, sx.m_labelEvery);
                        const kvrsgpZoneLabel zl = g.ComputeZoneLabel(metrics);
                        // The zone name shares the time row from -h to -1, so the overlap loop
                        // keeps it clear of every time label.
                        boxes.push_back({zl.left, zl.right - 1, -h, -1, "zone"});
                        wxString lastTime, lastDate;
                        for (const kvrsgpTimeGridLine& l : g.ComputeTimeGrid(&metrics)) {
                            if (!l.labelled) continue;
                            EXPECT_TRUE(IsRound(l.time, labelled, false))
                                << what << ": " << l.timeText << " not round";
                            // Only neighbouring labels are compared. A text may legitimately come
                            // back further along, for example the same clock time on another day.
                            EXPECT_NE(l.timeText, lastTime) << what << ": repeated";
                            lastTime = l.timeText;
                            const int tw = metrics.GetTextExtent(l.timeText).x;
                            // Centred on the line. For example, tw = 35 at x = 100 gives columns
                            // 83..117.
                            boxes.push_back({l.x - tw / 2, l.x - tw / 2 + tw - 1, -h, -1,
                                             "time " + l.timeText.ToStdString()});
                            if (l.dateText.empty()) continue;
                            EXPECT_NE(l.dateText, lastDate) << what;
                            lastDate = l.dateText;
                            const int dw = metrics.GetTextExtent(l.dateText).x;
                            // The date row lies one text height below the time row, from -2h to -h
                            // - 1.
                            boxes.push_back({l.x - dw / 2, l.x - dw / 2 + dw - 1, -2 * h, -h - 1,
                                             "date " + l.dateText.ToStdString()});
                        }
                        // Value labels, right-aligned 2 px left of the axis.
                        int valueLabels = 0;
                        wxString lastValue;
                        for (const kvrsgpValueGridLine& l : g.ComputeValueGrid(metrics)) {
                            if (!l.labelled) continue;
                            ++valueLabels;
                            EXPECT_NE(l.text, lastValue) << what << ": repeated";
                            lastValue = l.text;
                            const int w = metrics.GetTextExtent(l.text).x;
                            // Vertically centred on the line: with h = 13 and y = 50 the box
                            // covers rows 44..56, and its right edge at -3 keeps it 2 px clear of
                            // the axis column.
                            boxes.push_back({-w - 2, -3, l.y + h / 2 - h + 1, l.y + h / 2,
                                             "value " + l.text.ToStdString()});
                        }
                        // A plot 52 px or taller (4h) must carry three labels, one from 13 px up
                        // must carry at least one, and smaller plots are not checked.
                        if (g.m_plotHeight >= 4 * h) {
                            EXPECT_GE(valueLabels, 3) << what << ": plot " << g.m_plotHeight;
                        } else if (g.m_plotHeight >= h) {
                            EXPECT_GE(valueLabels, 1) << what << ": plot " << g.m_plotHeight;
                        }
                        // The caption, reading downward right of the plot.
                        const wxSize ce = metrics.GetTextExtent(g.GetCaptionText());
                        // The caption is rotated, so its text width ce.x runs vertically, centred
                        // on the plot's middle row, and its height ce.y runs horizontally,
                        // starting 2 px right of the plot.
                        const Box caption{g.m_plotWidth + 2, g.m_plotWidth + 1 + ce.y,
                                          g.m_plotHeight / 2 - ce.x / 2,
                                          g.m_plotHeight / 2 + ce.x / 2, "caption"};
                        if (g.m_plotHeight >= ce.x) boxes.push_back(caption);
                        // Every box is checked against the picture's bounds and against each
                        // earlier box, so each pair is tested exactly once.
                        for (size_t i = 0; i < boxes.size(); ++i) {
                            const Box& b = boxes[i];
                            EXPECT_TRUE(b.left >= left && b.right < right && b.bottom >= -below &&
                                        b.top < g.m_plotHeight + g.m_topMargin)
                                << what << ": " << b.what << " leaves the picture";
                            for (size_t j = 0; j < i; ++j)
                                EXPECT_FALSE(Overlap(boxes[j], b))
                                    << what << ": " << boxes[j].what << " / " << b.what;
                        }
                        // The caption's right edge must fit even when the plot is too short for
                        // the caption to be added as a box.
                        EXPECT_LT(caption.right, right) << what;
                        // Every sample above the axis row and inside the plot
                        // (a plot of one row has no row above its axis).
                        for (size_t r = 0; g.m_plotHeight >= 2 && r < g.m_visibleCount; ++r) {
                            // Row 0 is the axis, so y >= 1 keeps samples off it. Plots under two
                            // rows have no row above the axis and are skipped by the loop
                            // condition.
                            const kvrsgpPlotPoint p = g.SampleToPlot(g.WindowSample(r));
                            ASSERT_TRUE(p.y >= 1 && p.y <= g.m_plotHeight && p.x >= 0 &&
                                        p.x <= g.m_plotWidth)
                                << what << ": sample " << r << " at " << p.x << "," << p.y;
                        }
                    }
            }
    }
}

}  // namespace
