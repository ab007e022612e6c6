// Stability numbers of a long series: prints times and ratios.
//
//   bench_stability [samples]      (default 10^7; needs no display)
//
// - ADEV, MDEV and TDEV at every octave of a time offset series, against one
//   plain pass summing the same values                         (goal: ≤ 1 s)
// - the same from frequency offsets (summed to phase first)
// - a series polled at 64 s with stretches at 128 s and gaps
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "series/kvrsgpStability.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

template <class F>
double Best(int rounds, F f) {
    double best = 1e9;
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        f();
        best = std::min(best, Seconds(start, Clock::now()));
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    const size_t n = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 10000000;
    std::vector<int64_t> regular(n), polled(n);
    std::vector<double> offsets(n), frequencies(n);
    std::mt19937_64 random(12);
    std::normal_distribution<double> noise(0.0, 1.0);
    double walk = 0;
    int64_t t = 1700000000;
    for (size_t i = 0; i < n; ++i) {
        regular[i] = 1700000000 + 64 * static_cast<int64_t>(i);
        // Every 1000 samples a gap; every 5000 a stretch of 500 at 128 s.
        t += i % 1000 == 999 ? 1000 : i % 5000 < 500 ? 128 : 64;
        polled[i] = t;
        walk += noise(random) * 1e-3;
        offsets[i] = 0.5 * noise(random) + walk;  // ms
        frequencies[i] = -12.0 + walk * 1e-2;     // ppm
    }

    volatile double sink = 0;
    const double plain = Best(5, [&] {
        double sum = 0;
        for (size_t i = 0; i < n; ++i) sum += offsets[i];
        sink = sum;
    });
    kvrsgpStabilityResult r;
    const auto run = [&](const std::vector<int64_t>& times, const std::vector<double>& values,
                         kvrsgpStabilityInput input, double scale) {
        return Best(3, [&] {
            r = kvrsgpComputeStability({times.data(), values.data(), n, input, scale});
            sink = r.points.empty() ? 0 : r.points[0].adev;
        });
    };
    const double phase = run(regular, offsets, kvrsgpStabilityInput::Phase, 1e-3);
    const size_t taus = r.points.size();
    const double frequency = run(regular, frequencies, kvrsgpStabilityInput::Frequency, 1e-6);
    const double gappy = run(polled, offsets, kvrsgpStabilityInput::Phase, 1e-3);
    const size_t stretches = r.stretches;
    (void)sink;

    std::printf("%zu samples, %zu averaging times\n", n, taus);
    std::printf("  plain summing pass          %8.1f ms\n", plain * 1e3);
    std::printf("  ADEV+MDEV+TDEV from phase   %8.1f ms  (%.0f x the plain pass; goal <= 1 s)\n",
                phase * 1e3, phase / plain);
    std::printf("  the same from frequency     %8.1f ms  (%.0f x the plain pass)\n",
                frequency * 1e3, frequency / plain);
    std::printf("  phase, gaps and 128 s polls %8.1f ms  (%.0f x the plain pass, %zu stretches)\n",
                gappy * 1e3, gappy / plain, stretches);
    return 0;
}
