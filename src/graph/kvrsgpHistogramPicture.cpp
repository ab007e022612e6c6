/*
 * Draws a stack of histogram plots on a wxDC, each in an equal horizontal band of the given size.
 * kvrsgpDrawHistograms clears the DC to white and passes each band to DrawPlot. DrawPlot writes
 * the title and the percentile line, sizes the plot area from the text around it, and then draws
 * the count axis, value axis, bars, percentile lines, frame and beyond-the-bins notes, in that
 * order. All text goes through Writer, which also records each string and its rectangle when a
 * list is given. kvrsgpHistogramUnit picks the unit entry from the larger absolute bin edge before
 * drawing.
 */
#include "graph/kvrsgpHistogramPicture.h"

#include <wx/dc.h>

#include <algorithm>
#include <cmath>
#include <string>

const wxColour kvrsgpHistogramMarkColour(20, 20, 170);

namespace {

const wxColour kGridColour(225, 225, 225);
const char* const kMarkLabels[kvrsgpHistogram::kMarkCount] = {"1 %", "5 %", "50 %", "95 %", "99 %"};

// Replaces every "%1" with the number in decimal; text without "%1" comes back unchanged.
wxString Filled(const wxString& text, uint64_t number) {
    wxString out = text;
    out.Replace("%1", std::to_string(number));
    return out;
}

class Writer {
public:
    Writer(wxDC& dc, std::vector<kvrsgpPlacedText>* placed) : m_dc(dc), m_placed(placed) {}
    void Text(const wxString& text, int x, int y) {
        m_dc.DrawText(text, x, y);
        if (m_placed) m_placed->push_back({text, wxRect(wxPoint(x, y), m_dc.GetTextExtent(text))});
    }
    // Reads upward, its left end at (x, y).
    void Upward(const wxString& text, int x, int y) {
        m_dc.DrawRotatedText(text, x, y, 90);
        const wxSize e = m_dc.GetTextExtent(text);
        // Turned by 90 degrees, the text runs upward from y, so its box is e.y wide and covers the
        // e.x pixels above y.
        if (m_placed) m_placed->push_back({text, wxRect(x, y - e.x, e.y, e.x)});
    }

private:
    wxDC& m_dc;
    std::vector<kvrsgpPlacedText>* m_placed;
};

// Maps values to columns (low at area.x, high at area.x + width) and counts to rows (0 just below
// the area, top at area.y); X divides by high - low and Y by top.
struct Axis {
    wxRect area;
    double low = 0, high = 1;
    double top = 1;  // count at the area's top

