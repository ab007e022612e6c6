/*
 * Draws the stability picture onto a wx device context. kvrsgpDrawStability clears to white, scans
 * every curve's usable points for the tau and sigma extents and the first usable point, then
 * builds a Plot whose two log scales come from kvrsgpDecadesAround. Plot::At turns a (tau, sigma)
 * pair into window pixels, and everything is placed through it. Grid, noise guides, curves, frame,
 * legend and axis titles are drawn in that order, so each later one lies over the earlier ones.
 * WalkCurve is shared by curve drawing and legend placement, so both skip the same unusable
 * points. With no usable point, only the title and the empty text are drawn.
 */
#include "graph/kvrsgpStabilityPicture.h"

#include <wx/dc.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "graph/kvrsgpLogScale.h"

namespace {

struct Plot {
    wxRect area;
    kvrsgpLogScale x, y;

    // Window rows count downward, so the scale's position is subtracted from the area's bottom
    // row. With area.y 20 and height 100, GetBottom is 119, and a position of 0 lands on row 119.
    wxPoint At(double tau, double sigma) const {
        const double px = x.Position(tau, area.width);
        const double py = y.Position(sigma, area.height);
        return wxPoint(area.x + static_cast<int>(std::lround(px)),
                       area.GetBottom() - static_cast<int>(std::lround(py)));
    }
};

// A log axis cannot place zero, negative, NaN or infinite values. Such points are left out of the
// extents, the curves and the legend count.
bool Usable(const kvrsgpStabilityPlotPoint& p) {
    return p.tau > 0 && p.sigma > 0 && std::isfinite(p.tau) && std::isfinite(p.sigma);
}

// The light minor lines go first and the darker decade lines with their labels over them. At is
// called with the other axis pinned at its low decade only to get the one coordinate wanted.
void DrawGrid(wxDC& dc, const Plot& plot) {
    dc.SetPen(wxPen(wxColour(235, 235, 235)));
    for (double v : kvrsgpMinorTicks(plot.x)) {
        const int px = plot.At(v, std::pow(10.0, plot.y.lowExponent)).x;
        dc.DrawLine(px, plot.area.y, px, plot.area.GetBottom());
    }
    for (double v : kvrsgpMinorTicks(plot.y)) {
        const int py = plot.At(std::pow(10.0, plot.x.lowExponent), v).y;
        dc.DrawLine(plot.area.x, py, plot.area.GetRight(), py);
    }
    dc.SetPen(wxPen(wxColour(190, 190, 190)));
    for (int e = plot.x.lowExponent; e <= plot.x.highExponent; ++e) {
        const int px = plot.At(std::pow(10.0, e), std::pow(10.0, plot.y.lowExponent)).x;
        dc.DrawLine(px, plot.area.y, px, plot.area.GetBottom());
        const wxString label = kvrsgpDecadeLabel(e);
        const wxSize extent = dc.GetTextExtent(label);
        // The label is centred under its line, 4 px below the plot.
        dc.DrawText(label, px - extent.x / 2, plot.area.GetBottom() + 4);
    }
    for (int e = plot.y.lowExponent; e <= plot.y.highExponent; ++e) {
        const int py = plot.At(std::pow(10.0, plot.x.lowExponent), std::pow(10.0, e)).y;
        dc.DrawLine(plot.area.x, py, plot.area.GetRight(), py);
        const wxString label = kvrsgpDecadeLabel(e);
        const wxSize extent = dc.GetTextExtent(label);
        // The label is right-aligned 4 px left of the plot and centred vertically on its line.
        dc.DrawText(label, plot.area.x - extent.x - 4, py - extent.y / 2);
    }
}

// Lines of slope -1, -1/2 and +1/2 through the first curve's first point:
// white phase, white frequency and random-walk frequency noise.
void DrawGuides(wxDC& dc, const Plot& plot, const kvrsgpStabilityPlotPoint& through) {
    const struct {
        double slope;
        const char* label;
    } guides[] = {{-1.0, "\xCF\x84^-1"}, {-0.5, "\xCF\x84^-1/2"}, {0.5, "\xCF\x84^+1/2"}};
    dc.SetPen(wxPen(wxColour(200, 200, 200), 1, wxPENSTYLE_SHORT_DASH));
    dc.SetTextForeground(wxColour(150, 150, 150));
    // Clipping cuts a guide where it leaves the plot; the labels are clamped inside it separately
    // below.
    dc.SetClippingRegion(plot.area);
    const double tauEnd = std::pow(10.0, plot.x.highExponent);
    for (const auto& g : guides) {
        // sigma = sigma0 * (tau / tau0)^slope is a straight line of that slope on log-log axes.
        // Through (1, 1e-10) with slope -1 and tauEnd 1e3, it ends at 1e-13.
        const double sigmaEnd = through.sigma * std::pow(tauEnd / through.tau, g.slope);
        const wxPoint a = plot.At(through.tau, through.sigma);
        const wxPoint b = plot.At(tauEnd, sigmaEnd);
        dc.DrawLine(a, b);
        // The label where the line leaves the plot, or at its end.
        double tauLabel = tauEnd;
        // When the end lies above or below the plot, the power law is inverted to find the tau
        // where the line crosses the top or bottom decade. Through (1, 1e-10) with slope -1 and a
        // bottom decade of 1e-12, that tau is 1e2.
        if (b.y < plot.area.y || b.y > plot.area.GetBottom()) {
            const double sigmaEdge =
                std::pow(10.0, b.y < plot.area.y ? plot.y.highExponent : plot.y.lowExponent);
            tauLabel = through.tau * std::pow(sigmaEdge / through.sigma, 1.0 / g.slope);
        }
        const double sigmaLabel = through.sigma * std::pow(tauLabel / through.tau, g.slope);
        const wxString text = wxString::FromUTF8(g.label);
        const wxSize extent = dc.GetTextExtent(text);
        wxPoint at = plot.At(tauLabel, sigmaLabel);
        // The label is put left of and above its point, then pushed back so that it stays 2 px
        // inside the plot.
        at.x =
            std::clamp(at.x - extent.x - 2, plot.area.x + 2, plot.area.GetRight() - extent.x - 2);
        at.y = std::clamp(at.y - extent.y, plot.area.y + 2, plot.area.GetBottom() - extent.y - 2);
        dc.DrawText(text, at);
    }
    // The clipping and the grey text colour are undone so that curves and texts drawn later are
    // not affected.
    dc.DestroyClippingRegion();
    dc.SetTextForeground(*wxBLACK);
}

// Calls visit(point, at, previous) for every point that can be drawn, in
// curve order; previous is null at the start and after a point that cannot.
template <class Visit>
void WalkCurve(const Plot& plot, const kvrsgpStabilityPlotCurve& curve, Visit visit) {
    wxPoint previous;
    bool havePrevious = false;
    for (const kvrsgpStabilityPlotPoint& p : curve.points) {
        // An unusable point breaks the line: the next usable point gets a null previous and is not
        // joined to the one before.
        if (!Usable(p)) {
            havePrevious = false;
            continue;
        }
        const wxPoint at = plot.At(p.tau, p.sigma);
        visit(p, at, havePrevious ? &previous : nullptr);
        previous = at;
        havePrevious = true;
    }
}

// Each point gets a 2 px line from its predecessor, an optional 1 px error bar, and a 5 by 5
// filled square centred on it, drawn last so that it covers the ends of the lines.
void DrawCurve(wxDC& dc, const Plot& plot, const kvrsgpStabilityPlotCurve& curve) {
    dc.SetPen(wxPen(curve.colour, 2));
    dc.SetBrush(wxBrush(curve.colour));
    WalkCurve(plot, curve,
              [&](const kvrsgpStabilityPlotPoint& p, const wxPoint& at, const wxPoint* previous) {
                  if (previous) dc.DrawLine(*previous, at);
                  // The bar is drawn only when low is positive, as the log axis needs, and high
                  // lies above it.
                  if (p.low > 0 && p.high > p.low) {
                      dc.SetPen(wxPen(curve.colour, 1));
                      const int top = plot.At(p.tau, p.high).y, bottom = plot.At(p.tau, p.low).y;
                      dc.DrawLine(at.x, top, at.x, bottom);
                      dc.DrawLine(at.x - 3, top, at.x + 4, top);
                      dc.DrawLine(at.x - 3, bottom, at.x + 4, bottom);
                      // The 2 px pen is restored so that the next segment is thick again.
                      dc.SetPen(wxPen(curve.colour, 2));
                  }
                  dc.DrawRectangle(at.x - 2, at.y - 2, 5, 5);
              });
}

// The legend goes into the plot corner that hides the fewest curve points
// (points and the middles of their lines), top right when that is free.
void DrawLegend(wxDC& dc, const Plot& plot, const std::vector<kvrsgpStabilityPlotCurve>& curves) {
    // The box is the widest name plus 24 px for the colour sample and margins, and one line per
    // curve plus 6 px. With two curves and a character height of 14, line is 16 and the height is
    // 38.
    int width = 0;
    const int line = dc.GetCharHeight() + 2;
    for (const auto& c : curves) width = std::max(width, dc.GetTextExtent(c.name).x);
    const wxSize size(width + 24, line * static_cast<int>(curves.size()) + 6);
    const wxRect& a = plot.area;
    // The corners are top right, bottom right, bottom left and top left, each 6 px in; this order
    // settles ties.
    const wxRect corners[] = {
        wxRect(wxPoint(a.GetRight() - size.x - 6, a.y + 6), size),
        wxRect(wxPoint(a.GetRight() - size.x - 6, a.GetBottom() - size.y - 6), size),
        wxRect(wxPoint(a.x + 6, a.GetBottom() - size.y - 6), size),
        wxRect(wxPoint(a.x + 6, a.y + 6), size),
    };
    wxRect box = corners[0];
    // -1 marks no corner tried yet. The first corner is always taken and a later one only with
    // strictly fewer hidden points, so the earlier corner wins a tie.
    int fewest = -1;
    for (const wxRect& corner : corners) {
        int hidden = 0;
        for (const auto& c : curves)
            WalkCurve(
                plot, c,
                [&](const kvrsgpStabilityPlotPoint&, const wxPoint& at, const wxPoint* previous) {
                    hidden += corner.Contains(at);
                    // The midpoint of a segment is counted too, so a line crossing a corner counts
                    // even when both its points lie outside. Points (10, 10) and (20, 30) give the
                    // midpoint (15, 20).
                    if (previous) hidden += corner.Contains((at + *previous) / 2);
                });
        if (fewest < 0 || hidden < fewest) {
            fewest = hidden;
            box = corner;
        }
    }
    dc.SetPen(*wxGREY_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    // The white fill hides the curves under the legend.
    dc.DrawRectangle(box);
    int y = box.y + 3;
    for (const auto& c : curves) {
        dc.SetPen(wxPen(c.colour, 2));
        // A 12 px sample of the curve's colour is drawn at mid-line, and the name 20 px in from
        // the box's edge.
        dc.DrawLine(box.x + 4, y + line / 2, box.x + 16, y + line / 2);
        dc.DrawText(c.name, box.x + 20, y);
        y += line;
    }
}

}  // namespace

void kvrsgpDrawStability(wxDC& dc, const wxSize& size,
                         const std::vector<kvrsgpStabilityPlotCurve>& curves,
                         const kvrsgpStabilityPlotTexts& texts) {
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetTextForeground(*wxBLACK);
    // The maxima start at 0, which lies below every usable value because usable values are
    // positive.
    double tauMin = std::numeric_limits<double>::infinity(), tauMax = 0;
    double sigmaMin = tauMin, sigmaMax = 0;
    const kvrsgpStabilityPlotPoint* first = nullptr;
    for (const auto& c : curves)
        for (const auto& p : c.points) {
            if (!Usable(p)) continue;
            if (!first) first = &p;
            tauMin = std::min(tauMin, p.tau);
            tauMax = std::max(tauMax, p.tau);
            // The lower bar end is included when it is positive, and the upper one always, so that
            // error bars fit inside the decades.
            sigmaMin = std::min({sigmaMin, p.sigma, p.low > 0 ? p.low : p.sigma});
            sigmaMax = std::max({sigmaMax, p.sigma, p.high});
        }
    const int ch = dc.GetCharHeight();
    const wxSize titleExtent = dc.GetTextExtent(texts.title);
    dc.DrawText(texts.title, (size.x - titleExtent.x) / 2, 4);
    // Without a usable point there are no scales, so no axes are drawn.
    if (!first) {
        const wxSize e = dc.GetTextExtent(texts.empty);
        dc.DrawText(texts.empty, (size.x - e.x) / 2, (size.y - e.y) / 2);
        return;
    }
    Plot plot;
    plot.x = kvrsgpDecadesAround(tauMin, tauMax);
    plot.y = kvrsgpDecadesAround(sigmaMin, sigmaMax);
    int labelWidth = 0;
    for (int e = plot.y.lowExponent; e <= plot.y.highExponent; ++e)
        labelWidth = std::max(labelWidth, dc.GetTextExtent(kvrsgpDecadeLabel(e)).x);
    // The left margin fits the widest y label plus a text column for the rotated sigma title; the
    // bottom fits the decade labels and the tau title; the right fits half of the last x label.
    const int left = labelWidth + ch + 14;
    const int right = dc.GetTextExtent(kvrsgpDecadeLabel(plot.x.highExponent)).x / 2 + 10;
    const int top = ch + 12;
    const int bottom = 2 * ch + 14;
    // Each side is at least 10 px, so a tiny window still gets a non-empty area.
    plot.area =
        wxRect(left, top, std::max(10, size.x - left - right), std::max(10, size.y - top - bottom));
    DrawGrid(dc, plot);
    DrawGuides(dc, plot, *first);
    // Inflating by 3 keeps markers on the plot's edge from being cut in half.
    dc.SetClippingRegion(wxRect(plot.area).Inflate(3));
    for (const auto& c : curves) DrawCurve(dc, plot, c);
    dc.DestroyClippingRegion();
    // The frame goes over the curves, and the transparent brush leaves the inside as it is.
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(plot.area);
    DrawLegend(dc, plot, curves);
    const wxSize tauExtent = dc.GetTextExtent(texts.tauAxis);
    dc.DrawText(texts.tauAxis, plot.area.x + (plot.area.width - tauExtent.x) / 2,
                plot.area.GetBottom() + ch + 8);
    const wxSize sigmaExtent = dc.GetTextExtent(texts.sigmaAxis);
    // Text turned 90 degrees runs upward from the given point. Starting half its width below the
    // plot's middle therefore centres it on the plot.
    dc.DrawRotatedText(texts.sigmaAxis, 2, plot.area.y + (plot.area.height + sigmaExtent.x) / 2,
                       90);
}
