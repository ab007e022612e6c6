// Lines as column runs, and the layered picture made of them.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <utility>

#include "graph/kvrsgpColumnRaster.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

Pixels LinePixels(double ax, double ay, double bx, double by, const kvrsgpPixelBox& box) {
    Pixels px;
    std::set<int> columns;
    kvrsgpLineColumns(ax, ay, bx, by, box, [&](int x, int lo, int hi) {
        EXPECT_LE(lo, hi);
        EXPECT_TRUE(columns.insert(x).second) << "column " << x << " given twice";
        for (int y = lo; y <= hi; ++y) px.insert({x, y});
    });
    return px;
}

TEST(LineColumns, SetsOnePixelPerStepNearestTheLine) {
    const kvrsgpPixelBox box{0, 0, 99, 99};
    struct Case {
        int ax, ay, bx, by;
    };
    const Case cases[] = {
        {10, 10, 10, 10}, {10, 10, 10, 60}, {10, 60, 10, 10}, {5, 20, 80, 20},  {5, 5, 90, 90},
        {5, 90, 90, 5},   {20, 3, 23, 97},  {23, 3, 20, 97},  {3, 40, 97, 47},  {97, 47, 3, 40},
        {50, 0, 51, 99},  {0, 50, 99, 51},  {7, 9, 9, 80},    {40, 10, 41, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.ax << "," << c.ay << " -> " << c.bx << "," << c.by);
        const Pixels px = LinePixels(c.ax, c.ay, c.bx, c.by, box);
        const int dx = std::abs(c.bx - c.ax), dy = std::abs(c.by - c.ay);
        EXPECT_EQ(px.size(), size_t(std::max(dx, dy) + 1));
        EXPECT_TRUE(px.count({c.ax, c.ay}));
        EXPECT_TRUE(px.count({c.bx, c.by}));
        for (const auto& [x, y] : px) {
            // Along the shorter axis no pixel is more than half a pixel off.
            if (dx >= dy && dx > 0) {
                const double yy = c.ay + double(x - c.ax) * (c.by - c.ay) / (c.bx - c.ax);
                EXPECT_LE(std::abs(y - yy), 0.5) << x << "," << y;
            } else if (dy > 0) {
                const double xx = c.ax + double(y - c.ay) * (c.bx - c.ax) / (c.by - c.ay);
                EXPECT_LE(std::abs(x - xx), 0.5) << x << "," << y;
            }
        }
        // The same pixels whichever end comes first.
        EXPECT_EQ(px, LinePixels(c.bx, c.by, c.ax, c.ay, box));
    }
}

// Every short line against one pixel per step found by its own division:
// the runs are kept incrementally, and that must not move a single pixel.
TEST(LineColumns, EveryShortLineSetsThePixelsOfItsNearestRows) {
    for (int dx = 0; dx <= 12; ++dx)
        for (int dy = -40; dy <= 40; ++dy) {
            const int x0 = 3, y0 = 50, x1 = x0 + dx, y1 = y0 + dy;
            const int ady = std::abs(dy), sign = dy < 0 ? -1 : 1;
            Pixels want;
            if (dx >= ady) {
                for (int t = 0; t <= dx; ++t)
                    want.insert({x0 + t, y0 + sign * (dx ? (2 * t * ady + dx) / (2 * dx) : 0)});
            } else {
                for (int s = 0; s <= ady; ++s)
                    want.insert({x0 + (2 * s * dx + ady) / (2 * ady), y0 + sign * s});
            }
            for (bool reversed : {false, true}) {
                SCOPED_TRACE(::testing::Message() << dx << "," << dy << (reversed ? " back" : ""));
                Pixels got;
                std::set<int> columns;
                auto run = [&](int x, int lo, int hi) {
                    EXPECT_LE(lo, hi);
                    EXPECT_TRUE(columns.insert(x).second) << "column " << x << " given twice";
                    for (int y = lo; y <= hi; ++y) got.insert({x, y});
                };
                if (reversed)
                    kvrsgpLineColumnsBetween(x1, y1, x0, y0, run);
                else
                    kvrsgpLineColumnsBetween(x0, y0, x1, y1, run);
                EXPECT_EQ(got, want);
            }
        }
}

