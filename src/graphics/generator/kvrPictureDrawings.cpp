#include "kvrPictureDrawings.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

namespace kvrpic {

namespace {

// --- tool-button icons -----------------------------------------------------

const Rgba kOutline = Hex(0x1c3f6e);
const Rgba kBlueLight = Hex(0x7db6f0);
const Rgba kBlueDark = Hex(0x2363b8);

// A filled arrow pointing up inside a 16 x 16 box, then rotated as asked.
std::vector<Pt> ArrowUp() {
    return {{8, 1.5}, {14.5, 8}, {10.5, 8}, {10.5, 14.5}, {5.5, 14.5}, {5.5, 8}, {1.5, 8}};
}

std::vector<Pt> Rotate(const std::vector<Pt>& pts, int quarterTurns, double size) {
    std::vector<Pt> out;
    for (Pt p : pts) {
        for (int i = 0; i < quarterTurns; ++i) p = {size - p.y, p.x};  // clockwise
        out.push_back(p);
    }
    return out;
}

}  // namespace

Canvas DrawArrow(int quarterTurns) {
    Canvas c(16, 16);
    auto pts = Rotate(ArrowUp(), quarterTurns, 16);
    c.Fill(Polygon(pts), Paint::VGradient(kBlueLight, kBlueDark, 2, 14));
    c.Fill(Outline(pts, 1.0), kOutline);
    return c;
}

// Two bars with a double arrow between them: "fit the data into the view".
Canvas DrawFit(bool vertical) {
    Canvas c(16, 16);
    std::vector<Pt> dbl = {{8, 3.4},  {11.4, 6.4}, {9.1, 6.4}, {9.1, 9.6}, {11.4, 9.6},
                           {8, 12.6}, {4.6, 9.6},  {6.9, 9.6}, {6.9, 6.4}, {4.6, 6.4}};
    Shape bars = Union({Rect(1.5, 0.8, 14.5, 2.4), Rect(1.5, 13.6, 14.5, 15.2)});
    if (!vertical) {
        dbl = Rotate(dbl, 1, 16);
        bars = Union({Rect(0.8, 1.5, 2.4, 14.5), Rect(13.6, 1.5, 15.2, 14.5)});
    }
    c.Fill(bars, Hex(0x4a5560));
    c.Fill(Polygon(dbl), Paint::VGradient(kBlueLight, kBlueDark, 3, 13));
    c.Fill(Outline(dbl, 0.9), kOutline);
    return c;
}

Canvas DrawZoomOut() {
    Canvas c(16, 16);
    const Pt centre{6.5, 6.5};
    c.Fill(Line({10.2, 10.2}, {14.3, 14.3}, 3.2), Hex(0x5a3d1e));  // handle
    c.Fill(Line({10.2, 10.2}, {14.0, 14.0}, 1.6), Hex(0x9b6b3a));
    // An opaque glass: cairo covers the thin ring exactly by area, so the
    // glass is what keeps the icon solid against any toolbar colour.
    c.Fill(Circle(centre, 4.6), Hex(0xdff0ff));           // glass
    c.Fill(Circle({5.3, 5.2}, 1.6), Hex(0xffffff, 0.9));  // glint
    c.Fill(Ring(centre, 5.6, 4.4), Paint::VGradient(Hex(0x8a96a3), Hex(0x3b4550), 1, 12));
    c.Fill(Rect(4.0, 5.8, 9.0, 7.2), Hex(0xb01818));  // minus
    return c;
}

Canvas DrawSave() {
    Canvas c(16, 16);
    std::vector<Pt> body = {{1.5, 1.5}, {12.5, 1.5}, {14.5, 3.5}, {14.5, 14.5}, {1.5, 14.5}};
    c.Fill(Polygon(body), Paint::VGradient(Hex(0x5b8fd6), Hex(0x2a5597), 1, 15));
    c.Fill(Rect(4, 1.5, 12, 6.5), Hex(0xf4f4f4));  // label
    c.Fill(Rect(4, 3, 12, 3.6), Hex(0x9aa8b8));    // lines on the label
    c.Fill(Rect(4, 4.6, 10, 5.2), Hex(0x9aa8b8));
    c.Fill(Rect(4.5, 9.5, 11.5, 14.5), Hex(0xc9d2db));   // metal shutter
    c.Fill(Rect(8.7, 10.5, 10.3, 13.5), Hex(0x4a5560));  // shutter window
    c.Fill(Outline(body, 1.0), kOutline);
    return c;
}

Canvas DrawReload() {
    Canvas c(16, 16);
    const Pt centre{8, 8.5};
    const Rgba green = Hex(0x3f9a2e), dark = Hex(0x1f5a16);
    c.Fill(Arc(centre, 6.4, 3.6, 330, 250), dark);
    c.Fill(Arc(centre, 5.6, 4.4, 332, 248), green);
    // Arrow head at the upper end of the arc, pointing clockwise (to the right).
    std::vector<Pt> head = {{8.0, 0.2}, {12.6, 3.6}, {8.0, 7.0}};
    c.Fill(Polygon(head), green);
    c.Fill(Outline(head, 0.9), dark);
    return c;
}

Canvas DrawFullscreen() {
    Canvas c(16, 16);
    c.Fill(Rect(4.5, 4.5, 11.5, 11.5), Hex(0xd7e6f7));
    c.Fill(Outline({{4.5, 4.5}, {11.5, 4.5}, {11.5, 11.5}, {4.5, 11.5}}, 0.8), Hex(0x6d7f93));
    const Rgba ink = kBlueDark;
    // Four corner arrows pointing outwards.
    for (int q = 0; q < 4; ++q) {
        std::vector<Pt> tri = Rotate({{0.8, 0.8}, {6.3, 0.8}, {0.8, 6.3}}, q, 16);
        c.Fill(Polygon(tri), ink);
        auto stem = Rotate({{2.5, 2.5}, {6.2, 6.2}}, q, 16);
        c.Fill(Line(stem[0], stem[1], 1.8), ink);
    }
    return c;
}

Canvas DrawLock(bool locked) {
    Canvas c(16, 16);
    // Shackle: a U made of an upper half ring and two legs; opened, it is
    // lifted and its left leg is cut short.
    const double lift = locked ? 0.0 : 2.5;
    const Pt centre{8, 5.5 - lift};
    const Rgba steel = Hex(0x8d969f), steelDark = Hex(0x4b535b);
    Shape shackleOuter = Union({Arc(centre, 4.6, 2.2, 180, 360),
                                Rect(3.4, centre.y, 5.8, locked ? 8.0 : centre.y + 1.2),
                                Rect(10.2, centre.y, 12.6, 8.0)});
    Shape shackleInner = Union({Arc(centre, 3.9, 2.9, 182, 358),
                                Rect(4.1, centre.y, 5.1, locked ? 8.0 : centre.y + 0.7),
                                Rect(10.9, centre.y, 11.9, 8.0)});
    c.Fill(shackleOuter, steelDark);
    c.Fill(shackleInner, steel);
    std::vector<Pt> body = {{2.0, 7.5}, {14.0, 7.5}, {14.0, 15.0}, {2.0, 15.0}};
    c.Fill(RoundRect(2.0, 7.5, 14.0, 15.0, 1.2),
           Paint::VGradient(Hex(0xf7d774), Hex(0xc78e12), 7.5, 15));
    c.Fill(Minus(RoundRect(1.5, 7.0, 14.5, 15.5, 1.6), RoundRect(2.5, 8.0, 13.5, 14.5, 0.8)),
           Hex(0x7a5608));
    c.Fill(Circle({8, 10.6}, 1.3), Hex(0x3d2b05));  // keyhole
    c.Fill(Rect(7.4, 10.8, 8.6, 13.2), Hex(0x3d2b05));
    return c;
}

Canvas DrawOpen() {
    Canvas c(22, 22);
    const Rgba edge = Hex(0x8a5a00);
    // Back of the folder with its tab.
    std::vector<Pt> back = {{1.5, 4.5},  {8, 4.5},     {10, 6.5},
                            {19.5, 6.5}, {19.5, 18.5}, {1.5, 18.5}};
    c.Fill(Polygon(back), Paint::VGradient(Hex(0xe9b64a), Hex(0xc98a14), 4, 19));
    c.Fill(Outline(back, 1.0), edge);
    // A sheet of paper sticking out.
    c.Fill(Rect(4.5, 8.0, 17.0, 15.0), Hex(0xffffff));
    c.Fill(Outline({{4.5, 8.0}, {17.0, 8.0}, {17.0, 15.0}, {4.5, 15.0}}, 0.7), Hex(0xa0a0a0));
    // Front flap, opened towards the viewer.
    std::vector<Pt> front = {{4.0, 10.5}, {21.0, 10.5}, {18.5, 19.5}, {1.0, 19.5}};
    c.Fill(Polygon(front), Paint::VGradient(Hex(0xffe38a), Hex(0xf0b429), 10, 20));
    c.Fill(Outline(front, 1.0), edge);
    return c;
}

// --- window icon, about header, watermark ------------------------------------

// The window icon: three colours only (transparent, blue, white), so it is
// drawn without anti-aliasing: a blue disc with a white clock face sign and a
// white pulse line through it.
Canvas DrawWindowIcon() {
    Canvas c(32, 32);
    const Rgba blue = Hex(0x0000ff), white = Hex(0xffffff);
    c.Fill(Circle({16, 16}, 15.2), blue, false);
    c.Fill(Ring({16, 16}, 12.6, 10.6), white, false);
    c.Fill(Polyline({{5, 17}, {10, 17}, {12.5, 10}, {16, 23}, {19, 13}, {21, 17}, {27, 17}}, 2.0),
           white, false);
    return c;
}

// The desktop icon: the window icon's motif on a 32-unit grid, scaled to any
// size and anti-aliased, with a soft gradient on the disc. The same geometry
// is written as SVG for the scalable icon.
const Pt kPulse[] = {{5, 17}, {10, 17}, {12.5, 10}, {16, 23}, {19, 13}, {21, 17}, {27, 17}};

Canvas DrawAppIcon(int size) {
    Canvas c(size, size);
    const double k = size / 32.0;
    std::vector<Pt> pulse;
    for (const Pt& p : kPulse) pulse.push_back({p.x * k, p.y * k});
    const Rgba white = Hex(0xffffff);
    c.Fill(Circle({16 * k, 16 * k}, 15.2 * k),
           Paint::VGradient(Hex(0x3a6fe0), Hex(0x0b2a8f), 0, 32 * k));
    c.Fill(Ring({16 * k, 16 * k}, 12.6 * k, 10.6 * k), white);
    c.Fill(Polyline(pulse, 2.0 * k), white);
    return c;
}

std::string AppIconSvg() {
    std::ostringstream svg;
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" "
           "viewBox=\"0 0 32 32\">\n"
        << "  <defs><linearGradient id=\"disc\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">"
           "<stop offset=\"0\" stop-color=\"#3a6fe0\"/>"
           "<stop offset=\"1\" stop-color=\"#0b2a8f\"/></linearGradient></defs>\n"
        << "  <circle cx=\"16\" cy=\"16\" r=\"15.2\" fill=\"url(#disc)\"/>\n"
        << "  <circle cx=\"16\" cy=\"16\" r=\"11.6\" fill=\"none\" stroke=\"#ffffff\" "
           "stroke-width=\"2\"/>\n"
        << "  <polyline fill=\"none\" stroke=\"#ffffff\" stroke-width=\"2\" "
           "stroke-linecap=\"round\" stroke-linejoin=\"round\" points=\"";
    for (const Pt& p : kPulse) svg << p.x << "," << p.y << " ";
    svg << "\"/>\n</svg>\n";
    return svg.str();
}

// The about header: a horizontal gradient of 64 blue steps, with the icon's
// pulse motif and two graph-like curves in white, red and green (67 colours).
Canvas DrawHeader() {
    const int w = 400, h = 72;
    Canvas c(w, h);
    const Rgba left = Hex(0x0b2a66), right = Hex(0x6fa6e6);
    for (int x = 0; x < w; ++x) {
        const int step = std::min(63, static_cast<int>((x + 0.5) * 64 / w));
        c.Fill(Rect(x, 0, x + 1, h), Mix(left, right, step / 63.0), false);
    }
    // Logo: ring and pulse, as on the window icon but larger.
    const Rgba white = Hex(0xffffff);
    c.Fill(Ring({36, 36}, 26, 22), white, false);
    c.Fill(Polyline({{14, 38}, {24, 38}, {29, 22}, {36, 52}, {42, 28}, {46, 38}, {58, 38}}, 3.5),
           white, false);
    // Two curves over a faint base line, as the viewer shows them.
    std::vector<Pt> red, green;
    for (int x = 80; x <= 392; x += 2) {
        red.push_back({double(x), 24 + 9 * std::sin(x / 23.0) * std::exp(-(x - 80) / 260.0)});
        green.push_back({double(x), 52 + 7 * std::cos(x / 41.0 + 1.0)});
    }
    c.Fill(Rect(80, 36, 392, 37), white, false);
    c.Fill(Polyline(red, 2.0), Hex(0xff3030), false);
    c.Fill(Polyline(green, 2.0), Hex(0x30d030), false);
    return c;
}

// The graph watermark: opaque, white with faint blue-grey tints, so it stays
// behind the curves without competing with them.
Canvas DrawWatermark() {
    const int w = 204, h = 55;
    Canvas c(w, h);
    c.Fill(Rect(0, 0, w, h), Hex(0xffffff));
    const Rgba tint = Hex(0xd5dde8), tint2 = Hex(0xe6ebf2);
    c.Fill(Ring({27.5, 27.5}, 24, 19.5), tint);
    c.Fill(Polyline({{6, 29}, {15, 29}, {19.5, 14}, {27, 43}, {33, 18}, {37, 29}, {49, 29}}, 3.0),
           tint);
    std::vector<Pt> wave;
    for (int x = 62; x <= 198; ++x) {
        wave.push_back(
            {double(x), 28 + 12 * std::sin((x - 62) / 13.0) * std::exp(-(x - 62) / 90.0)});
    }
    c.Fill(Rect(62, 44, 198, 46), tint2);
    c.Fill(Rect(62, 10, 64, 46), tint2);
    c.Fill(Polyline(wave, 2.6), tint);
    return c;
}

}  // namespace kvrpic
