// Drawing of a graph through a wx device context.
//
// Plot coordinates are mapped to device pixels here (PlotToWindow), on a DC
// that is neither flipped nor offset for the duration of Draw: the cairo back
// end places text, rotated text, bitmaps and clip rectangles wrongly on a
// flipped DC. The AND tint of the selection is done on the pixels of the
// memory DC's image surface, because the back end draws nothing for wxAND.
#include <cairo.h>
#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include "graph/kvrsgpColumnRaster.h"
#include "graph/kvrsgpCurvePlanner.h"
#include "graph/kvrsgpGraph.h"
#include "graph/kvrsgpOutliers.h"
#include "graph/kvrsgpSeriesLook.h"
#include "graphics/kvrGraphics.h"

namespace {

// Coordinates handed to the toolkit stay within this distance of the plot:
// cairo keeps coordinates in 24.8 fixed point and garbles lines beyond that.
constexpr double kSafe = 1 << 21;

const wxFont& FontOr(const wxFont& f) {
    return f.IsOk() ? f : *wxNORMAL_FONT;
}

void NoAntialias(wxDC& dc) {
    if (wxGraphicsContext* gc = dc.GetGraphicsContext()) gc->SetAntialiasMode(wxANTIALIAS_NONE);
}

// Resets origin, scale and orientation so that logical = device pixels, and
// restores them at the end of the scope.
class PlainMapping {
public:
    explicit PlainMapping(wxDC& dc) : m_dc(dc) {
        m_deviceOrigin = dc.GetDeviceOrigin();
        m_logicalOrigin = dc.GetLogicalOrigin();
        dc.GetUserScale(&m_scaleX, &m_scaleY);
        const wxCoord x0 = dc.LogicalToDeviceX(0), x1 = dc.LogicalToDeviceX(1);
        const wxCoord y0 = dc.LogicalToDeviceY(0), y1 = dc.LogicalToDeviceY(1);
        m_xLeftRight = !(x1 < x0);
        m_yBottomUp = (y1 < y0);
        m_bgMode = dc.GetBackgroundMode();
        m_textColour = dc.GetTextForeground();
        if (wxGraphicsContext* gc = dc.GetGraphicsContext()) m_aa = gc->GetAntialiasMode();
        dc.SetAxisOrientation(true, false);
        dc.SetUserScale(1.0, 1.0);
        dc.SetLogicalOrigin(0, 0);
        dc.SetDeviceOrigin(0, 0);
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        // Labels and hover texts are black whatever a message drawn between
        // two graphs left behind.
        dc.SetTextForeground(*wxBLACK);
        NoAntialias(dc);
    }
    ~PlainMapping() {
        m_dc.SetLogicalFunction(wxCOPY);
        m_dc.SetBackgroundMode(m_bgMode);
        m_dc.SetTextForeground(m_textColour);
        m_dc.SetAxisOrientation(m_xLeftRight, m_yBottomUp);
        m_dc.SetUserScale(m_scaleX, m_scaleY);
        m_dc.SetLogicalOrigin(m_logicalOrigin.x, m_logicalOrigin.y);
        m_dc.SetDeviceOrigin(m_deviceOrigin.x, m_deviceOrigin.y);
        if (wxGraphicsContext* gc = m_dc.GetGraphicsContext()) gc->SetAntialiasMode(m_aa);
    }

private:
    wxDC& m_dc;
    wxPoint m_deviceOrigin, m_logicalOrigin;
    double m_scaleX = 1, m_scaleY = 1;
    bool m_xLeftRight = true, m_yBottomUp = false;
    int m_bgMode = wxBRUSHSTYLE_TRANSPARENT;
    wxColour m_textColour;
    wxAntialiasMode m_aa = wxANTIALIAS_DEFAULT;
};

// The DC's cairo context, or none.
cairo_t* CairoOf(wxDC& dc) {
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    return gc ? static_cast<cairo_t*>(gc->GetNativeContext()) : nullptr;
}

// The context's target when its pixels can be written directly: a 32-bit
// image surface without a device offset (a memory DC's bitmap); none for a
// window DC.
cairo_surface_t* PixelSurfaceOf(cairo_t* cr) {
    cairo_surface_t* s = cairo_get_target(cr);
    double dx = 0, dy = 0;
    cairo_surface_get_device_offset(s, &dx, &dy);
    if (cairo_surface_get_type(s) != CAIRO_SURFACE_TYPE_IMAGE || dx != 0 || dy != 0) return nullptr;
    const cairo_format_t f = cairo_image_surface_get_format(s);
    return f == CAIRO_FORMAT_RGB24 || f == CAIRO_FORMAT_ARGB32 ? s : nullptr;
}

// Bitwise AND (isAnd) or OR of colour into the device rectangle r, on the
// pixels of the DC's cairo image surface. Other surfaces (a window DC) get
// cairo's MULTIPLY or LIGHTEN, which agree with AND/OR on white and black.
void BitwiseRect(wxDC& dc, wxRect r, const wxColour& c, bool isAnd) {
    if (r.width <= 0 || r.height <= 0) return;
    cairo_t* cr = CairoOf(dc);
    if (!cr) return;
    if (cairo_surface_t* s = PixelSurfaceOf(cr)) {
        cairo_surface_flush(s);
        unsigned char* data = cairo_image_surface_get_data(s);
        const int stride = cairo_image_surface_get_stride(s);
        r.Intersect(
            wxRect(0, 0, cairo_image_surface_get_width(s), cairo_image_surface_get_height(s)));
        if (!data || r.width <= 0 || r.height <= 0) return;
        uint32_t m = (uint32_t(c.Red()) << 16) | (uint32_t(c.Green()) << 8) | c.Blue();
        if (isAnd) m |= 0xff000000u;
        for (int y = r.y; y < r.y + r.height; ++y) {
            uint32_t* row = reinterpret_cast<uint32_t*>(data + size_t(y) * stride);
            for (int x = r.x; x < r.x + r.width; ++x) row[x] = isAnd ? (row[x] & m) : (row[x] | m);
        }
        cairo_surface_mark_dirty_rectangle(s, r.x, r.y, r.width, r.height);
        return;
    }
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_reset_clip(cr);
    cairo_set_operator(cr, isAnd ? CAIRO_OPERATOR_MULTIPLY : CAIRO_OPERATOR_LIGHTEN);
    cairo_set_source_rgb(cr, c.Red() / 255.0, c.Green() / 255.0, c.Blue() / 255.0);
    cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Clips segment a-b to the safe box around the plot; false when nothing of it
// is inside.
bool ClipToSafe(double& ax, double& ay, double& bx, double& by, double w, double h) {
    return kvrsgpClipSegment(ax, ay, bx, by, -kSafe, w + kSafe, -kSafe, h + kSafe);
}

bool InSafe(const kvrsgpPlotPoint& p, int w, int h) {
    return p.x >= -kSafe && p.x <= w + kSafe && p.y >= -kSafe && p.y <= h + kSafe;
}

// The pixels of a memory DC's image surface, for plans too large to hand to
// the toolkit step by step (a file whose times keep going back gives a line,
// a pen change and a marker per sample). Lines are clipped to `clip` first
// and then set pixel by pixel, so a drawing costs what its pixels cost.
class PixelCanvas {
public:
    PixelCanvas(wxDC& dc, const wxRect& clip) : m_clip(clip) {
        cairo_t* cr = CairoOf(dc);
        cairo_surface_t* s = cr ? PixelSurfaceOf(cr) : nullptr;
        if (!s) return;
        cairo_surface_flush(s);
        m_data = cairo_image_surface_get_data(s);
        m_stride = cairo_image_surface_get_stride(s);
        m_clip.Intersect(
            wxRect(0, 0, cairo_image_surface_get_width(s), cairo_image_surface_get_height(s)));
        m_surface = s;
    }
    ~PixelCanvas() {
        if (m_surface) cairo_surface_mark_dirty(m_surface);
    }
    bool IsOk() const { return m_data != nullptr && !m_clip.IsEmpty(); }
    static uint32_t Pixel(const wxColour& c) {
        return 0xff000000u | (uint32_t(c.Red()) << 16) | (uint32_t(c.Green()) << 8) | c.Blue();
    }
    void Set(int x, int y, uint32_t c) {
        if (x >= m_clip.x && y >= m_clip.y && x < m_clip.x + m_clip.width &&
            y < m_clip.y + m_clip.height)
            reinterpret_cast<uint32_t*>(m_data + size_t(y) * m_stride)[x] = c;
    }
    // The clip rectangle as a box for column runs.
    kvrsgpPixelBox Box() const {
        return {m_clip.x, m_clip.y, m_clip.GetRight(), m_clip.GetBottom()};
    }
    // Rows yLow..yHigh of column x, already inside the clip.
    void Run(int x, int yLow, int yHigh, uint32_t c) {
        unsigned char* p = m_data + size_t(yLow) * m_stride + size_t(x) * 4;
        for (int y = yLow; y <= yHigh; ++y, p += m_stride) *reinterpret_cast<uint32_t*>(p) = c;
    }
    // Window coordinates in doubles: far points are clipped before rounding.
    void Line(double ax, double ay, double bx, double by, uint32_t c) {
        kvrsgpLineColumns(ax, ay, bx, by, Box(), [&](int x, int lo, int hi) { Run(x, lo, hi, c); });
    }

private:
    wxRect m_clip;
    unsigned char* m_data = nullptr;
    int m_stride = 0;
    cairo_surface_t* m_surface = nullptr;
};

// The pixels one marker sets, relative to its top-left corner, as the
// toolkit draws it.
struct MarkerPixel {
    int dx, dy;
    uint32_t colour;
};
std::vector<MarkerPixel> MarkerPattern(const wxPen& pen, const wxBrush& brush) {
    std::vector<MarkerPixel> pattern;
    wxBitmap scratch(8, 8, 24);
    wxMemoryDC dc(scratch);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    NoAntialias(dc);
    dc.SetPen(pen);
    dc.SetBrush(brush);
    dc.DrawEllipse(2, 2, 2, 2);
    dc.SelectObject(wxNullBitmap);
    const wxImage img = scratch.ConvertToImage();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (img.GetRed(x, y) != 255 || img.GetGreen(x, y) != 255 || img.GetBlue(x, y) != 255)
                pattern.push_back({x - 2, y - 2,
                                   PixelCanvas::Pixel(wxColour(img.GetRed(x, y), img.GetGreen(x, y),
                                                               img.GetBlue(x, y)))});
    return pattern;
}

}  // namespace

bool kvrsgpGraph::Draw(wxDC& dc) {
    if (!DrawBase(dc)) return false;
    DrawOverlay(dc);
    return true;
}

bool kvrsgpGraph::DrawBase(wxDC& dc) {
    if (m_needsLayout && Layout(dc, -1, -1) != LAYOUT_OK) return false;
    PlainMapping plain(dc);
    DrawWatermark(dc);
    DrawGridAndLabels(dc);
    DrawCurve(dc);
    for (auto& g : m_series) {
        SyncSeriesLayout(*g);
        g->DrawCurve(dc);
    }
    DrawLegend(dc);
    return true;
}

void kvrsgpGraph::DrawOverlay(wxDC& dc) {
    if (m_needsLayout) return;
    PlainMapping plain(dc);
    DrawSelection(dc);
    DrawHoverInfo(dc);
}

int kvrsgpGraph::Layout(wxDC& dc, int width, int height) {
    kvrsgpDCTextMetrics metrics(dc);
    return Layout(metrics, width, height);
}

void kvrsgpGraph::DrawWatermark(wxDC& dc) {
    // Made into a bitmap once per graph (not a static: a toolkit object must
    // not outlive the toolkit). A missing picture is simply left out.
    if (!m_watermark.IsOk()) m_watermark = GetGraphicsBitmap(kvrWatermarkResourceName);
    if (!m_watermark.IsOk()) return;
    const wxPoint p = PlotToWindow(m_plotWidth - 204 - 10, m_plotHeight - 10);
    dc.DrawBitmap(m_watermark, p.x, p.y, false);
}

void kvrsgpGraph::DrawGridAndLabels(wxDC& dc) {
    NoAntialias(dc);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    auto line = [&](int x0, int y0, int x1, int y1) {
        const wxPoint a = PlotToWindow(x0, y0), b = PlotToWindow(x1, y1);
        dc.DrawLine(a, b);
    };
    dc.SetPen(m_axisPen);
    line(0, 0, m_plotWidth, 0);
    line(0, 0, 0, m_plotHeight);

    // Time grid and labels.
    dc.SetPen(m_gridPen);
    dc.SetFont(FontOr(m_labelFont));
    const kvrsgpDCTextMetrics labelMetrics(dc);
    const kvrsgpZoneLabel zone = ComputeZoneLabel(labelMetrics);
    if (!zone.text.empty()) dc.DrawText(zone.text, PlotToWindow(zone.left, -1));
    for (const kvrsgpTimeGridLine& g : ComputeTimeGrid(&labelMetrics)) {
        line(g.x, 0, g.x, m_plotHeight);
        if (!g.labelled) continue;
        const wxSize te = dc.GetTextExtent(g.timeText);
        const wxPoint tp = PlotToWindow(g.x - te.x / 2, -1);
        dc.DrawText(g.timeText, tp);
        if (!g.dateText.empty()) {
            const wxSize de = dc.GetTextExtent(g.dateText);
            dc.DrawText(g.dateText, PlotToWindow(g.x - de.x / 2, -te.y));
        }
    }

    // Value grid and labels.
    dc.SetFont(FontOr(m_valueScale->m_font));
    kvrsgpDCTextMetrics metrics(dc);
    for (const kvrsgpValueGridLine& g : ComputeValueGrid(metrics)) {
        dc.SetPen(g.zero ? m_zeroLinePen : m_gridPen);
        line(0, g.y, m_plotWidth, g.y);
        if (!g.labelled) continue;
        const wxSize e = dc.GetTextExtent(g.text);
        dc.DrawText(g.text, PlotToWindow(-e.x - 2, g.y + e.y / 2));
    }

    // Caption, reading downward in the right margin.
    const wxString caption = GetCaptionText();
    if (!caption.empty()) {
        const wxSize e = dc.GetTextExtent(caption);
        dc.DrawRotatedText(caption, PlotToWindow(m_plotWidth + e.y + 2, m_plotHeight / 2 + e.x / 2),
                           270);
    }
}

void kvrsgpGraph::DrawCurve(wxDC& dc) {
    NoAntialias(dc);
    // Exactly the plot area: from plot point (0, m_plotHeight) m_plotWidth
    // wide and m_plotHeight high, which leaves out the axis row (plot y 0)
    // and the column at plot x m_plotWidth.
    dc.SetClippingRegion(wxRect(PlotToWindow(0, m_plotHeight), wxSize(m_plotWidth, m_plotHeight)));
    const wxPen markerPen(wxColour(100, 100, 100), 1, wxPENSTYLE_SOLID);
    const int w = m_plotWidth, h = m_plotHeight;
    // A window full of back steps is planned straight into the pixels; any
    // other plan that turns out that large is drawn there too.
    if (m_backSteps.size() > m_directDrawSteps / 4 && DrawCurveDirect(dc, nullptr, markerPen)) {
        DrawEdgeMarks(dc);
        dc.DestroyClippingRegion();
        return;
    }
    const kvrsgpCurvePlan plan = PlanCurve(m_reduceCurve);
    if (plan.steps.size() > m_directDrawSteps && DrawCurveDirect(dc, &plan, markerPen)) {
        DrawEdgeMarks(dc);
        dc.DestroyClippingRegion();
        return;
    }

    auto segment = [&](kvrsgpPlotPoint a, kvrsgpPlotPoint b) {
        double ax = a.x, ay = a.y, bx = b.x, by = b.y;
        if (!ClipToSafe(ax, ay, bx, by, w, h)) return;
        const wxPoint pa = PlotToWindow(int(std::trunc(ax)), int(std::trunc(ay)));
        const wxPoint pb = PlotToWindow(int(std::trunc(bx)), int(std::trunc(by)));
        dc.DrawLine(pa, pb);
    };
    std::vector<wxPoint> buffer;
    auto flush = [&]() {
        if (buffer.size() >= 2) dc.DrawLines(static_cast<int>(buffer.size()), buffer.data());
        buffer.clear();
    };

    for (const kvrsgpCurveStep& st : plan.steps) {
        switch (st.kind) {
            case kvrsgpCurveStep::POLYLINE: {
                dc.SetPen(m_curvePen);
                const kvrsgpPlotPoint* pts = plan.points.data() + st.first;
                buffer.reserve(st.count);
                // Points far outside are cut out of the polyline; the
                // segments reaching them are drawn clipped, one by one.
                bool prevSafe = false;
                for (size_t k = 0; k < st.count; ++k) {
                    const bool safe = InSafe(pts[k], w, h);
                    if (k > 0 && !(safe && prevSafe)) {
                        flush();
                        segment(pts[k - 1], pts[k]);
                    }
                    if (safe) buffer.push_back(PlotToWindow(int(pts[k].x), int(pts[k].y)));
                    prevSafe = safe;
                }
                flush();
                break;
            }
            case kvrsgpCurveStep::BREAK_LINE:
            case kvrsgpCurveStep::BACK_STEP_LINE:
                dc.SetPen(st.kind == kvrsgpCurveStep::BREAK_LINE ? m_breakPen : m_backStepPen);
                segment(st.p, st.q);
                break;
            case kvrsgpCurveStep::MARKER:
                if (InSafe(st.p, w, h)) {
                    dc.SetPen(markerPen);
                    dc.SetBrush(*wxLIGHT_GREY_BRUSH);
                    const wxPoint tl = PlotToWindow(int(st.p.x) - 1, int(st.p.y) + 1);
                    dc.DrawEllipse(tl.x, tl.y, 2, 2);
                }
                break;
        }
    }
    DrawEdgeMarks(dc);
    dc.DestroyClippingRegion();
}

void kvrsgpGraph::DrawEdgeMarks(wxDC& dc) {
    if (!ClipsOutliers()) return;
    const kvrsgpEdgeMarks marks = PlanEdgeMarks();
    if (marks.top.empty() && marks.bottom.empty()) return;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(m_curvePen.GetColour(), wxBRUSHSTYLE_SOLID));
    // Rows counted from the border inward: the top border's row is plot y
    // m_plotHeight, the bottom one's plot y 1 (the axis row is no plot row).
    for (const kvrsgpEdgeMarkSpan& s : kvrsgpEdgeMarkSpans(marks.top, m_plotWidth)) {
        const wxPoint p = PlotToWindow(s.left, m_plotHeight - s.row);
        dc.DrawRectangle(p.x, p.y, s.right - s.left + 1, 1);
    }
    for (const kvrsgpEdgeMarkSpan& s : kvrsgpEdgeMarkSpans(marks.bottom, m_plotWidth)) {
        const wxPoint p = PlotToWindow(s.left, 1 + s.row);
        dc.DrawRectangle(p.x, p.y, s.right - s.left + 1, 1);
    }
}

