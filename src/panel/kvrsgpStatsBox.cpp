#include "panel/kvrsgpStatsBox.h"

#include <wx/dc.h>

#include <algorithm>
#include <vector>

#include "graph/kvrsgpGraph.h"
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

void kvrsgpStatsBox::Draw(wxDC& dc, const kvrsgpGraph& graph, kvrsgpDiffName diff) const {
    if (!m_valid) return;
    const kvrsgpGraphUnit& unit = graph.GetValueScale()->GetUnit();
    const std::vector<kvrsgpStatsCell> cells = kvrsgpStatsBoxCells(m_stats, unit, diff);
    dc.SetFont(graph.m_labelFont.IsOk() ? graph.m_labelFont : *wxNORMAL_FONT);
    wxString title = BilingualString("Statistics", "Statistik") + unit.UnitCaption(true);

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
    const int boxW = width + 2 * pad;
    const int boxH = (rows + 1) * lineH + 2 * pad;

    // Top right inside the plot, where the newest samples are seldom
    // hidden for long: a scroll moves them out from under it.
    const wxRect plot = graph.GetPlotRect();
    const int x = std::max(plot.GetLeft() + 1, plot.GetRight() - 3 - boxW);
    const int y = plot.GetTop() + 3;
    dc.SetPen(wxPen(wxColour(160, 160, 160), 1, wxPENSTYLE_SOLID));
    dc.SetBrush(wxBrush(wxColour(255, 255, 246, 225), wxBRUSHSTYLE_SOLID));
    dc.DrawRectangle(x, y, boxW, boxH);
    dc.SetTextForeground(*wxBLACK);
    dc.DrawText(title, x + pad, y + pad);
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
