#include "series/kvrsgpHistogram.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "series/kvrsgpPercentiles.h"

namespace {

constexpr int64_t kMinBins = 10;
constexpr int64_t kMaxBins = 200;
// Bins on either side of the one that holds a window of equal values.
constexpr int64_t kBinsBesideOneValue = 5;

// 1, 2 or 5 times 10^exponent, kept as its parts so that a width such as
// 0.001 is the double nearest to it and not 0.1 / 100.
struct Step {
    int mantissa = 1;  // 1, 2 or 5
    int exponent = 0;

    double Value() const {
        const double power = std::pow(10.0, std::abs(exponent));
        return exponent >= 0 ? mantissa * power : mantissa / power;
    }
    Step Larger() const {
        return mantissa == 1   ? Step{2, exponent}
               : mantissa == 2 ? Step{5, exponent}
                               : Step{1, exponent + 1};
    }
    Step Smaller() const {
        return mantissa == 5   ? Step{2, exponent}
               : mantissa == 2 ? Step{1, exponent}
                               : Step{5, exponent - 1};
    }
};

Step StepAtLeast(double x) {
    Step s{1, static_cast<int>(std::floor(std::log10(x)))};
    // log10 may land a hair off a power of ten; start below and walk up.
    s = s.Smaller();
    while (s.Value() < x * (1 - 1e-12)) s = s.Larger();
    return s;
}

// The bin of v for bins `width` wide from 0: a value a billionth of a width
// below an edge counts as on it. Decimal values read from a file are not
// exact in binary (0.3 / 0.1 is 2.9999999999999996), and the data's
// resolution keeps every genuine value far from that.
int64_t BinOf(double v, double inverseWidth) {
    return static_cast<int64_t>(std::floor(v * inverseWidth + 1e-9));
}

int64_t BinCount(double low, double high, double width) {
    return BinOf(high, 1 / width) - BinOf(low, 1 / width) + 1;
}

}  // namespace

double kvrsgpNiceStepAtLeast(double x) {
    return StepAtLeast(x).Value();
}

bool kvrsgpComputeHistogram(std::span<const double> values, double resolution,
                            kvrsgpHistogramScratch& scratch, kvrsgpHistogram& out,
                            const std::atomic<bool>* cancel) {
    auto cancelled = [cancel] { return cancel && cancel->load(std::memory_order_relaxed); };
    out = kvrsgpHistogram();
    double min = std::numeric_limits<double>::infinity(), max = -min;
    size_t finiteCount = 0;
    for (double v : values) {
        if (std::isnan(v)) {
            ++out.nans;
        } else if (std::isinf(v)) {
            ++out.infinities;
        } else {
            ++finiteCount;
            min = std::min(min, v);
            max = std::max(max, v);
        }
    }
    out.values = finiteCount;
    if (finiteCount == 0) return !cancelled();
    out.min = min;
    out.max = max;
    if (cancelled()) return false;

    // 0.5, 1, 5, 25, 50, 75, 95, 99, 99.5 %: the tails' limits, the marks
    // and the quartiles in one selection.
    const double fractions[] = {0.005, 0.01, 0.05, 0.25, 0.5, 0.75, 0.95, 0.99, 0.995};
    double p[std::size(fractions)];
    // The shared selection finds them in bands without copying a large
    // window; the scratch holds a copy only when that fails.
    if (!kvrsgpPercentiles(values, fractions, scratch.values, p)) return false;
    const size_t markAt[kvrsgpHistogram::kMarkCount] = {1, 2, 4, 6, 7};
    for (size_t k = 0; k < kvrsgpHistogram::kMarkCount; ++k) out.marks[k] = p[markAt[k]];
    if (cancelled()) return false;

    // A tail cut ends at its last value within the central width of the
    // 0.5 % (99.5 %) value: the genuine half percent stays in the bins.
    const double central = p[8] - p[0];
    double low = min, high = max;
    const double lowLimit = p[0] - central, highLimit = p[8] + central;
    if (central > 0 && (min < lowLimit || max > highLimit)) {
        low = p[0];
        high = p[8];
        for (double v : values) {
            // NaN fails every comparison; infinities lie beyond the limits.
            if (v < low && v >= lowLimit) low = v;
            if (v > high && v <= highLimit) high = v;
        }
    }

    // No width below what the data can tell apart, nor one so fine against
    // the values' size that bin numbers lose their exactness in a double.
    double finest = std::max(std::fabs(low), std::fabs(high)) * 1e-12;
    if (resolution > 0) finest = std::max(finest, resolution);
    if (!(finest > 0)) finest = std::numeric_limits<double>::min();
    const Step floor = StepAtLeast(finest);
    Step step = floor;
    int64_t first = 0, bins = 0;
    if (high > low) {
        const double iqr = p[5] - p[3];
        const double fd = 2 * iqr / std::cbrt(static_cast<double>(finiteCount));
        const double wanted =
            fd > 0 ? std::clamp(std::ceil((high - low) / fd), double(kMinBins), double(kMaxBins))
                   : double(kMaxBins);
        // Values near the double's limits have a span beyond it; halves
        // of them do not.
        const double span = high - low;
        step = StepAtLeast(std::isfinite(span) ? span / wanted : (high / 2 - low / 2) / 50);
        if (step.Value() < floor.Value()) step = floor;
        while (BinCount(low, high, step.Value()) > kMaxBins) step = step.Larger();
        while (BinCount(low, high, step.Value()) < kMinBins &&
               step.Smaller().Value() >= floor.Value() * (1 - 1e-12))
            step = step.Smaller();
        first = BinOf(low, 1 / step.Value());
        bins = BinCount(low, high, step.Value());
    } else {
        // One value: a narrow bin around it, shown among empty ones.
        first = BinOf(low, 1 / step.Value()) - kBinsBesideOneValue;
        bins = 2 * kBinsBesideOneValue + 1;
    }
    out.width = step.Value();
    out.firstEdge = first;
    out.counts.assign(static_cast<size_t>(bins), 0);

    const double inverse = 1 / out.width;
    uint64_t* counts = out.counts.data();
    const uint64_t n = static_cast<uint64_t>(bins);
    uint64_t below = 0, above = 0;
    for (double v : values) {
        if (!std::isfinite(v)) continue;
        const int64_t k = BinOf(v, inverse) - first;
        if (k < 0)
            ++below;
        else if (static_cast<uint64_t>(k) >= n)
            ++above;
        else
            ++counts[k];
    }
    out.below = below;
    out.above = above;
    return !cancelled();
}