TEST(LineColumns, ClipsToTheBox) {
    const kvrsgpPixelBox box{10, 20, 59, 79};
    struct Case {
        double ax, ay, bx, by;
        bool visible;
    };
    const Case cases[] = {
        {-1e12, 50, 1e12, 50, true},  // far ends on both sides
        {30, -1e9, 31, 1e9, true},    // steep, through
        {0, 0, 5, 200, false},        // left of the box
        {0, 0, 200, 10, false},       // above it
        {0, 10, 100, 110, true},      // a diagonal through a corner region
    };
    for (const Case& c : cases) {
        const Pixels px = LinePixels(c.ax, c.ay, c.bx, c.by, box);
        EXPECT_EQ(!px.empty(), c.visible) << c.ax << "," << c.ay << " -> " << c.bx << "," << c.by;
        for (const auto& [x, y] : px) {
            EXPECT_GE(x, box.left);
            EXPECT_LE(x, box.right);
            EXPECT_GE(y, box.top);
            EXPECT_LE(y, box.bottom);
        }
    }
    // A horizontal line across gets every column of the box once.
    EXPECT_EQ(LinePixels(-1e12, 50, 1e12, 50, box).size(), 50u);
    EXPECT_TRUE(LinePixels(1, 1, 5, 5, kvrsgpPixelBox{}).empty());
}

// Each pixel takes the colour of the last line layer covering it, else its
// stamp: checked against a pixel-by-pixel reference over random runs, in a
// short area and in one whose columns are taller than a machine word.
TEST(ColumnLayers, ComposeGivesEachPixelItsHighestLayer) {
    const std::vector<uint32_t> colours = {0xff000001u, 0xff000002u, 0xff000003u};
    std::mt19937 rng(11);
    for (int round = 0; round < 40; ++round) {
        const int W = round < 20 ? 23 : 7, H = round < 20 ? 17 : 150;
        kvrsgpColumnLayers layers(W, H, colours.size());
        std::vector<int> covered(W * H * 3, 0);
        std::vector<uint32_t> top(W * H, 0);
        const int runs = int(rng() % 60);
        for (int r = 0; r < runs; ++r) {
            const size_t l = rng() % 3;
            const int x = int(rng() % (W + 4)) - 2;  // some outside the area
            int lo = int(rng() % (H + 6)) - 3, hi = int(rng() % (H + 6)) - 3;
            if (lo > hi) std::swap(lo, hi);
            layers.AddRun(l, x, lo, hi);
            if (x < 0 || x >= W) continue;
            for (int y = std::max(lo, 0); y <= std::min(hi, H - 1); ++y)
                covered[(y * W + x) * 3 + l] = 1;
        }
        for (int k = int(rng() % 5); k-- > 0;) {
            const int x = int(rng() % W), y = int(rng() % H);
            const uint32_t c = 0xff100000u + rng() % 4;
            layers.Stamp(x, y, c);
            top[y * W + x] = c;
        }
        std::vector<uint32_t> got(W * H, 0);
        layers.Compose(colours, [&](int x, int y, uint32_t c) {
            ASSERT_EQ(got[y * W + x], 0u) << "pixel set twice";
            got[y * W + x] = c;
        });
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                uint32_t want = 0;
                for (int l = 2; want == 0 && l >= 0; --l)
                    if (covered[(y * W + x) * 3 + l]) want = colours[l];
                if (want == 0) want = top[y * W + x];
                EXPECT_EQ(got[y * W + x], want) << "round " << round << " at " << x << "," << y;
            }
    }
}

}  // namespace
