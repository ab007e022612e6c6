// Several hosts' series in one graph: their colours, the legend's place,
// the ranges that cover them all and the hover box's choice of series.
#include <gtest/gtest.h>

#include <string>

#include "graph/kvrsgpSeriesLook.h"
#include "series/kvrsgpSeriesNames.h"
#include "support_graph.h"

namespace {

// Far enough apart to be told apart at a glance on a one-pixel line.
constexpr int kDistinct = 3 * 60 * 60 + 4 * 60 * 60 + 2 * 60 * 60;

std::string Show(const kvrsgpRgb& c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

TEST(SeriesColours, FirstKeepsItsColoursOthersStandApart) {
    EXPECT_EQ(kvrsgpSeriesColour(0, 0), (kvrsgpRgb{255, 40, 40}));
    EXPECT_EQ(kvrsgpSeriesColour(1, 0), (kvrsgpRgb{40, 255, 40}));
    for (size_t i = 1; i < kvrsgpMAX_SERIES; ++i) {
        const kvrsgpRgb c = kvrsgpSeriesColour(0, i);
        EXPECT_EQ(c, kvrsgpSeriesColour(1, i)) << "series " << i << " keeps its colour below";
        for (const kvrsgpRgb& r : kvrsgpReservedColours())
            EXPECT_GE(kvrsgpColourDistance(c, r), kDistinct)
                << "series " << i << " " << Show(c) << " near " << Show(r);
        for (size_t j = 1; j < i; ++j)
            EXPECT_GE(kvrsgpColourDistance(c, kvrsgpSeriesColour(0, j)), kDistinct)
                << "series " << i << " near series " << j;
    }
}

TEST(LegendPlace, CornersInsideThePlotLeastCoveredWins) {
    const kvrsgpBox plot{50, 10, 400, 200};
    const std::vector<kvrsgpBox> places = kvrsgpLegendPlaces(plot, 100, 30, 4);
    ASSERT_EQ(places.size(), 4u);
    EXPECT_EQ(places[0], (kvrsgpBox{54, 14, 100, 30}));
    EXPECT_EQ(places[1], (kvrsgpBox{346, 14, 100, 30}));
    EXPECT_EQ(places[2], (kvrsgpBox{54, 176, 100, 30}));
    EXPECT_EQ(places[3], (kvrsgpBox{346, 176, 100, 30}));
    // Too large a legend keeps to the top-left corner.
    for (const kvrsgpBox& b : kvrsgpLegendPlaces(plot, 500, 300, 4)) {
        EXPECT_EQ(b.x, 54);
        EXPECT_EQ(b.y, 14);
    }
    struct Case {
        std::vector<int> covered;
        size_t chosen;
        const char* why;
    };
    const Case cases[] = {
        {{5, 3, 0, 0}, 2, "the first of the least covered"},
        {{0, 0, 0, 0}, 0, "all free: top left"},
        {{9, 1, 7, 2}, 1, "top right"},
        {{-1, 0, 0, 0}, 0, "pixels unreadable: the first place"},
        {{4, -1, 0, 0}, 0, "unreadable later: the search stops there"},
    };
    for (const Case& c : cases) EXPECT_EQ(kvrsgpLeastCovered(c.covered), c.chosen) << c.why;
}

const kvrsgpFixedTextMetrics kMetrics(7, 13, wxSize(800, 400));

TEST(ComparedSeries, RangesCoverAllSeries) {
    // The first series 1000..2000 with values 0..1; the second later and
    // higher, the third earlier and lower; one without finite values adds
    // nothing.
    kvrsgpSampleArray a = SamplesEvery(100, {0, 1, 0.5, 1, 0, 1, 0, 1, 0, 1, 0}, 1000);
    kvrsgpSampleArray b = SamplesEvery(100, {5, 6, 7}, 2500);
    kvrsgpSampleArray c = SamplesEvery(100, {-3, -2}, 500);
    kvrsgpSampleArray d = SamplesEvery(100, {NAN, NAN}, 1500);
    kvrsgpGraph g;
    g.SetData(&a);
    g.AddSeries(&b, *wxBLUE, "b");
    g.AddSeries(&c, *wxBLUE, "c");
    g.AddSeries(&d, *wxBLUE, "d");
    ASSERT_EQ(g.Layout(kMetrics, 800, 400), LAYOUT_OK);
    EXPECT_EQ(g.m_timeScale->m_dataRange->start, 500);
    EXPECT_EQ(g.m_timeScale->m_dataRange->end, 2700);
    EXPECT_DOUBLE_EQ(g.m_valueScale->m_dataRange->min, -3);
    EXPECT_DOUBLE_EQ(g.m_valueScale->m_dataRange->max, 7);
    EXPECT_LE(g.m_timeScale->m_visibleRange->start, 500);
    EXPECT_GE(g.m_timeScale->m_visibleRange->end, 2700);

    // A zoom in time takes every series' window along; the value range is
    // then what the windows hold.
    g.m_timeScale->m_userRange = kvrsgpTimeRange(1900, 2600);
    g.ApplyUserRanges(AXIS_X);
    ASSERT_EQ(g.Layout(kMetrics, 800, 400), LAYOUT_OK);
    EXPECT_EQ(g.GetSeries(1).m_firstVisible, 0u);
    EXPECT_EQ(g.GetSeries(1).m_visibleCount, 3u);
    EXPECT_DOUBLE_EQ(g.m_valueScale->m_dataRange->max, 7);

    g.ClearSeries();
    g.AutoScale(AXIS_X | AXIS_Y);
    ASSERT_EQ(g.Layout(kMetrics, 800, 400), LAYOUT_OK);
    EXPECT_EQ(g.m_timeScale->m_dataRange->start, 1000);
    EXPECT_DOUBLE_EQ(g.m_valueScale->m_dataRange->min, 0);
    EXPECT_DOUBLE_EQ(g.m_valueScale->m_dataRange->max, 1);
}

// Ignoring outliers keeps the bulk of every host on the axis, not only the
// first host's: a second host 10 units higher stays in view, and neither
// host's spike sets the range.
TEST(ComparedSeries, IgnoredOutliersKeepEveryHostsBulk) {
    kvrsgpSampleArray a, b;
    for (int i = 0; i < 400; ++i) {
        a.Add(60 * i, i == 100 ? 500 : (i % 7) * 0.1);
        b.Add(60 * i, i == 300 ? -400 : 10 + (i % 5) * 0.1);
    }
    kvrsgpGraph g;
    g.SetData(&a);
    g.AddSeries(&b, *wxBLUE, "b");
    g.SetIgnoreOutliers(true);
    ASSERT_EQ(g.Layout(kMetrics, 800, 400), LAYOUT_OK);
    const kvrsgpValueRange shown = *g.m_valueScale->m_visibleRange;
    EXPECT_LE(shown.min, 0.0);
    EXPECT_GE(shown.max, 10.4);
    EXPECT_GT(shown.min, -10.0) << "the second host's dip set the axis";
    EXPECT_LT(shown.max, 20.0) << "the first host's spike set the axis";
}

TEST(ComparedSeries, HoverNamesTheSeriesNearestThePointer) {
    // Same times, the second series 100 above the first: the pointer picks
    // by its height; the box gets a line for the name.
    kvrsgpSampleArray a = SamplesEvery(100, {10, 10, 10, 10, 10}, 0);
    kvrsgpSampleArray b = SamplesEvery(100, {110, 110, 110, 110, 110}, 0);
    kvrsgpGraph g;
    g.SetData(&a);
    g.m_seriesName = "hostA";
    g.AddSeries(&b, *wxBLUE, "hostB");
    SetView(g, 400, 200, 0, 400, 0, 200, 50, 10);  // 1 px/s, 1 px/unit
    const kvrsgpFixedTextMetrics m(7, 13);
    struct Case {
        int plotX, plotY;
        size_t series;
        const char* name;
        int y;
    };
    const Case cases[] = {
        {100, 110, 1, "hostB", 110}, {100, 100, 1, "hostB", 110}, {100, 59, 0, "hostA", 10},
        {100, 60, 0, "hostA", 10},   {300, 0, 0, "hostA", 10},
    };
    for (const Case& c : cases) {
        g.SetMousePosition(g.PlotToWindow(c.plotX, c.plotY));
        kvrsgpHoverInfo info;
        ASSERT_TRUE(g.ComputeHoverInfo(m, info));
        EXPECT_EQ(info.series, c.series) << c.plotY;
        EXPECT_EQ(info.seriesText, c.name) << c.plotY;
        EXPECT_EQ(info.y, c.y) << c.plotY;
        EXPECT_EQ(info.boxH, 4 * 13 + 4) << "a fourth line";
    }
    g.ClearSeries();
    g.SetMousePosition(g.PlotToWindow(100, 110));
    kvrsgpHoverInfo info;
    ASSERT_TRUE(g.ComputeHoverInfo(m, info));
    EXPECT_TRUE(info.seriesText.empty());
    EXPECT_EQ(info.boxH, 3 * 13 + 4) << "one series: the box as it always was";
}

}  // namespace
