// Which tool buttons of a control panel are usable, from the statistics
// panel's display state and the graphs' zoom and lock masks.
#pragma once

struct kvrsgpGraphAxesState {
    int zoomedAxes = 0;  // AXIS_X | AXIS_Y bits
    int lockedAxes = 0;
};

struct kvrsgpAutoScaleButtons {
    bool zoomAll = false;
    bool timeAutoScale = false;
    bool topAutoScale = false;
    bool bottomAutoScale = false;
};

struct kvrsgpNavigationButtons {
    kvrsgpAutoScaleButtons autoScale;
    bool topScrollZoom = false;     // upper graph: scroll up, zoom out, scroll down
    bool bottomScrollZoom = false;  // lower graph: the same
    bool timeScrollZoom = false;    // earlier, later, time zoom out
};

// errorScreen: the statistics panel shows its error screen (display state 3).
kvrsgpAutoScaleButtons kvrsgpEvalAutoScaleButtons(bool errorScreen, kvrsgpGraphAxesState top,
                                                  kvrsgpGraphAxesState bottom);
kvrsgpNavigationButtons kvrsgpEvalNavigationButtons(bool errorScreen, kvrsgpGraphAxesState top,
                                                    kvrsgpGraphAxesState bottom);
