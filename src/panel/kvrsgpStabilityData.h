// What the stability plot of a page is made from: the finite samples of a
// graph's visible time range, copied so a worker can use them while the
// window reads on, and the plot curves made of the numbers.
#pragma once

#include <wx/colour.h>
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "graph/kvrsgpStabilityPicture.h"
#include "series/kvrsgpStability.h"
#include "series/kvrsgpStabilityTable.h"

class kvrsgpGraph;

using kvrsgpVisibleCopy = kvrsgpStabilitySamples;

// The samples inside the shown time range, in file order, without values
// that are not numbers (their place becomes a gap).
kvrsgpVisibleCopy kvrsgpCopyVisible(const kvrsgpGraph& graph);

// What identifies a graph's visible window: equal keys, equal samples.
struct kvrsgpVisibleKey {
    const void* data = nullptr;
    size_t size = 0, first = 0, count = 0;
    int64_t from = 0, to = 0;
    bool operator==(const kvrsgpVisibleKey&) const = default;
};
kvrsgpVisibleKey kvrsgpVisibleKeyOf(const kvrsgpGraph& graph);

// The Allan deviations of a result as a plot curve, each with a one-sigma
// bar; NaN points left out.
kvrsgpStabilityPlotCurve kvrsgpAllanCurve(const kvrsgpStabilityResult& result, const wxString& name,
                                          const wxColour& colour);
