// Reading and setting what a two-graph page shows, for the view history and
// the + key; the page's own operations do the rest.
#pragma once

#include "app/kvrViewHistory.h"

class kvrsgpTwoGraphs;

kvrPageView kvrCaptureView(const kvrsgpTwoGraphs& panel);
// Shows a captured view again: zoomed axes get their ranges back, the others
// follow the data. Locked value axes stay as they are.
void kvrShowView(kvrsgpTwoGraphs& panel, const kvrPageView& view);
// Zooms the time axis in around its centre (kvrZoomInTimeRange).
void kvrZoomInTime(kvrsgpTwoGraphs& panel);
