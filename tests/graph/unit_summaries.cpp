// A graph's summaries of its list: extended for appended samples they equal
// those made anew for the whole list; a window's value range from the block
// and run summaries equals a walk through it; and a dense curve planned run
// by run equals the one planned block by block.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "support_graph.h"

namespace {

constexpr size_t B = kvrsgpSUMMARY_BLOCK;

// Samples of a followed file: times a second or three apart, now and then
// going back; values now and then no number or infinite.
struct Shape {
    int backStepEvery = 0;  // 0: never
    int nanEvery = 0;       // 0: never
    int64_t seamBack = 0;   // how far back the time goes at every fifth block's start
};
void AddSamples(kvrsgpSampleArray& s, size_t n, unsigned seed, Shape shape) {
    std::mt19937 rng(seed);
    int64_t t = s.empty() ? 1700000000 : s.Time(s.size() - 1);
    for (size_t k = 0; k < n; ++k) {
        t += 1 + static_cast<int64_t>(rng() % 3);
        if (shape.backStepEvery && rng() % shape.backStepEvery == 0) t -= 10 + rng() % 500;
        if (shape.seamBack && s.size() % (5 * B) == 0) t -= shape.seamBack;
        double v = static_cast<double>(rng() % 20001) / 1000.0 - 10.0;
        if (shape.nanEvery && rng() % shape.nanEvery == 0) {
            const double odd[] = {NAN, INFINITY, -INFINITY};
            v = odd[rng() % 3];
        }
        s.Add(t, v);
    }
}

// Equal, with every no-number equal to every other.
bool Same(double a, double b) {
    return std::isnan(a) ? std::isnan(b) : a == b && std::signbit(a) == std::signbit(b);
}

void ExpectSameSummaries(const kvrsgpSummaries& got, const kvrsgpSummaries& want) {
    EXPECT_EQ(got.Size(), want.Size());
    EXPECT_EQ(got.BackSteps(), want.BackSteps());
    ASSERT_EQ(got.Blocks().size(), want.Blocks().size());
    for (size_t b = 0; b < want.Blocks().size(); ++b) {
        const kvrsgpBlockSummary& g = got.Blocks()[b];
        const kvrsgpBlockSummary& w = want.Blocks()[b];
        EXPECT_TRUE(Same(g.minValue, w.minValue) && Same(g.maxValue, w.maxValue) &&
                    g.firstTime == w.firstTime && Same(g.firstValue, w.firstValue) &&
                    g.lastTime == w.lastTime && Same(g.lastValue, w.lastValue) &&
                    g.minIndex == w.minIndex && g.maxIndex == w.maxIndex &&
                    g.ordered == w.ordered && g.hasNaN == w.hasNaN)
            << "block " << b;
    }
    ASSERT_EQ(got.RunLevels(), want.RunLevels());
    for (size_t level = 1; level <= want.RunLevels(); ++level) {
        ASSERT_EQ(got.Runs(level).size(), want.Runs(level).size()) << "level " << level;
        for (size_t r = 0; r < want.Runs(level).size(); ++r) {
            const kvrsgpRunSummary& g = got.Runs(level)[r];
            const kvrsgpRunSummary& w = want.Runs(level)[r];
            EXPECT_TRUE(Same(g.minValue, w.minValue) && Same(g.maxValue, w.maxValue) &&
                        g.firstTime == w.firstTime && g.lastTime == w.lastTime &&
                        Same(g.lastValue, w.lastValue) && g.minIndex == w.minIndex &&
                        g.maxIndex == w.maxIndex && g.ordered == w.ordered && g.hasNaN == w.hasNaN)
                << "level " << level << " run " << r;
        }
    }
}

// Everything a drawing reads of a graph's list and window.
void ExpectSameGraphs(kvrsgpGraph& got, kvrsgpGraph& want) {
    ExpectSameSummaries(got.GetSummaries(), want.GetSummaries());
    EXPECT_EQ(got.m_firstVisible, want.m_firstVisible);
    EXPECT_EQ(got.m_visibleCount, want.m_visibleCount);
    EXPECT_EQ(got.m_backSteps, want.m_backSteps);
    EXPECT_EQ(got.m_backSteps, got.FindBackSteps());
    double gMin = 7, gMax = 7, wMin = 7, wMax = 7;
    EXPECT_EQ(got.WindowValueRange(gMin, gMax), want.WindowValueRange(wMin, wMax));
    EXPECT_TRUE(Same(gMin, wMin) && Same(gMax, wMax))
        << gMin << " " << wMin << " / " << gMax << " " << wMax;
}

// The time axis zoomed to [a, b], as the view operations leave it.
void Zoom(kvrsgpGraph& g, int64_t a, int64_t b) {
    g.m_timeScale->UpdateRange(g);
    g.m_timeScale->m_userRange = kvrsgpTimeRange(a, b);
    g.ApplyUserRanges(0);
}

TEST(SetDataAppended, EqualsAttachingTheWholeListAnew) {
    struct Case {
        const char* what;
        size_t before;  // samples attached first
        size_t keep;    // of them still there when the new ones come
        size_t added;
        Shape shape;
        bool zoomed = false;  // the time axis shows the middle of the first samples
    } cases[] = {
        {"within a block", 300, 300, 10, {}},
        {"exactly filling a block", 300, 300, B * 2 - 300, {}},
        {"after a full block", 2 * B, 2 * B, 5, {}},
        {"into an empty list", 0, 0, 700, {}},
        {"across blocks and levels of runs", 4000, 4000, 70000, {}},
        {"with back steps", 9000, 9000, 30000, {.backStepEvery = 40}},
        {"no number and infinities", 5000, 5000, 20000, {.nanEvery = 30}},
        {"a partial last line read again", 700, 650, 80, {.backStepEvery = 9}},
        {"fewer samples than before", 8300, 4000, 10, {}},
        {"zoomed time axis", 20000, 20000, 3000, {.backStepEvery = 25}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kvrsgpSampleArray s;
        AddSamples(s, c.before, 1, c.shape);
        // The same view operations on both; only the way the list comes
        // differs.
        kvrsgpGraph g, ref;
        for (kvrsgpGraph* graph : {&g, &ref}) {
            graph->SetData(&s);
            if (c.zoomed) Zoom(*graph, s.Time(c.before / 3), s.Time(c.before / 2));
        }
        // Three checks in a row; the list moves in memory as it grows.
        for (unsigned check = 0; check < 3; ++check) {
            const size_t keep = check == 0 ? c.keep : s.size();
            s.Truncate(keep);
            AddSamples(s, c.added, 10 + check, c.shape);
            g.SetDataAppended(&s, keep);
            ref.SetData(&s);
            ExpectSameGraphs(g, ref);
        }
    }
}

// The first new sample going back, or no longer going back where the
// sample it replaces did (the last line read again, now complete).
TEST(SetDataAppended, BackStepAtTheSeam) {
    struct Case {
        size_t keep;  // of 1000
        bool oldBack, newBack;
    } cases[] = {{1000, false, true}, {999, true, false}, {999, false, true}, {999, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.keep) + (c.oldBack ? " old back" : "") +
                     (c.newBack ? " new back" : ""));
        kvrsgpSampleArray s;
        AddSamples(s, 999, 1, {});
        const int64_t last = s.Time(998);
        s.Add(c.oldBack ? last - 100 : last + 5, 0.5);
        kvrsgpGraph g;
        g.SetData(&s);
        s.Truncate(c.keep);
        s.Add(c.newBack ? last - 100 : last + 7, 1.0);
        s.Add(last + 50, 2.0);
        g.SetDataAppended(&s, c.keep);
        const size_t seam = s.size() - 2;
        EXPECT_EQ(g.GetSummaries().BackSteps(),
                  c.newBack ? std::vector<size_t>{seam} : std::vector<size_t>{});
        EXPECT_EQ(g.m_backSteps,
                  c.newBack ? std::vector<int>{static_cast<int>(seam)} : std::vector<int>{});
        kvrsgpGraph fresh;
        fresh.SetData(&s);
        ExpectSameGraphs(g, fresh);
    }
}

TEST(SetDataAppended, ListChangedOtherwiseIsSummarisedAnew) {
    kvrsgpSampleArray s;
    AddSamples(s, 5000, 1, {.backStepEvery = 30});
    kvrsgpGraph g;
    g.SetData(&s);
    s.Truncate(4000);
    AddSamples(s, 2000, 2, {});
    g.SetDataAppended(&s, 4000);
    // Read again from the start: another file of a similar length, in the
    // same list. Attaching it summarises all of it again.
    s.Truncate(0);
    AddSamples(s, 6100, 3, {.nanEvery = 50});
    g.SetData(&s);
    kvrsgpGraph fresh;
    fresh.SetData(&s);
    ExpectSameGraphs(g, fresh);
    // More kept than was ever summarised: nothing of it can be trusted.
    for (int i = 0; i < 700; ++i) s.Add(s.Time(s.size() - 1) - 1, i);
    g.SetDataAppended(&s, 6500);
    fresh.SetData(&s);
    ExpectSameGraphs(g, fresh);
    // Another list: its own summaries.
    kvrsgpSampleArray other;
    AddSamples(other, 3000, 4, {});
    g.SetDataAppended(&other, 3000);
    fresh.SetData(&other);
    ExpectSameGraphs(g, fresh);
}

// Windows of every kind against a walk through their samples: inside one
// block, across block edges, over whole runs of each level, with values
// that are no number, and with a negative zero first (the first of equal
// extremes is the one kept).
TEST(SummaryValueRange, AnyWindowEqualsAWalkThroughIt) {
    kvrsgpSampleArray s;
    AddSamples(s, 80000, 7, {.nanEvery = 300});
    for (size_t i = 20000; i < 20000 + 3 * B; ++i) s.SetValue(i, NAN);
    s.SetValue(41000, -0.0);
    s.SetValue(41001, 0.0);
    for (size_t i = 41002; i < 41000 + 5000; ++i) s.SetValue(i, 0.0);
    kvrsgpSummaries summaries;
    summaries.Build(&s);
    ASSERT_GE(summaries.RunLevels(), 2u);
    auto walk = [&](size_t first, size_t end, double& min, double& max) {
        bool any = false;
        for (size_t i = first; i < end; ++i) {
            const double v = s.Value(i);
            if (!std::isfinite(v)) continue;
            if (!any) min = max = v;
            if (v > max) max = v;
            if (v < min) min = v;
            any = true;
        }
        if (!any) min = max = 0;
        return any;
    };
    // Equal extremes: the first met counts, whatever the summaries the
    // window is made of (a run left of a block here).
    kvrsgpSampleArray zeros;
    for (size_t i = 0; i < 16 * 4096; ++i) zeros.Add(static_cast<int64_t>(i), -1.0);
    zeros.SetValue(5000, 0.0);
    zeros.SetValue(48 * B + 3, -0.0);
    kvrsgpSummaries zeroSummaries;
    zeroSummaries.Build(&zeros);
    double min = 0, max = 0;
    ASSERT_TRUE(zeroSummaries.ValueRange(zeros, 0, 50 * B + 5, min, max));
    EXPECT_EQ(min, -1.0);
    EXPECT_FALSE(std::signbit(max)) << "the positive zero comes first";

    std::vector<std::pair<size_t, size_t>> windows = {
        {0, s.size()},  {1, s.size() - 1},      {B, 2 * B},
        {B - 1, B + 1}, {20000, 20000 + 3 * B}, {20000 - 1, 20000 + 3 * B + 1},
        {41000, 46000}, {41001, 41002},         {4096, 4096 * 3},
        {65536, 80000}, {4095, 65537},          {100, 100}};
    std::mt19937 rng(3);
    for (int i = 0; i < 300; ++i) {
        const size_t a = rng() % s.size(), b = rng() % s.size();
        windows.push_back({std::min(a, b), std::max(a, b) + 1});
    }
    for (const auto& [first, end] : windows) {
        double min = 5, max = 5, wMin = 5, wMax = 5;
        const bool any = walk(first, end, wMin, wMax);
        EXPECT_EQ(summaries.ValueRange(s, first, end, min, max), any) << first << ".." << end;
        EXPECT_TRUE(Same(min, wMin) && Same(max, wMax))
            << first << ".." << end << ": " << min << " " << max << " against " << wMin << " "
            << wMax;
    }
}

void ExpectSamePlans(const kvrsgpCurvePlan& got, const kvrsgpCurvePlan& want) {
    EXPECT_EQ(got.samplesWalked, want.samplesWalked);
    EXPECT_EQ(got.points, want.points);
    ASSERT_EQ(got.steps.size(), want.steps.size());
    for (size_t k = 0; k < want.steps.size(); ++k) {
        const kvrsgpCurveStep& a = got.steps[k];
        const kvrsgpCurveStep& b = want.steps[k];
        EXPECT_TRUE(a.kind == b.kind && a.p == b.p && a.q == b.q && a.first == b.first &&
                    a.count == b.count && a.rawCount == b.rawCount)
            << "step " << k;
    }
}

// Dense windows planned run by run and block by block: the same steps and
// points, for ordered data, data with runs broken by back steps (also at a
// block's start, back into the column before) or values that are no number,
// windows starting off a run's edge, a window whose ends lie outside the
// plot, and a break distance that turns the steps between blocks off.
// Samples a second or three apart fill a column of a narrow plot with runs
// of every level.
TEST(SummaryRuns, DenseCurveEqualsTheOnePlannedBlockByBlock) {
    constexpr size_t N = size_t(1) << 20;
    struct Case {
        const char* what;
        Shape shape;
        int width;
        size_t first, count;
        double from, to;  // the shown part of the window's time span
        int breakDistance = 20;
    } cases[] = {
        {"ordered", {}, 50, 0, N, 0, 1},
        {"ordered, very narrow", {}, 6, 0, N, 0, 1},
        {"back steps", {.backStepEvery = 20000}, 20, 0, N, 0, 1},
        {"back at blocks' starts", {.seamBack = 20000}, 40, 0, N, 0, 1},
        {"no number now and then", {.nanEvery = 100000}, 20, 0, N, 0, 1},
        {"off a run's edge", {}, 30, 5000, N - 7000, 0, 1},
        {"ends outside the plot", {.backStepEvery = 50000}, 30, 1000, N - 3000, 0.1, 0.8},
        {"break distance one", {}, 20, 0, N, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kvrsgpSampleArray s;
        s.reserve(N);
        AddSamples(s, N, 5, c.shape);
        kvrsgpGraph g;
        g.SetData(&s);
        ASSERT_GE(g.GetSummaries().RunLevels(), 3u);
        g.m_firstVisible = c.first;
        g.m_visibleCount = c.count;
        g.m_breakDistance = c.breakDistance;
        const int64_t t0 = s.Time(c.first), t1 = s.Time(c.first + c.count - 1);
        SetView(g, c.width, 300, t0 + static_cast<int64_t>((t1 - t0) * c.from),
                t0 + static_cast<int64_t>((t1 - t0) * c.to), -12, 12);
        const kvrsgpCurvePlan byRuns = g.PlanCurve(true);
        g.SetSummaryRuns(false);
        const kvrsgpCurvePlan byBlocks = g.PlanCurve(true);
        ExpectSamePlans(byRuns, byBlocks);
    }
}

}  // namespace
