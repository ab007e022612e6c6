// Samples shown by a graph, and the bit masks of the view operations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One plotted point. Times are 64-bit so that clock data past January 2038
// neither wraps nor sorts wrongly.
struct kvrsgpSample {
    int64_t time = 0;    // seconds since 1970-01-01 00:00:00 UTC
    double value = 0.0;  // in the graph's base unit (ms for time offsets)
    bool gap = false;    // sample does not follow its predecessor at the expected spacing
};

// What one parsed line of a two-graph file yields: one value per graph.
struct kvrsgpSamplePair {
    int64_t time = 0;
    double first = 0.0;
    bool gap = false;
    double second = 0.0;
};

// Samples in file order, held contiguously (one allocation for the whole list,
// never one per sample). Element access and the count are what the graph uses.
class kvrsgpSampleArray : public std::vector<kvrsgpSample> {
public:
    using std::vector<kvrsgpSample>::vector;

    void Add(const kvrsgpSample& sample) { push_back(sample); }
    void Add(int64_t time, double value, bool gap = false) { push_back({time, value, gap}); }
    size_t GetCount() const { return size(); }
    const kvrsgpSample& Item(size_t index) const { return (*this)[index]; }
    // Empties the list; the list object itself stays.
    void ClearSamples() { clear(); }
};

// Axis bits.
enum { AXIS_X = 1, AXIS_Y = 2 };
// Graph-mask bits of the two-graph operations.
enum { GRAPH_TOP = 1, GRAPH_BOTTOM = 2 };
// Scroll direction bits; left is towards earlier times.
enum { SCROLL_UP = 1, SCROLL_DOWN = 2, SCROLL_LEFT = 4, SCROLL_RIGHT = 8 };
