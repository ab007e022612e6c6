// The arithmetic of mouse zooming, apart from windows and events: the
// selection band of a drag and the decision what a finished drag does.
#pragma once

// A plot area in window pixels.
struct kvrsgpPlotRect {
    int left = 0;  // m_leftMargin
    int top = 0;   // m_topMargin
    int width = 0;
    int height = 0;
    // Left and top edges belong to the plot, right and bottom ones do not.
    bool Contains(int x, int y) const {
        return x >= left && x < left + width && y >= top && y < top + height;
    }
};

// A selection band in plot pixels, y measured upward from the plot's bottom.
struct kvrsgpBand {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The band between the drag start (sx, sy) and the pointer (mx, my), both in
// window pixels, clamped to the plot. A locked axis is selected over its whole
// length, so that the zoom cannot change it.
kvrsgpBand kvrsgpComputeBand(const kvrsgpPlotRect& plot, int sx, int sy, int mx, int my,
                             bool timeLocked, bool valueLocked);

// The band of the other graph of a two-graph panel: the same times over the
// whole height.
kvrsgpBand kvrsgpFullHeightBand(const kvrsgpBand& active, int plotHeight);

// What a finished drag does. content1/2 are the graphs' RangeContent bits
// (1: some sample time in the new time range, 2: some value in the new value
// range), locked1/2 their locked axes; activeGraph 1, 2 or 0 for none.
struct kvrsgpZoomDecision {
    bool freezeTop = false;     // graph 1 keeps its value range
    bool freezeBottom = false;  // graph 2 keeps its value range
    bool apply = false;         // the new ranges are applied
    bool onlyX = false;         // ...and the user is told only the time axis moved
};
kvrsgpZoomDecision kvrsgpDecideZoom(int activeGraph, int content1, int locked1, int content2,
                                    int locked2);
