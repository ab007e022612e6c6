/*
 * Table-driven checks of the plot geometry behind navigation: hit testing of the plot rectangle,
 * turning a drag between two window points into a band in plot coordinates, and deciding whether a
 * zoom applies and which graphs freeze. Each test loops over a case table and tags any failure
 * with the case's coordinates or description.
 */
#include <gtest/gtest.h>

#include "panel/kvrsgpNavigationMath.h"

namespace {
// plot at (60, 10), 400 x 200: bottom edge at window y 210
const kvrsgpPlotRect Plot{60, 10, 400, 200};
}  // namespace

// Left and top edges are inside, right and bottom are not: 60+400=460 and 10+200=210 fall outside,
// 459,209 is the last pixel in, and a default rect holds no point.
TEST(NavigationMath, PlotContainsLeftTopEdgesOnly) {
    struct Case {
        int x, y;
        bool in;
    };
    const Case cases[] = {{60, 10, true},    {459, 209, true}, {460, 100, false},
                          {100, 210, false}, {59, 100, false}, {100, 9, false}};
    for (const Case& c : cases) EXPECT_EQ(Plot.Contains(c.x, c.y), c.in) << c.x << "," << c.y;
    EXPECT_FALSE(kvrsgpPlotRect{}.Contains(0, 0));
}

// Band x is measured from the plot's left, y upward from its bottom: start (100,50) gives left
// 100-60=40 and top 200-(50-10)=160; points beyond the plot clamp to 0..400 and 0..200, and a
// locked axis spans its whole range.
TEST(NavigationMath, BandIsOrderFreeClampedAndFullOnLockedAxes) {
    struct Case {
        const char* what;
        int sx, sy, mx, my;
        bool timeLocked, valueLocked;
        kvrsgpBand band;
    };
    const Case cases[] = {
        {"left to right", 100, 50, 300, 150, false, false, {40, 160, 240, 60}},
        {"right to left", 300, 150, 100, 50, false, false, {40, 160, 240, 60}},
        {"up and left", 300, 50, 100, 150, false, false, {40, 160, 240, 60}},
        {"beyond right and below", 100, 50, 900, 700, false, false, {40, 160, 400, 0}},
        {"beyond left and above", 300, 150, -20, -40, false, false, {0, 200, 240, 60}},
        {"value axis locked", 100, 50, 300, 150, false, true, {40, 200, 240, 0}},
        {"time axis locked", 100, 50, 300, 150, true, false, {0, 160, 400, 60}},
        {"no movement", 100, 50, 100, 50, false, false, {40, 160, 40, 160}},
    };
    for (const Case& c : cases) {
        kvrsgpBand b = kvrsgpComputeBand(Plot, c.sx, c.sy, c.mx, c.my, c.timeLocked, c.valueLocked);
        EXPECT_EQ(b.left, c.band.left) << c.what;
        EXPECT_EQ(b.top, c.band.top) << c.what;
        EXPECT_EQ(b.right, c.band.right) << c.what;
        EXPECT_EQ(b.bottom, c.band.bottom) << c.what;
    }
    // Keeps the given left and right, and takes 180 as the top and 0 as the bottom.
    kvrsgpBand other = kvrsgpFullHeightBand({40, 160, 240, 60}, 180);
    EXPECT_EQ(other.left, 40);
    EXPECT_EQ(other.right, 240);
    EXPECT_EQ(other.top, 180);
    EXPECT_EQ(other.bottom, 0);
}

TEST(NavigationMath, ZoomDecision) {
    // Bit flags joined with | in the table; the row where every field carries T, marked as a
    // locked time axis, still gives no apply.
    constexpr int T = 1, V = 2;
    struct Case {
        const char* what;
        int active, c1, l1, c2, l2;
        bool freezeTop, freezeBottom, apply, onlyX;
    };
    const Case cases[] = {
        {"times and values in top", 1, T | V, 0, T | V, 0, false, false, true, false},
        {"times, no values in top", 1, T, 0, T | V, 0, true, false, true, true},
        {"no values in bottom, drag in bottom", 2, T | V, 0, T, 0, false, true, true, true},
        {"no values in bottom, drag in top", 1, T | V, 0, T, 0, false, false, true, false},
        {"no times anywhere", 1, V, 0, 0, 0, false, false, false, false},
        {"nothing at all", 1, 0, 0, 0, 0, true, false, false, false},
        {"top locked: frozen without message", 1, T | V, V, T | V, V, true, false, true, false},
        {"bottom locked", 2, T, V, T, V, false, true, true, false},
        {"time axis locked counts as empty", 1, T | V, T, T | V, T, false, false, false, false},
        {"times only in bottom", 1, V, 0, T | V, 0, false, false, true, false},
    };
    for (const Case& c : cases) {
        kvrsgpZoomDecision d = kvrsgpDecideZoom(c.active, c.c1, c.l1, c.c2, c.l2);
        EXPECT_EQ(d.freezeTop, c.freezeTop) << c.what;
        EXPECT_EQ(d.freezeBottom, c.freezeBottom) << c.what;
        EXPECT_EQ(d.apply, c.apply) << c.what;
        EXPECT_EQ(d.onlyX, c.onlyX) << c.what;
    }
}