    int X(double v) const {
        return area.x + static_cast<int>(std::lround((v - low) / (high - low) * area.width));
    }
    int Y(double count) const {
        // Example: area.y 50, height 100, top 40, count 10 gives 150 - 25 = 125; count 0 gives
        // 150, the row of the frame's bottom line.
        return area.GetBottom() + 1 - static_cast<int>(std::lround(count / top * area.height));
    }
};

// Value labels far enough apart for the widest of them.
double ValueLabelStep(wxDC& dc, const Axis& axis, const kvrsgpGraphUnit& unit) {
    const double span = axis.high - axis.low;
    // Starts at a step of at least a fortieth of the span and widens it until the pixel distance
    // between labels is at least 16 more than the widest of the low, high and middle labels. Those
    // widths are measured again on each try, because FormatLabel's decimals depend on the step.
    // After 60 tries, the last step is kept.
    double step = kvrsgpNiceStepAtLeast(span / 40);
    for (int tries = 0; tries < 60; ++tries) {
        int widest = 0;
        for (double v : {axis.low, axis.high, 0.5 * (axis.low + axis.high)})
            widest = std::max(widest, dc.GetTextExtent(unit.FormatLabel(v, step)).x);
        if (step / span * axis.area.width >= widest + 16) break;
        step = kvrsgpNiceStepAtLeast(step * 1.5);
    }
    return step;
}

void DrawValueAxis(wxDC& dc, Writer& w, const Axis& axis, const kvrsgpGraphUnit& unit) {
    const double step = ValueLabelStep(dc, axis, unit);
    // These are the first and last multiples of step inside [low, high]; the 1e-9 allowance keeps
    // a bound that sits on a multiple despite rounding, and the loop stops after 1000 labels.
    const int64_t first = static_cast<int64_t>(std::ceil(axis.low / step - 1e-9));
    const int64_t last = static_cast<int64_t>(std::floor(axis.high / step + 1e-9));
    const wxRect& a = axis.area;
    for (int64_t k = first; k <= last && k - first < 1000; ++k) {
        const double v = static_cast<double>(k) * step;
        const int x = axis.X(v);
        // Each label gets a faint grid line across the area, a 5-pixel tick below the frame, and
        // the label centred under the tick.
        dc.SetPen(wxPen(kGridColour));
        dc.DrawLine(x, a.y, x, a.GetBottom() + 1);
        dc.SetPen(*wxBLACK_PEN);
        dc.DrawLine(x, a.GetBottom() + 1, x, a.GetBottom() + 5);
        const wxString label = unit.FormatLabel(v, step);
        w.Text(label, x - dc.GetTextExtent(label).x / 2, a.GetBottom() + 6);
    }
}

void DrawCountAxis(wxDC& dc, Writer& w, const Axis& axis, double step) {
    const wxRect& a = axis.area;
    // Counts go from 0 in whole steps up to axis.top, and the 0.5 allowance keeps top itself.
    // Count 0 gets no grid line because the frame lies there. Labels are right-aligned 7 pixels
    // left of the area.
    for (double c = 0; c <= axis.top + 0.5; c += step) {
        const int y = axis.Y(c);
        dc.SetPen(wxPen(kGridColour));
        if (c > 0) dc.DrawLine(a.x, y, a.GetRight() + 1, y);
        dc.SetPen(*wxBLACK_PEN);
        dc.DrawLine(a.x - 5, y, a.x, y);
        const wxString label = std::to_string(static_cast<uint64_t>(c));
        const wxSize e = dc.GetTextExtent(label);
        w.Text(label, a.x - 7 - e.x, y - e.y / 2);
    }
}

constexpr int kMarkRows = 3;

// Where a percentile's label starts: centred on its line, but inside the
// picture's width where the line is near an edge.
int MarkLabelLeft(wxDC& dc, const Axis& axis, double mark, const wxString& label, int rightEdge) {
    const int width = dc.GetTextExtent(label).x;
    // Centred on the line, but at most rightEdge - width - 2; the max is applied last, so a label
    // wider than the room starts at 2.
    return std::max(2, std::min(axis.X(mark) - width / 2, rightEdge - width - 2));
}

// The marks as drawn: marks on one pixel column (a window of equal values
// has all five there) share one label, "1/5/50/95/99 %", instead of writing
// over each other.
struct MarkGroup {
    double mark = 0.0;
    wxString label;
};
std::vector<MarkGroup> GroupMarks(const Axis& axis, const kvrsgpHistogram& h) {
    std::vector<MarkGroup> groups;
    for (size_t k = 0; k < kvrsgpHistogram::kMarkCount; ++k) {
        const wxString label = kMarkLabels[k];
        // A mark on the same column as the previous group joins that group's label. For example,
        // "50 %" then "95 %" gives "50" + "/" + "95" + " %" = "50/95 %", and a following 99 %
        // makes "50/95/99 %".
        if (!groups.empty() && axis.X(groups.back().mark) == axis.X(h.marks[k])) {
            groups.back().label =
                groups.back().label.BeforeLast(' ') + "/" + label.BeforeLast(' ') + " %";
            continue;
        }
        groups.push_back({h.marks[k], label});
    }
    return groups;
}

// Each label centred above its line, on the lowest of the rows where it
// does not run into its left neighbour there (the least crowded when none
// is free). Returns the rows taken.
int PlaceMarkLabels(wxDC& dc, const Axis& axis, const std::vector<MarkGroup>& groups, int rightEdge,
                    int rows[kvrsgpHistogram::kMarkCount]) {
    int rowEnd[kMarkRows];
    // Each row's end starts far to the left, so the first label always takes row 0.
    std::fill(std::begin(rowEnd), std::end(rowEnd), axis.area.x - 100000);
    int used = 1;
    for (size_t k = 0; k < groups.size(); ++k) {
        const int width = dc.GetTextExtent(groups[k].label).x;
        const int left = MarkLabelLeft(dc, axis, groups[k].mark, groups[k].label, rightEdge);
        int row = 0;
        while (row < kMarkRows && left <= rowEnd[row] + 3) ++row;
        // When every row is crowded, the row whose last label ends furthest left is taken; rows[]
        // is indexed by group, and there are at most kMarkCount groups.
        if (row == kMarkRows) row = int(std::min_element(rowEnd, rowEnd + kMarkRows) - rowEnd);
        rowEnd[row] = left + width;
        rows[k] = row;
        used = std::max(used, row + 1);
    }
    return used;
}

void DrawMarks(wxDC& dc, Writer& w, const Axis& axis, const std::vector<MarkGroup>& groups,
               int rightEdge, const int rows[kvrsgpHistogram::kMarkCount], int rowHeight) {
    const wxRect& a = axis.area;
    dc.SetPen(wxPen(kvrsgpHistogramMarkColour));
    dc.SetTextForeground(kvrsgpHistogramMarkColour);
    for (size_t k = 0; k < groups.size(); ++k) {
        const int x = axis.X(groups[k].mark);
        // The line reaches up past the area to its label's row, and the label sits one row above
        // that line's top end.
        dc.DrawLine(x, a.y - 2 - rows[k] * rowHeight, x, a.GetBottom() + 1);
        w.Text(groups[k].label, MarkLabelLeft(dc, axis, groups[k].mark, groups[k].label, rightEdge),
               a.y - 2 - (rows[k] + 1) * rowHeight);
    }
    dc.SetTextForeground(*wxBLACK);
}

void DrawPlot(wxDC& dc, Writer& w, const wxRect& r, const kvrsgpHistogramPlot& plot,
              const kvrsgpHistogramTexts& texts) {
    const kvrsgpHistogram& h = plot.histogram;
    const int ch = dc.GetCharHeight();
    wxString title = plot.caption + ": " + Filled(texts.values, h.values);
    if (h.nans + h.infinities > 0) title += ", " + Filled(texts.notNumber, h.nans + h.infinities);
    w.Text(title, r.x + 6, r.y + 4);
    // With no values or no bins, only the title and the centred empty text are drawn.
    if (h.IsEmpty() || h.counts.empty()) {
        const wxSize e = dc.GetTextExtent(texts.empty);
        w.Text(texts.empty, r.x + (r.width - e.x) / 2, r.y + (r.height - e.y) / 2);
        return;
    }

    // The percentiles' values in the unit of the axis.
    wxString values;
    for (size_t k = 0; k < kvrsgpHistogram::kMarkCount; ++k)
        values += wxString(k ? "   " : "") + kMarkLabels[k] + ": " +
                  plot.unit.FormatLabel(h.marks[k], h.width);
    values += " " + plot.unit.UnitCaption(false);
    // The values line is drawn only if it fits the band less 12 pixels; the area's top (below)
    // moves up by one line when it is left out.
    const bool valuesFit = dc.GetTextExtent(values).x <= r.width - 12;
    if (valuesFit) w.Text(values, r.x + 6, r.y + 6 + ch);

    // Starting at 1 keeps the count scale above zero for a histogram whose bins are all empty.
    uint64_t most = 1;
    for (uint64_t c : h.counts) most = std::max(most, c);
    // Across first: the count labels' room is that of the widest a count
    // axis up to twice the largest count can need.
    const int countWidth = dc.GetTextExtent(std::to_string(2 * most)).x;
    // The left margin holds the upward count caption (one line height), the count labels, and gaps
    // of 6, 6 and 8 pixels.
    const int left = r.x + 6 + ch + 6 + countWidth + 8;
    const wxString lastLabel = plot.unit.FormatLabel(h.High(), h.width);
    // The right margin leaves room for half of the last value label, which is centred on the right
    // edge, and is at least 12 pixels.
    const int right = r.GetRight() - std::max(12, dc.GetTextExtent(lastLabel).x / 2 + 6);
    Axis axis;
    axis.low = h.Low();
    axis.high = h.High();
    // Only x and width are set here, because placing the mark labels needs X(); y and height
    // follow once the number of label rows is known.
    axis.area = wxRect(left, 0, right - left, 0);
    int markRows[kvrsgpHistogram::kMarkCount];
    const std::vector<MarkGroup> markGroups = GroupMarks(axis, h);
    const int labelRows = PlaceMarkLabels(dc, axis, markGroups, r.GetRight() + 1, markRows);
    const int top = r.y + 4 + (valuesFit ? 2 : 1) * (ch + 2) + labelRows * ch + 4;
    // Two lines and 12 pixels below the area are kept for the value labels and the value-axis
    // caption.
    const int bottom = r.GetBottom() - 2 * ch - 12;
    axis.area.y = top;
    axis.area.height = bottom - top;
    // Count labels at least two and a half lines apart, the top a whole step.
    const double rows = std::max(1, bottom - top) / (2.5 * ch);
    const double countStep =
        std::max(1.0, kvrsgpNiceStepAtLeast(std::max(1.0, static_cast<double>(most) / rows)));
    axis.top = std::ceil(static_cast<double>(most) / countStep) * countStep;
    // In a band too small for a plot, only the title and values line are shown.
    if (axis.area.width < 20 || axis.area.height < 10) return;

    DrawCountAxis(dc, w, axis, countStep);
    DrawValueAxis(dc, w, axis, plot.unit);

    // Bars: a pixel of air between bars wide enough to spare it.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(plot.colour));
    for (size_t i = 0; i < h.counts.size(); ++i) {
        if (h.counts[i] == 0) continue;
        const int x0 = axis.X(h.Edge(i)), x1 = axis.X(h.Edge(i + 1));
        // Example: edges at 100 and 110 give a bar 9 wide, leaving one pixel of air; edges 3 apart
        // give a bar 3 wide.
        const int width = x1 - x0 - (x1 - x0 >= 4 ? 1 : 0);
        const int y = axis.Y(static_cast<double>(h.counts[i]));
        // A count that rounds to no height, or a bar with no width, draws nothing.
        if (width > 0 && y <= axis.area.GetBottom())
            dc.DrawRectangle(x0, y, width, axis.area.GetBottom() + 1 - y);
    }
    // The marks are drawn after the bars, so their lines lie on top.
    DrawMarks(dc, w, axis, markGroups, r.GetRight() + 1, markRows, ch);

    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    // The frame is drawn after the bars, and the +1 puts its bottom on the count-0 row and its
    // right side on the column of the high edge.
    dc.DrawRectangle(axis.area.x, axis.area.y, axis.area.width + 1, axis.area.height + 1);

    // What lies beyond the bins, inside the plot's upper corners, on white
    // so that the bars do not swallow it.
    dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
    dc.SetTextBackground(*wxWHITE);
    if (h.below > 0)
        w.Text(wxString::FromUTF8("\xC2\xAB ") + Filled(texts.below, h.below), axis.area.x + 4,
               axis.area.y + 3);
    if (h.above > 0) {
        const wxString text = Filled(texts.above, h.above) + wxString::FromUTF8(" \xC2\xBB");
        w.Text(text, axis.area.GetRight() - 3 - dc.GetTextExtent(text).x, axis.area.y + 3);
    }
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);

