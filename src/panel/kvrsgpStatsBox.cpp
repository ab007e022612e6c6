#include "panel/kvrsgpStatsBox.h"

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/image.h>

#include <algorithm>
#include <vector>

#include "graph/kvrsgpGraph.h"
#include "panel/kvrsgpBoxFit.h"
#include "ui/kvrLanguage.h"

const kvrsgpStatistics& kvrsgpStatsBox::Update(const kvrsgpGraph& graph, unsigned long generation) {
    const kvrsgpSampleArray* samples = graph.GetData();
    const kvrsgpGraphScaleX* scale = graph.GetTimeScale();
    const size_t size = samples ? samples->size() : 0;
    const size_t first = std::min(graph.m_firstVisible, size);
    const size_t count = std::min(graph.m_visibleCount, size - first);
    // The window holds one sample on either side of the shown time range;
    // only those inside it count.
    const int64_t from = scale && scale->m_visibleRange ? scale->m_visibleRange->start : INT64_MIN;
    const int64_t to = scale && scale->m_visibleRange ? scale->m_visibleRange->end : INT64_MAX;
    const double* values = samples ? samples->Values() : nullptr;
    // The further series: each over its own window of the same times.
    m_series.resize(graph.GetSeriesCount() - 1);
    for (size_t k = 1; k < graph.GetSeriesCount(); ++k) {
        const kvrsgpGraph& g = graph.GetSeries(k);
        Series& c = m_series[k - 1];
        const size_t n = g.GetData() ? g.GetData()->size() : 0;
        const size_t f = std::min(g.m_firstVisible, n);
        const size_t m = std::min(g.m_visibleCount, n - f);
        const double* v = g.GetData() ? g.GetData()->Values() : nullptr;
        if (m_valid && v == c.values && n == c.size && f == c.first && m == c.count &&
            from == m_from && to == m_to && generation == m_generation)
            continue;
        c.stats = m == 0 ? m_calculator.Compute(nullptr, 0)
                         : m_calculator.Compute(g.GetData()->Times() + f, v + f, m, from, to);
        c.values = v;
        c.size = n;
        c.first = f;
        c.count = m;
    }
    if (m_valid && values == m_values && size == m_size && first == m_first && count == m_count &&
        from == m_from && to == m_to && generation == m_generation)
        return m_stats;
    m_stats = count == 0
                  ? m_calculator.Compute(nullptr, 0)
                  : m_calculator.Compute(samples->Times() + first, values + first, count, from, to);
    m_valid = true;
    m_values = values;
    m_size = size;
    m_first = first;
    m_count = count;
    m_from = from;
    m_to = to;
    m_generation = generation;
    ++m_computed;
    return m_stats;
}

namespace {

// The plot's pixels in the curve's colours (its line, breaks and back
// steps), read back from what was drawn; empty when the DC cannot tell.
kvrsgpCurveMask CurveMaskOf(wxDC& dc, const kvrsgpGraph& graph) {
    const wxRect plot = graph.GetPlotRect().Intersect(wxRect(wxPoint(0, 0), dc.GetSize()));
    if (plot.width <= 0 || plot.height <= 0) return kvrsgpCurveMask();
    const wxBitmap part = dc.GetAsBitmap(&plot);
    if (!part.IsOk()) return kvrsgpCurveMask(plot.width, plot.height);
    const wxImage img = part.ConvertToImage();
    kvrsgpCurveMask mask(img.GetWidth(), img.GetHeight());
    std::vector<wxColour> colours = {graph.m_curvePen.GetColour(), graph.m_breakPen.GetColour(),
                                     graph.m_backStepPen.GetColour()};
    for (size_t k = 1; k < graph.GetSeriesCount(); ++k)
        colours.push_back(graph.GetSeries(k).m_curvePen.GetColour());
    const unsigned char* rgb = img.GetData();
    for (int y = 0; y < img.GetHeight(); ++y)
        for (int x = 0; x < img.GetWidth(); ++x, rgb += 3)
            for (const wxColour& c : colours)
                if (rgb[0] == c.Red() && rgb[1] == c.Green() && rgb[2] == c.Blue()) {
                    mask.Set(x, y);
                    break;
                }
    // The legend naming the series counts as curve: the box keeps off it.
    const wxRect legend = graph.m_legendBox.Intersect(plot);
    for (int y = legend.y; y < legend.y + legend.height; ++y)
        for (int x = legend.x; x < legend.x + legend.width; ++x) mask.Set(x - plot.x, y - plot.y);
    return mask;
}

// The cells the one-line form shows first: n, mean, sd, min, max, rms, p50,
// the successive differences, then the outer percentiles.
constexpr size_t kLinePriority[] = {0, 1, 2, 4, 10, 3, 7, 11, 5, 6, 8, 9};

// The box itself and its title in the top left corner.
void DrawFrame(wxDC& dc, const wxRect& box, const wxString& title, int pad) {
    dc.SetPen(wxPen(wxColour(160, 160, 160), 1, wxPENSTYLE_SOLID));
    // Opaque: the box stands where it hides (next to) no curve, and the grid
    // and watermark behind its texts made them hard to read.
    dc.SetBrush(wxBrush(wxColour(255, 255, 246), wxBRUSHSTYLE_SOLID));
    dc.DrawRectangle(box);
    dc.SetTextForeground(*wxBLACK);
    dc.DrawText(title, box.x + pad, box.y + pad);
}

}  // namespace

