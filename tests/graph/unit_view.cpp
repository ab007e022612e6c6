// View operations: freeze, apply, zoom to selection, range content, scroll,
// zoom out, auto scale, lock.
#include <gtest/gtest.h>

#include <cstdint>

#include "support_graph.h"

namespace {

// Every Layout call in this file gets these same fixed metrics and an 800 x 400 size, so expected
// pixel positions and grid steps do not change from one test to the next.
const kvrsgpFixedTextMetrics kMetrics(7, 13, wxSize(800, 400));

// 1000..4600 every 60 s, values cycling 0..4; laid out on 800 x 400.
class ViewTest : public ::testing::Test {
protected:
    // 61 samples at 1000, 1060, ... 4600 with values i % 5; for example, sample 16 is at 1960 with
    // value 1 and sample 17 is at 2020 with value 2. A failed layout here ends the test before its
    // body runs.
    void SetUp() override {
        for (int i = 0; i <= 60; ++i) samples.Add(1000 + 60 * i, i % 5);
        g.SetData(&samples);
        ASSERT_EQ(g.Layout(kMetrics, 800, 400), LAYOUT_OK);
    }
    // Dereferences the optional visible range, so it is only valid after a Layout that returned
    // LAYOUT_OK.
    const kvrsgpTimeRange& Visible() const { return *g.m_timeScale->m_visibleRange; }
    kvrsgpSampleArray samples;
    kvrsgpGraph g;
};

TEST(ZoomToSelection, WorkedExample) {
    kvrsgpGraph g;
    SetView(g, 400, 200, 1000, 1200, -1, 3);  // 2 px/s, 50 px/unit
    g.SetSelection(100, 150, 300, 50);
    g.ZoomToSelection();
    EXPECT_EQ(g.m_timeScale->m_userRange->start, 1050);
    EXPECT_EQ(g.m_timeScale->m_userRange->end, 1150);
    EXPECT_DOUBLE_EQ(g.m_valueScale->m_userRange->min, 0);
    EXPECT_DOUBLE_EQ(g.m_valueScale->m_userRange->max, 2);
    EXPECT_TRUE(g.m_selection.IsNone());
    EXPECT_EQ(g.m_zoomedAxes, 0) << "modes are left to ApplyUserRanges";
}

// At 3 px/s, x 100 gives 33.33 s and x 101 gives 33.67 s. Both are truncated to 33, so the user
// range collapses to the single second 1033.
TEST(ZoomToSelection, TruncatesTowardZeroToWholeSeconds) {
    kvrsgpGraph g;
    SetView(g, 300, 100, 1000, 1100, 0, 1);  // 3 px/s
    g.SetSelection(100, 10, 101, 5);         // 33.3 s and 33.67 s
    g.ZoomToSelection();
    EXPECT_EQ(g.m_timeScale->m_userRange->start, 1033);
    EXPECT_EQ(g.m_timeScale->m_userRange->end, 1033);
}

// An empty user range is widened by one second on each side at layout, and applying it clears the
// AXIS_X request bit. After MarkDirty, the next layout takes its range from the window's samples
// instead: 1960 and 2020 are the samples on either side of 2000.
TEST_F(ViewTest, SelectionInsideOneSecondIsWidenedThenShowsTheData) {
    g.m_timeScale->m_userRange = kvrsgpTimeRange(2000, 2000);
    g.ApplyUserRanges(0);
    ASSERT_EQ(g.Layout(kMetrics, 800, 400), LAYOUT_OK);
    EXPECT_EQ(Visible().start, 1999);
    EXPECT_EQ(Visible().end, 2001);
    EXPECT_EQ(g.m_applyUserRange & AXIS_X, 0);
    g.MarkDirty();
    ASSERT_EQ(g.Layout(kMetrics, 800, 400), LAYOUT_OK);
    EXPECT_EQ(Visible().start, 1960) << "the window's data: one sample each side";
    EXPECT_EQ(Visible().end, 2020);
}

// FreezeRanges copies the visible ranges into the user ranges, so an unforced apply finds nothing
// different and requests no layout. Forcing AXIS_Y zooms and dirties only the value scale. Then
// the changed time range zooms X as well and recomputes the window from 1960 (sample 16) through
// 3040 (the first sample after 3000).
TEST_F(ViewTest, ApplyUserRangesOnlyWhenDifferentOrForced) {
    g.FreezeRanges(AXIS_X | AXIS_Y);
    g.ApplyUserRanges(0);
    EXPECT_EQ(g.m_zoomedAxes, 0) << "a frozen range equals the visible one";
    EXPECT_FALSE(g.m_needsLayout);
    g.ApplyUserRanges(AXIS_Y);
    EXPECT_EQ(g.m_zoomedAxes, AXIS_Y);
    EXPECT_EQ(g.m_applyUserRange, AXIS_Y);
    EXPECT_TRUE(g.m_needsLayout);
    EXPECT_TRUE(g.m_valueScale->m_dirty);
    EXPECT_FALSE(g.m_timeScale->m_dirty);
    g.m_timeScale->m_userRange = kvrsgpTimeRange(2000, 3000);
    g.ApplyUserRanges(0);
    EXPECT_EQ(g.m_zoomedAxes, AXIS_X | AXIS_Y);
    EXPECT_EQ(g.m_firstVisible, 16u);  // 1960, the sample before 2000
    EXPECT_EQ(samples[g.m_firstVisible + g.m_visibleCount - 1].time, 3040);
}

// RANGE_HAS_TIMES means a sample time lies in [a, b]. The value bit also counts the neighbours on
// either side of the range: in 2001..2019, no sample time falls inside, but 1960 and 2020 carry
// values 1 and 2.
TEST_F(ViewTest, RangeContent) {
    struct Case {
        int64_t a, b;
        double lo, hi;
        int bits;
    } cases[] = {
        {2000, 3000, 1, 2, RANGE_HAS_TIMES | RANGE_HAS_VALUES},
        {2000, 3000, 10, 20, RANGE_HAS_TIMES},
        {2001, 2019, 1, 2, RANGE_HAS_VALUES},  // no time inside, values of the neighbours
        {2001, 2019, 7, 8, 0},
        {5000, 6000, 0, 0, RANGE_HAS_VALUES},  // after the data: the last sample's value 0
        {5000, 6000, 4, 4, 0},
        {-500, 900, 0, 0, RANGE_HAS_VALUES},  // before the data: first sample's value 0
    };
    // The same graph is reused for every case, and nothing is applied, so each case sees only the
    // two user ranges it sets.
    for (const Case& c : cases) {
        g.m_timeScale->m_userRange = kvrsgpTimeRange(c.a, c.b);
        g.m_valueScale->m_userRange = kvrsgpValueRange(c.lo, c.hi);
        EXPECT_EQ(g.RangeContent(), c.bits) << c.a << ".." << c.b << " " << c.lo << ".." << c.hi;
    }
}

// A tenth of the 3600 s span is 360 s, added on each side. The value axis is widened the same way,
// by a tenth of its visible span.
TEST_F(ViewTest, ZoomOutWidensByATenth) {
    ASSERT_EQ(Visible().span, 3600);
    g.ZoomOut(AXIS_X);
    EXPECT_EQ(g.m_timeScale->m_userRange->start, 1000 - 360);
    EXPECT_EQ(g.m_timeScale->m_userRange->end, 4600 + 360);
    EXPECT_EQ(g.m_zoomedAxes, AXIS_X);
    const kvrsgpValueRange v = *g.m_valueScale->m_visibleRange;
    g.ZoomOut(AXIS_Y);
    EXPECT_DOUBLE_EQ(g.m_valueScale->m_userRange->min, v.min - v.span * 0.1);
    EXPECT_DOUBLE_EQ(g.m_valueScale->m_userRange->max, v.max + v.span * 0.1);
    EXPECT_EQ(g.m_zoomedAxes, AXIS_X | AXIS_Y);
}

// A tenth of 5 s is half a second, which widens nothing in whole seconds. The flags are cleared
// first, so any change ZoomOut made would show up in the checks below.
TEST_F(ViewTest, ZoomOutOfFiveSecondsChangesNothing) {
    g.m_timeScale->m_userRange = kvrsgpTimeRange(2000, 2005);
    g.ApplyUserRanges(0);
    ASSERT_EQ(g.Layout(kMetrics, 800, 400), LAYOUT_OK);
    ASSERT_EQ(Visible().span, 5);
    const kvrsgpWindow before{g.m_firstVisible, g.m_visibleCount};
    g.m_needsLayout = false;
    g.m_timeScale->m_dirty = false;
    g.ZoomOut(AXIS_X);
    EXPECT_EQ(g.m_timeScale->m_userRange->start, 2000);
    EXPECT_EQ(g.m_timeScale->m_userRange->end, 2005);
    EXPECT_FALSE(g.m_needsLayout);
    EXPECT_FALSE(g.m_timeScale->m_dirty);
    EXPECT_EQ(g.m_firstVisible, before.first);
}

// While X is locked, ZoomOut and AutoScale on both axes act only on Y. So X first stays unzoomed
// with no user range, and later stays zoomed, until UnlockAxes lets AutoScale clear it.
TEST_F(ViewTest, LockedAxesIgnoreZoomOutAndAutoScale) {
    g.LockAxes(AXIS_X);
    g.ZoomOut(AXIS_X | AXIS_Y);
    EXPECT_FALSE(g.m_timeScale->m_userRange.has_value());
    EXPECT_EQ(g.m_zoomedAxes, AXIS_Y);
    g.m_zoomedAxes = AXIS_X | AXIS_Y;
    g.AutoScale(AXIS_X | AXIS_Y);
    EXPECT_EQ(g.m_zoomedAxes, AXIS_X);
    g.UnlockAxes(AXIS_X);
    EXPECT_EQ(g.m_lockedAxes, 0);
    g.AutoScale(AXIS_X);
    EXPECT_EQ(g.m_zoomedAxes, 0);
}

// dt and dv count grid steps of their axis, not seconds or value units.
struct ScrollCase {
    int directions;
    int locked;
    int64_t dt;  // in grid steps
    double dv;   // in grid steps
};

TEST_F(ViewTest, ScrollMovesByOneGridStep) {
    const ScrollCase cases[] = {
        {SCROLL_RIGHT, 0, +1, 0},
        {SCROLL_LEFT, 0, -1, 0},
        {SCROLL_LEFT | SCROLL_RIGHT, 0, -1, 0},  // left wins
        {SCROLL_UP, 0, 0, +1},
        {SCROLL_DOWN, 0, 0, -1},
        {SCROLL_UP | SCROLL_DOWN, 0, 0, +1},  // up wins
        {SCROLL_LEFT | SCROLL_UP, 0, -1, +1},
        {SCROLL_LEFT, AXIS_X, 0, 0},  // locked: not moved, still zoomed
        {SCROLL_UP, AXIS_Y, 0, 0},
    };
    // Each case gets a fresh graph on its own copy of the samples, so one scroll never adds to
    // another.
    for (const ScrollCase& c : cases) {
        kvrsgpSampleArray s = samples;
        kvrsgpGraph h;
        h.SetData(&s);
        ASSERT_EQ(h.Layout(kMetrics, 800, 400), LAYOUT_OK);
        const kvrsgpTimeRange t = *h.m_timeScale->m_visibleRange;
        const kvrsgpValueRange v = *h.m_valueScale->m_visibleRange;
        const int stepT = h.m_timeScale->m_step;
        const double stepV = h.m_valueScale->m_step;
        h.LockAxes(c.locked);
        h.Scroll(c.directions);
        // Both axes end up zoomed and applied even when one did not move or was locked.
        EXPECT_EQ(h.m_zoomedAxes, AXIS_X | AXIS_Y) << c.directions;
        EXPECT_EQ(h.m_applyUserRange, AXIS_X | AXIS_Y) << c.directions;
        EXPECT_EQ(h.m_timeScale->m_userRange->start, t.start + c.dt * stepT) << c.directions;
        EXPECT_EQ(h.m_timeScale->m_userRange->end, t.end + c.dt * stepT) << c.directions;
        EXPECT_DOUBLE_EQ(h.m_valueScale->m_userRange->min, v.min + c.dv * stepV) << c.directions;
        EXPECT_DOUBLE_EQ(h.m_valueScale->m_userRange->max, v.max + c.dv * stepV) << c.directions;
        ASSERT_EQ(h.Layout(kMetrics, 800, 400), LAYOUT_OK);
        EXPECT_EQ(h.m_timeScale->m_visibleRange->start, t.start + c.dt * stepT);
    }
}

// Scrolling shifts the whole range by one time step, and the window then starts with the last
// sample before the new start.
TEST_F(ViewTest, ScrollRightThenAutoScaleReturnsToTheData) {
    const int step = g.m_timeScale->m_step;
    g.Scroll(SCROLL_RIGHT);
    ASSERT_EQ(g.Layout(kMetrics, 800, 400), LAYOUT_OK);
    EXPECT_EQ(Visible().start, 1000 + step);
    EXPECT_EQ(Visible().end, 4600 + step);
    EXPECT_LT(samples[g.m_firstVisible].time, Visible().start)
        << "the window starts with the sample before the range";
    EXPECT_GE(samples[g.m_firstVisible + 1].time, Visible().start);
    g.AutoScale(AXIS_X | AXIS_Y);
    EXPECT_EQ(g.m_zoomedAxes, 0);
    EXPECT_EQ(g.m_firstVisible, 0u);
    EXPECT_EQ(g.m_visibleCount, samples.size());
    ASSERT_EQ(g.Layout(kMetrics, 800, 400), LAYOUT_OK);
    EXPECT_EQ(Visible().start, 1000);
    EXPECT_EQ(Visible().end, 4600);
    // The user ranges are kept: applying them again zooms the time axis in
    // again; the value range was not moved, so it equals the visible one.
    g.ApplyUserRanges(0);
    EXPECT_EQ(g.m_zoomedAxes, AXIS_X);
}

// Locking only changes the mask: it neither asks for a layout nor zooms an axis.
TEST_F(ViewTest, LockAndUnlockChangeOnlyTheMask) {
    g.m_needsLayout = false;
    g.LockAxes(AXIS_Y);
    g.LockAxes(AXIS_X);
    EXPECT_EQ(g.m_lockedAxes, AXIS_X | AXIS_Y);
    g.UnlockAxes(AXIS_Y);
    EXPECT_EQ(g.m_lockedAxes, AXIS_X);
    EXPECT_FALSE(g.m_needsLayout);
    EXPECT_EQ(g.m_zoomedAxes, 0);
}

TEST(ExtremeTimes, NoOverflowAndNoEndlessGrid) {
    // Times at the ends of the 64-bit range: every operation must stay
    // defined (the sanitizer build checks) and finish. No calendar shows
    // them: the automatic axis passes over them to the one time it can
    // show, and a view made of them fails its layout, so that the panel
    // says the data are invalid rather than drawing frames without labels.
    kvrsgpSampleArray s;
    s.Add(INT64_MIN + 5, 1);
    s.Add(0, 2);
    s.Add(INT64_MAX - 5, 3);
    kvrsgpGraph g;
    g.SetData(&s);
    ASSERT_EQ(g.Layout(kMetrics, 800, 400), LAYOUT_OK);
    // The automatic axis passes over both extreme times and shows only the one sample at 0,
    // widened by one second on each side.
    EXPECT_EQ(g.m_timeScale->m_visibleRange->start, -1);
    EXPECT_EQ(g.m_timeScale->m_visibleRange->end, 1);
    g.PlanCurve(true);
    // The whole 64-bit range as a view.
    g.m_timeScale->m_userRange = kvrsgpTimeRange(INT64_MIN, INT64_MAX);
    g.ApplyUserRanges(AXIS_X);
    EXPECT_EQ(g.Layout(kMetrics, 800, 400), LAYOUT_NO_TICKS);
    // The true span of the whole 64-bit range would not fit in int64_t; here it is held at
    // INT64_MAX.
    EXPECT_EQ(g.m_timeScale->m_visibleRange->span, INT64_MAX);
    // The grid stays within twice the plot width plus 1000 lines, even with no labelled ticks.
    EXPECT_LE(g.ComputeTimeGrid().size(), size_t(2 * g.m_plotWidth + 1000));
    // Widening a range that already spans every 64-bit time leaves it where it is.
    g.ZoomOut(AXIS_X);
    EXPECT_EQ(g.m_timeScale->m_userRange->start, INT64_MIN);
    EXPECT_EQ(g.m_timeScale->m_userRange->end, INT64_MAX);
    // These scrolls and the layout after them only have to finish without overflow; their results
    // are not checked.
    g.Scroll(SCROLL_RIGHT);
    g.Scroll(SCROLL_LEFT);
    g.MarkDirty();
    g.Layout(kMetrics, 800, 400);
    // A one-second view at the top of the range still fails layout, and the hover lookup and curve
    // planning after it must still finish.
    g.m_timeScale->m_userRange = kvrsgpTimeRange(INT64_MAX - 1, INT64_MAX);
    g.ApplyUserRanges(AXIS_X);
    EXPECT_EQ(g.Layout(kMetrics, 800, 400), LAYOUT_NO_TICKS);
    kvrsgpHoverInfo info;
    g.SetMousePosition(wxPoint(g.m_leftMargin + 5, 0));
    g.ComputeHoverInfo(kMetrics, info);
    g.PlanCurve(true);
}

}  // namespace
