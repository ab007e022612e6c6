/*
 * Works out the clipped automatic value range and the border marks for samples beyond it.
 * kvrsgpPlanEdgeMarks walks the samples, jumping over whole summary runs or blocks that need no
 * look at single samples, and sets flags per plot column; these flags then become ascending column
 * lists. kvrsgpEdgeMarkSpans turns one such list into merged pixel runs, row by row.
 */
#include "graph/kvrsgpOutliers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

kvrsgpValueRange kvrsgpClippedValueRange(double low, double high, double dataMin, double dataMax,
                                         double minSpan) {
    // Example: percentiles 1 and 3 give a margin of 0.1 unless minSpan is larger, so the range is
    // 0.9 .. 3.1, cut back to the data's min and max.
    const double margin = std::max(kvrsgpOUTLIER_MARGIN * (high - low), minSpan);
    return kvrsgpValueRange(std::max(low - margin, dataMin), std::min(high + margin, dataMax));
}

namespace {

constexpr uint8_t kTop = 1, kBottom = 2;

}  // namespace

kvrsgpEdgeMarks kvrsgpPlanEdgeMarks(const kvrsgpCurveInput& in, double vmin, double vmax) {
    kvrsgpEdgeMarks marks;
    if (in.count == 0 || in.plotWidth <= 0) return marks;
    const int64_t width = in.plotWidth;
    std::vector<uint8_t> flags(static_cast<size_t>(width), 0);
    auto column = [&](int64_t time) { return in.map(time, 0.0).x; };
    // A NaN compares false both ways: never a mark.
    auto flagsOf = [&](double lo, double hi) {
        return static_cast<uint8_t>((hi > vmax ? kTop : 0) | (lo < vmin ? kBottom : 0));
    };
    // True when the stretch [i, i + length) needs no walk: nothing in it lies
    // beyond the range, it lies outside the plot, or in one column.
    auto take = [&](const auto& s) {
        const uint8_t f = flagsOf(s.minValue, s.maxValue);
        if (f == 0) return true;
        if (!s.ordered) return false;
        const int64_t x0 = column(s.firstTime), x1 = column(s.lastTime);
        // A stretch whose columns lie wholly outside the plot has nothing to mark; first and last
        // times bound its columns only when the stretch is ordered.
        if (x1 < 0 || x0 >= width) return true;
        if (x0 != x1) return false;
        flags[static_cast<size_t>(x0)] |= f;
        return true;
    };
    const kvrsgpSummaries* sums = in.summaries;
    constexpr size_t kBlock = kvrsgpSUMMARY_BLOCK;
    size_t i = 0;
    while (i < in.count) {
        const size_t a = in.base + i;
        // Summaries are tried only at a block-aligned position with a whole block left. The
        // longest aligned run that fits is tried first, then the block; if none of them is taken,
        // the loop falls back to the single sample.
        if (sums && a % kBlock == 0 && i + kBlock <= in.count) {
            size_t taken = 0;
            for (size_t level = sums->RunLevels(); level > 0 && taken == 0; --level) {
                const size_t length = kvrsgpSummaries::RunLength(level);
                if (a % length != 0 || i + length > in.count) continue;
                if (take(sums->Runs(level)[a / length])) taken = length;
            }
            if (taken == 0 && take(sums->Blocks()[a / kBlock])) taken = kBlock;
            if (taken > 0) {
                i += taken;
                continue;
            }
        }
        const kvrsgpPoint p = in.data[i];
        if (const uint8_t f = flagsOf(p.value, p.value)) {
            const int64_t x = column(p.time);
            if (x >= 0 && x < width) flags[static_cast<size_t>(x)] |= f;
        }
        ++i;
    }
    for (int64_t x = 0; x < width; ++x) {
        if (flags[static_cast<size_t>(x)] & kTop) marks.top.push_back(static_cast<int>(x));
        if (flags[static_cast<size_t>(x)] & kBottom) marks.bottom.push_back(static_cast<int>(x));
    }
    return marks;
}

std::vector<kvrsgpEdgeMarkSpan> kvrsgpEdgeMarkSpans(const std::vector<int>& columns,
                                                    int plotWidth) {
    std::vector<kvrsgpEdgeMarkSpan> spans;
    if (plotWidth <= 0) return spans;
    for (int row = 0; row < kvrsgpEDGE_MARK_ROWS; ++row) {
        bool open = false;
        kvrsgpEdgeMarkSpan run;
        for (int x : columns) {
            // Row r widens the mark by r pixels on each side, clipped to the plot; for example,
            // column 0 in row 2 covers 0..2.
            const int left = std::max(x - row, 0), right = std::min(x + row, plotWidth - 1);
            if (left > right) continue;
            // With ascending columns, a mark that starts at or just after the open run's right end
            // extends that run.
            if (open && left <= run.right + 1) {
                run.right = std::max(run.right, right);
                continue;
            }
            if (open) spans.push_back(run);
            run = {row, left, right};
            open = true;
        }
        if (open) spans.push_back(run);
    }
    return spans;
}
