// Scales and the unit selector: time steps, value steps, snapping, range updates,
// unit choice and formatting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <set>
#include <vector>

#include "support_graph.h"

namespace {

wxString U8(const char* s) {
    return wxString::FromUTF8(s);
}

// The steps a time axis may take: 2, 5, 10, 15, 20 or 30 seconds; 1, 2, 5,
// 10, 15, 20 or 30 minutes; 1, 2, 3, 4, 6 or 12 hours (each divides a day,
// so the lines fall on the same clock times every day); 1 or 2 days, 1 or 2
// weeks; 1, 2, 3 or 6 months; 1, 2 or 5 times a power of ten years.
bool IsNiceStep(const kvrsgpTimeStep& s) {
    auto in = [](int64_t v, std::initializer_list<int64_t> set) {
        return std::find(set.begin(), set.end(), v) != set.end();
    };
    switch (s.kind) {
        case kvrsgpTimeStep::SECONDS:
            if (s.count < 60) return in(s.count, {2, 5, 10, 15, 20, 30});
            if (s.count < 3600)
                return s.count % 60 == 0 && in(s.count / 60, {1, 2, 5, 10, 15, 20, 30});
            return s.count % 3600 == 0 && in(s.count / 3600, {1, 2, 3, 4, 6, 12});
        case kvrsgpTimeStep::DAYS:
            return in(s.count, {1, 2, 7, 14});
        case kvrsgpTimeStep::MONTHS:
            return in(s.count, {1, 2, 3, 6});
        case kvrsgpTimeStep::YEARS: {
            int64_t c = s.count;
            while (c % 10 == 0) c /= 10;
            return in(c, {1, 2, 5});
        }
    }
    return false;
}

// Every nice step up to a thousand years, in no particular order.
std::vector<kvrsgpTimeStep> NiceStepsUpToAMillennium() {
    std::vector<kvrsgpTimeStep> all;
    for (int64_t c = 1; c <= 86400; ++c) all.push_back({kvrsgpTimeStep::SECONDS, c});
    for (int64_t c = 1; c <= 31; ++c) all.push_back({kvrsgpTimeStep::DAYS, c});
    for (int64_t c = 1; c <= 12; ++c) all.push_back({kvrsgpTimeStep::MONTHS, c});
    for (int64_t c = 1; c <= 1000; ++c) all.push_back({kvrsgpTimeStep::YEARS, c});
    all.erase(std::remove_if(all.begin(), all.end(),
                             [](const kvrsgpTimeStep& s) { return !IsNiceStep(s); }),
              all.end());
    return all;
}

// The labelled lines' spacing decides: every labelEvery-th line carries a
// label, which must stand clear of the next one by 10 pixels at least. Of
// the nice steps that do, the smallest is taken, so the grid is as fine as
// the labels allow. Checked on the ticks as laid, over spans from a minute
// to centuries and plots from narrow to wide, in UTC (no clock changes).
TEST(TimeScale, TakesTheSmallestNiceStepWhoseLabelsStandClear) {
    const int64_t spans[] = {60,         3600,         86400,           13 * 86400,
                             61 * 86400, 4 * 31557600, 300LL * 31557600};
    struct Width {
        int plot, label;
    } const widths[] = {{200, 46}, {640, 46}, {1000, 60}, {2000, 120}};
    const std::vector<kvrsgpTimeStep> nice = NiceStepsUpToAMillennium();
    const int64_t start = 1700000000;  // 2023-11-14 22:13:20 UTC: not on any step
    for (int64_t span : spans)
        for (const Width& w : widths) {
            SCOPED_TRACE(testing::Message()
                         << span << " s on " << w.plot << " px, labels " << w.label << " px");
            kvrsgpGraphScaleX x;
            x.m_utc = true;
            x.m_visibleRange = kvrsgpTimeRange(start, start + span);
            ASSERT_TRUE(x.ComputeTicksForLabelWidth(w.plot, w.label));
            const kvrsgpTimeStep step = x.m_calendarStep;
            EXPECT_TRUE(IsNiceStep(step)) << step.kind << " x " << step.count;
            const double pps = double(w.plot) / double(span);
            auto clear = [&](const kvrsgpTimeStep& s) {
                const kvrsgpTimeStep labelled = kvrsgpLabelledStep(s, x.m_labelEvery);
                return double(labelled.MinSeconds()) * pps > w.label + 10;
            };
            EXPECT_TRUE(clear(step));
            // Labels never overlap where they are actually drawn.
            const auto ticks = kvrsgpComputeTimeTicks(start, start + span, step, x.m_labelEvery,
                                                      true, size_t(w.plot));
            int64_t previous = -1;
            for (const kvrsgpTimeTick& t : ticks) {
                if (!t.labelled) continue;
                if (previous >= 0) {
                    EXPECT_GT(double(t.time - previous) * pps, w.label + 10);
                }
                previous = t.time;
            }
            for (const kvrsgpTimeStep& finer : nice)
                if (finer.MinSeconds() < step.MinSeconds()) {
                    EXPECT_FALSE(clear(finer))
                        << "a finer step fits: " << finer.kind << " x " << finer.count;
                }
        }
}

TEST(TimeScale, ComputeTicksOneHourOn600Pixels) {
    kvrsgpGraphScaleX x;
    x.m_visibleRange = kvrsgpTimeRange(1000, 4600);
    ASSERT_TRUE(x.ComputeTicksForLabelWidth(600, 46));  // minPixels (46 + 10) / 2 = 28
    EXPECT_EQ(x.m_step, 300);
    EXPECT_DOUBLE_EQ(x.m_pixelsPerUnit, 1.0 / 6);
    EXPECT_FALSE(x.m_dirty);
}

TEST(TimeScale, EmptyOrNegativeSpanFails) {
    for (int64_t end : {1000, 999}) {
        kvrsgpGraphScaleX x;
        x.m_visibleRange = kvrsgpTimeRange(1000, end);
        EXPECT_FALSE(x.ComputeTicksForLabelWidth(600, 46));
        EXPECT_TRUE(x.m_dirty);
    }
    kvrsgpGraphScaleX x;
    x.m_visibleRange = kvrsgpTimeRange(0, 100);
    EXPECT_FALSE(x.ComputeTicksForLabelWidth(0, 46)) << "no pixels per second";
}

struct ValueCase {
    double min, max;
    int height;
    bool zoomed;
    double step, vmin, vmax;
};

TEST(ValueScale, StepsAndSnapping) {
    const ValueCase cases[] = {
        {0, 5, 200, false, 0.5, -0.5, 5.5},
        {-2.5, 3.5, 240, false, 0.5, -3, 4},
        {0, 5, 200, true, 0.5, 0, 5},          // a zoomed axis is never snapped
        {0, 1000, 200, false, 50, -50, 1050},  // d = 20 halves the step
        {0, 4, 80, false, 0.5, -0.5, 4.5},
        {1, 4, 60, false, 0.5, 0.5, 4.5},     // min 1 would lie on the axis row: a step lower
        {1.01, 4, 60, false, 0.5, 0.5, 4.5},  // 1.01 would too (0.15 px above the axis)
        {0, 0.0001, 200, false, 0.001, -0.001, 0.001},  // the minimum step wins
    };
    for (const ValueCase& c : cases) {
        kvrsgpGraphScaleY y;
        y.m_visibleRange = kvrsgpValueRange(c.min, c.max);
        ASSERT_TRUE(y.ComputeTicksFor(c.height, c.zoomed));
        EXPECT_NEAR(y.m_step, c.step, 1e-12) << c.min << ".." << c.max;
        EXPECT_NEAR(y.m_visibleRange->min, c.vmin, 1e-9) << c.min << ".." << c.max;
        EXPECT_NEAR(y.m_visibleRange->max, c.vmax, 1e-9) << c.min << ".." << c.max;
        EXPECT_NEAR(y.m_visibleRange->span, c.vmax - c.vmin, 1e-9);
        EXPECT_NEAR(y.m_pixelsPerUnit, c.height / (c.vmax - c.vmin), 1e-6);
    }
}

TEST(ValueScale, EqualValuesAreWidenedByTheMinimumStep) {
    kvrsgpGraphScaleY y;
    y.m_visibleRange = kvrsgpValueRange(5, 5);
    ASSERT_TRUE(y.ComputeTicksFor(200, true));
    EXPECT_DOUBLE_EQ(y.m_visibleRange->min, 4.999);
    EXPECT_DOUBLE_EQ(y.m_visibleRange->max, 5.001);
    EXPECT_NEAR(y.m_pixelsPerUnit, 200 / 0.002, 1e-6);
}

TEST(ValueScale, NoPositivePixelsFails) {
    kvrsgpGraphScaleY y;
    y.m_visibleRange = kvrsgpValueRange(0, 1);
    EXPECT_FALSE(y.ComputeTicksFor(0, false));
    y.m_visibleRange = kvrsgpValueRange(0, NAN);
    EXPECT_FALSE(y.ComputeTicksFor(100, false));
}

TEST(ValueSnap, StepOneExamples) {
    struct Case {
        double max, top;
    } tops[] = {{2.5, 3}, {3, 4}, {-3.5, -3}, {-3, -2}, {-3.2, -3}, {-0.2, 0}};
    for (const Case& c : tops)
        EXPECT_DOUBLE_EQ(kvrsgpSnapValueRange(0, c.max, 1).max, c.top) << c.max;
    struct MinCase {
        double min, bottom;
    } bottoms[] = {{2.5, 2}, {2, 2}, {0.5, 0}, {0, -1}, {-2.5, -3}, {-3, -4}};
    for (const MinCase& c : bottoms)
        EXPECT_DOUBLE_EQ(kvrsgpSnapValueRange(c.min, 10, 1).min, c.bottom) << c.min;
}

TEST(ValueSnap, BoundsAreMultiplesOfTheStepAtAnySign) {
    struct Case {
        double min, max, step, bottom, top;
    } cases[] = {
        {-7.3, -3.2, 1, -8, -3},
        {-0.07, -0.032, 0.01, -0.08, -0.03},
        {-12, -3.2, 5, -15, 0},
        {0.31, 0.69, 0.1, 0.3, 0.7},
        {-0.0042, 0.0031, 0.002, -0.006, 0.004},
    };
    for (const Case& c : cases) {
        const kvrsgpValueRange r = kvrsgpSnapValueRange(c.min, c.max, c.step);
        EXPECT_NEAR(r.min, c.bottom, 1e-12) << c.min << ".." << c.max;
        EXPECT_NEAR(r.max, c.top, 1e-12) << c.min << ".." << c.max;
        EXPECT_GT(r.max, c.max);
        EXPECT_LE(r.min, c.min);
    }
}

// The grid of a snapped range from random data: its top line and label are
// always there, whatever rounding the range's bounds carry.
TEST(ValueGrid, TopLineAndLabelPresentForRandomRanges) {
    uint64_t seed = 12345;
    auto next = [&seed]() {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(seed >> 11) / 9007199254740992.0;
    };
    const kvrsgpFixedTextMetrics m(7, 14);
    int lost = 0;
    for (int n = 0; n < 5000; ++n) {
        const double scale = std::pow(10.0, std::floor(next() * 12) - 6);
        const double a = (next() * 2 - 1) * scale, b = a + next() * scale;
        kvrsgpGraph g;
        SetView(g, 400, 60 + static_cast<int>(next() * 500), 0, 100, a, b);
        g.m_valueScale->m_visibleRange = kvrsgpValueRange(a, b);
        ASSERT_TRUE(g.m_valueScale->ComputeTicksFor(g.m_plotHeight, false));
        const kvrsgpValueRange v = *g.m_valueScale->m_visibleRange;
        const auto lines = g.ComputeValueGrid(m);
        ASSERT_FALSE(lines.empty());
        const double step = g.m_valueScale->m_step;
        if (std::fabs(lines.back().value - v.max) > step * 1e-6) ++lost;
        EXPECT_NEAR(lines.front().value, v.min, step * 1e-6);
        // Lines stay evenly spaced by one step.
        for (size_t i = 1; i < lines.size(); ++i)
            ASSERT_NEAR(lines[i].value - lines[i - 1].value, step, step * 1e-6);
    }
    EXPECT_EQ(lost, 0);
}

// A unit showing whole numbers (the service log's tick value) never gets a
// step below one, so no label text repeats at another height.
TEST(ValueGrid, WholeNumberLabelsNeverRepeat) {
    struct Case {
        double min, max;
        int height;
    } cases[] = {{99999, 100000, 400}, {100000, 100000, 300}, {-3, 2, 900}, {10000, 10001, 60}};
    const kvrsgpFixedTextMetrics m(7, 14);
    for (const Case& c : cases) {
        kvrsgpGraph g;
        SetView(g, 400, c.height, 0, 100, c.min, c.max);
        g.m_valueScale->SetUnit(new kvrsgpGraphUnit(1.0, wxString(), 0));
        g.m_valueScale->m_visibleRange = kvrsgpValueRange(c.min, c.max);
        ASSERT_TRUE(g.m_valueScale->ComputeTicksFor(c.height, false));
        EXPECT_GE(g.m_valueScale->m_step, 1.0) << c.min;
        std::set<wxString> seen;
        for (const auto& l : g.ComputeValueGrid(m))
            if (l.labelled) {
                EXPECT_TRUE(seen.insert(l.text).second) << l.text << " repeats";
            }
        EXPECT_FALSE(seen.empty());
    }
}

// A step far finer than the range (a locked axis, a raised minimum step)
// still gives a bounded number of lines, thinned on whole multiples.
TEST(ValueGrid, LineCountBoundedWhateverTheStep) {
    const kvrsgpFixedTextMetrics m(7, 14);
    kvrsgpGraph g;
    SetView(g, 400, 200, 0, 100, -1e6, 3e6);
    g.m_zoomedAxes = AXIS_Y;
    g.m_valueScale->m_step = 0.001;
    const auto lines = g.ComputeValueGrid(m);
    ASSERT_FALSE(lines.empty());
    EXPECT_LE(lines.size(), 52u);
    bool zero = false;
    for (const auto& l : lines) zero = zero || (l.zero && l.labelled);
    EXPECT_TRUE(zero) << "the zero line keeps its label";
    for (size_t i = 1; i < lines.size(); ++i) EXPECT_LT(lines[i - 1].y, lines[i].y);

    SetView(g, 400, 200, 0, 100, 1e300, 2e300);
    EXPECT_TRUE(g.ComputeValueGrid(m).empty()) << "indices beyond exact doubles: no grid";
}

TEST(ValueStep, OneTwoOrFiveTimesAPowerOfTen) {
    for (double ppu :
         {0.001, 0.37, 1.0, 9.99, 10.0, 24.9, 25.0, 49.0, 50.0, 99.0, 100.0, 1234.5, 1e7}) {
        const double step = kvrsgpChooseValueStep(ppu, 0);
        const double d = ppu * step;
        EXPECT_GE(d, 10 - 1e-9) << ppu;
        EXPECT_LT(d, 25 + 1e-9) << ppu;
        const double mant = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
        EXPECT_TRUE(std::fabs(mant - 1) < 1e-6 || std::fabs(mant - 2) < 1e-6 ||
                    std::fabs(mant - 5) < 1e-6)
            << ppu << " -> " << step;
    }
}

TEST(UpdateRange, DataRangeFromTheWindowAndUserRangeWhenApplied) {
    const kvrsgpSampleArray s = SamplesEvery(10, {3, -1, 7, 2, 9, 4});
    kvrsgpGraph g;
    g.SetData(&s);
    g.m_firstVisible = 1;
    g.m_visibleCount = 4;  // values -1, 7, 2, 9 at 10..40
    g.m_timeScale->UpdateRange(g);
    g.m_valueScale->UpdateRange(g);
    EXPECT_EQ(g.m_timeScale->m_dataRange->start, 10);
    EXPECT_EQ(g.m_timeScale->m_dataRange->end, 40);
    EXPECT_EQ(g.m_timeScale->m_visibleRange->span, 30);
    EXPECT_EQ(g.m_valueScale->m_dataRange->min, -1);
    EXPECT_EQ(g.m_valueScale->m_dataRange->max, 9);
    EXPECT_EQ(g.m_valueScale->m_visibleRange->span, 10);

    // A user range counts only with both the zoomed and the apply bit.
    g.m_timeScale->m_userRange = kvrsgpTimeRange(15, 35);
    g.m_valueScale->m_userRange = kvrsgpValueRange(0, 5);
    g.m_zoomedAxes = AXIS_X | AXIS_Y;
    g.m_applyUserRange = AXIS_Y;
    g.m_timeScale->UpdateRange(g);
    g.m_valueScale->UpdateRange(g);
    EXPECT_EQ(g.m_timeScale->m_visibleRange->start, 10);
    EXPECT_EQ(g.m_valueScale->m_visibleRange->min, 0);
    EXPECT_EQ(g.m_valueScale->m_visibleRange->max, 5);
    g.m_applyUserRange = AXIS_X | AXIS_Y;
    g.m_timeScale->UpdateRange(g);
    EXPECT_EQ(g.m_timeScale->m_visibleRange->start, 15);
    EXPECT_EQ(g.m_timeScale->m_visibleRange->end, 35);
    EXPECT_EQ(g.m_applyUserRange, AXIS_X | AXIS_Y);
}

TEST(UpdateRange, TooNarrowUserRangesAreWidenedOnceAndTheApplyBitCleared) {
    const kvrsgpSampleArray s = SamplesEvery(10, {3, -1, 7, 2});
    kvrsgpGraph g;
    g.SetData(&s);
    g.m_zoomedAxes = g.m_applyUserRange = AXIS_X | AXIS_Y;
    g.m_timeScale->m_userRange = kvrsgpTimeRange(17, 17);  // start = end
    g.m_valueScale->m_userRange = kvrsgpValueRange(1.0, 1.00005);
    g.m_timeScale->UpdateRange(g);
    g.m_valueScale->UpdateRange(g);
    EXPECT_EQ(g.m_timeScale->m_visibleRange->start, 16);
    EXPECT_EQ(g.m_timeScale->m_visibleRange->end, 18);
    EXPECT_EQ(g.m_timeScale->m_visibleRange->span, 2);
    EXPECT_NEAR(g.m_valueScale->m_visibleRange->min, 0.99995, 1e-12);
    EXPECT_NEAR(g.m_valueScale->m_visibleRange->max, 1.0001, 1e-12);
    EXPECT_EQ(g.m_applyUserRange, 0);
    EXPECT_EQ(g.m_zoomedAxes, AXIS_X | AXIS_Y) << "the axes stay marked as zoomed";
    // The next update shows the data of the window.
    g.m_timeScale->UpdateRange(g);
    EXPECT_EQ(g.m_timeScale->m_visibleRange->start, 0);
    EXPECT_EQ(g.m_timeScale->m_visibleRange->end, 30);
    // A span of exactly the minimum is kept.
    g.m_applyUserRange = AXIS_X;
    g.m_timeScale->m_userRange = kvrsgpTimeRange(17, 19);
    g.m_timeScale->UpdateRange(g);
    EXPECT_EQ(g.m_timeScale->m_visibleRange->start, 17);
    EXPECT_EQ(g.m_applyUserRange, AXIS_X);
}

// ------------------------------------------------------------ unit selector

kvrsgpGraphUnit TimeOffsetUnit() {
    return kvrsgpGraphUnit(kvrsgpTimeOffsetUnitTable(), 4, 11, 4);
}

TEST(ChooseUnit, TimeOffsetBoundaries) {
    struct Case {
        double ms;  // magnitude in the base unit, ms
        unsigned index;
    } cases[] = {
        {0, 0},       {0.000999, 0}, {0.001, 1},  // exactly 1000 ns: µs, 3 decimals
        {0.00999, 1}, {0.01, 2},     {0.0999, 2},   {0.1, 3},  {0.999, 3}, {1, 4},    {9.99, 4},
        {10, 5},      {99.9, 5},     {100, 6},      {999, 6},  {1000, 7},  {9999, 7}, {10000, 8},
        {100000, 9},  {1e6, 10},     {9.999e6, 10}, {1e7, 10}, {1e12, 10},
    };
    for (const Case& c : cases) {
        kvrsgpGraphUnit u = TimeOffsetUnit();
        u.ChooseUnit(c.ms);
        EXPECT_EQ(u.GetCurrentIndex(), c.index) << c.ms << " ms";
    }
}

TEST(FormatValue, UnitsDecimalsAndNames) {
    kvrsgpGraphUnit u = TimeOffsetUnit();
    EXPECT_EQ(u.FormatValue(1.5, true), "1.500 ms");  // base entry at the start
    u.ChooseUnit(0.005);                              // 5 µs: the µs entry with 3 decimals
    ASSERT_EQ(u.GetCurrentIndex(), 1u);
    EXPECT_EQ(u.FormatValue(0.0123, true), U8("12.300 \xC2\xB5s"));
    EXPECT_EQ(u.FormatValue(0.0123, false), "12.300");
    EXPECT_EQ(u.FormatValue(-0.0004, false), "-0.400");
    EXPECT_DOUBLE_EQ(u.ConvertValue(0.0123), 12.3);
    u.ChooseUnit(0.0005);
    EXPECT_EQ(u.FormatValue(0.0005, true), "500.0 ns");
    u.ChooseUnit(12346);
    EXPECT_EQ(u.FormatValue(12346, true), "12.35 s");
    u.ChooseUnit(5e7);
    EXPECT_EQ(u.FormatValue(5e7, true), "50000 s");

    const kvrsgpGraphUnit ppm(1.0, "ppm", 3);
    EXPECT_EQ(ppm.FormatValue(-12.3456, true), "-12.346 ppm");
    const kvrsgpGraphUnit tick(1.0, "", 0);
    EXPECT_EQ(tick.FormatValue(10000.4, true), "10000 ");
    EXPECT_EQ(tick.FormatValue(10000.6, false), "10001");
}

TEST(UnitCaption, BracketsAndEmptyNames) {
    kvrsgpGraphUnit u = TimeOffsetUnit();
    u.ChooseUnit(0.05);
    EXPECT_EQ(u.UnitCaption(true), U8(" [\xC2\xB5s]"));
    EXPECT_EQ(u.UnitCaption(false), U8("\xC2\xB5s"));
    const kvrsgpGraphUnit tick(1.0, "", 0);
    EXPECT_EQ(tick.UnitCaption(true), "");
    EXPECT_EQ(tick.UnitCaption(false), "");
}

TEST(GraphUnit, ConstructionCopyAndUnitsWithoutTable) {
    // A base index not less than the count falls back to 0.
    kvrsgpGraphUnit bad(kvrsgpTimeOffsetUnitTable(), 11, 11, 4);
    EXPECT_EQ(bad.GetBaseIndex(), 0u);
    EXPECT_EQ(bad.GetCurrent().name, "ns");

    kvrsgpGraphUnit ppm(1.0, "ppm", 3);
    ppm.ChooseUnit(123456.0);  // without a table: no effect
    EXPECT_EQ(ppm.FormatValue(123456.0, false), "123456.000");

    kvrsgpGraphUnit copy(ppm);
    EXPECT_NE(&copy.GetCurrent(), &ppm.GetCurrent()) << "a copy has its own entry";
    EXPECT_EQ(copy.GetCurrent().name, "ppm");

    kvrsgpGraphUnit t = TimeOffsetUnit();
    t.ChooseUnit(0.05);
    kvrsgpGraphUnit tc(t);
    EXPECT_EQ(&tc.GetCurrent(), &t.GetCurrent()) << "a table is shared";
    tc.ChooseUnit(5000);
    EXPECT_EQ(t.GetCurrentIndex(), 2u);
    EXPECT_EQ(tc.GetCurrentIndex(), 7u);

    kvrsgpGraphScaleY y;  // default unit: factor 1, no name, 3 decimals
    EXPECT_EQ(y.GetUnit().FormatValue(2, true), "2.000 ");
}

}  // namespace

