#include "control/kvrsgpButtonRules.h"

namespace {
constexpr int TimeAxis = 1;   // AXIS_X
constexpr int ValueAxis = 2;  // AXIS_Y
}  // namespace

kvrsgpAutoScaleButtons kvrsgpEvalAutoScaleButtons(bool errorScreen, kvrsgpGraphAxesState top,
                                                  kvrsgpGraphAxesState bottom) {
    kvrsgpAutoScaleButtons b;
    if (errorScreen) return b;
    // Both graphs share one time scale, so either graph's time zoom counts.
    b.timeAutoScale = (top.zoomedAxes & TimeAxis) || (bottom.zoomedAxes & TimeAxis);
    b.topAutoScale = (top.zoomedAxes & ValueAxis) && !(top.lockedAxes & ValueAxis);
    b.bottomAutoScale = (bottom.zoomedAxes & ValueAxis) && !(bottom.lockedAxes & ValueAxis);
    // A time-only zoom is undone by the time auto-scale button alone.
    b.zoomAll = b.timeAutoScale && (b.topAutoScale || b.bottomAutoScale);
    return b;
}

kvrsgpNavigationButtons kvrsgpEvalNavigationButtons(bool errorScreen, kvrsgpGraphAxesState top,
                                                    kvrsgpGraphAxesState bottom) {
    kvrsgpNavigationButtons b;
    b.autoScale = kvrsgpEvalAutoScaleButtons(errorScreen, top, bottom);
    b.topScrollZoom = !errorScreen && !(top.lockedAxes & ValueAxis);
    b.bottomScrollZoom = !errorScreen && !(bottom.lockedAxes & ValueAxis);
    b.timeScrollZoom = !errorScreen;
    return b;
}
