// Drawing for the build-time picture generator: an RGBA canvas on a cairo
// image surface, and shapes that are filled with a colour or a gradient.
// A shape only says which pixels it covers (drawn into a coverage mask);
// the paint is applied through that mask once, so overlapping parts of one
// shape never darken each other's edges.
#pragma once

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

namespace kvrpic {

struct Rgba {
    double r = 0, g = 0, b = 0, a = 0;  // 0..1, not premultiplied
};
Rgba Hex(unsigned rgb, double a = 1.0);
Rgba Mix(const Rgba& x, const Rgba& y, double t);

struct Pt {
    double x, y;
};

// Draws its coverage on a mask (an A8 surface) with the mask's current operator.
using Shape = std::function<void(cairo_t*)>;

// A source for cairo: a solid colour or a vertical gradient.
class Paint {
public:
    Paint(const Rgba& colour);  // NOLINT: a colour is a paint
    static Paint VGradient(const Rgba& top, const Rgba& bottom, double y0, double y1);
    Paint(const Paint& other);
    Paint& operator=(const Paint&) = delete;
    ~Paint();
    cairo_pattern_t* Pattern() const { return pattern_; }

private:
    explicit Paint(cairo_pattern_t* pattern) : pattern_(pattern) {}
    cairo_pattern_t* pattern_;
};

class Canvas {
public:
    Canvas(int w, int h);
    Canvas(const Canvas& other);
    Canvas& operator=(const Canvas&) = delete;
    ~Canvas();
    int Width() const;
    int Height() const;
    // Composites the paint "over" the pixels the shape covers; without
    // anti-aliasing a pixel is covered when its centre is.
    void Fill(const Shape& shape, const Paint& paint, bool antialias = true);
    // The pixel at (x, y), not premultiplied.
    Rgba At(int x, int y) const;
    cairo_surface_t* Surface() const { return surface_; }

private:
    cairo_surface_t* surface_;
};

Shape Polygon(std::vector<Pt> pts);
Shape Line(Pt a, Pt b, double width);  // round ends
// The outline of a closed polygon, or an open polyline, as a stroke of the
// given width with round joins and ends.
Shape Outline(std::vector<Pt> pts, double width);
Shape Polyline(std::vector<Pt> pts, double width);
Shape Circle(Pt c, double r);
Shape Ring(Pt c, double rOuter, double rInner);
// Part of a ring; angles in degrees, 0 = right, counting clockwise on the
// screen (y grows down), from fromDeg round to toDeg.
Shape Arc(Pt c, double rOuter, double rInner, double fromDeg, double toDeg);
Shape RoundRect(double x0, double y0, double x1, double y1, double r);
Shape Rect(double x0, double y0, double x1, double y1);
Shape Union(std::vector<Shape> parts);
Shape Minus(Shape a, Shape b);

}  // namespace kvrpic
