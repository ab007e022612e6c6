// The views a graph page has shown, for going back with Backspace, and the
// time-axis zoom-in of the + key. Display-free.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "graph/kvrsgpRange.h"

// What a two-graph page shows: the shared time axis and both value axes,
// each either zoomed to a range or following the data (nullopt).
struct kvrPageView {
    std::optional<kvrsgpTimeRange> time;
    std::optional<kvrsgpValueRange> top, bottom;
};

class kvrViewHistory {
public:
    static constexpr size_t kMaxViews = 100;
    // Starts over with the view of a newly shown file.
    void Reset(const kvrPageView& view);
    bool Empty() const { return m_views.empty(); }
    // Records the view that a zoom or scroll led to (the oldest views go first).
    void Push(const kvrPageView& view);
    // Drops the current view; the previous one, or nothing when there is none.
    std::optional<kvrPageView> Back();
    size_t Size() const { return m_views.size(); }

private:
    std::vector<kvrPageView> m_views;
};

// The time range zoomed in around its centre: the inverse of zooming out by a
// tenth of the span on each side, so + after - comes back to the same range
// (within a second). A range that would shrink below 2 s is kept.
kvrsgpTimeRange kvrZoomInTimeRange(const kvrsgpTimeRange& range);