bool kvrsgpGraph::DrawCurveDirect(wxDC& dc, const kvrsgpCurvePlan* plan, const wxPen& markerPen) {
    m_curveSamplesPassedOver = 0;
    PixelCanvas canvas(dc,
                       wxRect(PlotToWindow(0, m_plotHeight), wxSize(m_plotWidth, m_plotHeight)));
    if (!canvas.IsOk()) return false;
    const std::vector<MarkerPixel> marker = MarkerPattern(markerPen, *wxLIGHT_GREY_BRUSH);
    // In the layers' order: a later layer shows over an earlier one.
    const std::vector<uint32_t> colours = {PixelCanvas::Pixel(m_breakPen.GetColour()),
                                           PixelCanvas::Pixel(m_backStepPen.GetColour()),
                                           PixelCanvas::Pixel(m_curvePen.GetColour())};
    enum { BREAK, BACK_STEP, CURVE };
    const double left = m_leftMargin, base = m_topMargin + m_plotHeight;
    const kvrsgpPixelBox box = canvas.Box();
    // Plot points whose pixels lie inside the box (which leaves out the
    // axis row at plot y 0 and is the plot unless the picture is smaller).
    const bool boxIsPlot = box.left == m_leftMargin && box.top == m_topMargin &&
                           box.right == m_leftMargin + m_plotWidth - 1 &&
                           box.bottom == m_topMargin + m_plotHeight - 1;
    const int64_t w = m_plotWidth, h = m_plotHeight;
    auto inPlot = [&](const kvrsgpPlotPoint& p) {
        return boxIsPlot && p.x >= 0 && p.x < w && p.y >= 1 && p.y <= h;
    };
    // Reduced, the lines only mark per column which pixels they cover, and
    // every covered pixel is set once at the end: millions of steep lines
    // through a few hundred columns cost what the columns cost. Where lines
    // of different pens meet, a fixed order decides the colour instead of
    // the line drawn last: the curve over back-step lines over break lines
    // over markers, so that the data stays in sight in a window dense with
    // back steps (drawn in order, the colours there are a lottery). The
    // unreduced drawing sets the pixels step by step, in order.
    std::optional<kvrsgpColumnLayers> layers;
    if (m_reduceCurve)
        layers.emplace(box.right - box.left + 1, box.bottom - box.top + 1, colours.size());
    auto line = [&](const kvrsgpPlotPoint& a, const kvrsgpPlotPoint& b, int layer) {
        const double ax = left + double(a.x), ay = base - double(a.y);
        const double bx = left + double(b.x), by = base - double(b.y);
        if (layers) {
            // Whole pixels: the commonest line, inside the plot, goes
            // straight to the layers.
            auto add = [&](int x, int lo, int hi) {
                layers->AddRun(size_t(layer), x - box.left, lo - box.top, hi - box.top);
            };
            if (inPlot(a) && inPlot(b)) {
                const int32_t x0 = int32_t(ax), y0 = int32_t(ay), x1 = int32_t(bx),
                              y1 = int32_t(by);
                // Already under the curve everywhere it could set a pixel.
                const int xl = std::min(x0, x1) - box.left, xr = std::max(x0, x1) - box.left;
                if (layers->TopCoversColumns(xl, xr)) return;
                if (layers->Covers(CURVE, xl, xr, std::min(y0, y1) - box.top,
                                   std::max(y0, y1) - box.top))
                    return;
                kvrsgpLineColumnsBetween(x0, y0, x1, y1, add);
            } else
                kvrsgpLineColumns(ax, ay, bx, by, box, add);
        } else
            canvas.Line(ax, ay, bx, by, colours[size_t(layer)]);
    };
    auto draw = [&](const kvrsgpCurveStep& st, const kvrsgpPlotPoint* points) {
        switch (st.kind) {
            case kvrsgpCurveStep::POLYLINE: {
                const kvrsgpPlotPoint* pts = points + st.first;
                for (size_t k = 1; k < st.count; ++k) line(pts[k - 1], pts[k], CURVE);
                break;
            }
            case kvrsgpCurveStep::BREAK_LINE:
                line(st.p, st.q, BREAK);
                break;
            case kvrsgpCurveStep::BACK_STEP_LINE:
                line(st.p, st.q, BACK_STEP);
                break;
            case kvrsgpCurveStep::MARKER:
                if (InSafe(st.p, m_plotWidth, m_plotHeight)) {
                    const wxPoint tl = PlotToWindow(int(st.p.x) - 1, int(st.p.y) + 1);
                    for (const MarkerPixel& m : marker) {
                        if (layers)
                            layers->Stamp(tl.x + m.dx - box.left, tl.y + m.dy - box.top, m.colour);
                        else
                            canvas.Set(tl.x + m.dx, tl.y + m.dy, m.colour);
                    }
                }
                break;
        }
    };
    if (plan) {
        for (const kvrsgpCurveStep& st : plan->steps) draw(st, plan->points.data());
    } else {
        // A stretch of the window may be passed over where the curve already
        // covers every pixel its lines could set.
        auto covered = [&](int64_t x0, int64_t x1, int64_t y0, int64_t y1) {
            if (!layers || !m_passOverCovered || !inPlot({x0, y0}) || !inPlot({x1, y1}))
                return false;
            // The box's rows in the layers: plot y runs up from the plot's bottom.
            const int xl = int(x0), xr = int(x1), top = int(h - y1), bottom = int(h - y0);
            return layers->TopCoversColumns(xl, xr) || layers->Covers(CURVE, xl, xr, top, bottom);
        };
        std::vector<kvrsgpPlotPoint> points;
        m_curveSamplesPassedOver =
            kvrsgpPlanCurve(CurveInput(m_reduceCurve), points, draw, false, covered);
    }
    if (layers)
        layers->Compose(colours, [&](int x, int y, uint32_t c) {
            canvas.Run(x + box.left, y + box.top, y + box.top, c);
        });
    return true;
}

