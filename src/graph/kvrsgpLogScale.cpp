/*
 * Maps values to positions on a logarithmic axis over whole decades and back, chooses decade
 * bounds around a value range, and makes decade labels and the 2..9 minor ticks.
 */
#include "graph/kvrsgpLogScale.h"

#include <cmath>

double kvrsgpLogScale::Position(double v, double pixels) const {
    const double span = highExponent - lowExponent;
    // Example: decades -3..0 and v = 0.01 give (-2 + 3) / 3, a third of pixels.
    return (std::log10(v) - lowExponent) / span * pixels;
}

double kvrsgpLogScale::ValueAt(double position, double pixels) const {
    const double span = highExponent - lowExponent;
    return std::pow(10.0, lowExponent + position / pixels * span);
}

kvrsgpLogScale kvrsgpDecadesAround(double min, double max) {
    if (!(min > 0) || !std::isfinite(min) || !std::isfinite(max) || max < min) return {0, 1};
    // A value exactly on a decade stays its own bound; rounding in log10
    // must not push 1e-6 into the decade below.
    auto floorExp = [](double v) {
        int e = static_cast<int>(std::floor(std::log10(v)));
        // If log10 rounds just below a whole exponent, this moves e up to the decade that holds v.
        if (std::pow(10.0, e + 1) <= v) ++e;
        return e;
    };
    const int low = floorExp(min);
    int high = floorExp(max);
    // max is raised to the next decade unless it lies exactly on one, and equal bounds are widened
    // to a single decade.
    if (std::pow(10.0, high) < max) ++high;
    if (high <= low) high = low + 1;
    return {low, high};
}

std::string kvrsgpDecadeLabel(int exponent) {
    if (exponent >= 0 && exponent <= 3) return "1" + std::string(exponent, '0');
    if (exponent < 0 && exponent >= -3) return "0." + std::string(-exponent - 1, '0') + "1";
    return "1e" + std::to_string(exponent);
}

std::vector<double> kvrsgpMinorTicks(const kvrsgpLogScale& scale) {
    std::vector<double> ticks;
    for (int e = scale.lowExponent; e < scale.highExponent; ++e)
        for (int m = 2; m <= 9; ++m) ticks.push_back(m * std::pow(10.0, e));
    return ticks;
}
