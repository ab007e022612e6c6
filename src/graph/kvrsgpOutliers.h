// A value axis that leaves out the outer percent of a window's values, and
// the marks at the plot's border that tell where samples lie beyond it: a
// single spike of milliseconds would otherwise set the scale for days of
// microsecond noise and flatten it into a line.
#pragma once

#include <cstddef>
#include <vector>

#include "graph/kvrsgpCurvePlanner.h"
#include "graph/kvrsgpRange.h"

// The fractions of the window's values the clipped axis is made from.
constexpr double kvrsgpOUTLIER_LOW = 0.01;
constexpr double kvrsgpOUTLIER_HIGH = 0.99;
// Room beyond them on each side, as a fraction of their distance.
constexpr double kvrsgpOUTLIER_MARGIN = 0.05;

// The automatic value range from the window's low and high percentile: a
// margin of kvrsgpOUTLIER_MARGIN of their distance (at least minSpan) on
// each side, but never beyond the window's smallest and largest value, so
// that a side without outliers looks as it does without clipping.
kvrsgpValueRange kvrsgpClippedValueRange(double low, double high, double dataMin, double dataMax,
                                         double minSpan);

// The plot columns (0 .. plotWidth - 1, ascending, each once) holding a
// sample above vmax (top) or below vmin (bottom). Whole stretches come from
// the summaries where they lie in one column or hold nothing beyond the
// range, so that a dense window costs what its columns cost.
struct kvrsgpEdgeMarks {
    std::vector<int> top;
    std::vector<int> bottom;
};
kvrsgpEdgeMarks kvrsgpPlanEdgeMarks(const kvrsgpCurveInput& in, double vmin, double vmax);

// Rows a mark takes, from the border inward: its tip on the border row, one
// pixel wider on each side per row.
constexpr int kvrsgpEDGE_MARK_ROWS = 4;

// One horizontal run of mark pixels: `row` counted from the border inward,
// columns left..right of the plot.
struct kvrsgpEdgeMarkSpan {
    int row = 0;
    int left = 0;
    int right = 0;
    bool operator==(const kvrsgpEdgeMarkSpan&) const = default;
};
// The marks of the given columns (ascending) as runs, row by row: marks that
// touch or overlap share one run, and none reaches outside the plot's
// plotWidth columns.
std::vector<kvrsgpEdgeMarkSpan> kvrsgpEdgeMarkSpans(const std::vector<int>& columns, int plotWidth);
