// Build-time picture generator. Draws every compiled-in picture of the program
// (window icon, about header, graph watermark, tool-button icons) into RGBA
// buffers and writes them as one C++ source: the icons as XPM text, the tool
// buttons as PNG files with alpha, so the program decodes them the same way it
// would decode any PNG. Nothing here depends on the toolkit or on artwork from
// elsewhere; the output is the same on every run.
//
// Usage: kvrPictureGenerator <output.cpp>
//        kvrPictureGenerator --icon SIZE <out.png>   (desktop icon)
//        kvrPictureGenerator --icon-svg <out.svg>   (scalable desktop icon)
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Rgba {
    double r = 0, g = 0, b = 0, a = 0;  // 0..1, not premultiplied
};

Rgba Hex(unsigned rgb, double a = 1.0) {
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, a};
}

Rgba Mix(const Rgba& x, const Rgba& y, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
            x.a + (y.a - x.a) * t};
}

using Shape = std::function<bool(double, double)>;
using Paint = std::function<Rgba(double, double)>;

struct Pt {
    double x, y;
};

// RGBA canvas; shapes are sampled 4 x 4 times per pixel and composited "over".
class Canvas {
public:
    Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h) {}
    int Width() const { return w_; }
    int Height() const { return h_; }
    Rgba& At(int x, int y) { return px_[static_cast<size_t>(y) * w_ + x]; }
    const Rgba& At(int x, int y) const { return px_[static_cast<size_t>(y) * w_ + x]; }

    void Fill(const Shape& inside, const Paint& paint, bool antialias = true) {
        const int n = antialias ? 4 : 1;
        for (int y = 0; y < h_; ++y) {
            for (int x = 0; x < w_; ++x) {
                int hits = 0;
                for (int sy = 0; sy < n; ++sy) {
                    for (int sx = 0; sx < n; ++sx) {
                        if (inside(x + (sx + 0.5) / n, y + (sy + 0.5) / n)) ++hits;
                    }
                }
                if (hits == 0) continue;
                Rgba src = paint(x + 0.5, y + 0.5);
                src.a *= static_cast<double>(hits) / (n * n);
                Over(At(x, y), src);
            }
        }
    }
    void Fill(const Shape& inside, const Rgba& colour, bool antialias = true) {
        Fill(
            inside, [colour](double, double) { return colour; }, antialias);
    }

private:
    static void Over(Rgba& dst, const Rgba& src) {
        const double a = src.a + dst.a * (1 - src.a);
        if (a <= 0) {
            dst = {};
            return;
        }
        dst.r = (src.r * src.a + dst.r * dst.a * (1 - src.a)) / a;
        dst.g = (src.g * src.a + dst.g * dst.a * (1 - src.a)) / a;
        dst.b = (src.b * src.a + dst.b * dst.a * (1 - src.a)) / a;
        dst.a = a;
    }
    int w_, h_;
    std::vector<Rgba> px_;
};

// --- shapes ----------------------------------------------------------------

Shape Polygon(std::vector<Pt> pts) {
    return [pts = std::move(pts)](double x, double y) {
        bool in = false;
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            if ((pts[i].y > y) != (pts[j].y > y) &&
                x < (pts[j].x - pts[i].x) * (y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x) {
                in = !in;
            }
        }
        return in;
    };
}

