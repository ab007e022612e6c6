// Windows full of back steps are drawn straight into the picture's pixels:
// the same picture as step by step through the toolkit, up to the odd pixel
// of a line's shape, and fast at a million samples.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <random>
#include <tuple>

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
    EXPECT_LT(ms, 1000.0);
}

}  // namespace
