#include "series/kvrsgpStabilityRuns.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// The positive step from a to b, or 0 when b is not later (or the difference
// leaves the range of the times).
uint64_t Step(int64_t a, int64_t b) {
    return b > a ? static_cast<uint64_t>(b) - static_cast<uint64_t>(a) : 0;
}

template <class T>
T MedianStep(const int64_t* times, size_t count, T largest) {
    std::vector<T> steps;
    steps.reserve(count);
    for (size_t i = 1; i < count; ++i) {
        const uint64_t step = Step(times[i - 1], times[i]);
        if (step > 0) steps.push_back(static_cast<T>(std::min<uint64_t>(step, largest)));
    }
    if (steps.empty()) return 0;
    auto middle = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() / 2);
    std::nth_element(steps.begin(), middle, steps.end());
    return *middle;
}

// Most series keep a handful of different steps (the poll intervals and the
// jitter about them): counting them finds the median in one pass and without
// a copy of the steps. False when there are more than the table holds.
bool MedianFromCounts(const int64_t* times, size_t count, uint64_t& median) {
    constexpr size_t kDistinct = 64;
    std::pair<uint64_t, uint64_t> seen[kDistinct];  // step, how often
    size_t distinct = 0, last = 0;
    uint64_t total = 0;
    for (size_t i = 1; i < count; ++i) {
        const uint64_t step = Step(times[i - 1], times[i]);
        if (step == 0) continue;
        ++total;
        if (distinct > 0 && seen[last].first == step) {
            ++seen[last].second;
            continue;
        }
        last = 0;
        while (last < distinct && seen[last].first != step) ++last;
        if (last == distinct) {
            if (distinct == kDistinct) return false;
            seen[distinct++] = {step, 0};
        }
        ++seen[last].second;
    }
    std::sort(seen, seen + distinct);
    median = 0;
    uint64_t before = 0;  // steps shorter than seen[k]
    for (size_t k = 0; k < distinct; ++k) {
        before += seen[k].second;
        if (before > total / 2) {
            median = seen[k].first;
            break;
        }
    }
    return true;
}

}  // namespace

int64_t kvrsgpUsualSpacing(const int64_t* times, size_t count) {
    uint64_t counted = 0;
    constexpr uint64_t kLongest = std::numeric_limits<int64_t>::max();
    if (MedianFromCounts(times, count, counted))
        return static_cast<int64_t>(std::min(counted, kLongest));
    // Four bytes a step halve the copy for long series; steps are seconds,
    // and only a series of mostly century-long steps needs the wide copy.
    constexpr uint32_t kNarrowLimit = std::numeric_limits<uint32_t>::max();
    const uint32_t narrow = MedianStep<uint32_t>(times, count, kNarrowLimit);
    if (narrow < kNarrowLimit) return narrow;
    const uint64_t wide = MedianStep<uint64_t>(times, count, kLongest);
    return static_cast<int64_t>(wide);
}

bool kvrsgpSpacingOctave(int64_t step, int64_t usual, int& octave) {
    if (step <= 0 || usual <= 0) return false;
    // Nearly every step is the usual one: decided without floating point.
    const int64_t slack = usual / 4;
    if (step > usual - slack && step < usual + slack) {
        octave = 0;
        return true;
    }
    const double ratio = static_cast<double>(step) / static_cast<double>(usual);
    // The nearest power of two: floor(log2(ratio·√2)).
    const int nearest = std::ilogb(ratio * 1.4142135623730951);
    if (nearest < -kvrsgpMaxSpacingOctave || nearest > kvrsgpMaxSpacingOctave) return false;
    const double spacing = std::ldexp(1.0, nearest);
    if (!(std::fabs(ratio - spacing) < spacing / 4)) return false;
    octave = nearest;
    return true;
}

std::vector<kvrsgpSteadyRun> kvrsgpSteadyRuns(const int64_t* times, size_t count, int64_t usual) {
    std::vector<kvrsgpSteadyRun> runs;
    bool afterCut = true;
    size_t i = 0;
    while (i + 1 < count) {
        int octave = 0;
        if (!kvrsgpSpacingOctave(static_cast<int64_t>(Step(times[i], times[i + 1])), usual,
                                 octave)) {
            ++i;
            afterCut = true;
            continue;
        }
        size_t last = i + 1;
        int next = 0;
        while (last + 1 < count &&
               kvrsgpSpacingOctave(static_cast<int64_t>(Step(times[last], times[last + 1])), usual,
                                   next) &&
               next == octave)
            ++last;
        if (last == i + 1 && octave != 0) {
            ++i;
            afterCut = true;
            continue;
        }
        runs.push_back({i, last + 1, octave, afterCut});
        afterCut = false;
        i = last;
    }
    return runs;
}