void kvrsgpGraph::DrawSelection(wxDC& dc) {
    if (m_selection.IsNone()) return;
    // Device rectangle from (left, top) extending right and down.
    int left = m_selection.left, right = m_selection.right;
    int top = m_selection.top, bottom = m_selection.bottom;
    if (right < left) std::swap(left, right);
    if (top < bottom) std::swap(top, bottom);
    const wxPoint tl = PlotToWindow(left, top);
    const wxRect r(tl.x, tl.y, right - left, top - bottom);
    if (r.width <= 0 || r.height <= 0) return;
    // Outline in the pen colour, inside in the brush colour, both ANDed.
    BitwiseRect(dc, wxRect(r).Deflate(1), m_selectionBrush.GetColour(), true);
    const wxColour pc = m_selectionPen.GetColour();
    BitwiseRect(dc, wxRect(r.x, r.y, r.width, 1), pc, true);
    if (r.height > 1) BitwiseRect(dc, wxRect(r.x, r.GetBottom(), r.width, 1), pc, true);
    if (r.height > 2) {
        BitwiseRect(dc, wxRect(r.x, r.y + 1, 1, r.height - 2), pc, true);
        if (r.width > 1) BitwiseRect(dc, wxRect(r.GetRight(), r.y + 1, 1, r.height - 2), pc, true);
    }
}

