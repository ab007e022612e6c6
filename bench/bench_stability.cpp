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
#include <ctime>
#include <random>
#include <vector>

#include "series/kvrsgpStability.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

double ProcessSeconds() {
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

// The best wall time of some rounds, and the processor time (all threads) of
// that round: on a machine shared with other work the wall time tells the
// load as much as the code.
struct Timing {
    double wall = 1e9;
    double cpu = 0;
};

template <class F>
Timing Best(int rounds, F f) {
    Timing best;
    for (int i = 0; i < rounds; ++i) {
        const double cpu = ProcessSeconds();
        const auto start = Clock::now();
        f();
        const double wall = Seconds(start, Clock::now());
        if (wall < best.wall) best = {wall, ProcessSeconds() - cpu};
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
    const Timing plain = Best(5, [&] {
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
    const Timing phase = run(regular, offsets, kvrsgpStabilityInput::Phase, 1e-3);
    const size_t taus = r.points.size();
    const Timing frequency = run(regular, frequencies, kvrsgpStabilityInput::Frequency, 1e-6);
    const Timing gappy = run(polled, offsets, kvrsgpStabilityInput::Phase, 1e-3);
    const size_t stretches = r.stretches;
    (void)sink;

    std::printf("%zu samples, %zu averaging times (wall time, and processor time of all threads)\n",
                n, taus);
    std::printf("  plain summing pass          %8.1f ms\n", plain.wall * 1e3);
    const auto line = [&](const char* what, const Timing& t, const char* note) {
        std::printf("  %-27s %8.1f ms  cpu %8.1f ms  (%.0f x the plain pass%s)\n", what,
                    t.wall * 1e3, t.cpu * 1e3, t.wall / plain.wall, note);
    };
    line("ADEV+MDEV+TDEV from phase", phase, "; goal <= 1 s");
    line("the same from frequency", frequency, "");
    line("phase, gaps and 128 s polls", gappy, "");
    std::printf("  (the last in %zu stretches of steady spacing)\n", stretches);
    return 0;
}