TEST(TimeScale, CoveringRangeOfOddWindows) {
    const int64_t big = std::numeric_limits<int64_t>::max();
    struct Case {
        std::vector<int64_t> times;
        int64_t start, end;
        const char* why;
    } cases[] = {
        {{10, 20, 30}, 10, 30, "first to last"},
        {{10, 40, 30}, 10, 30, "times beyond the last stay beyond it, as a back step"},
        {{5, 5, 5}, 4, 6, "no span: one second on either side"},
        {{7}, 6, 8, "one sample"},
        {{100, 20, 50}, 20, 100, "last before first: earliest to latest"},
        {{30, 10, 30}, 10, 30, "last at first: earliest to latest"},
        {{big, big}, big - 1, big, "saturates at the end of time"},
        {{1000, 2000, big - 5}, 1000, 2000, "a time no calendar shows is passed over"},
        {{-big, 1000, 3000, 2000, big}, 1000, 2000, "at either end"},
        {{3000, big, 1000}, 1000, 3000, "last before first among the showable"},
    };
    for (const Case& c : cases) {
        kvrsgpSampleArray s;
        for (int64_t t : c.times) s.Add(t, 0.0);
        kvrsgpGraph g;
        g.SetData(&s);
        const kvrsgpTimeRange r = kvrsgpCoveringTimeRange(g);
        EXPECT_EQ(r.start, c.start) << c.why;
        EXPECT_EQ(r.end, c.end) << c.why;
        EXPECT_EQ(r.span, c.end - c.start) << c.why;
    }
}