namespace {

// Pixels of `r` (clipped to the DC) in one of `colours`; -1 when the DC's
// pixels cannot be read.
int PixelsOfColours(wxDC& dc, const wxRect& r, const std::vector<wxColour>& colours) {
    const wxRect part = wxRect(r).Intersect(wxRect(wxPoint(0, 0), dc.GetSize()));
    if (part.width <= 0 || part.height <= 0) return 0;
    const wxBitmap bitmap = dc.GetAsBitmap(&part);
    if (!bitmap.IsOk()) return -1;
    const wxImage img = bitmap.ConvertToImage();
    const unsigned char* rgb = img.GetData();
    int n = 0;
    for (int i = 0; i < img.GetWidth() * img.GetHeight(); ++i, rgb += 3)
        for (const wxColour& c : colours)
            if (rgb[0] == c.Red() && rgb[1] == c.Green() && rgb[2] == c.Blue()) {
                ++n;
                break;
            }
    return n;
}

}  // namespace

int kvrsgpGraph::CurvePixelsIn(wxDC& dc, const wxRect& r) const {
    return PixelsOfColours(
        dc, r, {m_curvePen.GetColour(), m_breakPen.GetColour(), m_backStepPen.GetColour()});
}

void kvrsgpGraph::DrawHoverInfo(wxDC& dc) {
    m_hoverBox = wxRect();
    dc.SetFont(FontOr(m_valueScale->m_font));
    kvrsgpDCTextMetrics metrics(dc);
    kvrsgpHoverInfo info;
    if (!ComputeHoverInfo(metrics, info)) return;
    NoAntialias(dc);

    // Marker circle centred on the sample.
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    const wxPoint m = PlotToWindow(info.x - 3, info.y + 3);
    dc.DrawEllipse(m.x, m.y, 6, 6);

    // Opaque: lightened only, the curve, the grid and a statistics box under
    // it showed through its texts and neither could be read. Where it hangs
    // below the sample it may hide the curve next to it; the place that
    // hides the fewest of the curve's pixels is taken.
    const std::vector<wxRect> places = HoverBoxPlaces(info);
    wxRect frame = places.front();
    int fewest = -1;
    for (const wxRect& place : places) {
        const int hidden = SeriesPixelsIn(dc, place);
        if (hidden < 0) break;  // the DC cannot tell: the usual place
        if (fewest < 0 || hidden < fewest) {
            fewest = hidden;
            frame = place;
        }
    }
    m_hoverBox = frame;
    m_hoverSeries = info.series;
    m_hoverSeriesText = info.seriesText;
    dc.SetPen(m_axisPen);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(frame);

    const int x = frame.x + 2;
    int y = frame.y + 1;
    if (!info.seriesText.empty()) {
        dc.DrawText(info.seriesText, x, y);
        y += info.hSeries;
    }
    dc.DrawText(info.valueText, x, y);
    y += info.hValue;
    dc.DrawText(info.timeText, x, y);
    y += info.hTime;
    dc.DrawText(info.dateText, x, y);
}

