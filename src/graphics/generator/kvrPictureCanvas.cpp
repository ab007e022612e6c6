/*
 * Rasterises shapes onto an ARGB32 cairo image surface. A Shape is a callable that draws coverage
 * into whatever cairo context it is given. Canvas::Fill runs it on a fresh A8 mask, then
 * composites a Paint (a solid or gradient pattern) through that mask. Paint and Canvas hold
 * reference-counted cairo objects: a copy adds a reference and shares the same pattern or pixels,
 * and the destructor drops one. The shape builders capture their geometry by value, and Union and
 * Minus combine them.
 */
#include "kvrPictureCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace kvrpic {

// Each byte is scaled to 0..1: 0xff8000 gives r 1, g 128/255 (about 0.502) and b 0.
Rgba Hex(unsigned rgb, double a) {
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, a};
}

// t is clamped first; black to white at t 0.25 gives 0.25 in every channel, alpha included.
Rgba Mix(const Rgba& x, const Rgba& y, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
            x.a + (y.a - x.a) * t};
}

// ---- paints -----------------------------------------------------------------

Paint::Paint(const Rgba& c) : pattern_(cairo_pattern_create_rgba(c.r, c.g, c.b, c.a)) {}

// Only y matters, with y0 and y1 in canvas pixels. The private constructor takes over the
// reference from the create call.
Paint Paint::VGradient(const Rgba& top, const Rgba& bottom, double y0, double y1) {
    // Beyond its ends the gradient keeps the end colours (cairo's default pad).
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    return Paint(p);
}

Paint::Paint(const Paint& other) : pattern_(cairo_pattern_reference(other.pattern_)) {}

Paint::~Paint() {
    cairo_pattern_destroy(pattern_);
}

// ---- canvas -----------------------------------------------------------------

Canvas::Canvas(int w, int h) : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)) {}

// A copy shares the surface, so drawing on either one changes both.
Canvas::Canvas(const Canvas& other) : surface_(cairo_surface_reference(other.surface_)) {}

Canvas::~Canvas() {
    cairo_surface_destroy(surface_);
}

int Canvas::Width() const {
    return cairo_image_surface_get_width(surface_);
}

int Canvas::Height() const {
    return cairo_image_surface_get_height(surface_);
}

// The mask matches the canvas and the source is opaque, so a covered pixel gets full mask alpha,
// and shapes that clear take coverage away. The paint then goes through the mask with cairo's
// default over operator.
void Canvas::Fill(const Shape& shape, const Paint& paint, bool antialias) {
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, Width(), Height());
    cairo_t* m = cairo_create(mask);
    cairo_set_antialias(m, antialias ? CAIRO_ANTIALIAS_BEST : CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgba(m, 0, 0, 0, 1);
    shape(m);
    cairo_destroy(m);

    cairo_t* cr = cairo_create(surface_);
    cairo_set_source(cr, paint.Pattern());
    cairo_mask_surface(cr, mask, 0, 0);
    cairo_destroy(cr);
    cairo_surface_destroy(mask);
}

Rgba Canvas::At(int x, int y) const {
    // Flushing puts pending drawing into the data. cairo keeps ARGB32 as native-endian words,
    // alpha in the top byte and premultiplied, so colours are divided by alpha: 0x80400000 gives a
    // ≈ 0.502 and r = (64/255) / 0.502 ≈ 0.5.
    cairo_surface_flush(surface_);
    const unsigned char* row =
        cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
    std::uint32_t px;
    std::copy_n(row + 4 * x, 4, reinterpret_cast<unsigned char*>(&px));
    const double a = (px >> 24) / 255.0;
    if (a <= 0) return {};
    return {((px >> 16) & 0xff) / 255.0 / a, ((px >> 8) & 0xff) / 255.0 / a,
            (px & 0xff) / 255.0 / a, a};
}

// ---- shapes -----------------------------------------------------------------

namespace {

// With no current point, cairo_line_to acts as a move, so the first point starts the path.
void Path(cairo_t* cr, const std::vector<Pt>& pts) {
    cairo_new_path(cr);
    for (const Pt& p : pts) cairo_line_to(cr, p.x, p.y);
}

void Stroke(cairo_t* cr, double width) {
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

constexpr double kDeg = M_PI / 180.0;

}  // namespace

// Even-odd filling leaves a self-overlapping region uncovered where it overlaps.
Shape Polygon(std::vector<Pt> pts) {
    return [pts = std::move(pts)](cairo_t* cr) {
        Path(cr, pts);
        cairo_close_path(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_fill(cr);
    };
}

Shape Line(Pt a, Pt b, double width) {
    return Polyline({a, b}, width);
}

Shape Outline(std::vector<Pt> pts, double width) {
    return [pts = std::move(pts), width](cairo_t* cr) {
        Path(cr, pts);
        cairo_close_path(cr);
        Stroke(cr, width);
    };
}

Shape Polyline(std::vector<Pt> pts, double width) {
    return [pts = std::move(pts), width](cairo_t* cr) {
        Path(cr, pts);
        Stroke(cr, width);
    };
}

Shape Circle(Pt c, double r) {
    return [=](cairo_t* cr) {
        cairo_new_path(cr);
        cairo_arc(cr, c.x, c.y, r, 0, 2 * M_PI);
        cairo_fill(cr);
    };
}

Shape Ring(Pt c, double rOuter, double rInner) {
    return Arc(c, rOuter, rInner, 0, 360);
}

// to moves past fromDeg by whole turns: 330 to 250 becomes 330 to 610, a 280° sweep. The outer arc
// runs forward and the inner one back, so the closed path encloses only the band.
Shape Arc(Pt c, double rOuter, double rInner, double fromDeg, double toDeg) {
    return [=](cairo_t* cr) {
        double to = toDeg;
        while (to <= fromDeg) to += 360;
        cairo_new_path(cr);
        cairo_arc(cr, c.x, c.y, rOuter, fromDeg * kDeg, to * kDeg);
        cairo_arc_negative(cr, c.x, c.y, rInner, to * kDeg, fromDeg * kDeg);
        cairo_close_path(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        cairo_fill(cr);
    };
}

Shape RoundRect(double x0, double y0, double x1, double y1, double r) {
    return [=](cairo_t* cr) {
        cairo_new_path(cr);
        if (r <= 0) {
            cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
        } else {
            // Corners run top-right, bottom-right, bottom-left, then top-left; cairo joins
            // consecutive arcs with straight edges.
            cairo_arc(cr, x1 - r, y0 + r, r, -M_PI / 2, 0);
            cairo_arc(cr, x1 - r, y1 - r, r, 0, M_PI / 2);
            cairo_arc(cr, x0 + r, y1 - r, r, M_PI / 2, M_PI);
            cairo_arc(cr, x0 + r, y0 + r, r, M_PI, 3 * M_PI / 2);
            cairo_close_path(cr);
        }
        cairo_fill(cr);
    };
}

Shape Rect(double x0, double y0, double x1, double y1) {
    return RoundRect(x0, y0, x1, y1, 0);
}

// Each part draws into the same mask in turn; with an opaque source, overlaps add no extra
// coverage.
Shape Union(std::vector<Shape> parts) {
    return [parts = std::move(parts)](cairo_t* cr) {
        for (const auto& p : parts) p(cr);
    };
}

// b clears only what is already on the mask, so order matters. Restoring the operator lets later
// drawing in the same Fill add coverage again.
Shape Minus(Shape a, Shape b) {
    return [=](cairo_t* cr) {
        a(cr);
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        b(cr);
        cairo_restore(cr);
    };
}

}  // namespace kvrpic
