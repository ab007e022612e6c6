/*
 * Reads and restores what a two-graph page shows by working on its two graphs directly. The time
 * range is taken from the upper graph, and each value axis is handled separately. Every change
 * first invalidates the graphs and ends by posting kvrsgpEVT_VIEW_CHANGED and redrawing.
 */
#include "app/kvrPageViews.h"

#include "graph/kvrsgpGraph.h"
#include "graph/kvrsgpGraphScale.h"
#include "panel/kvrsgpTwoGraphs.h"

namespace {

// An axis that is not zoomed is captured as nullopt, so showing the view again autoscales it to
// the data instead of fixing the old range.
std::optional<kvrsgpValueRange> ZoomedValues(const kvrsgpGraph& g) {
    if (!(g.m_zoomedAxes & AXIS_Y)) return std::nullopt;
    return g.GetValueScale()->m_visibleRange;
}

void ShowValues(kvrsgpGraph& g, const std::optional<kvrsgpValueRange>& range) {
    if (g.m_lockedAxes & AXIS_Y) return;
    if (range) {
        g.GetValueScale()->m_userRange = *range;
        g.ApplyUserRanges(AXIS_Y);
    } else {
        g.AutoScale(AXIS_Y);
    }
}

void Finish(kvrsgpTwoGraphs& panel) {
    panel.PostNotification(kvrsgpEVT_VIEW_CHANGED, 1);
    panel.Redraw();
}

}  // namespace

kvrPageView kvrCaptureView(const kvrsgpTwoGraphs& panel) {
    kvrPageView view;
    const kvrsgpGraph& top = *panel.GetGraph();
    if (top.m_zoomedAxes & AXIS_X) view.time = top.GetTimeScale()->m_visibleRange;
    view.top = ZoomedValues(top);
    view.bottom = ZoomedValues(*panel.GetGraph2());
    return view;
}

void kvrShowView(kvrsgpTwoGraphs& panel, const kvrPageView& view) {
    if (!panel.IsDataValid()) return;
    panel.InvalidateGraphs();
    kvrsgpGraph& top = *panel.GetGraph();
    kvrsgpGraph& bottom = *panel.GetGraph2();
    if (view.time) {
        top.GetTimeScale()->m_userRange = *view.time;
        top.ApplyUserRanges(AXIS_X);
        bottom.ApplyUserRanges(AXIS_X);
    } else {
        top.AutoScale(AXIS_X);
        bottom.AutoScale(AXIS_X);
    }
    ShowValues(top, view.top);
    ShowValues(bottom, view.bottom);
    Finish(panel);
}

void kvrZoomInTime(kvrsgpTwoGraphs& panel) {
    kvrsgpGraph& top = *panel.GetGraph();
    const auto& visible = top.GetTimeScale()->m_visibleRange;
    // Nothing happens without valid data or a visible time range, or while the time axis is
    // locked.
    if (!panel.IsDataValid() || !visible || (top.m_lockedAxes & AXIS_X)) return;
    panel.InvalidateGraphs();
    top.GetTimeScale()->m_userRange = kvrZoomInTimeRange(*visible);
    top.ApplyUserRanges(AXIS_X);
    panel.GetGraph2()->ApplyUserRanges(AXIS_X);
    Finish(panel);
}
