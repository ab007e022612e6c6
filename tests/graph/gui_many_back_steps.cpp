// Windows full of back steps are drawn straight into the picture's pixels:
// step by step the same picture as through the toolkit, up to the odd pixel
// of a line's shape; reduced per pixel column the same pixels set as step by
// step, their colours differing only where lines of different pens meet; and
// fast at a million samples.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <map>
#include <random>
#include <tuple>

#include "graph/kvrsgpColumnRaster.h"
#include "support_draw.h"
#include "support_graph.h"

namespace {

// Every other sample goes back in time by a random amount.
kvrsgpSampleArray Scrambled(size_t n) {
    kvrsgpSampleArray s;
    std::mt19937 rng(7);
    for (size_t i = 0; i < n; ++i) {
        int64_t t = 1734300000 + static_cast<int64_t>(i) * 2;
        if (i % 2) t -= 1000 + static_cast<int64_t>(rng() % 86400);
        s.Add(t, static_cast<double>(rng() % 1000) / 1000.0);
    }
    return s;
}

using Colour = std::tuple<int, int, int>;

std::map<Colour, int> Histogram(const wxImage& img) {
    std::map<Colour, int> h;
    for (int y = 0; y < img.GetHeight(); ++y)
        for (int x = 0; x < img.GetWidth(); ++x)
            ++h[{img.GetRed(x, y), img.GetGreen(x, y), img.GetBlue(x, y)}];
    return h;
}

TEST(ManyBackSteps, PixelsDrawnDirectlyMatchTheToolkitsDrawing) {
    // Odd counts: the last sample is one that went forward, so the time axis
    // runs from the first to the last sample.
    for (size_t n : {401u, 3001u}) {
        const kvrsgpSampleArray s = Scrambled(n);
        kvrsgpGraph g;
        g.m_valueScale->SetUnit(new kvrsgpGraphUnit(kvrsgpTimeOffsetUnitTable(), 4, 11, 4));
        g.SetData(&s);
        bool ok = false;
        // Step by step either way (the reduced direct drawing composes
        // its colours per column; see below).
        g.SetCurveReduction(false);
        g.m_directDrawSteps = static_cast<size_t>(-1);

        const wxImage viaToolkit = DrawGraphPicture(g, 600, 300, &ok);
        ASSERT_TRUE(ok);
        g.m_directDrawSteps = 0;
        const wxImage direct = DrawGraphPicture(g, 600, 300, &ok);
        ASSERT_TRUE(ok);

        // Outside the plot (labels, axes, caption) nothing changes.
        const wxRect plot = g.GetPlotRect();
        int changedOutside = 0, changedInside = 0, inked = 0;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 600; ++x) {
                const bool same = Pixel(direct, x, y) == Pixel(viaToolkit, x, y);
                if (plot.Contains(x, y)) {
                    changedInside += !same;
                    inked += Pixel(viaToolkit, x, y) != *wxWHITE;
                } else {
                    changedOutside += !same;
                }
            }
        EXPECT_EQ(changedOutside, 0) << n;
        EXPECT_GT(inked, 1000) << n;
        EXPECT_LT(changedInside, inked / 4) << n << " samples: lines may differ by a pixel";
        // Each pen's colour covers about as many pixels either way.
        const auto a = Histogram(viaToolkit), b = Histogram(direct);
        for (const wxColour& c : {g.m_curvePen.GetColour(), g.m_backStepPen.GetColour(),
                                  g.m_breakPen.GetColour(), wxColour(100, 100, 100)}) {
            const Colour key{c.Red(), c.Green(), c.Blue()};
            const int ca = a.count(key) ? a.at(key) : 0, cb = b.count(key) ? b.at(key) : 0;
            EXPECT_NEAR(cb, ca, ca / 4 + 20) << n << " samples, colour " << c.GetAsString();
        }
    }
}

// Ordered samples, many to a pixel column, then scrambled ones: the reduction
// works from block summaries on the first part and sample by sample on the
// rest.
kvrsgpSampleArray OrderedThenScrambled() {
    kvrsgpSampleArray s;
    const kvrsgpSampleArray tail = Scrambled(2001);
    const int64_t start = tail[0].time - 40000;
    for (int i = 0; i < 20000; ++i) s.Add(start + i * 2, 0.5 + 0.4 * std::sin(i / 300.0));
    for (size_t i = 0; i < tail.size(); ++i) s.Add(tail[i].time, tail[i].value);
    return s;
}

