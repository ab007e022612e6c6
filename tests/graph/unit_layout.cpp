// Layout: margins, plot heights, failure codes, unit choice.
#include <gtest/gtest.h>

#include "support_graph.h"

namespace {

// 7 px per character, 13 px character height.
const kvrsgpFixedTextMetrics kMetrics(7, 13, wxSize(800, 400));

struct LayoutCase {
    bool showDate;
    int width, height;
    int result;
    int left, plotW, plotH;
    const char* why;
};

TEST(Layout, MarginsHeightsAndFailures) {
    // Values 0..5 snap to -0.2..5.2 at step 0.2; labels every 0.4 from
    // zero, the widest "5.200" (35 px): left margin 45. No caption: the
    // right margin is 4, whatever the left one.
    const LayoutCase cases[] = {
        {true, 800, 400, LAYOUT_OK, 45, 751, 400 - 16 - 26, "date line: 2h + 6 below the plot"},
        {false, 800, 400, LAYOUT_OK, 45, 751, 400 - 13 - 13, "no date: h + 3 below"},
        {true, -1, -1, LAYOUT_OK, 45, 751, 358, "-1, -1: the surface size"},
        {true, 800, 42, LAYOUT_PLOT_EMPTY, 17, 779, 0, "no room for the labels"},
        {true, 800, 43, LAYOUT_OK, 17, 779, 1, "one pixel row: no label fits, none measured"},
        {false, 49, 400, LAYOUT_PLOT_EMPTY, 45, 0, 374, "no columns"},
        {false, 50, 400, LAYOUT_OK, 45, 1, 374, "one column"},
    };
    const kvrsgpSampleArray s = SamplesEvery(720, {0, 1, 2, 3, 4, 5}, 1700000000);
    for (const LayoutCase& c : cases) {
        kvrsgpGraph g;
        g.m_showDate = c.showDate;
        g.SetData(&s);
        EXPECT_EQ(g.Layout(kMetrics, c.width, c.height), c.result) << c.why;
        EXPECT_EQ(g.m_leftMargin, c.left) << c.why;
        EXPECT_EQ(g.m_topMargin, 10) << c.why;
        EXPECT_EQ(g.m_plotWidth, c.plotW) << c.why;
        EXPECT_EQ(g.m_plotHeight, c.plotH) << c.why;
        EXPECT_EQ(g.m_needsLayout, c.result != LAYOUT_OK) << c.why;
    }
}

TEST(Layout, ScaleFailuresReturnTwoAndKeepTheLayoutPending) {
    // a value span so small that no number of pixels per unit exists (samples
    // all at one time are no failure: their axis is widened to two seconds)
    const kvrsgpSampleArray tinySpan = SamplesEvery(60, {0.0, 5e-324, 0.0});
    kvrsgpGraph g;
    g.SetData(&tinySpan);
    EXPECT_EQ(g.Layout(kMetrics, 800, 400), LAYOUT_NO_TICKS);
    EXPECT_TRUE(g.m_needsLayout);
    EXPECT_TRUE(g.m_valueScale->m_dirty);

    const kvrsgpSampleArray sameTime = SamplesAt({5000, 5000, 5000});
    g.SetData(&sameTime);
    EXPECT_EQ(g.Layout(kMetrics, 800, 400), LAYOUT_OK);
    EXPECT_EQ(g.m_timeScale->m_visibleRange->span, 2);
}

TEST(Layout, ComputesTicksAndChoosesTheUnit) {
    kvrsgpSampleArray s;  // one hour of time offsets around 0.05 ms
    for (int i = 0; i <= 60; ++i) s.Add(1700000000 + 60 * i, 0.01 + 0.0005 * i);
    kvrsgpGraph g;
    g.m_valueScale->SetUnit(new kvrsgpGraphUnit(kvrsgpTimeOffsetUnitTable(), 4, 11, 4));
    g.SetData(&s);
    ASSERT_EQ(g.Layout(kMetrics, 800, 400), LAYOUT_OK);
    EXPECT_FALSE(g.m_timeScale->m_dirty);
    EXPECT_FALSE(g.m_valueScale->m_dirty);
    EXPECT_EQ(g.m_timeScale->m_visibleRange->span, 3600);
    // "00:00:00" is 56 px and every other line is labelled: labels 2 x 300 s
    // apart stand more than 66 px apart on this plot, 2 x 120 s would not.
    ASSERT_GT(g.m_plotWidth * 600.0 / 3600, 56 + 10);
    ASSERT_LE(g.m_plotWidth * 240.0 / 3600, 56 + 10);
    EXPECT_EQ(g.m_timeScale->m_step, 300);
    EXPECT_EQ(g.m_valueScale->GetUnit().GetCurrent().name, wxString::FromUTF8("\xC2\xB5s"));
    // Measured in the unit the labels are drawn in: µs with 2 decimals.
    EXPECT_EQ(g.m_leftMargin, 5 * 7 + 10);
}

// A file's first view has the margin its own labels need, whatever unit the
// file before it left behind.
TEST(Layout, MarginFromTheCurrentFilesLabels) {
    kvrsgpSampleArray big, small;  // 5000 s offsets, then offsets around 1 ms
    for (int i = 0; i <= 60; ++i) {
        big.Add(1700000000 + 60 * i, 5e6 + 100.0 * i);
        small.Add(1700000000 + 60 * i, 1.0 + 0.01 * i);
    }
    auto fresh = [](const kvrsgpSampleArray& s) {
        kvrsgpGraph g;
        g.m_valueScale->SetUnit(new kvrsgpGraphUnit(kvrsgpTimeOffsetUnitTable(), 4, 11, 4));
        g.SetData(&s);
        EXPECT_EQ(g.Layout(kMetrics, 800, 400), LAYOUT_OK);
        return g.m_leftMargin;
    };
    kvrsgpGraph g;
    g.m_valueScale->SetUnit(new kvrsgpGraphUnit(kvrsgpTimeOffsetUnitTable(), 4, 11, 4));
    for (const kvrsgpSampleArray* s : {&big, &small, &big}) {
        g.SetData(s);
        g.MarkDirty();
        ASSERT_EQ(g.Layout(kMetrics, 800, 400), LAYOUT_OK);
        EXPECT_EQ(g.m_leftMargin, fresh(*s)) << (s == &big ? "big" : "small");
    }
    EXPECT_NE(fresh(small), fresh(big)) << "the two files need different margins";
}

TEST(Layout, LockedAxesKeepTheirTicksButFollowTheirRanges) {
    const kvrsgpSampleArray s = SamplesEvery(60, {0, 1, 2, 3, 4, 5, 6});
    kvrsgpGraph g;
    g.SetData(&s);
    ASSERT_EQ(g.Layout(kMetrics, 800, 400), LAYOUT_OK);
    const double ppuX = g.m_timeScale->m_pixelsPerUnit;
    const double stepY = g.m_valueScale->m_step;
    g.LockAxes(AXIS_X | AXIS_Y);
    const kvrsgpSampleArray wider = SamplesEvery(120, {0, 10, 20, 30, 40, 50, 60});
    g.SetData(&wider);
    ASSERT_EQ(g.Layout(kMetrics, 800, 400), LAYOUT_OK);
    EXPECT_EQ(g.m_timeScale->m_pixelsPerUnit, ppuX);
    EXPECT_EQ(g.m_valueScale->m_step, stepY);
    EXPECT_EQ(g.m_timeScale->m_visibleRange->end, 720);
    EXPECT_EQ(g.m_valueScale->m_visibleRange->max, 60) << "not snapped: ticks were skipped";
    EXPECT_TRUE(g.m_timeScale->m_dirty);
}

}  // namespace
