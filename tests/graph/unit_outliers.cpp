// The value axis that ignores outliers: its range from the percentiles, how
// zooms and locks override it, when the percentiles are selected again, and
// the marks over the samples beyond the border.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "graph/kvrsgpOutliers.h"
#include "support_graph.h"

namespace {

const kvrsgpFixedTextMetrics kMetrics(7, 13);

TEST(ClippedValueRange, MarginAroundThePercentilesWithinTheData) {
    struct Case {
        double low, high, dataMin, dataMax, minSpan;
        double min, max;
        const char* why;
    };
    const Case cases[] = {
        {-0.01, 0.01, -0.02, 4.6, 0.0001, -0.011, 0.011, "spike above: 5 % of 0.02 each side"},
        {-0.01, 0.01, -4.6, 0.012, 0.0001, -0.011, 0.011, "spike below, mirrored"},
        {-0.01, 0.01, -0.0102, 0.0103, 0.0001, -0.0102, 0.0103, "margin past the data: cut to it"},
        {2.0, 2.0, 1.0, 3.0, 0.0001, 1.9999, 2.0001, "one value: the minimum span as margin"},
        {2.0, 2.0, 2.0, 2.0, 0.0001, 2.0, 2.0, "no spread at all: left to the layout's widening"},
        {10.0, 30.0, 0.0, 100.0, 0.5, 9.0, 31.0, "5 % above the minimum span"},
        {10.0, 12.0, 0.0, 100.0, 0.5, 9.5, 12.5, "minimum span above 5 %"},
    };
    for (const Case& c : cases) {
        const kvrsgpValueRange r =
            kvrsgpClippedValueRange(c.low, c.high, c.dataMin, c.dataMax, c.minSpan);
        EXPECT_NEAR(r.min, c.min, 1e-12) << c.why;
        EXPECT_NEAR(r.max, c.max, 1e-12) << c.why;
        EXPECT_DOUBLE_EQ(r.span, r.max - r.min) << c.why;
    }
}

// Nine days of loopstats every 16 s: a few microseconds of noise (values in
// ms) and one spike of 4.6 ms in the middle.
struct SpikeFixture {
    kvrsgpSampleArray s;
    kvrsgpGraph g;
    size_t spike = 0;
    explicit SpikeFixture(double spikeValue = 4.6, size_t n = 9 * 86400 / 16) {
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> noise(-0.005, 0.005);
        for (size_t i = 0; i < n; ++i) s.Add(1700000000 + int64_t(i) * 16, noise(rng));
        spike = n / 2;
        s.SetValue(spike, spikeValue);
        g.SetData(&s);
    }
    kvrsgpValueRange Shown() {
        g.MarkDirty();
        EXPECT_EQ(g.Layout(kMetrics, 800, 300), LAYOUT_OK);
        return *g.m_valueScale->m_visibleRange;
    }
};

TEST(OutlierScale, SpikeSetsTheAxisOnlyWithoutClipping) {
    SpikeFixture f;
    const kvrsgpValueRange plain = f.Shown();
    EXPECT_GE(plain.max, 4.6);

    f.g.SetIgnoreOutliers(true);
    const kvrsgpValueRange clipped = f.Shown();
    // The noise's 1..99 % plus 5 %, snapped outward: at most a few times
    // the noise, and the noise itself inside.
    EXPECT_LT(clipped.max, 0.02);
    EXPECT_GT(clipped.min, -0.02);
    EXPECT_LE(clipped.min, -0.0049);
    EXPECT_GE(clipped.max, 0.0049);
    // Snapped as ever: both bounds whole grid steps.
    const double step = f.g.m_valueScale->m_step;
    EXPECT_NEAR(clipped.max / step, std::round(clipped.max / step), 1e-6);
    EXPECT_NEAR(clipped.min / step, std::round(clipped.min / step), 1e-6);

    f.g.SetIgnoreOutliers(false);
    const kvrsgpValueRange again = f.Shown();
    EXPECT_DOUBLE_EQ(again.min, plain.min);
    EXPECT_DOUBLE_EQ(again.max, plain.max);
}

TEST(OutlierScale, UserZoomAndLockWin) {
    SpikeFixture f;
    f.g.SetIgnoreOutliers(true);
    f.Shown();
    // A value zoom of the user's keeps its range.
    f.g.m_valueScale->m_userRange = kvrsgpValueRange(-1.0, 5.0);
    f.g.ApplyUserRanges(AXIS_Y);
    const kvrsgpValueRange zoomed = f.Shown();
    EXPECT_LE(zoomed.min, -1.0);
    EXPECT_GE(zoomed.max, 5.0);
    EXPECT_FALSE(f.g.ClipsOutliers());

    // A locked axis is not clipped either (its range stays as the lock found it).
    SpikeFixture l;
    l.g.SetIgnoreOutliers(true);
    l.g.LockAxes(AXIS_Y);
    EXPECT_FALSE(l.g.ClipsOutliers());
    l.g.UnlockAxes(AXIS_Y);
    EXPECT_TRUE(l.g.ClipsOutliers());
}

TEST(OutlierScale, PercentilesSelectedOncePerWindow) {
    SpikeFixture f(4.6, 4000);
    f.g.SetIgnoreOutliers(true);
    f.Shown();
    f.Shown();
    f.Shown();
    EXPECT_EQ(f.g.PercentileSelections(), 1u) << "a repaint without a new window";

    // A time zoom: another window, selected anew, and only once.
    f.g.m_timeScale->m_userRange = kvrsgpTimeRange(1700000000 + 1000 * 16, 1700000000 + 1500 * 16);
    f.g.ApplyUserRanges(AXIS_X);
    const kvrsgpValueRange quiet = f.Shown();
    f.Shown();
    EXPECT_EQ(f.g.PercentileSelections(), 2u);
    EXPECT_LT(quiet.max, 0.02);

    // A followed file grows: the whole-list window changes with it.
    SpikeFixture grow(4.6, 4000);
    grow.g.SetIgnoreOutliers(true);
    grow.Shown();
    const size_t keep = grow.s.size();
    for (int i = 0; i < 100; ++i) grow.s.Add(1700000000 + int64_t(keep + i) * 16, 0.5);
    grow.g.SetDataAppended(&grow.s, keep);
    grow.Shown();
    EXPECT_EQ(grow.g.PercentileSelections(), 2u);
    double low = 0, high = 0;
    ASSERT_TRUE(grow.g.WindowPercentiles(low, high));
    EXPECT_DOUBLE_EQ(high, 0.5) << "the appended samples are in the 99th percentile";

    // A list read anew in place (same length): selected again.
    SpikeFixture reread(4.6, 4000);
    reread.g.SetIgnoreOutliers(true);
    reread.Shown();
    for (size_t i = 0; i < reread.s.size(); ++i) reread.s.SetValue(i, 1.0);
    reread.g.SetData(&reread.s);
    const kvrsgpValueRange flat = reread.Shown();
    EXPECT_EQ(reread.g.PercentileSelections(), 2u);
    EXPECT_LE(flat.min, 1.0);
    EXPECT_GE(flat.max, 1.0);
}

TEST(OutlierScale, HoverShowsSamplesBeyondTheBorderAtIt) {
    // Plot 400 x 200 at left 50, 1 px per second and per unit.
    kvrsgpSampleArray s;
    s.Add(0, 100);
    s.Add(100, 300);
    s.Add(200, -50);
    s.Add(300, 150);
    kvrsgpGraph g;
    g.SetData(&s);
    SetView(g, 400, 200, 0, 400, 0, 200, 50, 10);
    struct Case {
        int64_t mouseX;
        bool clipped, shown;
        int y;
        const char* value;
    };
    const Case cases[] = {
        {
            50 + 100,
            false,
            false,
            0,
            "",
        },
        {50 + 100, true, true, 200, "300.000 "},
        {50 + 200, true, true, 1, "-50.000 "},
        {50 + 300, true, true, 150, "150.000 "},
    };
    for (const Case& c : cases) {
        g.SetIgnoreOutliers(c.clipped);
        g.SetMousePosition(wxPoint(int(c.mouseX), 0));
        kvrsgpHoverInfo info;
        ASSERT_EQ(g.ComputeHoverInfo(kMetrics, info), c.shown) << c.mouseX << " " << c.clipped;
        if (!c.shown) continue;
        EXPECT_EQ(info.y, c.y) << c.mouseX;
        EXPECT_EQ(info.valueText, c.value) << c.mouseX;
    }
}

// 100 columns, one per second; values mapped against [0, 10].
kvrsgpEdgeMarks MarksOf(const kvrsgpSampleArray& s, const kvrsgpSummaries* sums = nullptr) {
    kvrsgpCurveInput in;
    in.data = s.Points(0);
    in.count = s.size();
    in.map.start = 0;
    in.map.ppx = 1.0;
    in.map.vmin = 0.0;
    in.map.ppy = 10.0;
    in.plotWidth = 100;
    in.summaries = sums;
    return kvrsgpPlanEdgeMarks(in, 0.0, 10.0);
}

TEST(EdgeMarks, OneMarkPerColumnAndBorder) {
    struct Case {
        std::vector<std::pair<int64_t, double>> points;
        std::vector<int> top, bottom;
        const char* why;
    };
    const Case cases[] = {
        {{{0, 5}, {10, 11}, {20, 5}}, {10}, {}, "above the top"},
        {{{0, 5}, {10, -1}, {20, 5}}, {}, {10}, "below the bottom"},
        {{{0, 10}, {10, 0}, {20, 5}}, {}, {}, "on the border is inside"},
        {{{10, 20}, {10, 30}, {10, -5}, {11, 12}}, {10, 11}, {10}, "a column once per border"},
        {{{-1, 50}, {100, 50}, {99, -50}}, {}, {99}, "outside the plot's columns"},
        {{{5, NAN}, {6, INFINITY}, {7, -INFINITY}}, {6}, {7}, "infinities beyond, no NaN"},
        {{{30, 11}, {20, 11}, {40, -3}}, {20, 30}, {40}, "time going back"},
    };
    for (const Case& c : cases) {
        kvrsgpSampleArray s;
        for (const auto& p : c.points) s.Add(p.first, p.second);
        const kvrsgpEdgeMarks m = MarksOf(s);
        EXPECT_EQ(m.top, c.top) << c.why;
        EXPECT_EQ(m.bottom, c.bottom) << c.why;
    }
}

TEST(EdgeMarks, SummariesGiveWhatTheWalkGives) {
    // Dense: 200 000 samples over 100 columns, spikes here and there, some
    // stretches going back in time, a NaN block; the summaries must find
    // exactly the columns a walk over every sample finds.
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> noise(1.0, 9.0);
    std::uniform_int_distribution<int> pick(0, 5000);
    kvrsgpSampleArray s;
    for (int64_t i = 0; i < 200000; ++i) {
        int64_t t = i / 2000;
        if (i % 70000 > 69000) t = 99 - t / 3;  // a stretch whose time goes back
        double v = noise(rng);
        const int r = pick(rng);
        if (r == 0) v = 10.5;
        if (r == 1) v = -0.5;
        if (i >= 51200 && i < 51456) v = NAN;
        s.Add(t, v);
    }
    kvrsgpSummaries sums;
    sums.Build(&s);
    const kvrsgpEdgeMarks walked = MarksOf(s);
    const kvrsgpEdgeMarks summarised = MarksOf(s, &sums);
    EXPECT_EQ(summarised.top, walked.top);
    EXPECT_EQ(summarised.bottom, walked.bottom);
    EXPECT_GT(walked.top.size(), 20u);
    EXPECT_LT(walked.top.size(), 100u);
}

TEST(EdgeMarks, SpansMergeAndStayInThePlot) {
    using S = kvrsgpEdgeMarkSpan;
    struct Case {
        std::vector<int> columns;
        int width;
        std::vector<S> spans;
        const char* why;
    };
    const Case cases[] = {
        {{10}, 100, {{0, 10, 10}, {1, 9, 11}, {2, 8, 12}, {3, 7, 13}}, "one triangle"},
        {{0, 99},
         100,
         {{0, 0, 0},
          {0, 99, 99},
          {1, 0, 1},
          {1, 98, 99},
          {2, 0, 2},
          {2, 97, 99},
          {3, 0, 3},
          {3, 96, 99}},
         "cut at both sides"},
        {{10, 14},
         100,
         {{0, 10, 10}, {0, 14, 14}, {1, 9, 11}, {1, 13, 15}, {2, 8, 16}, {3, 7, 17}},
         "touching from the third row on"},
        {{10, 11, 12},
         100,
         {{0, 10, 12}, {1, 9, 13}, {2, 8, 14}, {3, 7, 15}},
         "neighbours: one run"},
        {{}, 100, {}, "none"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kvrsgpEdgeMarkSpans(c.columns, c.width), c.spans) << c.why;
}

}  // namespace
