// Pictures drawn with the automatic ranges: a flat run at the minimum of the
// data stays visible (the curve's clip leaves out the axis row), and the
// labels of a drawn picture stay inside it.
#include <gtest/gtest.h>

#include "common/tz_guard.h"
#include "support_draw.h"
#include "support_graph.h"

namespace {

const wxColour kCurve(255, 40, 40);

struct FlatCase {
    const char* name;
    double low, high;
    kvrsgpGraphUnit unit;
};

TEST(PictureScales, FlatRunAtTheMinimumIsDrawn) {
    TzGuard tz("UTC0");
    const FlatCase cases[] = {
        {"tick value 10000", 10000, 10003, kvrsgpGraphUnit(1.0, wxString(), 0)},
        {"offsets 20/30 us", 0.02, 0.03,
         kvrsgpGraphUnit(kvrsgpTimeOffsetUnitTable(), kvrsgpTIME_OFFSET_BASE_INDEX,
                         kvrsgpTIME_OFFSET_UNIT_COUNT, kvrsgpTIME_OFFSET_MAX_DIGITS)},
        {"frequency 2.0/2.2 ppm", 2.0, 2.2, kvrsgpGraphUnit(1.0, "ppm", 3)},
    };
    for (const FlatCase& c : cases)
        for (const wxSize size : {wxSize(400, 150), wxSize(1000, 300)}) {
            // 50 minutes at the minimum, then the maximum.
            kvrsgpSampleArray s;
            for (int i = 0; i < 100; ++i) s.Add(1796601600 + 60 * i, i < 50 ? c.low : c.high);
            kvrsgpGraph g;
            g.GetValueScale()->SetUnit(new kvrsgpGraphUnit(c.unit));
            g.SetData(&s);
            bool ok = false;
            const wxImage img = DrawGraphPicture(g, size.x, size.y, &ok);
            ASSERT_TRUE(ok) << c.name;
            // The middle of the flat run: its column holds the curve's
            // colour on the sample's row, above the axis.
            const kvrsgpPlotPoint p = g.SampleToPlot(g.WindowSample(25));
            EXPECT_GE(p.y, 1) << c.name;
            const wxPoint w = g.PlotToWindow(static_cast<int>(p.x), static_cast<int>(p.y));
            int curve = 0;
            for (int y = 0; y < img.GetHeight(); ++y) curve += Pixel(img, w.x, y) == kCurve;
            EXPECT_EQ(curve, 1) << c.name << " " << size.x;
            EXPECT_EQ(Pixel(img, w.x, w.y), kCurve) << c.name << " " << size.x;
        }
}

}  // namespace
