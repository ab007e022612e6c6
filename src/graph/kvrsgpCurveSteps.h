// The curve of a graph as drawing steps in plot coordinates, and the mapping
// of samples to plot points. Display-free, so that the curve rules are tested
// without a toolkit.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

// A point in plot coordinates. 64-bit: samples far outside the view (a
// zoomed axis, a long gap) map far beyond any int.
struct kvrsgpPlotPoint {
    int64_t x = 0;
    int64_t y = 0;
    bool operator==(const kvrsgpPlotPoint&) const = default;
};

// One drawing step, in the order the steps are drawn.
struct kvrsgpCurveStep {
    enum Kind { POLYLINE, BREAK_LINE, BACK_STEP_LINE, MARKER };
    Kind kind = POLYLINE;
    kvrsgpPlotPoint p;    // BREAK/BACK_STEP: from; MARKER: centre
    kvrsgpPlotPoint q;    // BREAK/BACK_STEP: to
    size_t first = 0;     // POLYLINE: index into kvrsgpCurvePlan::points
    size_t count = 0;     // POLYLINE: number of points handed to the toolkit
    size_t rawCount = 0;  // POLYLINE: number of samples the run holds
};

struct kvrsgpCurvePlan {
    std::vector<kvrsgpPlotPoint> points;  // the polylines' points, one run after another
    std::vector<kvrsgpCurveStep> steps;
    size_t samplesWalked = 0;  // samples mapped (for the reduction's check)
};

// Truncates toward zero into 64 bits without undefined behaviour for values
// out of range (they saturate) or NaN (0).
inline int64_t kvrsgpTruncToInt64(double v) {
    if (std::isnan(v)) return 0;
    constexpr double lim = 4611686018427387904.0;  // 2^62
    if (v >= lim) return static_cast<int64_t>(lim);
    if (v <= -lim) return -static_cast<int64_t>(lim);
    return static_cast<int64_t>(v);
}

// Sample to plot point with the visible ranges and pixels per unit: the time
// difference in 64-bit integers first (in doubles only where that would
// overflow), then scaled and truncated toward zero.
struct kvrsgpPlotMapper {
    int64_t start = 0;
    double ppx = 0, vmin = 0, ppy = 0;
    kvrsgpPlotPoint operator()(int64_t time, double value) const {
        int64_t dt;
        const double d = __builtin_sub_overflow(time, start, &dt)
                             ? static_cast<double>(time) - static_cast<double>(start)
                             : static_cast<double>(dt);
        return {kvrsgpTruncToInt64(d * ppx), kvrsgpTruncToInt64((value - vmin) * ppy)};
    }
};
