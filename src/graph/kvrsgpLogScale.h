// A logarithmic axis over whole decades: what a stability plot needs, kept
// free of drawing so that it is tested without a display.
#pragma once

#include <string>
#include <vector>

// Decades 10^lowExponent .. 10^highExponent, high > low.
struct kvrsgpLogScale {
    int lowExponent = 0;
    int highExponent = 1;

    // Position of v (> 0) on an axis `pixels` long: 0 at the low end; values
    // outside the decades land outside 0..pixels.
    double Position(double v, double pixels) const;
    // The value at a position, the inverse of Position.
    double ValueAt(double position, double pixels) const;
};

// The smallest whole decades that hold every finite positive value in
// [min, max]; a single value gets the decade around it. min <= 0 or a
// non-finite bound gives the decade 1..10.
kvrsgpLogScale kvrsgpDecadesAround(double min, double max);

// 10^exponent as an axis label: "0.001" .. "1000" written out, beyond that
// "1e-6", "1e5".
std::string kvrsgpDecadeLabel(int exponent);

// The values 2..9 × 10^e of every decade of the scale, for faint minor lines.
std::vector<double> kvrsgpMinorTicks(const kvrsgpLogScale& scale);
