// Percentiles of a window of values by selection rather than a full sort:
// the automatic scale that ignores outliers and the histogram's marks ask for
// a handful of fractions of up to tens of millions of samples on every zoom.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

// The value at each fraction q (0..1, ascending) of the numbers in `values`
// (NaN and infinities left out), interpolated linearly between neighbouring
// order statistics: position q * (n - 1) in the sorted numbers. `scratch` is
// reused from call to call (it grows, it is not given back). `out` receives
// one value per fraction; false (out untouched) when there is no finite
// value or a fraction is outside 0..1 or out of order. A large window is
// first tried without a copy (bands around each fraction that a sample of
// it finds); `scratch` is only needed when that fails.
bool kvrsgpPercentiles(std::span<const double> values, std::span<const double> fractions,
                       std::vector<double>& scratch, std::span<double> out);

// The same over numbers already copied into `work` (finite ones only); their
// order is changed.
bool kvrsgpPercentilesInPlace(std::span<double> work, std::span<const double> fractions,
                              std::span<double> out);