TEST(ManyBackSteps, ReducedPerColumnSetsTheSamePixelsAsStepByStep) {
    const kvrsgpSampleArray sets[] = {Scrambled(3001), OrderedThenScrambled()};
    for (const kvrsgpSampleArray& s : sets) {
        SCOPED_TRACE(s.size());
        kvrsgpGraph g;
        g.m_valueScale->SetUnit(new kvrsgpGraphUnit(kvrsgpTimeOffsetUnitTable(), 4, 11, 4));
        g.SetData(&s);
        g.m_directDrawSteps = 0;
        bool ok = false;
        g.SetCurveReduction(false);
        const wxImage stepByStep = DrawGraphPicture(g, 600, 300, &ok);
        ASSERT_TRUE(ok);
        const kvrsgpCurvePlan plan = g.PlanCurve(false);
        g.SetCurveReduction(true);
        const wxImage reduced = DrawGraphPicture(g, 600, 300, &ok);
        ASSERT_TRUE(ok);

        // Which pens' lines cover each pixel of the plot, from the unreduced
        // plan; markers make a zone where any colour may show.
        const wxRect plot = g.GetPlotRect();
        const kvrsgpPixelBox box{plot.x, plot.y, plot.GetRight(), plot.GetBottom()};
        std::vector<int> kinds(size_t(600 * 300), 0);  // bit 0 curve, 1 break, 2 back step
        std::vector<bool> nearMarker(kinds.size(), false);
        const double left = plot.x, base = plot.y + plot.height;
        auto cover = [&](kvrsgpPlotPoint a, kvrsgpPlotPoint b, int bit) {
            kvrsgpLineColumns(left + double(a.x), base - double(a.y), left + double(b.x),
                              base - double(b.y), box, [&](int x, int lo, int hi) {
                                  for (int y = lo; y <= hi; ++y) kinds[size_t(y * 600 + x)] |= bit;
                              });
        };
        for (const kvrsgpCurveStep& st : plan.steps) {
            if (st.kind == kvrsgpCurveStep::POLYLINE) {
                for (size_t k = 1; k < st.count; ++k)
                    cover(plan.points[st.first + k - 1], plan.points[st.first + k], 1);
            } else if (st.kind == kvrsgpCurveStep::MARKER) {
                const wxPoint c = g.PlotToWindow(int(st.p.x), int(st.p.y));
                for (int y = c.y - 4; y <= c.y + 4; ++y)
                    for (int x = c.x - 4; x <= c.x + 4; ++x)
                        if (x >= 0 && y >= 0 && x < 600 && y < 300)
                            nearMarker[size_t(y * 600 + x)] = true;
            } else {
                cover(st.p, st.q, st.kind == kvrsgpCurveStep::BREAK_LINE ? 2 : 4);
            }
        }
        const wxColour pens[3] = {g.m_curvePen.GetColour(), g.m_breakPen.GetColour(),
                                  g.m_backStepPen.GetColour()};
        int inked = 0, sameInk = 0, differ = 0, differAlone = 0, wrongPen = 0;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 600; ++x) {
                const wxColour a = Pixel(stepByStep, x, y), b = Pixel(reduced, x, y);
                if (!plot.Contains(x, y)) {
                    differ += a != b;
                    continue;
                }
                const int k = kinds[size_t(y * 600 + x)];
                const bool marked = nearMarker[size_t(y * 600 + x)];
                inked += k != 0;
                // Where lines are, both drawings show one of their pens (or
                // a marker); elsewhere the pixels are untouched alike.
                if (k == 0 && !marked) differ += a != b;
                // Where lines meet, the curve shows over back-step lines over
                // break lines, and any line over a marker.
                if (k != 0) wrongPen += b != pens[(k & 1) ? 0 : (k & 4) ? 2 : 1];
                if (marked) continue;
                sameInk += k != 0 && (a == pens[0] || a == pens[1] || a == pens[2]) &&
                           (b == pens[0] || b == pens[1] || b == pens[2]);
                // A pixel of one pen's lines only has that pen's colour.
                if (k == 1 || k == 2 || k == 4) differAlone += a != b || b != pens[k / 2];
            }
        EXPECT_GT(inked, 1000);
        EXPECT_EQ(differ, 0);
        EXPECT_EQ(differAlone, 0);
        EXPECT_EQ(wrongPen, 0);
        int markedInk = 0;
        for (size_t i = 0; i < kinds.size(); ++i) markedInk += kinds[i] != 0 && nearMarker[i];
        EXPECT_EQ(sameInk, inked - markedInk);
    }
}

