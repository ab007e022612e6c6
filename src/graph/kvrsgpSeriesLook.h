// How the series of a page with several hosts' files tell themselves apart:
// their colours, where the legend naming them goes, and the ranges that
// cover them all. Display-free.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "graph/kvrsgpRange.h"

struct kvrsgpRgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const kvrsgpRgb&) const = default;
};

// The curve colour of series `index` (0: the page's own) in graph `graph`
// (0 upper, 1 lower): the first keeps its red above and green below, the
// compared ones take the same palette colour in both graphs.
kvrsgpRgb kvrsgpSeriesColour(int graph, size_t index);

// The colours a compared series must not be taken for: both first curves,
// their break lines, back-step lines, markers, grid and axes, the selection
// band, the hover box's black and the white ground.
const std::vector<kvrsgpRgb>& kvrsgpReservedColours();

// Squared distance of two colours, weighted as the eye tells them apart
// (green most, blue least).
int kvrsgpColourDistance(const kvrsgpRgb& a, const kvrsgpRgb& b);

// A rectangle in window pixels.
struct kvrsgpBox {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const kvrsgpBox&) const = default;
};

// The places the legend may take inside the plot `plot`, preferred first:
// top left, top right, bottom left, bottom right, each `gap` pixels in from
// the plot's edges (a legend larger than the plot keeps its top-left corner
// at the plot's and is clipped by it).
std::vector<kvrsgpBox> kvrsgpLegendPlaces(const kvrsgpBox& plot, int width, int height, int gap);
// The place whose count of curve pixels under it is least, the earlier one
// on a tie; a negative count (the pixels could not be read) stops the
// search there and keeps the first place.
size_t kvrsgpLeastCovered(const std::vector<int>& covered);

// Widens `range` to take in [lo, hi] (none yet: becomes it).
void kvrsgpWidenTimeRange(std::optional<kvrsgpTimeRange>& range, int64_t lo, int64_t hi);
void kvrsgpWidenValueRange(std::optional<kvrsgpValueRange>& range, double lo, double hi);
