/*
 * Turns the window a graph shows into the stability plot's inputs. WindowOf clamps the graph's
 * first visible index and visible count to its sample array. It takes the shown time range from
 * the time scale when one is set, and otherwise uses the full int64 range. kvrsgpCopyVisible hands
 * that slice to kvrsgpWindowSamples, and kvrsgpVisibleKeyOf packs the same numbers into a key so a
 * caller can tell whether the window has changed. kvrsgpAllanCurve turns a result's points into a
 * curve with error bars.
 */
#include "panel/kvrsgpStabilityData.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "graph/kvrsgpGraph.h"

namespace {

struct Window {
    const kvrsgpSampleArray* samples = nullptr;
    size_t first = 0, count = 0;
    int64_t from = INT64_MIN, to = INT64_MAX;
};

Window WindowOf(const kvrsgpGraph& graph) {
    Window w;
    w.samples = graph.GetData();
    const size_t size = w.samples ? w.samples->size() : 0;
    w.first = std::min(graph.m_firstVisible, size);
    // The subtraction cannot wrap because first was clamped to size first: with size 10 and
    // m_firstVisible 12, first becomes 10 and count 0.
    w.count = std::min(graph.m_visibleCount, size - w.first);
    if (const kvrsgpGraphScaleX* scale = graph.GetTimeScale(); scale && scale->m_visibleRange) {
        w.from = scale->m_visibleRange->start;
        w.to = scale->m_visibleRange->end;
    }
    return w;
}

}  // namespace

kvrsgpVisibleCopy kvrsgpCopyVisible(const kvrsgpGraph& graph) {
    const Window w = WindowOf(graph);
    if (!w.samples || w.count == 0) return {};
    // The window holds one sample on either side of the shown range.
    return kvrsgpWindowSamples(w.samples->Times() + w.first, w.samples->Values() + w.first, w.count,
                               w.from, w.to);
}

kvrsgpVisibleKey kvrsgpVisibleKeyOf(const kvrsgpGraph& graph) {
    const Window w = WindowOf(graph);
    // The key holds the values pointer, so an array that moved or was replaced gives a new key
    // even with equal indices and times.
    return {w.samples ? static_cast<const void*>(w.samples->Values()) : nullptr,
            w.samples ? w.samples->size() : 0,
            w.first,
            w.count,
            w.from,
            w.to};
}

kvrsgpStabilityPlotCurve kvrsgpAllanCurve(const kvrsgpStabilityResult& result, const wxString& name,
                                          const wxColour& colour) {
    kvrsgpStabilityPlotCurve curve{name, colour, {}};
    if (result.status != kvrsgpStabilityStatus::Ok) return curve;
    for (const kvrsgpStabilityPoint& p : result.points) {
        // The negated comparison also drops zero, negative and NaN deviations.
        if (!std::isfinite(p.adev) || !(p.adev > 0)) continue;
        const double e = std::isfinite(p.adevError) ? p.adevError : 0;
        // The lower end never falls to zero or below. With adev 2 and error 3, the bar runs from
        // max(-1, 0.2) = 0.2 up to 5. A non-finite error gives a bare point at adev.
        curve.points.push_back({p.tau, p.adev, std::max(p.adev - e, p.adev * 0.1), p.adev + e});
    }
    return curve;
}