// A dense window whose time goes back at every other sample by up to
// maxBack seconds; every nanEvery-th value is no number and every
// jumpEvery-th sample jumps far ahead (a break, with markers), so that
// stretches passed over meet the curve's other rules.
kvrsgpSampleArray DenseScrambled(size_t n, int64_t maxBack, size_t nanEvery, size_t jumpEvery) {
    kvrsgpSampleArray s;
    std::mt19937 rng(3);
    int64_t ahead = 0;
    for (size_t i = 0; i < n; ++i) {
        if (jumpEvery && i % jumpEvery == jumpEvery - 1) ahead += 20000;
        int64_t t = 1734300000 + static_cast<int64_t>(i) * 2 + ahead;
        if (i % 2) t -= 1 + static_cast<int64_t>(rng() % uint64_t(maxBack));
        const double v = nanEvery && i % nanEvery == nanEvery - 1
                             ? std::nan("")
                             : static_cast<double>(rng() % 1000) / 1000.0;
        s.Add(t, v);
    }
    return s;
}

// Stretches whose lines the curve already covers are passed over: the
// picture must be the very same, pixel for pixel, as when every line is
// drawn. Each case must pass over a tenth of its window at least, or the test
// would show nothing.
TEST(ManyBackSteps, PassingOverCoveredStretchesKeepsEveryPixel) {
    struct Case {
        const char* what;
        size_t n;
        int64_t maxBack;
        size_t nanEvery, jumpEvery;
        int w, h;
    };
    const Case cases[] = {
        {"back steps only", 400001, 600, 0, 0, 600, 300},
        {"with values that are no number", 400001, 600, 4999, 0, 600, 300},
        {"with breaks and markers", 400001, 600, 0, 80009, 600, 300},
        {"taller than a machine word, narrow", 200001, 600, 0, 0, 200, 420},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const kvrsgpSampleArray s = DenseScrambled(c.n, c.maxBack, c.nanEvery, c.jumpEvery);
        kvrsgpGraph g;
        g.m_valueScale->SetUnit(new kvrsgpGraphUnit(kvrsgpTimeOffsetUnitTable(), 4, 11, 4));
        g.SetData(&s);
        bool ok = false;
        g.SetPassOverCovered(false);
        const wxImage everyLine = DrawGraphPicture(g, c.w, c.h, &ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(g.CurveSamplesPassedOver(), 0u);
        g.SetPassOverCovered(true);
        const wxImage passedOver = DrawGraphPicture(g, c.w, c.h, &ok);
        ASSERT_TRUE(ok);
        EXPECT_GT(g.CurveSamplesPassedOver(), c.n / 10);
        int differ = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                differ += Pixel(everyLine, x, y) != Pixel(passedOver, x, y);
        EXPECT_EQ(differ, 0);
    }
}

TEST(ManyBackSteps, AMillionScrambledTimesDrawInUnderASecond) {
    const kvrsgpSampleArray s = Scrambled(1000000);
    kvrsgpGraph g;
    g.m_valueScale->SetUnit(new kvrsgpGraphUnit(kvrsgpTimeOffsetUnitTable(), 4, 11, 4));
    g.SetData(&s);
    EXPECT_EQ(g.m_backSteps.size(), 500000u);
    const auto t0 = std::chrono::steady_clock::now();
    bool ok = false;
    DrawGraphPicture(g, 1000, 400, &ok);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_TRUE(ok);
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // Instrumented code runs two to three times slower: what is timed there
    // is the sanitizer, and the goal is the uninstrumented program's.
    const double limitMs = 3000.0;
#else
    const double limitMs = 1000.0;
#endif
    EXPECT_LT(ms, limitMs);
}

}  // namespace