TEST(ValueScale, HugeValuesGetAnAxisWithShortLabels) {
    kvrsgpGraphScaleY y;
    y.m_visibleRange = kvrsgpValueRange(-0.0005, 1e300);
    ASSERT_TRUE(y.ComputeTicksFor(200, false));
    EXPECT_GE(y.m_visibleRange->max, 1e300);
    EXPECT_LE(y.m_visibleRange->min, -0.0005);
    EXPECT_TRUE(std::isfinite(y.m_visibleRange->span));
    // snapping outward would pass the largest number: the range stays as it is
    y.m_visibleRange = kvrsgpValueRange(0, 1.7e308);
    ASSERT_TRUE(y.ComputeTicksFor(200, false));
    EXPECT_TRUE(std::isfinite(y.m_visibleRange->max));
    EXPECT_GT(y.m_pixelsPerUnit, 0);

    kvrsgpGraphUnit unit(1.0, wxString(), 3);
    for (double v : {1e300, -1e300, 1e12}) EXPECT_LE(unit.FormatValue(v, false).length(), 12u) << v;
    EXPECT_EQ(unit.FormatValue(123456.0, false), "123456.000");
}

namespace {

kvrsgpGraphUnit OffsetUnit() {
    return kvrsgpGraphUnit(kvrsgpTimeOffsetUnitTable(), kvrsgpTIME_OFFSET_BASE_INDEX,
                           kvrsgpTIME_OFFSET_UNIT_COUNT, kvrsgpTIME_OFFSET_MAX_DIGITS);
}

// Grid steps go down to what the data can differ by, and labels carry the
// decimals (or, written with an exponent, the digits) their step needs.
TEST(ValueResolution, StepsDownToTheDataAndLabelsThatTellTheStepApart) {
    EXPECT_DOUBLE_EQ(OffsetUnit().DataResolution(), 1e-6);  // 1 ns in ms
    EXPECT_DOUBLE_EQ(kvrsgpGraphUnit(1.0, "ppm", 3).DataResolution(), 0.001);
    EXPECT_DOUBLE_EQ(kvrsgpGraphUnit(1.0, wxString(), 0).DataResolution(), 1.0);

    // Offsets of tens of nanoseconds get a nanosecond grid, not a 1 µs one.
    kvrsgpGraphScaleY y;
    y.SetUnit(new kvrsgpGraphUnit(OffsetUnit()));
    y.m_visibleRange = kvrsgpValueRange(-4e-5, 5e-5);
    ASSERT_TRUE(y.ComputeTicksFor(200, false, 13));
    EXPECT_LE(y.m_step, 1e-5);
    EXPECT_GE(y.m_step, 1e-6);

    struct Case {
        kvrsgpGraphUnit unit;
        double magnitude, step;
        double a, b;  // neighbouring labels
        const char* textA;
    } cases[] = {
        {OffsetUnit(), 5, 2e-6, 5, 5.000002, "5.000000"},  // ms with 6 decimals
        {OffsetUnit(), 4e-5, 1e-5, 2e-5, 3e-5, "20.0"},    // ns keep their own decimal
        {kvrsgpGraphUnit(1.0, "ppm", 3), 0, 0.002, 2.0, 2.002, "2.000"},
        {kvrsgpGraphUnit(1.0, wxString(), 0), 0, 20, 10000, 10020, "10000"},
        {kvrsgpGraphUnit(1.0, "ppm", 3), 0, 2e5, 1e12, 1e12 + 2e5, "1e+12"},  // b: 1.0000002e+12
    };
    for (Case& c : cases) {
        c.unit.ChooseUnit(c.magnitude);
        const wxString a = c.unit.FormatLabel(c.a, c.step), b = c.unit.FormatLabel(c.b, c.step);
        EXPECT_NE(a, b) << c.textA;
        EXPECT_EQ(a.ToStdString(), c.textA);
    }
}

// The grid's labels: every second line from zero, none reaching below the
// axis, none sharing a row, every line when that gives more than two.
TEST(ValueGridPlan, LabelsFitTheirRowsAndTheAxis) {
    struct Case {
        double min, max, step;
        int height;
        std::vector<double> labelled;
    } cases[] = {
        {-0.5, 5.5, 0.5, 200, {0, 1, 2, 3, 4, 5}},
        {-40, 40, 10, 120, {-20, 0, 20, 40}},      // -40 sits on the axis: left off
        {-30, 10, 10, 80, {-20, -10, 0, 10}},      // every line: every second leaves two
        {0, 1000, 1, 100, {250, 500, 750, 1000}},  // lines every 50: labels every 5th
    };
    for (const Case& c : cases) {
        std::vector<double> got;
        int lastY = -100;
        for (const kvrsgpValueGridLine& l : kvrsgpPlanValueGrid(
                 c.min, c.max, c.step, c.height / (c.max - c.min), c.height, 2, 13, 10)) {
            if (!l.labelled) continue;
            got.push_back(l.value);
            EXPECT_GE(l.y - 6, 0);
            EXPECT_GE(l.y - lastY, 14);
            lastY = l.y;
        }
        EXPECT_EQ(got, c.labelled) << c.min << ".." << c.max;
    }
}

}  // namespace
