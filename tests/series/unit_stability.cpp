// Allan, modified Allan and time deviation: against the textbook sums written
// out plainly here, against the slopes of the common noise types, and how
// gaps, poll changes, short and broken input are met.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "series/kvrsgpColumn.h"
#include "series/kvrsgpStability.h"
#include "series/kvrsgpStabilityRuns.h"

namespace {

using Values = std::vector<double>;
using Times = std::vector<int64_t>;

// A sum of squared terms already divided by what depends on the stretch's
// own m, and the number of terms: what stretches pool at one τ.
struct Pooled {
    // Total of the squared terms. Each term is already divided by its own stretch's m², τ² or m⁴,
    // so sums from stretches with different sample spacings can be added at one τ.
    double sum = 0;
    // Number of terms behind sum. Deviation divides by it, and the library's adevTerms and
    // mdevTerms are compared with it.
    uint64_t terms = 0;
    // Pools a second stretch into this one by adding both fields. A stretch too short for any term
    // adds zero to each, so pooling it changes nothing.
    Pooled& operator+=(const Pooled& o) {
        sum += o.sum;
        terms += o.terms;
        return *this;
    }
};

// σ = √(sum / 2N). With no terms this is 0/0 and gives NaN. In the hand case the terms −3, 5, −6
// over τ = 10 give sum 70/100 and N = 3, so σ = √(70/600).
double Deviation(const Pooled& p) {
    return std::sqrt(p.sum / (2.0 * static_cast<double>(p.terms)));
}

// Σ (x[i+2m] − 2x[i+m] + x[i])² / τ², i = 0 … n−2m−1
Pooled AllanFromPhase(const double* x, size_t n, size_t m, double tau) {
    Pooled p;
    // Written as i + 2m < n rather than i < n − 2m, so the unsigned subtraction cannot wrap when
    // 2m ≥ n. Such stretches simply give no term, and n > 2m gives n − 2m terms.
    for (size_t i = 0; i + 2 * m < n; ++i) {
        // Second difference of phase over a span of m samples. It equals τ times the difference of
        // two adjacent mean frequencies.
        const double d = x[i + 2 * m] - 2 * x[i + m] + x[i];
        p.sum += d * d / (tau * tau);
        ++p.terms;
    }
    return p;
}

// Σ_j (Σ_{i=j}^{j+m−1} (y[i+m] − y[i]))² / m², j = 0 … M−2m
Pooled AllanFromFrequency(const double* y, size_t count, size_t m) {
    Pooled p;
    // Gives count − 2m + 1 terms. This is the same count as the phase sum on count + 1 samples,
    // the number of phase points that count frequency steps join. For example, count 4 with m 2
    // leaves only j = 0.
    for (size_t j = 0; j + 2 * m <= count; ++j) {
        double s = 0;
        // The summed differences are m times the difference of two adjacent m-sample means, hence
        // the division by m² below.
        for (size_t i = j; i < j + m; ++i) s += y[i + m] - y[i];
        p.sum += s * s / (double(m) * double(m));
        ++p.terms;
    }
    return p;
}

// Σ_j (Σ_{i=j}^{j+m−1} (x[i+2m] − 2x[i+m] + x[i]))² / (m²τ²), j = 0 … n−3m
Pooled ModifiedFromPhase(const double* x, size_t n, size_t m, double tau) {
    Pooled p;
    // Gives n − 3m + 1 terms, each a window of m second differences. At m = 1 each window holds
    // one difference, so the result matches AllanFromPhase.
    for (size_t j = 0; j + 3 * m <= n; ++j) {
        double s = 0;
        for (size_t i = j; i < j + m; ++i) s += x[i + 2 * m] - 2 * x[i + m] + x[i];
        p.sum += s * s / (double(m) * double(m) * tau * tau);
        ++p.terms;
    }
    return p;
}

// Σ_j (Σ_{i=j}^{j+m−1} Σ_{k=i}^{i+m−1} (y[k+m] − y[k]))² / m⁴, j = 0 … M−3m+1
Pooled ModifiedFromFrequency(const double* y, size_t count, size_t m) {
    Pooled p;
    // count + 1 mirrors the phase length as in AllanFromFrequency, giving count − 3m + 2 terms.
    // With count 4 and m 2 the condition 6 ≤ 5 fails, so there is no term, as the hand case
    // expects.
    for (size_t j = 0; j + 3 * m <= count + 1; ++j) {
        double s = 0;
        for (size_t i = j; i < j + m; ++i)
            for (size_t k = i; k < i + m; ++k) s += y[k + m] - y[k];
        // The double sum adds m² differences, each scaled by m, hence m⁴.
        p.sum += s * s / std::pow(double(m), 4);
        ++p.terms;
    }
    return p;
}

// n evenly spaced times starting at start. spacing is multiplied as int64_t, so large n and
// spacing stay in integer arithmetic.
Times Regular(size_t n, int64_t spacing, int64_t start = 1700000000) {
    Times t(n);
    for (size_t i = 0; i < n; ++i) t[i] = start + spacing * static_cast<int64_t>(i);
    return t;
}

// Wraps the library call. The size check only records a failure and still passes v.size() as the
// count, so t must hold at least as many times. The pointers into t and v are used only during the
// call.
kvrsgpStabilityResult Compute(const Times& t, const Values& v, kvrsgpStabilityInput input,
                              double scale = 1.0, const std::atomic<bool>* cancel = nullptr) {
    // A size mismatch fails the test but does not stop it.
    EXPECT_EQ(t.size(), v.size());
    return kvrsgpComputeStability({t.data(), v.data(), v.size(), input, scale}, cancel);
}

// The tolerance is relative, 1e-9 of want. A want of zero therefore demands exact equality.
void ExpectClose(double got, double want, const std::string& what) {
    EXPECT_NEAR(got, want, 1e-9 * std::fabs(want)) << what;
}

// Least-squares slope of log σ over log τ.
double Slope(const std::vector<double>& tau, const std::vector<double>& sigma) {
    // Running sums for an ordinary least-squares fit on log τ and log σ. Any σ of zero would make
    // its log −∞.
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    const double n = static_cast<double>(tau.size());
    for (size_t i = 0; i < tau.size(); ++i) {
        const double lx = std::log(tau[i]), ly = std::log(sigma[i]);
        sx += lx, sy += ly, sxx += lx * lx, sxy += lx * ly;
    }
    // Needs at least two different τ, or the denominator is zero.
    return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

// Short names for the two input kinds used throughout.
constexpr auto kPhase = kvrsgpStabilityInput::Phase;
constexpr auto kFrequency = kvrsgpStabilityInput::Frequency;

}  // namespace

// Each noise series is checked twice: every point against the plain sums above, and the log–log
// slope of ADEV and MDEV against the value for that noise type.
TEST(Stability, EqualsTheSumsAndHasTheSlopeOfEachNoiseType) {
    // WhiteFrequencyAsPhase integrates white frequency into phase, so the same noise is read
    // through the phase path.
    enum Noise { WhitePhase, WhiteFrequency, WhiteFrequencyAsPhase, RandomWalkFrequency };
    struct Case {
        const char* name;
        Noise noise;
        double adevSlope, mdevSlope;
    };
    // Expected slopes of σ over τ, within the 0.1 allowed below.
    const Case cases[] = {
        {"white phase", WhitePhase, -1.0, -1.5},
        {"white frequency", WhiteFrequency, -0.5, -0.5},
        {"white frequency summed to phase", WhiteFrequencyAsPhase, -0.5, -0.5},
        {"random walk frequency", RandomWalkFrequency, 0.5, 0.5},
    };
    // 2^14 samples, enough octaves for a slope fit between m = 4 and m = 256.
    const size_t n = 1 << 14;
    const int64_t tau0 = 64;
    const Times t = Regular(n, tau0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reseeded for each case, so every case draws the same random sequence.
        std::mt19937_64 random(1);
        std::normal_distribution<double> normal;
        Values v(n);
        double walk = 0, phase = 0;
        // Both normals are drawn on every step whatever the case, so walk and white line up the
        // same way in each case.
        for (size_t i = 0; i < n; ++i) {
            walk += normal(random);
            const double white = normal(random);
            // Summing frequency times the spacing turns white frequency into phase in time units.
            phase += white * tau0;
            v[i] = c.noise == RandomWalkFrequency     ? walk
                   : c.noise == WhiteFrequencyAsPhase ? phase
                                                      : white;
        }
        // Phase-input cases read the values as phase. The others read them as frequency.
        const bool fromPhase = c.noise == WhitePhase || c.noise == WhiteFrequencyAsPhase;
        // The library multiplies its deviations by scale. The plain sums are computed on the raw
        // values and multiplied by scale at the comparison.
        const double scale = fromPhase ? 1e-9 : 1e-6;
        const kvrsgpStabilityResult r = Compute(t, v, fromPhase ? kPhase : kFrequency, scale);
        ASSERT_EQ(r.status, kvrsgpStabilityStatus::Ok);
        // A regular series has its single step as the usual spacing and forms one stretch.
        EXPECT_EQ(r.usualSpacing, tau0);
        EXPECT_EQ(r.stretches, 1u);
        // Every octave while a term remains: from phase n − 2m ≥ 1, so m = 1 … 2^12
        // of n = 2^14; from frequency n − 2m + 1 ≥ 1, one octave more.
        ASSERT_EQ(r.points.size(), fromPhase ? 13u : 14u);
        std::vector<double> tau, adev, mdev;
        for (const kvrsgpStabilityPoint& p : r.points) {
            const size_t m = p.m;
            const std::string at = "m = " + std::to_string(m);
            // τ is m times the spacing, exactly, since both are small integers.
            EXPECT_EQ(p.tau, double(m * tau0)) << at;
            // At τ = m·64 the library must match the plain sum, term count included.
            const Pooled allan = fromPhase ? AllanFromPhase(v.data(), n, m, p.tau)
                                           : AllanFromFrequency(v.data(), n, m);
            EXPECT_EQ(p.adevTerms, allan.terms) << at;
            ExpectClose(p.adev, Deviation(allan) * scale, "ADEV " + at);
            // The modified sums written out cost m a term (from frequency m²):
            // checked at the short τ.
            if (m <= (fromPhase ? 256u : 16u)) {
                const Pooled modified = fromPhase ? ModifiedFromPhase(v.data(), n, m, p.tau)
                                                  : ModifiedFromFrequency(v.data(), n, m);
                EXPECT_EQ(p.mdevTerms, modified.terms) << at;
                ExpectClose(p.mdev, Deviation(modified) * scale, "MDEV " + at);
            }
            // TDEV = τ·MDEV/√3. It is checked only where MDEV has terms, since otherwise both are
            // NaN.
            if (p.mdevTerms > 0) ExpectClose(p.tdev, p.tau * p.mdev / std::sqrt(3.0), "TDEV " + at);
            // The modified deviation equals the Allan one at m = 1 and takes
            // a few octaves to settle on its own slope; past n/64 there are
            // too few independent terms for a slope.
            if (m >= 4 && m <= n / 64) {
                tau.push_back(p.tau);
                adev.push_back(p.adev);
                mdev.push_back(p.mdev);
            }
        }
        // The slope tolerance of 0.1 allows for the randomness of one seeded series.
        EXPECT_NEAR(Slope(tau, adev), c.adevSlope, 0.1);
        EXPECT_NEAR(Slope(tau, mdev), c.mdevSlope, 0.1);
    }
}

// Only a long series exercises the threaded path. Its results must still equal the single-threaded
// plain sums.
TEST(Stability, ALongStretchSplitBetweenThreadsGivesTheSameSums) {
    // Long enough for its averaging times to be shared with a second thread.
    const size_t n = (size_t(1) << 18) + 5;
    std::mt19937_64 random(2);
    std::normal_distribution<double> normal;
    Values v(n);
    for (double& x : v) x = normal(random);
    // Phase input at a 16 s spacing with scale 1, so deviations are compared unscaled.
    const kvrsgpStabilityResult r = Compute(Regular(n, 16), v, kPhase);
    ASSERT_EQ(r.status, kvrsgpStabilityStatus::Ok);
    ASSERT_EQ(r.points.size(), 18u);  // m = 1 … 2^17, n − 2m ≥ 1
    for (const kvrsgpStabilityPoint& p : r.points) {
        const std::string at = "m = " + std::to_string(p.m);
        const Pooled allan = AllanFromPhase(v.data(), n, p.m, p.tau);
        EXPECT_EQ(p.adevTerms, allan.terms) << at;
        ExpectClose(p.adev, Deviation(allan), "ADEV " + at);
        // The modified sum costs m work per term, so it is checked only at the small m.
        if (p.m <= 8)
            ExpectClose(p.mdev, Deviation(ModifiedFromPhase(v.data(), n, p.m, p.tau)),
                        "MDEV " + at);
    }
}

// Numbers small enough to work through the sums by hand, for both input kinds.
TEST(Stability, SmallSeriesWorkedByHand) {
    const Times t = Regular(5, 10);
    // Phase 0, 2, 1, 5, 3 ns, 10 s apart.
    //   m = 1: second differences 1−4+0 = −3, 5−2+2 = 5, 3−10+1 = −6;
    //          σ² = (9 + 25 + 36) / (2 · 10² · 3) = 70/600 (ns/s)²
    //          the windows of one difference are the same: MDEV = ADEV.
    //   m = 2: one difference 3−2+0 = 1; σ² = 1 / (2 · 20² · 1) = 1/800;
    //          a window needs n − 3m + 1 = 0 terms: no MDEV.
    //   m = 4: 2m > n − 1, no term.
    const kvrsgpStabilityResult phase = Compute(t, {0, 2, 1, 5, 3}, kPhase, 1e-9);
    ASSERT_EQ(phase.status, kvrsgpStabilityStatus::Ok);
    // m = 4 gives no term, so only the two worked points appear.
    ASSERT_EQ(phase.points.size(), 2u);
    const kvrsgpStabilityPoint& p1 = phase.points[0];
    const kvrsgpStabilityPoint& p2 = phase.points[1];
    EXPECT_EQ(p1.tau, 10.0);
    EXPECT_EQ(p1.adevTerms, 3u);
    ExpectClose(p1.adev, std::sqrt(70.0 / 600) * 1e-9, "ADEV m = 1");
    // The error bar is the deviation divided by √terms. With 3 terms that is adev/√3.
    ExpectClose(p1.adevError, p1.adev / std::sqrt(3.0), "ADEV error m = 1");
    EXPECT_EQ(p1.mdevTerms, 3u);
    ExpectClose(p1.mdev, p1.adev, "MDEV m = 1");
    // TDEV = τ·MDEV/√3 with τ = 10 and MDEV equal to ADEV at m = 1.
    ExpectClose(p1.tdev, 10 * p1.adev / std::sqrt(3.0), "TDEV m = 1");
    EXPECT_EQ(p2.tau, 20.0);
    EXPECT_EQ(p2.adevTerms, 1u);
    ExpectClose(p2.adev, std::sqrt(1.0 / 800) * 1e-9, "ADEV m = 2");
    // One term: the bar is as large as the number.
    ExpectClose(p2.adevError, p2.adev, "ADEV error m = 2");
    EXPECT_EQ(p2.mdevTerms, 0u);
    // With no terms, MDEV and TDEV are NaN rather than zero.
    EXPECT_TRUE(std::isnan(p2.mdev));
    EXPECT_TRUE(std::isnan(p2.tdev));

    // Frequency 1, 3, 2, 6 ppm.
    //   m = 1: (3−1)² + (2−3)² + (6−2)² = 4 + 1 + 16 = 21; σ² = 21 / (2 · 1 · 3) = 3.5
    //   m = 2: one term (2−1) + (6−3) = 4; σ² = 16 / (2 · 4 · 1) = 2
    const kvrsgpStabilityResult frequency = Compute(Regular(4, 10), {1, 3, 2, 6}, kFrequency, 1e-6);
    ASSERT_EQ(frequency.status, kvrsgpStabilityStatus::Ok);
    ASSERT_EQ(frequency.points.size(), 2u);
    EXPECT_EQ(frequency.points[0].adevTerms, 3u);
    ExpectClose(frequency.points[0].adev, std::sqrt(3.5) * 1e-6, "ADEV m = 1");
    // At m = 1 from frequency, MDEV also equals ADEV, since each window is a single difference.
    ExpectClose(frequency.points[0].mdev, std::sqrt(3.5) * 1e-6, "MDEV m = 1");
    EXPECT_EQ(frequency.points[1].adevTerms, 1u);
    ExpectClose(frequency.points[1].adev, std::sqrt(2.0) * 1e-6, "ADEV m = 2");
    // From frequency at m = 2, count − 3m + 2 = 4 − 6 + 2 = 0 terms.
    EXPECT_EQ(frequency.points[1].mdevTerms, 0u);
}

TEST(Stability, GapsCutTheSeriesIntoStretchesWhoseTermsPool) {
    // Steps that end a stretch at the usual 64 s, from the short odd step to
    // the clock going back.
    const int64_t gaps[] = {90, 128, 1000, 86400, -500, 0};
    // 300 samples before the gap and 77 after. The short side runs out of terms several octaves
    // before the long one.
    const size_t first = 300, second = 77;  // samples on either side
    std::mt19937_64 random(3);
    std::normal_distribution<double> normal;
    Values v(first + second);
    for (double& x : v) x = normal(random);
    for (const int64_t gap : gaps) {
        SCOPED_TRACE("gap of " + std::to_string(gap) + " s");
        Times t = Regular(first, 64);
        // The second stretch starts gap seconds after the last time of the first.
        const Times after = Regular(second, 64, t.back() + gap);
        t.insert(t.end(), after.begin(), after.end());
        for (const auto input : {kPhase, kFrequency}) {
            SCOPED_TRACE(input == kPhase ? "phase" : "frequency");
            const kvrsgpStabilityResult r = Compute(t, v, input);
            ASSERT_EQ(r.status, kvrsgpStabilityStatus::Ok);
            EXPECT_EQ(r.stretches, 2u);
            // The two stretches on their own, pooled: the longer one alone
            // reaches the largest τ.
            const double* a = v.data();
            const double* b = v.data() + first;
            size_t levels = 0;
            // Powers of two while the 300-sample stretch still gives a term. From phase 2m < 300,
            // from frequency 2m ≤ 300. Both stop after m = 128, eight levels.
            for (size_t m = 1; 2 * m < first + (input == kFrequency); m *= 2, ++levels) {
                const double tau = 64.0 * double(m);
                Pooled allan, modified;
                if (input == kPhase) {
                    allan = AllanFromPhase(a, first, m, tau);
                    // At m = 64 the 77-sample stretch adds no Allan term (2·64 ≥ 77), so from
                    // there the long stretch alone makes the point.
                    allan += AllanFromPhase(b, second, m, tau);
                    modified = ModifiedFromPhase(a, first, m, tau);
                    modified += ModifiedFromPhase(b, second, m, tau);
                } else {
                    allan = AllanFromFrequency(a, first, m);
                    allan += AllanFromFrequency(b, second, m);
                    modified = ModifiedFromFrequency(a, first, m);
                    modified += ModifiedFromFrequency(b, second, m);
                }
                // Stops the test instead of reading past the library's points.
                ASSERT_LT(levels, r.points.size());
                const kvrsgpStabilityPoint& p = r.points[levels];
                const std::string at = "m = " + std::to_string(m);
                EXPECT_EQ(p.adevTerms, allan.terms) << at;
                ExpectClose(p.adev, Deviation(allan), "ADEV " + at);
                EXPECT_EQ(p.mdevTerms, modified.terms) << at;
                // MDEV is compared only with terms behind it, since Deviation gives NaN on none.
                if (modified.terms > 0) ExpectClose(p.mdev, Deviation(modified), "MDEV " + at);
            }
            // The library gives no point beyond the last level where a term exists.
            EXPECT_EQ(r.points.size(), levels);
        }
    }
}

TEST(Stability, APollChangeAddsTheSlowerStretchAtItsOwnSpacing) {
    // 600 samples 64 s apart, then 400 more 128 s apart. The phase stretches
    // share the sample where the spacing changes; a frequency sample stands
    // for the step before it and goes with that step's stretch.
    const size_t fast = 600, slow = 400;
    Times t = Regular(fast, 64);
    // The slow part starts one 128 s step after the last fast sample, so that step opens the slow
    // stretch instead of cutting the series.
    const Times later = Regular(slow, 128, t.back() + 128);
    t.insert(t.end(), later.begin(), later.end());
    std::mt19937_64 random(5);
    std::normal_distribution<double> normal;
    Values v(fast + slow);
    for (double& x : v) x = normal(random);

    for (const auto input : {kPhase, kFrequency}) {
        SCOPED_TRACE(input == kPhase ? "phase" : "frequency");
        const kvrsgpStabilityResult r = Compute(t, v, input);
        ASSERT_EQ(r.status, kvrsgpStabilityStatus::Ok);
        // The 64 s steps outnumber the 128 s ones, so 64 stays the usual spacing.
        EXPECT_EQ(r.usualSpacing, 64);
        EXPECT_EQ(r.stretches, 2u);
        const double* a = v.data();
        // Phase shares sample fast − 1 between the stretches. Frequency begins the slow stretch at
        // the first value after the change.
        const double* b = input == kPhase ? v.data() + fast - 1 : v.data() + fast;
        const size_t bCount = input == kPhase ? slow + 1 : slow;
        // The 600 fast samples reach m = 256, nine levels, before the fast stretch runs out.
        ASSERT_GE(r.points.size(), 9u);
        for (size_t level = 0; level < r.points.size(); ++level) {
            const size_t m = size_t(1) << level;
            const double tau = 64.0 * double(m);
            Pooled allan, modified;
            if (input == kPhase) {
                allan = AllanFromPhase(a, fast, m, tau);
                modified = ModifiedFromPhase(a, fast, m, tau);
                // The slow stretch is sampled every 128 s, so at τ = 64m it uses m/2 of its own
                // samples. At m = 1, τ = 64 is shorter than its spacing and it adds nothing.
                if (m >= 2) {
                    allan += AllanFromPhase(b, bCount, m / 2, tau);
                    modified += ModifiedFromPhase(b, bCount, m / 2, tau);
                }
            } else {
                allan = AllanFromFrequency(a, fast, m);
                modified = ModifiedFromFrequency(a, fast, m);
                if (m >= 2) {
                    allan += AllanFromFrequency(b, bCount, m / 2);
                    modified += ModifiedFromFrequency(b, bCount, m / 2);
                }
            }
            const kvrsgpStabilityPoint& p = r.points[level];
            const std::string at = "m = " + std::to_string(m);
            EXPECT_EQ(p.adevTerms, allan.terms) << at;
            ExpectClose(p.adev, Deviation(allan), "ADEV " + at);
            EXPECT_EQ(p.mdevTerms, modified.terms) << at;
            if (modified.terms > 0) ExpectClose(p.mdev, Deviation(modified), "MDEV " + at);
        }
    }
}

// Small jitter in the interior times must leave the series one stretch at the nominal 64 s, with
// bit-for-bit the same ADEV as the steady series.
TEST(Stability, JitterOfLessThanAQuarterSpacingIsTheNominalSpacing) {
    // Whole-second times of a 64 s poll come 62 … 66 s apart.
    const size_t n = 500;
    Times steady = Regular(n, 64), jittered = steady;
    std::mt19937_64 random(9);
    std::uniform_int_distribution<int64_t> jitter(-2, 2);
    // The first and last times stay exact. Each interior time moves by at most 2 s, so every step
    // stays well inside a quarter of 64.
    for (size_t i = 1; i + 1 < n; ++i) jittered[i] += jitter(random);
    std::normal_distribution<double> normal;
    Values v(n);
    for (double& x : v) x = normal(random);
    for (const auto input : {kPhase, kFrequency}) {
        const kvrsgpStabilityResult a = Compute(steady, v, input);
        const kvrsgpStabilityResult b = Compute(jittered, v, input);
        ASSERT_EQ(b.status, kvrsgpStabilityStatus::Ok);
        EXPECT_EQ(b.usualSpacing, 64);
        EXPECT_EQ(b.stretches, 1u);
        ASSERT_EQ(a.points.size(), b.points.size());
        for (size_t i = 0; i < a.points.size(); ++i) {
            // Exact equality: the deviations are worked from the values and the nominal spacing,
            // never from the jittered times.
            EXPECT_EQ(a.points[i].adev, b.points[i].adev);
            EXPECT_EQ(a.points[i].adevTerms, b.points[i].adevTerms);
        }
    }
}

// Each case leaves no term, or just one, so the point count and the TooShort status are fixed by
// the times alone.
TEST(Stability, SeriesTooShortForOneTermHaveNoAveragingTime) {
    struct Case {
        const char* name;
        Times times;
        kvrsgpStabilityInput input;
        size_t points;
    };
    // From phase a term needs three samples in one stretch, from frequency two. Repeated times,
    // steps back and pairs split by gaps never build such a stretch.
    const Case cases[] = {
        {"empty", {}, kPhase, 0},
        {"one sample", {0}, kFrequency, 0},
        {"two phase samples", {0, 64}, kPhase, 0},
        {"three phase samples: one term", {0, 64, 128}, kPhase, 1},
        {"two frequency samples: one term", {0, 64}, kFrequency, 1},
        {"all at one time", {5, 5, 5, 5}, kPhase, 0},
        {"times going back", {300, 200, 100, 0}, kPhase, 0},
        {"gaps between pairs", {0, 64, 1000, 1064, 5000, 5064}, kPhase, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A constant value, since only the times decide how many points appear.
        const kvrsgpStabilityResult r = Compute(c.times, Values(c.times.size(), 1.5), c.input);
        EXPECT_EQ(r.points.size(), c.points);
        // The status is TooShort exactly when there are no points.
        EXPECT_EQ(r.status, c.points ? kvrsgpStabilityStatus::Ok : kvrsgpStabilityStatus::TooShort);
    }
}

TEST(Stability, NonFiniteInputIsRefused) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        size_t at;
        double value;
        double scale;
    };
    const Case cases[] = {
        {"NaN first", 0, nan, 1},
        {"infinity inside", 50, inf, 1},
        {"minus infinity last", 99, -inf, 1},
        {"NaN beyond a gap", 99, nan, 1},
        {"NaN scale", 10, 1.0, nan},
        {"infinite scale", 10, 1.0, inf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Times t = Regular(100, 64);
        // Moves the last time far off. The NaN then sits alone past a gap where it cannot make any
        // term, yet it must still be refused.
        if (std::string(c.name) == "NaN beyond a gap") t[99] += 100000;
        Values v(100, 0.5);
        v[c.at] = c.value;
        for (const auto input : {kPhase, kFrequency}) {
            const kvrsgpStabilityResult r = Compute(t, v, input, c.scale);
            // A NaN or infinite scale is refused like a bad value, for both input kinds.
            EXPECT_EQ(r.status, kvrsgpStabilityStatus::NotFinite);
            EXPECT_TRUE(r.points.empty());
        }
    }
}

TEST(Stability, CancellingFromAnotherThreadStopsTheWork) {
    const size_t n = size_t(1) << 20;
    const Times t = Regular(n, 64);
    Values v(n);
    // Cheap, repeating values: only the cancel path is under test here, not the numbers.
    for (size_t i = 0; i < n; ++i) v[i] = double(i % 7);
    std::atomic<bool> cancel{false};
    // Set while the worker starts: whether it sees the flag before its first
    // pass or after some, it must stop and give nothing.
    kvrsgpStabilityResult r;
    std::thread worker([&] { r = Compute(t, v, kFrequency, 1.0, &cancel); });
    // Set straight after the thread starts, with no wait, so the run may see the flag at any
    // point.
    cancel = true;
    worker.join();
    // A cancelled run gives the Cancelled status and drops any points it had made.
    EXPECT_EQ(r.status, kvrsgpStabilityStatus::Cancelled);
    EXPECT_TRUE(r.points.empty());
}

TEST(Stability, FrequencyWithoutMemoryForItsPhaseIsAStatus) {
    const Times t = Regular(1000, 64);
    const Values v(1000, 2.0);
    // kvrsgpColumnByteLimit is a global shared by every test, so it is saved and put back.
    const size_t saved = kvrsgpColumnByteLimit.load();
    kvrsgpColumnByteLimit = 1000 * sizeof(double);  // one sample short of the phase
    const kvrsgpStabilityResult frequency = Compute(t, v, kFrequency);
    const kvrsgpStabilityResult phase = Compute(t, v, kPhase);
    // Restored before any check, so a failing expectation cannot leave the small limit to later
    // tests.
    kvrsgpColumnByteLimit = saved;
    EXPECT_EQ(frequency.status, kvrsgpStabilityStatus::NoMemory);
    EXPECT_TRUE(frequency.points.empty());
    EXPECT_EQ(phase.status, kvrsgpStabilityStatus::Ok);  // read in place
}

// The usual spacing is the median of the forward steps, taking the upper middle when the count is
// even, and 0 with no step.
TEST(StabilityRuns, UsualSpacingIsTheMedianStep) {
    struct Case {
        const char* name;
        Times times;
        int64_t usual;
    };
    // Times whose steps are 1, 2, … 100. Sorted, the upper middle of 100 steps is the 51st, that
    // is 51.
    Times manySteps{0};  // steps 1 … 100: more different steps than are counted
    for (int64_t s = 1; s <= 100; ++s) manySteps.push_back(manySteps.back() + s);
    // For example, {0, 64, 64, 0, 128, 256, 384} keeps only the forward steps 64, 128, 128, 128,
    // whose upper middle is 128.
    const Case cases[] = {
        {"none", {7}, 0},
        {"one step", {0, 64}, 64},
        {"mostly 64 with gaps", {0, 64, 128, 1128, 1192, 1256, 9000}, 64},
        {"the middle of an odd count", {0, 16, 48, 112}, 32},
        {"the upper middle of an even count", {0, 16, 48, 112, 240}, 64},
        {"steps back and repeats ignored", {0, 64, 64, 0, 128, 256, 384}, 128},
        {"many different steps", manySteps, 51},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kvrsgpUsualSpacing(c.times.data(), c.times.size()), c.usual) << c.name;
}

// A step falls on octave k of the usual spacing when it lies strictly between 0.75 and 1.25 of
// spacing·2^k.
TEST(StabilityRuns, StepsFallOnOctavesOfTheUsualSpacing) {
    struct Case {
        int64_t step;
        bool on;
        int octave;
    };
    // Around 64 the bounds are 48 and 80 (both out). Around 128 they are 96 and 160. 1000 lies
    // inside 768 … 1280, octave 4. Zero and negative steps fall on none.
    const Case cases[] = {
        {64, true, 0},   {49, true, 0},  {79, true, 0},   {48, false, 0}, {80, false, 0},
        {90, false, 0},  {96, false, 0}, {97, true, 1},   {128, true, 1}, {159, true, 1},
        {160, false, 0}, {32, true, -1}, {1000, true, 4}, {0, false, 0},  {-64, false, 0},
    };
    for (const Case& c : cases) {
        // Starts at 99, so a call that reports a hit without writing the octave is caught.
        int octave = 99;
        EXPECT_EQ(kvrsgpSpacingOctave(c.step, 64, octave), c.on) << c.step;
        if (c.on) {
            EXPECT_EQ(octave, c.octave) << c.step;
        }
    }
}

// Each run gives its first and one-past-last sample, its octave, and afterCut. afterCut is false
// when the run shares its first sample with the run before at a spacing change.
TEST(StabilityRuns, StretchesEndWhereTheSpacingChanges) {
    struct Case {
        const char* name;
        Times times;
        std::vector<kvrsgpSteadyRun> runs;
    };
    // A lone step, whether 128 or the 1000 between gaps, makes no stretch. Two or more steps at
    // one octave do. A stray sample off every octave belongs to no run.
    const Case cases[] = {
        {"steady", {0, 64, 128, 192}, {{0, 4, 0, true}}},
        {"a lone missed sample is a gap",
         {0, 64, 128, 256, 320},
         {{0, 3, 0, true}, {3, 5, 0, true}}},
        {"two steps at 128 s are a stretch",
         {0, 64, 128, 256, 384, 448},
         {{0, 3, 0, true}, {2, 5, 1, false}, {4, 6, 0, false}}},
        {"a stray sample between", {0, 64, 128, 150, 192, 256}, {{0, 3, 0, true}, {4, 6, 0, true}}},
        {"a lone usual step between gaps", {0, 1000, 1064, 3000}, {{1, 3, 0, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<kvrsgpSteadyRun> runs =
            kvrsgpSteadyRuns(c.times.data(), c.times.size(), 64);
        // Order matters: runs are compared position by position.
        ASSERT_EQ(runs.size(), c.runs.size());
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].first, c.runs[i].first) << i;
            EXPECT_EQ(runs[i].end, c.runs[i].end) << i;
            EXPECT_EQ(runs[i].octave, c.runs[i].octave) << i;
            EXPECT_EQ(runs[i].afterCut, c.runs[i].afterCut) << i;
        }
    }
}
