// Time and value ranges of a graph axis.
#pragma once

#include <cstdint>
#include <limits>

// Sums and differences of times that saturate instead of overflowing, so that
// no time in a file, however odd, leads to undefined behaviour.
inline int64_t kvrsgpAddTime(int64_t a, int64_t b) {
    int64_t r;
    if (!__builtin_add_overflow(a, b, &r)) return r;
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}
inline int64_t kvrsgpSubTime(int64_t a, int64_t b) {
    int64_t r;
    if (!__builtin_sub_overflow(a, b, &r)) return r;
    return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

// Whole seconds since 1970-01-01 00:00:00 UTC. span = end - start whenever a
// range is created; 64-bit so that spans and differences never overflow.
struct kvrsgpTimeRange {
    int64_t start = 0;
    int64_t end = 0;
    int64_t span = 0;

    kvrsgpTimeRange() = default;
    kvrsgpTimeRange(int64_t s, int64_t e) : start(s), end(e), span(kvrsgpSubTime(e, s)) {}
};

// Values in the graph's base unit; span = max - min whenever a range is created.
struct kvrsgpValueRange {
    double min = 0.0;
    double max = 0.0;
    double span = 0.0;

    kvrsgpValueRange() = default;
    kvrsgpValueRange(double lo, double hi) : min(lo), max(hi), span(hi - lo) {}
};
