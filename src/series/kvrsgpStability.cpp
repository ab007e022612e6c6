#include "series/kvrsgpStability.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <system_error>
#include <thread>

#include "series/kvrsgpColumn.h"
#include "series/kvrsgpStabilityRuns.h"

namespace {

// How many values or terms go between two looks at the cancel flag (or, for
// the check of the values, at the answer so far).
constexpr size_t kCancelBlock = size_t(1) << 16;

bool Cancelled(const std::atomic<bool>* cancel) {
    return cancel && cancel->load(std::memory_order_relaxed);
}

bool AllFinite(const double* values, size_t count) {
    // NaN and the infinities give NaN times zero; summing the products lets
    // the loop run without a branch per value.
    for (size_t at = 0; at < count; at += kCancelBlock) {
        const size_t end = std::min(count, at + kCancelBlock);
        double probe = 0;
        for (size_t i = at; i < end; ++i) probe += values[i] * 0.0;
        if (probe != 0.0) return false;  // NaN compares unequal to zero
    }
    return true;
}

// The sums of one stretch at one averaging factor m, over phase x[0..n):
// the squared second differences d(j) = x[j+2m] − 2x[j+m] + x[j] of the
// Allan variance, and the squared windows W(j) = d(j) + … + d(j+m−1) of the
// modified one. Each window is the one before it with d(j+m) added and d(j)
// taken away, so every m costs one pass; the differences are small where a
// prefix sum of x would be large, which keeps the digits of a wandering
// phase. The pass is cut into four lanes that keep windows of their own: one
// running sum is a chain of dependent additions, and four chains let the
// processor overlap them.
struct TermSums {
    double adev = 0;
    double mdev = 0;
};

double Difference(const double* x, size_t m) {
    return x[2 * m] - 2 * x[m] + x[0];
}

// `count` consecutive windows from x on; `window` holds the first and is
// not moved past the last (whose successor would read beyond the stretch).
void OneLane(const double* x, size_t m, size_t count, double& window, TermSums& sums) {
    // Kept in locals: through the references, every store could be one of
    // the values read, and the sums would go through memory each step.
    double w = window, adev = 0, mdev = 0;
    for (size_t k = 0; k + 1 < count; ++k) {
        const double d = Difference(x + k, m);
        adev += d * d;
        mdev += w * w;
        w += Difference(x + k + m, m) - d;
    }
    if (count > 0) {
        const double d = Difference(x + count - 1, m);
        adev += d * d;
        mdev += w * w;
    }
    window = w;
    sums.adev += adev;
    sums.mdev += mdev;
}

// Four lanes of `count` windows each, starting `stride` windows apart; every
// window read has a successor within the stretch.
void FourLanes(const double* x, size_t m, size_t stride, size_t count, double window[4],
               TermSums sums[4]) {
    const double* x0 = x;
    const double* x1 = x + stride;
    const double* x2 = x + 2 * stride;
    const double* x3 = x + 3 * stride;
    double w0 = window[0], w1 = window[1], w2 = window[2], w3 = window[3];
    double a0 = 0, a1 = 0, a2 = 0, a3 = 0, q0 = 0, q1 = 0, q2 = 0, q3 = 0;
    for (size_t k = 0; k < count; ++k) {
        const double d0 = Difference(x0 + k, m), d1 = Difference(x1 + k, m);
        const double d2 = Difference(x2 + k, m), d3 = Difference(x3 + k, m);
        a0 += d0 * d0;
        a1 += d1 * d1;
        a2 += d2 * d2;
        a3 += d3 * d3;
        q0 += w0 * w0;
        q1 += w1 * w1;
        q2 += w2 * w2;
        q3 += w3 * w3;
        w0 += Difference(x0 + k + m, m) - d0;
        w1 += Difference(x1 + k + m, m) - d1;
        w2 += Difference(x2 + k + m, m) - d2;
        w3 += Difference(x3 + k + m, m) - d3;
    }
    window[0] = w0, window[1] = w1, window[2] = w2, window[3] = w3;
    sums[0].adev += a0, sums[1].adev += a1, sums[2].adev += a2, sums[3].adev += a3;
    sums[0].mdev += q0, sums[1].mdev += q1, sums[2].mdev += q2, sums[3].mdev += q3;
}

double FirstWindow(const double* x, size_t m) {
    double window = 0;
    for (size_t i = 0; i < m; ++i) window += Difference(x + i, m);
    return window;
}

// The first windows of four lanes, summed side by side for the same reason
// the lanes are.
void FirstWindows(const double* x, size_t m, size_t stride, double window[4]) {
    double w0 = 0, w1 = 0, w2 = 0, w3 = 0;
    for (size_t i = 0; i < m; ++i) {
        w0 += Difference(x + i, m);
        w1 += Difference(x + stride + i, m);
        w2 += Difference(x + 2 * stride + i, m);
        w3 += Difference(x + 3 * stride + i, m);
    }
    window[0] = w0, window[1] = w1, window[2] = w2, window[3] = w3;
}

bool SumTerms(const double* x, size_t n, size_t m, const std::atomic<bool>* cancel, TermSums& out) {
    const size_t adevTerms = n - 2 * m;
    const size_t windows = n + 1 > 3 * m ? n + 1 - 3 * m : 0;
    TermSums lane[4];
    size_t done = 0;  // windows summed, from the front
    // Starting the lanes costs m steps (of four lanes each): worth it where
    // the windows are several times m. The last lane stops one window
    // short, so that every window it reads has a successor.
    if (windows >= 4 * m && windows > 8) {
        const size_t stride = (windows - 1) / 4;
        double window[4];
        FirstWindows(x, m, stride, window);
        for (size_t k = 0; k < stride; k += kCancelBlock) {
            FourLanes(x + k, m, stride, std::min(kCancelBlock, stride - k), window, lane);
            if (Cancelled(cancel)) return false;
        }
        done = 4 * stride;
        // The fourth lane's window has moved on to the first not yet summed.
        double rest = window[3];
        OneLane(x + done, m, windows - done, rest, lane[0]);
    } else if (windows > 0) {
        double window = FirstWindow(x, m);
        OneLane(x, m, windows, window, lane[0]);
    }
    // The Allan terms past the last window.
    double tail = 0;
    for (size_t j = windows; j < adevTerms; ++j) {
        const double d = Difference(x + j, m);
        tail += d * d;
    }
    out = {tail, 0};
    for (const TermSums& s : lane) {
        out.adev += s.adev;
        out.mdev += s.mdev;
    }
    return !Cancelled(cancel);
}

// What the stretches add up to at one τ.
struct Level {
    double adevSum = 0;  // Σ d², over all stretches
    uint64_t adevTerms = 0;
    double adevApart = 0;  // terms that do not overlap: Σ terms / m
    double mdevSum = 0;    // Σ W² / m², m being each stretch's own
    uint64_t mdevTerms = 0;
    double mdevApart = 0;
};

// Adds the terms of one stretch, phase x[0..n), to `levels` (long enough
// already): every `step`th level from `level` on while a term remains. The
// stretch's own m at a level is 2^(level − octave). False when cancelled.
bool AddStretch(const double* x, size_t n, int octave, int level, int step,
                const std::atomic<bool>* cancel, std::vector<Level>& levels) {
    for (; level < 63 && level - octave < 62; level += step) {
        const uint64_t m = uint64_t(1) << (level - octave);
        if (2 * m >= n) break;
        TermSums sums;
        if (!SumTerms(x, n, m, cancel, sums)) return false;
        Level& at = levels[level];
        const double factor = static_cast<double>(m);
        const uint64_t adevTerms = n - 2 * m;
        at.adevSum += sums.adev;
        at.adevTerms += adevTerms;
        at.adevApart += static_cast<double>(adevTerms) / factor;
        if (n + 1 > 3 * m) {
            const uint64_t mdevTerms = n + 1 - 3 * m;
            at.mdevSum += sums.mdev / (factor * factor);
            at.mdevTerms += mdevTerms;
            at.mdevApart += static_cast<double>(mdevTerms) / factor;
        }
    }
    return true;
}

// From this many samples on, a stretch's levels are shared with a second
// thread: each level is a pass over the stretch, and the two halves of them
// cost about the same. Shorter stretches finish before a thread would start.
constexpr size_t kSharedFrom = size_t(1) << 18;

bool AddStretchShared(const double* x, size_t n, int octave, int level,
                      const std::atomic<bool>* cancel, std::vector<Level>& levels) {
    if (n < kSharedFrom || std::thread::hardware_concurrency() < 2)
        return AddStretch(x, n, octave, level, 1, cancel, levels);
    bool helped = true;
    std::thread helper;
    try {
        helper =
            std::thread([&] { helped = AddStretch(x, n, octave, level + 1, 2, cancel, levels); });
    } catch (const std::system_error&) {
        return AddStretch(x, n, octave, level, 1, cancel, levels);
    }
    const bool done = AddStretch(x, n, octave, level, 2, cancel, levels);
    helper.join();
    return done && helped;
}

kvrsgpStabilityResult Compute(const kvrsgpStabilitySeries& series,
                              const std::atomic<bool>* cancel) {
    kvrsgpStabilityResult result;
    if (!std::isfinite(series.scale) || !AllFinite(series.values, series.count)) {
        result.status = kvrsgpStabilityStatus::NotFinite;
        return result;
    }
    result.usualSpacing = kvrsgpUsualSpacing(series.times, series.count);
    if (result.usualSpacing == 0) return result;
    const std::vector<kvrsgpSteadyRun> runs =
        kvrsgpSteadyRuns(series.times, series.count, result.usualSpacing);
    const bool frequency = series.input == kvrsgpStabilityInput::Frequency;

    std::vector<Level> levels;
    // A frequency stretch summed up to phase. A column: left unwritten until
    // summed, and in large pages, since for a long series the page faults of
    // a fresh block cost as much as the summing.
    kvrsgpColumn<double> phase;
    for (const kvrsgpSteadyRun& run : runs) {
        if (Cancelled(cancel)) {
            result.status = kvrsgpStabilityStatus::Cancelled;
            return result;
        }
        const double spacing = std::ldexp(static_cast<double>(result.usualSpacing), run.octave);
        const double* x = series.values + run.first;
        size_t n = run.end - run.first;
        if (frequency) {
            // A frequency sample stands for the step before it; that step
            // lies in the stretch unless the sample begins it after a cut.
            const size_t first = run.first + (run.afterCut ? 0 : 1);
            const double* y = series.values + first;
            const size_t count = run.end - first;
            if (count < 2) continue;
            // Summed about the mean: the differences do not change, and the
            // phase stays small enough to keep its digits.
            double mean = 0;
            for (size_t i = 0; i < count; ++i) mean += y[i];
            mean /= static_cast<double>(count);
            phase.SetSize(count + 1);
            phase[0] = 0;
            for (size_t i = 0; i < count; ++i) phase[i + 1] = phase[i] + (y[i] - mean) * spacing;
            x = phase.data();
            n = count + 1;
        }
        // τ starts at τ0: a stretch finer than the usual spacing joins in at
        // τ0 with an m of its own, if it is long enough for that m.
        const int firstLevel = std::max(0, run.octave);
        if (firstLevel - run.octave >= 62 || (uint64_t(2) << (firstLevel - run.octave)) >= n)
            continue;
        ++result.stretches;
        // The levels the threads fill exist before they start.
        int lastLevel = firstLevel;
        while (lastLevel + 1 < 63 && lastLevel + 1 - run.octave < 62 &&
               (uint64_t(2) << (lastLevel + 1 - run.octave)) < n)
            ++lastLevel;
        if (levels.size() <= static_cast<size_t>(lastLevel)) levels.resize(lastLevel + 1);
        if (!AddStretchShared(x, n, run.octave, firstLevel, cancel, levels)) {
            result.status = kvrsgpStabilityStatus::Cancelled;
            return result;
        }
    }

    const double scale = std::fabs(series.scale);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (size_t level = 0; level < levels.size(); ++level) {
        const Level& at = levels[level];
        if (at.adevTerms == 0) continue;
        kvrsgpStabilityPoint p;
        p.m = uint64_t(1) << level;
        p.tau = std::ldexp(static_cast<double>(result.usualSpacing), static_cast<int>(level));
        const double tau2 = p.tau * p.tau;
        p.adevTerms = at.adevTerms;
        p.adev = std::sqrt(at.adevSum / (2 * tau2 * static_cast<double>(at.adevTerms))) * scale;
        p.adevError = p.adev / std::sqrt(std::max(1.0, at.adevApart));
        p.mdevTerms = at.mdevTerms;
        if (at.mdevTerms > 0) {
            p.mdev = std::sqrt(at.mdevSum / (2 * tau2 * static_cast<double>(at.mdevTerms))) * scale;
            p.mdevError = p.mdev / std::sqrt(std::max(1.0, at.mdevApart));
            p.tdev = p.tau * p.mdev / std::sqrt(3.0);
            p.tdevError = p.tau * p.mdevError / std::sqrt(3.0);
        } else {
            p.mdev = p.mdevError = p.tdev = p.tdevError = nan;
        }
        result.points.push_back(p);
    }
    result.status =
        result.points.empty() ? kvrsgpStabilityStatus::TooShort : kvrsgpStabilityStatus::Ok;
    return result;
}

}  // namespace

kvrsgpStabilityResult kvrsgpComputeStability(const kvrsgpStabilitySeries& series,
                                             const std::atomic<bool>* cancel) {
    // Run on a worker thread, an exception would end the program; a long
    // frequency series needs a phase copy that memory may not hold.
    try {
        return Compute(series, cancel);
    } catch (const std::bad_alloc&) {
        kvrsgpStabilityResult result;
        result.status = kvrsgpStabilityStatus::NoMemory;
        return result;
    }
}
