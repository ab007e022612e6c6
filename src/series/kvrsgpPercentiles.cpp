#include "series/kvrsgpPercentiles.h"

#include <algorithm>
#include <cmath>

bool kvrsgpPercentilesInPlace(std::span<double> work, std::span<const double> fractions,
                              std::span<double> out) {
    const size_t n = work.size();
    if (n == 0 || out.size() < fractions.size()) return false;
    double previous = 0.0;
    for (double q : fractions) {
        if (!(q >= previous && q <= 1.0)) return false;
        previous = q;
    }
    // Each fraction selects within what lies right of the previous one's
    // position, so k ascending fractions cost about k partial passes.
    size_t settled = 0;  // work[0, settled) holds no value above work[settled]
    for (size_t k = 0; k < fractions.size(); ++k) {
        const double position = fractions[k] * static_cast<double>(n - 1);
        const size_t low = std::min(static_cast<size_t>(position), n - 1);
        const double weight = position - static_cast<double>(low);
        if (low >= settled) {
            std::nth_element(work.begin() + static_cast<std::ptrdiff_t>(settled),
                             work.begin() + static_cast<std::ptrdiff_t>(low), work.end());
            settled = low;
        }
        double value = work[low];
        if (weight > 0.0 && low + 1 < n) {
            // The next order statistic is the smallest value right of `low`.
            const double next =
                *std::min_element(work.begin() + static_cast<std::ptrdiff_t>(low + 1), work.end());
            value += weight * (next - value);
        }
        out[k] = value;
    }
    return true;
}

bool kvrsgpPercentiles(std::span<const double> values, std::span<const double> fractions,
                       std::vector<double>& scratch, std::span<double> out) {
    if (scratch.capacity() < values.size()) scratch.reserve(values.size());
    scratch.clear();
    for (double v : values)
        if (std::isfinite(v)) scratch.push_back(v);
    return kvrsgpPercentilesInPlace(std::span<double>(scratch), fractions, out);
}