// The cells of a series' row in the table of several: n, mean, sd, min,
// max, rms, p50 and the successive differences.
constexpr size_t kTableCells[] = {0, 1, 2, 4, 10, 3, 7, 11};

void kvrsgpStatsBox::DrawTable(wxDC& dc, const kvrsgpGraph& graph) const {
    const kvrsgpGraphUnit& unit = graph.GetValueScale()->GetUnit();
    dc.SetFont(graph.m_labelFont.IsOk() ? graph.m_labelFont : *wxNORMAL_FONT);
    const wxString title = BilingualString(kvrTexts::StatisticsTitle) + unit.UnitCaption(true);
    constexpr size_t kCells = sizeof kTableCells / sizeof kTableCells[0];
    const size_t rows = GetSeriesCount();
    // Column 0 the names, then a column per cell: header and numbers.
    std::vector<std::vector<wxString>> text(rows + 1, std::vector<wxString>(kCells + 1));
    for (size_t r = 0; r < rows; ++r) {
        const std::vector<kvrsgpStatsCell> cells =
            kvrsgpStatsBoxCells(GetSeriesStatistics(r), unit);
        text[r + 1][0] = graph.GetSeries(r).m_seriesName;
        for (size_t c = 0; c < kCells; ++c) {
            if (kTableCells[c] >= cells.size()) continue;
            if (r == 0) text[0][c + 1] = cells[kTableCells[c]].label;
            text[r + 1][c + 1] = wxString::FromUTF8(cells[kTableCells[c]].value);
        }
    }
    std::vector<int> widths(kCells + 1, 0);
    int lineH = dc.GetCharHeight();
    for (const auto& row : text)
        for (size_t c = 0; c < row.size(); ++c) {
            const wxSize e = dc.GetTextExtent(row[c]);
            widths[c] = std::max(widths[c], e.x);
            lineH = std::max(lineH, e.y);
        }
    const int pad = 4, gap = 10;
    int width = 0;
    for (int w : widths) width += w;
    width = std::max(width + gap * int(kCells), dc.GetTextExtent(title).x);
    const wxSize full(width + 2 * pad, int(rows + 2) * lineH + 2 * pad);
    const kvrsgpStatsPlace place = kvrsgpPlaceStatsBox(CurveMaskOf(dc, graph), full, {});
    if (!place.shown) return;
    const wxRect plot = graph.GetPlotRect();
    const int x = plot.x + place.box.x, y = plot.y + place.box.y;
    DrawFrame(dc, wxRect(x, y, place.box.width, place.box.height), title, pad);
    for (size_t r = 0; r < text.size(); ++r) {
        const int cy = y + pad + int(r + 1) * lineH;
        int cx = x + pad;
        for (size_t c = 0; c < text[r].size(); ++c) {
            // Names and header in grey at the left, numbers right-aligned.
            const bool number = c > 0 && r > 0;
            dc.SetTextForeground(number ? *wxBLACK : wxColour(90, 90, 90));
            const int tw = dc.GetTextExtent(text[r][c]).x;
            dc.DrawText(text[r][c], c == 0 ? cx : cx + widths[c] - tw, cy);
            cx += widths[c] + gap;
        }
    }
    dc.SetTextForeground(*wxBLACK);
}

