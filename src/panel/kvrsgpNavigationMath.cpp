/*
 * Turns a drag into a selection band clamped to the plot, with y counted upward from the plot's
 * bottom, and decides what a finished drag does from each graph's range content, with its locked
 * axes masked out.
 */
#include "panel/kvrsgpNavigationMath.h"

#include <algorithm>

namespace {
constexpr int TimeBit = 1;   // AXIS_X, and "some sample time" in a range content
constexpr int ValueBit = 2;  // AXIS_Y, and "some value"
}  // namespace

kvrsgpBand kvrsgpComputeBand(const kvrsgpPlotRect& plot, int sx, int sy, int mx, int my,
                             bool timeLocked, bool valueLocked) {
    kvrsgpBand band;
    if (timeLocked) {
        band.left = 0;
        band.right = plot.width;
    } else {
        // Clamped to the plot: left 50, width 200 and a drag from 40 to 120 give 0 to 70.
        band.left = std::max(std::min(sx, mx) - plot.left, 0);
        band.right = std::min(std::max(sx, mx) - plot.left, plot.width);
    }
    if (valueLocked) {
        band.top = plot.height;
        band.bottom = 0;
    } else {
        // Window y grows downward, so base minus y is the height above the bottom: top 10, height
        // 100 and y 30 give 80.
        const int base = plot.top + plot.height;
        band.top = std::min(std::max(base - sy, base - my), plot.height);
        band.bottom = std::max(std::min(base - sy, base - my), 0);
    }
    return band;
}

kvrsgpBand kvrsgpFullHeightBand(const kvrsgpBand& active, int plotHeight) {
    kvrsgpBand band = active;
    band.top = plotHeight;
    band.bottom = 0;
    return band;
}

kvrsgpZoomDecision kvrsgpDecideZoom(int activeGraph, int content1, int locked1, int content2,
                                    int locked2) {
    // A locked axis counts as empty: its range is not the drag's to change.
    const int c1 = content1 & ~locked1;
    const int c2 = content2 & ~locked2;
    kvrsgpZoomDecision d;
    // An active graph with no value in its new range keeps its value range; the time-only message
    // is set only when that axis was not locked already.
    if (activeGraph == 1 && !(c1 & ValueBit)) {
        d.freezeTop = true;
        d.onlyX = !(locked1 & ValueBit);
    }
    if (activeGraph == 2 && !(c2 & ValueBit)) {
        d.freezeBottom = true;
        d.onlyX = !(locked2 & ValueBit);
    }
    // Applied when either graph has some sample time in range; otherwise no time-only message is
    // shown.
    d.apply = ((c1 | c2) & TimeBit) != 0;
    if (!d.apply) d.onlyX = false;
    return d;
}