double SegDist(double x, double y, Pt a, Pt b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((x - a.x) * dx + (y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = a.x + t * dx - x, ey = a.y + t * dy - y;
    return std::sqrt(ex * ex + ey * ey);
}

Shape Line(Pt a, Pt b, double width) {
    return [=](double x, double y) { return SegDist(x, y, a, b) <= width / 2; };
}

// The outline of a closed polygon as a stroke of the given width.
Shape Outline(std::vector<Pt> pts, double width) {
    return [pts = std::move(pts), width](double x, double y) {
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            if (SegDist(x, y, pts[j], pts[i]) <= width / 2) return true;
        }
        return false;
    };
}

Shape Polyline(std::vector<Pt> pts, double width) {
    return [pts = std::move(pts), width](double x, double y) {
        for (size_t i = 1; i < pts.size(); ++i) {
            if (SegDist(x, y, pts[i - 1], pts[i]) <= width / 2) return true;
        }
        return false;
    };
}

Shape Circle(Pt c, double r) {
    return
        [=](double x, double y) { return (x - c.x) * (x - c.x) + (y - c.y) * (y - c.y) <= r * r; };
}

Shape Ring(Pt c, double rOuter, double rInner) {
    return [=](double x, double y) {
        const double d2 = (x - c.x) * (x - c.x) + (y - c.y) * (y - c.y);
        return d2 <= rOuter * rOuter && d2 >= rInner * rInner;
    };
}

// Angles in degrees, 0 = right, counting clockwise on screen (y grows down).
Shape Arc(Pt c, double rOuter, double rInner, double fromDeg, double toDeg) {
    return [=](double x, double y) {
        const double d2 = (x - c.x) * (x - c.x) + (y - c.y) * (y - c.y);
        if (d2 > rOuter * rOuter || d2 < rInner * rInner) return false;
        double a = std::atan2(y - c.y, x - c.x) * 180.0 / M_PI;
        if (a < 0) a += 360;
        double f = std::fmod(fromDeg + 360, 360), t = std::fmod(toDeg + 360, 360);
        return f <= t ? (a >= f && a <= t) : (a >= f || a <= t);
    };
}

Shape RoundRect(double x0, double y0, double x1, double y1, double r) {
    return [=](double x, double y) {
        if (x < x0 || x > x1 || y < y0 || y > y1) return false;
        const double cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
    };
}

Shape Rect(double x0, double y0, double x1, double y1) {
    return RoundRect(x0, y0, x1, y1, 0);
}

Shape Union(std::vector<Shape> parts) {
    return [parts = std::move(parts)](double x, double y) {
        for (const auto& p : parts) {
            if (p(x, y)) return true;
        }
        return false;
    };
}

Shape Minus(Shape a, Shape b) {
    return [=](double x, double y) { return a(x, y) && !b(x, y); };
}

Paint VGradient(Rgba top, Rgba bottom, double y0, double y1) {
    return [=](double, double y) { return Mix(top, bottom, (y - y0) / (y1 - y0)); };
}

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

Canvas DrawArrow(int quarterTurns) {
    Canvas c(16, 16);
    auto pts = Rotate(ArrowUp(), quarterTurns, 16);
    c.Fill(Polygon(pts), VGradient(kBlueLight, kBlueDark, 2, 14));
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
    c.Fill(Polygon(dbl), VGradient(kBlueLight, kBlueDark, 3, 13));
    c.Fill(Outline(dbl, 0.9), kOutline);
    return c;
}

Canvas DrawZoomOut() {
    Canvas c(16, 16);
    const Pt centre{6.5, 6.5};
    c.Fill(Line({10.2, 10.2}, {14.3, 14.3}, 3.2), Hex(0x5a3d1e));  // handle
    c.Fill(Line({10.2, 10.2}, {14.0, 14.0}, 1.6), Hex(0x9b6b3a));
    c.Fill(Circle(centre, 4.6), Hex(0xdff0ff, 0.85));     // glass
    c.Fill(Circle({5.3, 5.2}, 1.6), Hex(0xffffff, 0.9));  // glint
    c.Fill(Ring(centre, 5.6, 4.4), VGradient(Hex(0x8a96a3), Hex(0x3b4550), 1, 12));
    c.Fill(Rect(4.0, 5.8, 9.0, 7.2), Hex(0xb01818));  // minus
    return c;
}

Canvas DrawSave() {
    Canvas c(16, 16);
    std::vector<Pt> body = {{1.5, 1.5}, {12.5, 1.5}, {14.5, 3.5}, {14.5, 14.5}, {1.5, 14.5}};
    c.Fill(Polygon(body), VGradient(Hex(0x5b8fd6), Hex(0x2a5597), 1, 15));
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
    c.Fill(RoundRect(2.0, 7.5, 14.0, 15.0, 1.2), VGradient(Hex(0xf7d774), Hex(0xc78e12), 7.5, 15));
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
    c.Fill(Polygon(back), VGradient(Hex(0xe9b64a), Hex(0xc98a14), 4, 19));
    c.Fill(Outline(back, 1.0), edge);
    // A sheet of paper sticking out.
    c.Fill(Rect(4.5, 8.0, 17.0, 15.0), Hex(0xffffff));
    c.Fill(Outline({{4.5, 8.0}, {17.0, 8.0}, {17.0, 15.0}, {4.5, 15.0}}, 0.7), Hex(0xa0a0a0));
    // Front flap, opened towards the viewer.
    std::vector<Pt> front = {{4.0, 10.5}, {21.0, 10.5}, {18.5, 19.5}, {1.0, 19.5}};
    c.Fill(Polygon(front), VGradient(Hex(0xffe38a), Hex(0xf0b429), 10, 20));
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
    c.Fill(Circle({16 * k, 16 * k}, 15.2 * k), VGradient(Hex(0x3a6fe0), Hex(0x0b2a8f), 0, 32 * k));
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
    c.Fill(
        Rect(0, 0, w, h),
        [&](double x, double) {
            const int step = std::min(63, static_cast<int>(x * 64 / w));
            return Mix(left, right, step / 63.0);
        },
        false);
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

// --- encoders ----------------------------------------------------------------

std::uint8_t Byte(double v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

std::uint32_t Crc32(const std::uint8_t* p, size_t n, std::uint32_t crc = 0) {
    static std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) crc = table[(crc ^ p[i]) & 0xff] ^ (crc >> 8);
    return ~crc;
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

void Chunk(std::vector<std::uint8_t>& out, const char* type,
           const std::vector<std::uint8_t>& data) {
    Put32(out, static_cast<std::uint32_t>(data.size()));
    std::vector<std::uint8_t> td(type, type + 4);
    td.insert(td.end(), data.begin(), data.end());
    out.insert(out.end(), td.begin(), td.end());
    Put32(out, Crc32(td.data(), td.size()));
}

// An RGBA PNG whose zlib stream uses stored (uncompressed) blocks: the icons
// are tiny, and any PNG decoder reads it.
std::vector<std::uint8_t> EncodePng(const Canvas& c) {
    std::vector<std::uint8_t> raw;
    for (int y = 0; y < c.Height(); ++y) {
        raw.push_back(0);  // filter: none
        for (int x = 0; x < c.Width(); ++x) {
            const Rgba& p = c.At(x, y);
            raw.push_back(Byte(p.r));
            raw.push_back(Byte(p.g));
            raw.push_back(Byte(p.b));
            raw.push_back(Byte(p.a));
        }
    }
    std::vector<std::uint8_t> z = {0x78, 0x01};
    for (size_t pos = 0; pos < raw.size() || pos == 0;) {
        const size_t n = std::min<size_t>(65535, raw.size() - pos);
        const bool last = pos + n >= raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(n & 0xff);
        z.push_back(n >> 8);
        z.push_back(~n & 0xff);
        z.push_back((~n >> 8) & 0xff);
        z.insert(z.end(), raw.begin() + pos, raw.begin() + pos + n);
        pos += n;
        if (last) break;
    }
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    Put32(z, (b << 16) | a);

    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    std::vector<std::uint8_t> ihdr;
    Put32(ihdr, c.Width());
    Put32(ihdr, c.Height());
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8 bit, RGBA, deflate, no filter, no interlace
    Chunk(png, "IHDR", ihdr);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", {});
    return png;
}

// XPM lines (header, colours, pixels). Pixels with less than half coverage
// are transparent ("None"); the others are taken opaque.
std::vector<std::string> EncodeXpm(const Canvas& c) {
    std::map<std::uint32_t, int> index;  // 0xRRGGBB, or 0xff000000 for "None"
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < c.Height(); ++y) {
        for (int x = 0; x < c.Width(); ++x) {
            const Rgba& p = c.At(x, y);
            std::uint32_t key = p.a < 0.5 ? 0xff000000u
                                          : (std::uint32_t(Byte(p.r)) << 16) |
                                                (std::uint32_t(Byte(p.g)) << 8) | Byte(p.b);
            pixels.push_back(key);
            index.emplace(key, 0);
        }
    }
    std::string alphabet;
    for (char ch = '#'; ch <= '~'; ++ch) {
        if (ch != '\\') alphabet += ch;
    }
    const int cpp = index.size() <= alphabet.size() ? 1 : 2;
    std::vector<std::string> codes;
    int n = 0;
    for (auto& [key, i] : index) {
        i = n++;
        std::string code;
        if (cpp == 1) {
            code = alphabet[i];
        } else {
            code = {alphabet[i / alphabet.size()], alphabet[i % alphabet.size()]};
        }
        codes.push_back(code);
    }
    std::vector<std::string> lines;
    lines.push_back(std::to_string(c.Width()) + " " + std::to_string(c.Height()) + " " +
                    std::to_string(index.size()) + " " + std::to_string(cpp));
    for (auto& [key, i] : index) {
        char buf[32];
        if (key == 0xff000000u) {
            std::snprintf(buf, sizeof buf, "c None");
        } else {
            std::snprintf(buf, sizeof buf, "c #%06X", key);
        }
        lines.push_back(codes[i] + " " + buf);
    }
    for (int y = 0; y < c.Height(); ++y) {
        std::string row;
        for (int x = 0; x < c.Width(); ++x) row += codes[index[pixels[size_t(y) * c.Width() + x]]];
        lines.push_back(row);
    }
    return lines;
}

struct Picture {
    std::vector<std::string> names;  // every resource name it is looked up by
    Canvas canvas;
    bool png;
};

}  // namespace

bool WriteFile(const char* path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary);
    file << bytes;
    file.close();
    if (!file) std::fprintf(stderr, "cannot write %s\n", path);
    return static_cast<bool>(file);
}