int kvrsgpGraph::SeriesPixelsIn(wxDC& dc, const wxRect& r) const {
    std::vector<wxColour> colours = {m_curvePen.GetColour(), m_breakPen.GetColour(),
                                     m_backStepPen.GetColour()};
    for (const auto& g : m_series) colours.push_back(g->m_curvePen.GetColour());
    return PixelsOfColours(dc, r, colours);
}

void kvrsgpGraph::DrawLegend(wxDC& dc) {
    m_legendBox = wxRect();
    if (m_series.empty()) return;
    NoAntialias(dc);
    dc.SetFont(FontOr(m_valueScale->m_font));
    // A row per series: a short line of its colour, then its name.
    constexpr int kLine = 16, kGap = 4;
    int textW = 0, rowH = dc.GetCharHeight();
    for (size_t k = 0; k < GetSeriesCount(); ++k) {
        const wxSize e = dc.GetTextExtent(GetSeries(k).m_seriesName);
        textW = std::max(textW, e.x);
        rowH = std::max(rowH, e.y);
    }
    const int width = kGap + kLine + kGap + textW + kGap;
    const int height = int(GetSeriesCount()) * rowH + 2;
    const wxRect plot(PlotToWindow(0, m_plotHeight), wxSize(m_plotWidth, m_plotHeight));
    const std::vector<kvrsgpBox> places =
        kvrsgpLegendPlaces({plot.x, plot.y, plot.width, plot.height}, width, height, kGap);
    std::vector<int> covered;
    for (const kvrsgpBox& b : places)
        covered.push_back(SeriesPixelsIn(dc, wxRect(b.x, b.y, b.width, b.height)));
    const kvrsgpBox& b = places[kvrsgpLeastCovered(covered)];
    const wxRect frame = wxRect(b.x, b.y, b.width, b.height).Intersect(plot);
    if (frame.IsEmpty()) return;
    m_legendBox = frame;
    dc.SetClippingRegion(frame);
    dc.SetPen(m_axisPen);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(frame);
    for (size_t k = 0; k < GetSeriesCount(); ++k) {
        const kvrsgpGraph& g = GetSeries(k);
        const int top = b.y + 1 + int(k) * rowH;
        const int mid = top + rowH / 2;
        dc.SetPen(wxPen(g.m_curvePen.GetColour(), 1, wxPENSTYLE_SOLID));
        // Two rows thick: a one-pixel line of a pale colour is hard to match
        // with its curve.
        dc.DrawLine(b.x + kGap, mid, b.x + kGap + kLine, mid);
        dc.DrawLine(b.x + kGap, mid + 1, b.x + kGap + kLine, mid + 1);
        dc.DrawText(g.m_seriesName, b.x + kGap + kLine + kGap, top);
    }
    dc.DestroyClippingRegion();
}
