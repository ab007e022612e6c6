// Pictures of a graph drawn into a memory bitmap, checked pixel by pixel.
// The plot is 400 x 200 at window (50, 10) in a 520 x 260 bitmap: plot point
// (x, y) is pixel (50 + x, 210 - y).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <random>
#include <set>

#include "common/tz_guard.h"
#include "graphics/kvrGraphics.h"
#include "support_draw.h"
#include "support_graph.h"

namespace {

const wxColour kWhite(255, 255, 255);
const wxColour kCurve(255, 40, 40);
const wxColour kBreak(255, 180, 180);
const wxColour kBackStep(89, 149, 223);
const wxColour kGrid(164, 194, 222);
const wxColour kMarkerPen(100, 100, 100);
const wxColour kLightGrey(192, 192, 192);

constexpr int L = 50, T = 10, W = 400, H = 200;

int Dx(int x) {
    return L + x;
}
int Dy(int y) {
    return T + H - y;
}

// A graph over (t, v) samples with 1 px per second and per unit, grid steps
// so wide that only the axes' own lines are drawn, laid out by hand.
struct Scene {
    kvrsgpSampleArray s;
    kvrsgpGraph g;
    Scene() = default;
    void Add(int64_t t, double v) { s.Add(t, v); }
    wxImage Draw(int64_t t0 = 0, double v0 = 0) {
        g.SetData(&s);
        SetView(g, W, H, t0, t0 + W, v0, v0 + H, L, T);
        g.m_timeScale->m_step = 1209600;  // no time grid line inside the plot
        g.m_timeScale->m_calendarStep = {kvrsgpTimeStep::DAYS, 14};
        g.m_valueScale->m_step = 1000;  // only the line at the bottom
        g.m_needsLayout = false;
        bool ok = false;
        wxImage img = DrawGraphPicture(g, 520, 260, &ok, false);
        EXPECT_TRUE(ok);
        return img;
    }
};

bool Near(const wxImage& img, int x, int y, const wxColour& c, int r = 1) {
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            if (Pixel(img, x + dx, y + dy) == c) return true;
    return false;
}

bool IsDark(const wxColour& c) {
    return c.Red() < 80 && c.Green() < 80 && c.Blue() < 80;
}

TEST(GraphDraw, CurvePenAtMappedPointsAndNothingAnywhereElse) {
    Scene sc;
    for (int t = 0; t <= 100; t += 5) sc.Add(t, 50 + t / 5);
    const wxImage img = sc.Draw();
    for (int t = 0; t <= 100; t += 5)
        EXPECT_EQ(Pixel(img, Dx(t), Dy(50 + t / 5)), kCurve) << "t=" << t;
    EXPECT_EQ(Pixel(img, Dx(50), Dy(80)), kWhite);
    // Crisp: in the plot away from the watermark only white, curve and axis.
    std::set<unsigned long> colours;
    for (int y = Dy(H); y <= Dy(0); ++y)
        for (int x = Dx(0); x < Dx(150); ++x) colours.insert(Pixel(img, x, y).GetRGB());
    EXPECT_EQ(colours, (std::set<unsigned long>{kWhite.GetRGB(), kCurve.GetRGB(), kGrid.GetRGB()}));
}

TEST(GraphDraw, BreakPenMarkersAtBothEndsNoneInsideADenseRun) {
    Scene sc;
    for (int t = 0; t <= 100; t += 5) sc.Add(t, 100);
    for (int t = 125; t <= 200; t += 5) sc.Add(t, 100);  // 25 px step from 100
    const wxImage img = sc.Draw();
    EXPECT_EQ(Pixel(img, Dx(112), Dy(100)), kBreak);
    EXPECT_TRUE(Near(img, Dx(100), Dy(100), kMarkerPen)) << "marker before the break";
    EXPECT_TRUE(Near(img, Dx(125), Dy(100), kMarkerPen)) << "marker after the break";
    for (int x = 10; x <= 90; ++x)
        EXPECT_FALSE(Near(img, Dx(x), Dy(100), kMarkerPen)) << "no marker inside the run at " << x;
    EXPECT_EQ(Pixel(img, Dx(50), Dy(100)), kCurve);
    EXPECT_EQ(Pixel(img, Dx(150), Dy(100)), kCurve);
}

TEST(GraphDraw, BackStepPen) {
    Scene sc;
    sc.Add(0, 20);
    sc.Add(10, 20);
    sc.Add(300, 150);  // a break far to the right, then back
    sc.Add(100, 150);
    sc.Add(110, 150);
    const wxImage img = sc.Draw();
    EXPECT_EQ(Pixel(img, Dx(200), Dy(150)), kBackStep);
    EXPECT_EQ(Pixel(img, Dx(105), Dy(150)), kCurve);
}

TEST(GraphDraw, ClippedToThePlotArea) {
    Scene sc;
    for (int t = -20; t <= 440; t += 10) sc.Add(t, 100);  // past both side edges
    sc.Add(440, 100);
    sc.Add(441, -100);  // down through the bottom edge and below
    sc.Add(442, 400);   // and up through the top
    Scene vertical;
    vertical.Add(200, -50);
    vertical.Add(200, 250);
    vertical.Add(201, 250);
    const wxImage img = sc.Draw();
    // Columns 50..449 and rows 10..209: the plot area as the panel hit-tests it.
    EXPECT_EQ(Pixel(img, Dx(0), Dy(100)), kCurve);
    EXPECT_EQ(Pixel(img, Dx(W - 1), Dy(100)), kCurve);
    EXPECT_EQ(Pixel(img, Dx(-1), Dy(100)), kWhite);
    EXPECT_EQ(Pixel(img, Dx(W), Dy(100)), kWhite);
    const wxImage v = vertical.Draw();
    EXPECT_EQ(Pixel(v, Dx(200), Dy(H)), kCurve);
    EXPECT_EQ(Pixel(v, Dx(200), Dy(1)), kCurve);
    EXPECT_EQ(Pixel(v, Dx(200), Dy(H + 1)), kWhite);
    EXPECT_EQ(Pixel(v, Dx(200), Dy(0)), kGrid) << "the axis row is not part of the plot area";
    EXPECT_EQ(Pixel(v, Dx(200), Dy(-1)), kWhite);
    for (int y = 0; y < 260; ++y)
        if (y < Dy(H) || y > Dy(0)) {
            EXPECT_EQ(Pixel(v, Dx(200), y), kWhite) << "row " << y;
        }
}

TEST(GraphDraw, SegmentsToFarAwayPointsKeepTheirCourse) {
    Scene sc;
    sc.Add(100, 100);
    sc.Add(110, 100);
    sc.Add(120, 1e12);  // zoomed far in: this value lies a trillion pixels up
    sc.Add(130, 100);
    sc.Add(140, 100);
    const wxImage img = sc.Draw();
    EXPECT_EQ(Pixel(img, Dx(105), Dy(100)), kCurve);
    EXPECT_EQ(Pixel(img, Dx(135), Dy(100)), kCurve);
    // Up from (110, 100) and down to (130, 100): nearly vertical lines.
    EXPECT_TRUE(Near(img, Dx(110), Dy(180), kCurve, 1));
    EXPECT_TRUE(Near(img, Dx(130), Dy(180), kCurve, 1));
    int stray = 0;
    for (int y = 0; y < 260; ++y)
        for (int x = 0; x < 520; ++x)
            if (Pixel(img, x, y) == kCurve && (x < Dx(100) || x > Dx(140))) ++stray;
    EXPECT_EQ(stray, 0);
}

TEST(GraphDraw, PulledFirstPointKeepsTheSegmentsSlope) {
    Scene sc;
    sc.Add(-1000, 0);  // far left: pulled onto x = -25 along the segment
    sc.Add(100, 110);  // slope 0.1
    sc.Add(105, 110);
    const wxImage img = sc.Draw();
    // The segment is a break (the pulled point lies 125 px away).
    EXPECT_TRUE(Near(img, Dx(0), Dy(100), kBreak, 1));
    EXPECT_TRUE(Near(img, Dx(50), Dy(105), kBreak, 1));
    EXPECT_EQ(Pixel(img, Dx(-10), Dy(99)), kWhite) << "not drawn left of the plot";
}

TEST(GraphDraw, SelectionIsAndTintedOutlineAndInside) {
    Scene sc;
    for (int t = 0; t <= 400; t += 5) sc.Add(t, 100);
    sc.g.SetSelection(100, 150, 200, 50);
    const wxImage img = sc.Draw();
    // Rows 60..159 and columns 150..249 on the bitmap.
    EXPECT_EQ(Pixel(img, Dx(150), Dy(75)), wxColour(230, 230, 255)) << "white inside";
    EXPECT_EQ(Pixel(img, Dx(150), Dy(100)), wxColour(255 & 230, 40 & 230, 40 & 255))
        << "the curve ANDed: (230, 32, 40)";
    EXPECT_EQ(Pixel(img, Dx(100), Dy(75)), wxColour(200, 200, 255)) << "left outline";
    EXPECT_EQ(Pixel(img, Dx(199), Dy(75)), wxColour(200, 200, 255)) << "right outline";
    EXPECT_EQ(Pixel(img, Dx(150), Dy(150)), wxColour(200, 200, 255)) << "top outline";
    EXPECT_EQ(Pixel(img, Dx(150), Dy(51)), wxColour(200, 200, 255)) << "bottom outline";
    EXPECT_EQ(Pixel(img, Dx(150), Dy(50)), kWhite) << "extends downward from top by its height";
    EXPECT_EQ(Pixel(img, Dx(200), Dy(75)), kWhite);
    EXPECT_EQ(Pixel(img, Dx(99), Dy(75)), kWhite);
    EXPECT_EQ(Pixel(img, Dx(150), Dy(151)), kWhite);
    // And nothing without a selection.
    sc.g.ClearSelection();
    const wxImage none = sc.Draw();
    EXPECT_EQ(Pixel(none, Dx(150), Dy(75)), kWhite);
}

namespace {

// Pixels inside a box's frame that are not grey (white, black or the grey of
// smoothed text): whatever of the picture beneath shows through.
int ColouredInside(const wxImage& img, const wxRect& frame) {
    int n = 0;
    for (int y = frame.y + 1; y < frame.GetBottom(); ++y)
        for (int x = frame.x + 1; x < frame.GetRight(); ++x) {
            const wxColour c = Pixel(img, x, y);
            n += c.Red() != c.Green() || c.Green() != c.Blue();
        }
    return n;
}

int DarkInside(const wxImage& img, const wxRect& frame) {
    int n = 0;
    for (int y = frame.y + 1; y < frame.GetBottom(); ++y)
        for (int x = frame.x + 1; x < frame.GetRight(); ++x) n += IsDark(Pixel(img, x, y));
    return n;
}

kvrsgpHoverInfo HoverInfo(const kvrsgpGraph& g) {
    kvrsgpHoverInfo info;
    wxBitmap bmp(10, 10);
    wxMemoryDC dc(bmp);
    dc.SetFont(*wxNORMAL_FONT);
    kvrsgpDCTextMetrics m(dc);
    EXPECT_TRUE(g.ComputeHoverInfo(m, info));
    return info;
}

}  // namespace

// The box takes the place beside its sample that hides the least of the
// curve: here above to the right, where the curve falls away below.
TEST(GraphDraw, HoverBoxKeepsOffTheCurveNextToItsSample) {
    Scene sc;
    for (int t = 0; t <= 400; t += 5) sc.Add(t, 150 - t / 10);
    for (int t = 0; t < 400; t += 5) sc.Add(t, 100);  // a back step and a flat line below
    sc.g.SetMousePosition(wxPoint(L + 200, 0));
    const wxImage img = sc.Draw();
    const kvrsgpHoverInfo info = HoverInfo(sc.g);
    ASSERT_EQ(info.x, 200);
    ASSERT_EQ(info.y, 130);
    EXPECT_TRUE(Near(img, Dx(200), Dy(130) - 3, wxColour(0, 0, 0), 1)) << "marker circle";
    const std::vector<wxRect> places = sc.g.HoverBoxPlaces(info);
    ASSERT_EQ(places.size(), 4u);
    // Hanging below, the usual place, it would cover the flat line.
    EXPECT_LT(places[0].y, Dy(100));
    EXPECT_GT(places[0].GetBottom(), Dy(100));
    const wxRect frame = sc.g.m_hoverBox;
    EXPECT_EQ(frame, places[2]) << "above to the right";
    EXPECT_LT(frame.GetBottom(), Dy(130) - 3) << "clear of the marker";
    EXPECT_EQ(Pixel(img, frame.x, frame.y + frame.height / 2), kGrid) << "frame left edge";
    EXPECT_EQ(Pixel(img, frame.GetRight(), frame.y + frame.height / 2), kGrid) << "right edge";
    EXPECT_GT(DarkInside(img, frame), 40) << "black texts";
    EXPECT_EQ(Pixel(img, Dx(200) + 30, Dy(100)), kCurve) << "the flat line stays in sight";
    EXPECT_EQ(Pixel(img, Dx(200) + 30, Dy(127)), kCurve) << "and the falling one";
}

// Where every place hides some of the curve, nothing of it shows through
// the box: its texts stay readable over a curve or a statistics box.
TEST(GraphDraw, HoverBoxIsOpaqueWithBlackTexts) {
    Scene sc;
    for (int v = 10; v <= 190; v += 12)  // flat lines all over the plot, back steps between
        for (int t = 0; t <= 400; t += 5) sc.Add(t, v);
    sc.g.SetMousePosition(wxPoint(L + 200, 0));
    const wxImage img = sc.Draw();
    const wxRect frame = sc.g.m_hoverBox;
    ASSERT_FALSE(frame.IsEmpty());
    int under = 0;  // curve rows crossing the box, seen beside it
    for (int y = frame.y + 1; y < frame.GetBottom(); ++y)
        under +=
            Pixel(img, frame.GetRight() + 2, y) == kCurve || Pixel(img, frame.x - 2, y) == kCurve;
    ASSERT_GT(under, 0);
    EXPECT_EQ(ColouredInside(img, frame), 0);
    EXPECT_GT(DarkInside(img, frame), 40) << "black texts";
}

TEST(GraphDraw, DottedGridAndSolidZeroLine) {
    Scene sc;
    for (int t = 0; t <= 400; t += 5) sc.Add(t, -50);
    sc.g.SetData(&sc.s);
    SetView(sc.g, W, H, 0, W, -100, 100, L, T);
    sc.g.m_timeScale->m_step = 1209600;
    sc.g.m_timeScale->m_calendarStep = {kvrsgpTimeStep::DAYS, 14};
    sc.g.m_valueScale->m_step = 50;  // lines at -100, -50, 0, 50, 100
    sc.g.m_needsLayout = false;
    const wxImage img = DrawGraphPicture(sc.g, 520, 260, nullptr, false);
    int gridOn = 0, gridOff = 0;
    for (int x = Dx(10); x < Dx(150); ++x) {
        EXPECT_EQ(Pixel(img, x, Dy(100)), kGrid) << "zero line solid at " << x;
        (Pixel(img, x, Dy(150)) == kGrid ? gridOn : gridOff)++;
    }
    EXPECT_GT(gridOn, 50);
    EXPECT_GT(gridOff, 50) << "dotted";
}

TEST(GraphDraw, WatermarkTenPixelsInsideTheTopRightCornerNotMirrored) {
    const wxImage mark = GetGraphicsImage(kvrWatermarkResourceName);
    ASSERT_TRUE(mark.IsOk());
    ASSERT_EQ(mark.GetWidth(), 204);
    ASSERT_EQ(mark.GetHeight(), 55);
    Scene sc;
    sc.Add(0, 5);
    sc.Add(10, 5);
    const wxImage img = sc.Draw();
    const int x0 = Dx(W - 214), y0 = Dy(H - 10);
    ASSERT_EQ(x0, L + W - 214);
    ASSERT_EQ(y0, T + 10);
    int same = 0, mirrored = 0, total = 0;
    for (int y = 0; y < 55; ++y)
        for (int x = 0; x < 204; ++x) {
            const wxColour c = Pixel(img, x0 + x, y0 + y);
            same += c == Pixel(mark, x, y);
            mirrored += c == Pixel(mark, x, 54 - y);
            ++total;
        }
    EXPECT_EQ(same, total);
    EXPECT_LT(mirrored, total);
    EXPECT_EQ(Pixel(img, x0 - 1, y0 + 20), kWhite);
    EXPECT_EQ(Pixel(img, x0 + 20, y0 - 1), kWhite);
}

// Ink (non-white, non-grid pixels) in a rectangle.
wxRect InkBox(const wxImage& img, const wxRect& area, int* count = nullptr) {
    int x0 = INT32_MAX, y0 = INT32_MAX, x1 = -1, y1 = -1, n = 0;
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x) {
            const wxColour c = Pixel(img, x, y);
            if (c == kWhite || c == kGrid) continue;
            ++n;
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    if (count) *count = n;
    return n ? wxRect(wxPoint(x0, y0), wxPoint(x1, y1)) : wxRect();
}

TEST(GraphDraw, CaptionReadsDownwardInTheRightMargin) {
    Scene sc;
    sc.Add(0, 5);
    sc.Add(10, 5);
    sc.g.m_valueScale->m_caption = "WWWWW.........";
    const wxImage img = sc.Draw();
    wxSize e;
    {
        wxBitmap bmp(10, 10);
        wxMemoryDC dc(bmp);
        dc.SetFont(*wxNORMAL_FONT);
        e = dc.GetTextExtent("WWWWW.........");
    }
    const wxRect box = InkBox(img, wxRect(L + W + 1, 0, 520 - L - W - 1, 260));
    ASSERT_FALSE(box.IsEmpty());
    EXPECT_GE(box.x, L + W + 2);
    EXPECT_LE(box.GetRight(), L + W + 2 + e.y);
    EXPECT_GT(box.height, box.width * 3) << "standing upright";
    const int mid = T + H - (H / 2 + e.x / 2) + e.x / 2;  // the text's centre row
    EXPECT_NEAR(box.y + box.height / 2, mid, e.x / 4);
    // Reading downward: the heavy letters come first, at the top.
    int top = 0, bottom = 0;
    InkBox(img, wxRect(box.x, box.y, box.width, box.height / 2), &top);
    InkBox(img, wxRect(box.x, box.y + box.height / 2, box.width, box.height - box.height / 2),
           &bottom);
    EXPECT_GT(top, 2 * bottom);
}

TEST(GraphDraw, TimeLabelsBelowTheAxisDateOnlyWhereItChanges) {
    TzGuard tz("UTC0");
    const int64_t midnight = 1704153600;  // 2024-01-02 00:00 UTC
    Scene sc;
    sc.Add(midnight - 3 * 3600, 1);
    sc.Add(midnight + 5 * 3600, 2);
    sc.g.SetData(&sc.s);
    SetView(sc.g, W, H, midnight - 3 * 3600, midnight + 5 * 3600, 0, 10, L, T);
    sc.g.m_timeScale->m_step = 3600;  // labels at 22:00, 00:00, 02:00, 04:00
    sc.g.m_timeScale->m_calendarStep = {kvrsgpTimeStep::SECONDS, 3600};
    sc.g.m_valueScale->m_step = 1000;
    sc.g.m_needsLayout = false;
    const wxImage img = DrawGraphPicture(sc.g, 520, 260, nullptr, false);
    int th = 0;
    {
        wxBitmap bmp(10, 10);
        wxMemoryDC dc(bmp);
        dc.SetFont(*wxNORMAL_FONT);
        th = dc.GetTextExtent("00:00:00").y;
    }
    const auto lines = sc.g.ComputeTimeGrid();
    // Time labels: their tops at plot y = -1, i.e. one row below the axis.
    const wxRect timeInk = InkBox(img, wxRect(L - 30, Dy(0) + 1, W + 60, th));
    ASSERT_FALSE(timeInk.IsEmpty());
    EXPECT_GE(timeInk.y, Dy(0) + 1);
    EXPECT_EQ(InkBox(img, wxRect(L + 1, Dy(0) - 3, W - 1, 3)).IsEmpty(), true)
        << "nothing above the axis";
    // Date row: ink only under the labels whose date is shown (22:00 and 00:00).
    for (const kvrsgpTimeGridLine& l : lines) {
        if (!l.labelled) continue;
        int n = 0;
        InkBox(img, wxRect(Dx(l.x) - 10, Dy(0) + th + 1, 20, th), &n);
        EXPECT_EQ(n > 0, !l.dateText.empty()) << l.timeText;
    }
    EXPECT_EQ(lines[0].dateText, "2024-01-01");
    EXPECT_EQ(lines[2].dateText, "2024-01-02");
    // Local time: another zone changes the labels, and its round hours move
    // the grid lines (half an hour is 25 px here).
    TzGuard tz2("IST-5:30");
    const wxImage other = DrawGraphPicture(sc.g, 520, 260, nullptr, false);
    int diffLabels = 0;
    for (int y = Dy(0) + 1; y < 260; ++y)
        for (int x = 0; x < 520; ++x) diffLabels += Pixel(img, x, y) != Pixel(other, x, y);
    EXPECT_GT(diffLabels, 20);
    const auto shifted = sc.g.ComputeTimeGrid();
    ASSERT_FALSE(shifted.empty());
    EXPECT_EQ(std::abs(shifted[0].x - lines[0].x), 25);
}

TEST(GraphDraw, ReducedDenseWindowGivesTheSamePixels) {
    std::mt19937 rng(11);
    std::normal_distribution<double> noise(0, 15);
    Scene sc;
    int64_t t = -50000;
    for (int i = 0; i < 120000; ++i) {
        t += (i % 30011 == 0) ? 2000 : 4;
        if (i % 45007 == 0 && i > 0) t -= 9000;
        sc.s.Add(t, 100 + noise(rng) + 30 * std::sin(i / 4000.0));
    }
    sc.g.SetData(&sc.s);
    SetView(sc.g, W, H, 0, 400000, 0, 200, L, T);  // 1000 samples per column
    sc.g.m_timeScale->m_step = 86400;
    sc.g.m_timeScale->m_calendarStep = {kvrsgpTimeStep::DAYS, 1};
    sc.g.m_valueScale->m_step = 50;
    sc.g.m_needsLayout = false;
    sc.g.SetCurveReduction(false);
    const wxImage full = DrawGraphPicture(sc.g, 520, 260, nullptr, false);
    sc.g.SetCurveReduction(true);
    const wxImage reduced = DrawGraphPicture(sc.g, 520, 260, nullptr, false);
    int diff = 0, red = 0;
    for (int y = 0; y < 260; ++y)
        for (int x = 0; x < 520; ++x) {
            diff += Pixel(full, x, y) != Pixel(reduced, x, y);
            red += Pixel(full, x, y) == kCurve;
        }
    EXPECT_EQ(diff, 0);
    EXPECT_GT(red, 5000);
}

TEST(GraphDraw, CallersOriginFlipAndTextColourAreIgnoredAndRestored) {
    Scene sc;
    for (int t = 0; t <= 400; t += 7) sc.Add(t, 100 + (t % 3) * 20);
    const wxImage plain = sc.Draw();
    wxBitmap bmp(520, 260, 24);
    {
        wxMemoryDC dc(bmp);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetDeviceOrigin(L, T + H);
        dc.SetAxisOrientation(true, true);
        dc.SetTextForeground(*wxRED);  // as a message drawn before might leave it
        ASSERT_TRUE(sc.g.Draw(dc));
        EXPECT_EQ(dc.GetDeviceOrigin(), wxPoint(L, T + H));
        EXPECT_EQ(dc.GetTextForeground(), *wxRED);
        EXPECT_LT(dc.LogicalToDeviceY(1), dc.LogicalToDeviceY(0)) << "still flipped";
    }
    const wxImage img = bmp.ConvertToImage();
    int diff = 0;
    for (int y = 0; y < 260; ++y)
        for (int x = 0; x < 520; ++x) diff += Pixel(img, x, y) != Pixel(plain, x, y);
    EXPECT_EQ(diff, 0);
}

TEST(GraphDraw, LaidOutForTheWholeBitmapWithTheDcsFont) {
    kvrsgpSampleArray s;
    for (int i = 0; i <= 60; ++i) s.Add(1700000000 + 60 * i, 0.5 * (i % 7));
    for (bool showDate : {true, false}) {
        kvrsgpGraph g;
        g.m_showDate = showDate;
        g.SetData(&s);
        wxBitmap bmp(600, 300, 24);
        wxMemoryDC dc(bmp);
        dc.SetFont(*wxNORMAL_FONT);
        ASSERT_TRUE(g.Draw(dc));
        const int h = dc.GetCharHeight();
        // The labels drawn set the left margin; the right one holds only
        // the caption (none here).
        const kvrsgpValueRange& v = *g.m_valueScale->m_visibleRange;
        ASSERT_LT(v.min, 0.0);
        const kvrsgpDCTextMetrics metrics(dc);
        int w = 0, labels = 0;
        for (const kvrsgpValueGridLine& l : g.ComputeValueGrid(metrics))
            if (l.labelled) {
                w = std::max(w, dc.GetTextExtent(l.text).x);
                ++labels;
            }
        EXPECT_GE(labels, 3);
        EXPECT_EQ(g.m_leftMargin, w + 10);
        EXPECT_EQ(g.m_rightMargin, 4);
        EXPECT_EQ(g.m_plotWidth, 600 - (w + 10) - 4);
        EXPECT_EQ(g.m_plotHeight, showDate ? 300 - 16 - 2 * h : 300 - 13 - h);
        EXPECT_FALSE(g.m_needsLayout);
    }
}

TEST(GraphDraw, FailedLayoutDrawsNothing) {
    kvrsgpSampleArray s;
    s.Add(100, 0);
    s.Add(160, 5e-324);  // a value span no pixel scale can show
    kvrsgpGraph g;
    g.SetData(&s);
    bool ok = true;
    const wxImage img = DrawGraphPicture(g, 300, 200, &ok);
    EXPECT_FALSE(ok);
    int n = 0;
    InkBox(img, wxRect(0, 0, 300, 200), &n);
    EXPECT_EQ(n, 0);
}

}  // namespace
