#include "graph/kvrsgpSeriesLook.h"

#include <algorithm>

namespace {

// Dark and saturated, so that each stands apart from the pale break and
// selection colours and from the first series' red and green, and from
// one another.
const kvrsgpRgb kPalette[] = {
    {0, 0, 210},     // blue
    {230, 130, 0},   // orange
    {130, 0, 200},   // violet
    {0, 150, 150},   // teal
    {130, 40, 0},    // brown
    {120, 180, 0},   // olive
    {250, 60, 250},  // magenta
};

}  // namespace

kvrsgpRgb kvrsgpSeriesColour(int graph, size_t index) {
    if (index == 0) return graph == 0 ? kvrsgpRgb{255, 40, 40} : kvrsgpRgb{40, 255, 40};
    constexpr size_t n = sizeof kPalette / sizeof kPalette[0];
    return kPalette[(index - 1) % n];
}

const std::vector<kvrsgpRgb>& kvrsgpReservedColours() {
    static const std::vector<kvrsgpRgb> reserved = {
        {255, 40, 40},   {40, 255, 40},    // the first series' curves
        {255, 180, 180}, {180, 255, 180},  // their break lines
        {89, 149, 223},                    // back-step lines
        {100, 100, 100}, {192, 192, 192},  // markers
        {164, 194, 222},                   // grid, zero line, axes
        {200, 200, 255}, {230, 230, 255},  // selection band
        {0, 0, 0},       {255, 255, 255},  // hover box, ground
    };
    return reserved;
}

int kvrsgpColourDistance(const kvrsgpRgb& a, const kvrsgpRgb& b) {
    const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

std::vector<kvrsgpBox> kvrsgpLegendPlaces(const kvrsgpBox& plot, int width, int height, int gap) {
    const int left = plot.x + gap;
    const int top = plot.y + gap;
    const int right = std::max(left, plot.x + plot.width - gap - width);
    const int bottom = std::max(top, plot.y + plot.height - gap - height);
    return {{left, top, width, height},
            {right, top, width, height},
            {left, bottom, width, height},
            {right, bottom, width, height}};
}

size_t kvrsgpLeastCovered(const std::vector<int>& covered) {
    size_t best = 0;
    for (size_t i = 0; i < covered.size(); ++i) {
        if (covered[i] < 0) break;
        if (covered[i] < covered[best] || covered[best] < 0) best = i;
    }
    return best;
}

void kvrsgpWidenTimeRange(std::optional<kvrsgpTimeRange>& range, int64_t lo, int64_t hi) {
    if (!range)
        range = kvrsgpTimeRange(lo, hi);
    else
        range = kvrsgpTimeRange(std::min(range->start, lo), std::max(range->end, hi));
}

void kvrsgpWidenValueRange(std::optional<kvrsgpValueRange>& range, double lo, double hi) {
    if (!range)
        range = kvrsgpValueRange(lo, hi);
    else
        range = kvrsgpValueRange(std::min(range->min, lo), std::max(range->max, hi));
}
