// Where a series' samples follow each other at a steady spacing, for the
// stability numbers: the series' usual spacing, and the stretches of samples
// that each keep one spacing. Display-free.
//
// A stretch keeps one spacing when every step lies less than a quarter of
// usual × 2^octave from it. Whole-second times and poll timers jitter by a
// second or a few, and such jitter must not cut the series apart; a step
// midway between two octaves (1.5 × 64 s) is no poll interval at all. A poll
// change (64 s, then 128 s) starts a stretch at the new spacing instead of
// turning every longer step into a gap. Steps in none of those bands end a
// stretch (a gap, a restart, times going back), as does a lone step at
// another spacing than the usual one: a missed sample or two in a 64 s
// series, or a stray sample in between, is a gap, not a stretch of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The largest octave a step may be from the usual spacing and still count as
// a spacing; farther steps only cut.
inline constexpr int kvrsgpMaxSpacingOctave = 40;

// The median of the positive steps between consecutive times; 0 when there is
// none. Found by selection, not a full sort.
int64_t kvrsgpUsualSpacing(const int64_t* times, size_t count);

// Which octave of `usual` the step `step` (seconds) lies on, less than a
// quarter of that spacing off. False when it lies on none (or is not positive).
bool kvrsgpSpacingOctave(int64_t step, int64_t usual, int& octave);

// Samples [first, end) whose steps all lie on usual × 2^octave. Two stretches
// that meet share their boundary sample.
struct kvrsgpSteadyRun {
    size_t first = 0;
    size_t end = 0;
    int octave = 0;
    // The first sample follows a cut or begins the series, so that the step
    // before it belongs to no stretch.
    bool afterCut = false;
};

// The stretches of `times`, in order. Samples that belong to none (on both
// sides of a cut) are left out.
std::vector<kvrsgpSteadyRun> kvrsgpSteadyRuns(const int64_t* times, size_t count, int64_t usual);
