// Frequency stability of a clock from its time offsets or its frequency
// offsets: the overlapping Allan deviation, the modified Allan deviation and
// the time deviation at octave-spaced averaging times. Display-free; may run
// on a worker thread and be cancelled from another.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

enum class kvrsgpStabilityInput {
    Phase,      // time offsets: value × scale is seconds
    Frequency,  // frequency offsets: value × scale is the fractional frequency
};

struct kvrsgpStabilitySeries {
    const int64_t* times = nullptr;  // seconds, in file order
    const double* values = nullptr;
    size_t count = 0;
    kvrsgpStabilityInput input = kvrsgpStabilityInput::Phase;
    double scale = 1.0;  // e.g. 1e-3 for offsets in ms, 1e-6 for frequencies in ppm
};

// The deviations at one averaging time. A deviation's error is a rough
// one-sigma bar: the deviation over the square root of the number of its
// terms that do not overlap (terms / m), since overlapping terms share
// samples and are far from independent at long averaging times.
struct kvrsgpStabilityPoint {
    double tau = 0;   // averaging time, seconds: m × the usual spacing
    uint64_t m = 0;   // in usual spacings
    double adev = 0;  // overlapping Allan deviation (fractional frequency)
    uint64_t adevTerms = 0;
    double adevError = 0;
    double mdev = 0;  // modified Allan deviation; NaN where it has no term
    uint64_t mdevTerms = 0;
    double mdevError = 0;
    double tdev = 0;  // time deviation τ·MDEV/√3, seconds; NaN with MDEV
    double tdevError = 0;
};

enum class kvrsgpStabilityStatus {
    Ok,
    TooShort,   // no averaging time has a term
    NotFinite,  // a value (or the scale) is NaN or infinite
    Cancelled,
    NoMemory,  // the phase of a frequency series (8 bytes a sample) could not be had
};

struct kvrsgpStabilityResult {
    kvrsgpStabilityStatus status = kvrsgpStabilityStatus::TooShort;
    int64_t usualSpacing = 0;                  // τ0, seconds
    size_t stretches = 0;                      // stretches of steady spacing the terms come from
    std::vector<kvrsgpStabilityPoint> points;  // by rising τ; empty unless Ok
};

// The deviations of `series` at τ = τ0, 2τ0, 4τ0, … while a term remains.
// τ0 is the median step. The series is taken as stretches of steady spacing
// (see kvrsgpStabilityRuns.h); every τ pools the terms of all stretches, each
// at its own spacing, so a gap neither bridges two stretches nor drops them,
// and a stretch polled at 128 s adds to τ = 128 s and up in a 64 s series.
// Stretches are not interpolated onto one grid: filled-in samples would
// smooth the noise and understate the short-τ deviations.
// A frequency sample stands for the step that ends at it; the first after a
// cut is taken to belong to the stretch it begins.
// `cancel`, when given, is polled often; once set the result is Cancelled.
kvrsgpStabilityResult kvrsgpComputeStability(const kvrsgpStabilitySeries& series,
                                             const std::atomic<bool>* cancel = nullptr);
