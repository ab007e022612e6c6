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

namespace {

// Windows from this size on try the bands first.
constexpr size_t kBandMin = 1 << 16;
constexpr size_t kSampleSize = 1 << 14;
// Most fractions one banded pass takes (the histogram asks for nine).
constexpr size_t kMaxBands = 16;

// Selection without a copy of the window: a spread sample of its values
// tells, for each fraction, a band of values that almost surely holds the
// order statistics wanted; one pass counts what lies below each band and
// copies out what lies in it, and the selection runs on those few values. A
// window of ten million values then costs about one pass over it, not a copy
// into memory it would first have to fault in. False when a band turns out
// to miss its rank (the caller then selects from a whole copy): the result
// is exact either way.
bool BandPercentiles(std::span<const double> values, std::span<const double> fractions,
                     std::span<double> out) {
    const size_t n = values.size(), k = fractions.size();
    if (k == 0 || k > kMaxBands || out.size() < k) return false;
    std::vector<double> sample;
    sample.reserve(kSampleSize);
    const size_t stride = n / kSampleSize;
    // An offset that wanders inside each stride, so that data repeating
    // with the stride's period is not sampled at one phase only.
    for (size_t i = 0; i < kSampleSize; ++i) {
        const double v = values[i * stride + (i * 7919) % stride];
        if (std::isfinite(v)) sample.push_back(v);
    }
    const size_t m = sample.size();
    if (m < kSampleSize / 2) return false;
    std::sort(sample.begin(), sample.end());
    // Each fraction's band of values [lo, hi], widened to whole ranges at
    // the ends; bands that meet are merged into one.
    struct Band {
        double lo, hi;
    };
    std::vector<Band> bands;
    size_t bandOf[kMaxBands];
    for (size_t j = 0; j < k; ++j) {
        const double q = fractions[j];
        const double p = q * static_cast<double>(m - 1);
        const double d = 4.0 * std::sqrt(static_cast<double>(m) * q * (1.0 - q)) + 8.0;
        const double a = std::floor(p - d), b = std::ceil(p + d) + 1.0;
        const double lo = a <= 0 ? -INFINITY : sample[static_cast<size_t>(a)];
        const double hi =
            b >= static_cast<double>(m - 1) ? INFINITY : sample[static_cast<size_t>(b)];
        if (!bands.empty() && lo <= bands.back().hi)
            bands.back().hi = std::max(bands.back().hi, hi);
        else
            bands.push_back({lo, hi});
        bandOf[j] = bands.size() - 1;
    }
    const size_t r = bands.size();
    std::vector<std::vector<double>> inBand(r);
    for (std::vector<double>& b : inBand) b.reserve(n / 64 + 16);
    std::vector<size_t> gapCount(r + 1, 0);  // values between bands, left of band g
    size_t finite = 0;
    // The band a value may fall in by counting, not by branching: around
    // the median half the values go either way, and a mispredicted branch
    // per value cost more than the rest of the pass.
    double his[kMaxBands], los[kMaxBands + 1];
    for (size_t g = 0; g < r; ++g) his[g] = bands[g].hi, los[g] = bands[g].lo;
    los[r] = INFINITY;
    for (double v : values) {
        if (!std::isfinite(v)) continue;
        ++finite;
        size_t g = 0;
        for (size_t j = 0; j < r; ++j) g += v > his[j];
        if (v >= los[g])
            inBand[g].push_back(v);
        else
            ++gapCount[g];
    }
    if (finite == 0) return false;
    // Values below each band.
    std::vector<size_t> below(r);
    size_t sum = 0;
    for (size_t g = 0; g < r; ++g) {
        sum += gapCount[g];
        below[g] = sum;
        sum += inBand[g].size();
    }
    double result[kMaxBands];
    for (size_t j = 0; j < k; ++j) {
        const double position = fractions[j] * static_cast<double>(finite - 1);
        const size_t low = std::min(static_cast<size_t>(position), finite - 1);
        const double weight = position - static_cast<double>(low);
        const bool needNext = weight > 0.0 && low + 1 < finite;
        std::vector<double>& band = inBand[bandOf[j]];
        const size_t base = below[bandOf[j]];
        if (low < base || low + (needNext ? 1 : 0) >= base + band.size()) return false;
        const auto at = band.begin() + static_cast<std::ptrdiff_t>(low - base);
        std::nth_element(band.begin(), at, band.end());
        double value = *at;
        if (needNext) value += weight * (*std::min_element(at + 1, band.end()) - value);
        result[j] = value;
    }
    std::copy(result, result + k, out.begin());
    return true;
}

}  // namespace

bool kvrsgpPercentiles(std::span<const double> values, std::span<const double> fractions,
                       std::vector<double>& scratch, std::span<double> out) {
    double previous = 0.0;
    bool ordered = true;
    for (double q : fractions) {
        ordered = ordered && q >= previous && q <= 1.0;
        previous = q;
    }
    if (ordered && values.size() >= kBandMin && BandPercentiles(values, fractions, out))
        return true;
    if (scratch.capacity() < values.size()) scratch.reserve(values.size());
    scratch.clear();
    for (double v : values)
        if (std::isfinite(v)) scratch.push_back(v);
    return kvrsgpPercentilesInPlace(std::span<double>(scratch), fractions, out);
}