void kvrsgpStatsBox::Draw(wxDC& dc, const kvrsgpGraph& graph) const {
    if (!m_valid) return;
    if (graph.GetSeriesCount() > 1) {
        DrawTable(dc, graph);
        return;
    }
    const kvrsgpGraphUnit& unit = graph.GetValueScale()->GetUnit();
    const std::vector<kvrsgpStatsCell> cells = kvrsgpStatsBoxCells(m_stats, unit);
    dc.SetFont(graph.m_labelFont.IsOk() ? graph.m_labelFont : *wxNORMAL_FONT);
    wxString title = BilingualString(kvrTexts::StatisticsTitle) + unit.UnitCaption(true);

    // Columns of label and right-aligned number, as wide as their widest.
    constexpr int kColumns = kvrsgpSTATS_BOX_COLUMNS;
    const int rows = static_cast<int>(cells.size() + kColumns - 1) / kColumns;
    int labelW[kColumns] = {}, valueW[kColumns] = {};
    int lineH = dc.GetCharHeight();
    std::vector<wxString> values(cells.size());
    for (size_t i = 0; i < cells.size(); ++i) {
        values[i] = wxString::FromUTF8(cells[i].value);
        const wxSize l = dc.GetTextExtent(cells[i].label);
        const wxSize v = dc.GetTextExtent(values[i]);
        labelW[i % kColumns] = std::max(labelW[i % kColumns], l.x);
        valueW[i % kColumns] = std::max(valueW[i % kColumns], v.x);
        lineH = std::max({lineH, l.y, v.y});
    }
    const int pad = 4, labelGap = 8, columnGap = 14;
    int width = 0;
    for (int c = 0; c < kColumns; ++c) width += labelW[c] + labelGap + valueW[c];
    width += columnGap * (kColumns - 1);
    width = std::max(width, dc.GetTextExtent(title).x);
    const wxSize full(width + 2 * pad, (rows + 1) * lineH + 2 * pad);

    // The one-line forms: the title and as many cells as the plot is wide,
    // the most telling first, then fewer and fewer of them, for a place
    // beside the curve; a title alone tells nothing.
    const wxRect plot = graph.GetPlotRect();
    const int lineRoom = plot.width - 2 * kvrsgpSTATS_BOX_INSET - 2 * pad;
    std::vector<size_t> lineCells;
    std::vector<int> lineWidths;  // after 1, 2, ... cells
    int lineW = dc.GetTextExtent(title).x;
    for (size_t i : kLinePriority) {
        if (i >= cells.size()) continue;
        const int w = columnGap + dc.GetTextExtent(cells[i].label).x + labelGap / 2 +
                      dc.GetTextExtent(values[i]).x;
        if (lineW + w > lineRoom) break;
        lineW += w;
        lineCells.push_back(i);
        lineWidths.push_back(lineW);
    }
    std::vector<wxSize> lines;
    for (size_t k = lineWidths.size(); k > 0; --k)
        lines.emplace_back(lineWidths[k - 1] + 2 * pad, lineH + 2 * pad);

    const kvrsgpStatsPlace place = kvrsgpPlaceStatsBox(CurveMaskOf(dc, graph), full, lines);
    if (!place.shown) return;
    if (place.line >= 0) lineCells.resize(lineCells.size() - static_cast<size_t>(place.line));
    const int x = plot.x + place.box.x, y = plot.y + place.box.y;
    DrawFrame(dc, wxRect(x, y, place.box.width, place.box.height), title, pad);
    if (place.line >= 0) {
        int cx = x + pad + dc.GetTextExtent(title).x;
        for (size_t i : lineCells) {
            cx += columnGap;
            dc.SetTextForeground(wxColour(90, 90, 90));
            dc.DrawText(cells[i].label, cx, y + pad);
            cx += dc.GetTextExtent(cells[i].label).x + labelGap / 2;
            dc.SetTextForeground(*wxBLACK);
            dc.DrawText(values[i], cx, y + pad);
            cx += dc.GetTextExtent(values[i]).x;
        }
        return;
    }
    for (size_t i = 0; i < cells.size(); ++i) {
        const int c = static_cast<int>(i % kColumns);
        const int r = static_cast<int>(i / kColumns);
        int cx = x + pad;
        for (int k = 0; k < c; ++k) cx += labelW[k] + labelGap + valueW[k] + columnGap;
        const int cy = y + pad + (r + 1) * lineH;
        dc.SetTextForeground(wxColour(90, 90, 90));
        dc.DrawText(cells[i].label, cx, cy);
        dc.SetTextForeground(*wxBLACK);
        const int vw = dc.GetTextExtent(values[i]).x;
        dc.DrawText(values[i], cx + labelW[c] + labelGap + valueW[c] - vw, cy);
    }
}