// The installed desktop icons: "--icon SIZE out.png" or "--icon-svg out.svg".
int WriteAppIcon(int argc, char** argv) {
    const std::string mode = argv[1];
    if (mode == "--icon-svg" && argc == 3) return WriteFile(argv[2], AppIconSvg()) ? 0 : 1;
    if (mode == "--icon" && argc == 4) {
        const int size = std::atoi(argv[2]);
        if (size < 8 || size > 1024) {
            std::fprintf(stderr, "icon size out of range: %s\n", argv[2]);
            return 2;
        }
        const auto png = EncodePng(DrawAppIcon(size));
        return WriteFile(argv[3], std::string(png.begin(), png.end())) ? 0 : 1;
    }
    std::fprintf(stderr, "usage: %s --icon SIZE <out.png> | --icon-svg <out.svg>\n", argv[0]);
    return 2;
}

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]).rfind("--icon", 0) == 0) return WriteAppIcon(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.cpp>\n", argv[0]);
        return 2;
    }
    const std::string d16 = "../../kvrlib/graphics/16/";
    std::vector<Picture> pictures = {
        {{"../../kvrlib/graphics/kelvaro_icon.xpm", "../graphics/kelvaro_icon.xpm",
          "../../graphics/kelvaro_icon.xpm"},
         DrawWindowIcon(),
         false},
        {{"../graphics/kelvaro_header.xpm"}, DrawHeader(), false},
        {{"../../kvrlib/graphics/kelvaro_watermark.xpm"}, DrawWatermark(), false},
        {{"../../kvrlib/graphics/22/open.png"}, DrawOpen(), true},
        {{d16 + "up.png"}, DrawArrow(0), true},
        {{d16 + "rightarrow.png"}, DrawArrow(1), true},
        {{d16 + "down.png"}, DrawArrow(2), true},
        {{d16 + "leftarrow.png"}, DrawArrow(3), true},
        {{d16 + "fit-vertical.png"}, DrawFit(true), true},
        {{d16 + "fit-horizontal.png"}, DrawFit(false), true},
        {{d16 + "zoom_out.png"}, DrawZoomOut(), true},
        {{d16 + "save.png"}, DrawSave(), true},
        {{d16 + "restore.png"}, DrawReload(), true},
        {{d16 + "fullscreen.png"}, DrawFullscreen(), true},
        {{d16 + "lock.png"}, DrawLock(true), true},
        {{d16 + "unlock.png"}, DrawLock(false), true},
    };

    std::ostringstream out;
    out << "// Generated by kvrPictureGenerator during the build. Do not edit.\n"
        << "#include \"graphics/kvrGraphicsData.h\"\n\nnamespace {\n";
    for (size_t i = 0; i < pictures.size(); ++i) {
        const Picture& p = pictures[i];
        if (p.png) {
            const auto bytes = EncodePng(p.canvas);
            out << "const unsigned char picture" << i << "[] = {";
            for (size_t k = 0; k < bytes.size(); ++k) {
                out << (k % 20 == 0 ? "\n    " : " ") << int(bytes[k]) << ",";
            }
            out << "\n};\n";
        } else {
            out << "const char* const picture" << i << "[] = {\n";
            for (const auto& line : EncodeXpm(p.canvas)) out << "    \"" << line << "\",\n";
            out << "};\n";
        }
    }
    out << "}  // namespace\n\nconst kvrPictureResource kvrPictureResources[] = {\n";
    size_t count = 0;
    for (size_t i = 0; i < pictures.size(); ++i) {
        const Picture& p = pictures[i];
        for (const auto& name : p.names) {
            out << "    {\"" << name << "\", " << p.canvas.Width() << ", " << p.canvas.Height()
                << ", ";
            if (p.png) {
                out << "nullptr, picture" << i << ", sizeof picture" << i << "},\n";
            } else {
                out << "picture" << i << ", nullptr, 0},\n";
            }
            ++count;
        }
    }
    out << "};\nconst unsigned kvrPictureResourceCount = " << count << ";\n";

    std::ofstream file(argv[1], std::ios::binary);
    file << out.str();
    file.close();
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
