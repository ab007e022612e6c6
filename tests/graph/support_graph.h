// Small helpers shared by the graph tests.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "graph/kvrsgpGraph.h"

// Samples at the given times, values 0, 1, 2, ...
inline kvrsgpSampleArray SamplesAt(std::initializer_list<int64_t> times) {
    kvrsgpSampleArray a;
    double v = 0;
    for (int64_t t : times) a.Add(t, v++);
    return a;
}

// Times 0, step, 2 step, ... with the given values.
inline kvrsgpSampleArray SamplesEvery(int64_t step, std::initializer_list<double> values,
                                      int64_t start = 0) {
    kvrsgpSampleArray a;
    int64_t t = start;
    for (double v : values) {
        a.Add(t, v);
        t += step;
    }
    return a;
}

// Puts a graph into a drawn state without a layout: plot size, visible
// ranges and scales' pixels per unit.
inline void SetView(kvrsgpGraph& g, int plotW, int plotH, int64_t t0, int64_t t1, double v0,
                    double v1, int leftMargin = 50, int topMargin = 10) {
    g.m_plotWidth = plotW;
    g.m_plotHeight = plotH;
    g.m_leftMargin = leftMargin;
    g.m_topMargin = topMargin;
    g.m_timeScale->m_visibleRange = kvrsgpTimeRange(t0, t1);
    g.m_timeScale->m_pixelsPerUnit = double(plotW) / double(t1 - t0);
    g.m_valueScale->m_visibleRange = kvrsgpValueRange(v0, v1);
    g.m_valueScale->m_pixelsPerUnit = double(plotH) / (v1 - v0);
}
