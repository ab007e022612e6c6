// The statistics box over a graph: the statistics of the samples in the
// time window the graph shows, in the unit of its value axis, drawn into the
// panel's picture in the corner of the plot area where it hides the least of
// the curve, on one line where the whole box would hide some of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "graph/kvrsgpStatistics.h"
#include "panel/kvrsgpStatsText.h"

class kvrsgpGraph;
class wxDC;

class kvrsgpStatsBox {
public:
    // Statistics of the graph's visible samples; computed again only when
    // the samples, their window or `generation` (a new read) changed since.
    // Needs the graph laid out.
    const kvrsgpStatistics& Update(const kvrsgpGraph& graph, unsigned long generation);
    // Draws the box for the statistics Update gave last, over the graph
    // already drawn into dc (a memory DC: its pixels tell where the curve is).
    void Draw(wxDC& dc, const kvrsgpGraph& graph) const;
    const kvrsgpStatistics& GetStatistics() const { return m_stats; }
    // With several series on the graph: the statistics of series k (0: the
    // graph's own, as GetStatistics), as Update left them; the box then is
    // a table with a row per series, named.
    size_t GetSeriesCount() const { return 1 + m_series.size(); }
    const kvrsgpStatistics& GetSeriesStatistics(size_t k) const {
        return k == 0 ? m_stats : m_series[k - 1].stats;
    }
    // How many times the statistics were computed (not taken from before).
    unsigned long GetComputeCount() const { return m_computed; }

private:
    // The table of several series.
    void DrawTable(wxDC& dc, const kvrsgpGraph& graph) const;
    // A further series' statistics and what they were computed from.
    struct Series {
        kvrsgpStatistics stats;
        const double* values = nullptr;
        size_t size = 0, first = 0, count = 0;
    };
    std::vector<Series> m_series;
    kvrsgpStatsCalculator m_calculator;
    kvrsgpStatistics m_stats;
    bool m_valid = false;
    const double* m_values = nullptr;
    size_t m_size = 0, m_first = 0, m_count = 0;
    int64_t m_from = 0, m_to = 0;
    unsigned long m_generation = 0;
    unsigned long m_computed = 0;
};