    const wxString valueAxis = plot.caption + plot.unit.UnitCaption(true);
    const wxSize ve = dc.GetTextExtent(valueAxis);
    w.Text(valueAxis, axis.area.x + (axis.area.width - ve.x) / 2, axis.area.GetBottom() + ch + 10);
    const wxSize ce = dc.GetTextExtent(texts.countAxis);
    // Upward text starts at its lower end, so that end sits half the text's length below the
    // area's middle.
    w.Upward(texts.countAxis, r.x + 6, axis.area.y + (axis.area.height + ce.x) / 2);
}

}  // namespace

kvrsgpGraphUnit kvrsgpHistogramUnit(const kvrsgpHistogram& histogram, const kvrsgpGraphUnit& unit) {
    kvrsgpGraphUnit chosen(unit);
    // An empty histogram keeps the entry the given unit already has.
    if (!histogram.counts.empty())
        chosen.ChooseUnit(std::max(std::fabs(histogram.Low()), std::fabs(histogram.High())));
    return chosen;
}

void kvrsgpDrawHistograms(wxDC& dc, const wxSize& size,
                          const std::vector<kvrsgpHistogramPlot>& plots,
                          const kvrsgpHistogramTexts& texts,
                          std::vector<kvrsgpPlacedText>* placed) {
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetTextForeground(*wxBLACK);
    Writer w(dc, placed);
    if (plots.empty()) {
        const wxSize e = dc.GetTextExtent(texts.empty);
        w.Text(texts.empty, (size.x - e.x) / 2, (size.y - e.y) / 2);
        return;
    }
    const int n = static_cast<int>(plots.size());
    for (int i = 0; i < n; ++i) {
        // Integer division makes the bands fill size.y exactly; for example, 100 pixels and 3
        // plots give bands starting at 0, 33 and 66 and ending at 100.
        const int y0 = size.y * i / n, y1 = size.y * (i + 1) / n;
        DrawPlot(dc, w, wxRect(0, y0, size.x, y1 - y0), plots[i], texts);
    }
}
