// Statistics of a visible window: prints times and ratios.
//
//   bench_statistics [samples]      (default 10^7; needs no display)
//
// - statistics of the whole window (one pass and the percentile selection)
//   against one plain pass summing the same values          (goal: well under 1 s)
// - the same with the time filter a zoomed window applies
// - the percentile selection against a full sort of a copy, for scale
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "graph/kvrsgpStatistics.h"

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
    std::vector<int64_t> times(n);
    std::vector<double> values(n);
    std::mt19937_64 random(12);
    std::normal_distribution<double> noise(0.0, 0.0085);
    for (size_t i = 0; i < n; ++i) {
        times[i] = 1700000000 + 64 * static_cast<int64_t>(i);
        values[i] = 0.002 * std::sin(static_cast<double>(i) * 1e-4) + noise(random);
    }

    volatile double sink = 0;
    const double plain = Best(5, [&] {
        double sum = 0;
        for (size_t i = 0; i < n; ++i) sum += values[i];
        sink = sum;
    });
    kvrsgpStatsCalculator calculator;
    calculator.Compute(values.data(), n);  // the scratch copy is made once, as on screen
    kvrsgpStatistics s;
    const double stats = Best(5, [&] { s = calculator.Compute(values.data(), n); });
    const double filtered = Best(5, [&] {
        s = calculator.Compute(times.data(), values.data(), n, times[n / 10], times[n - n / 10]);
    });
    const double sorted = Best(1, [&] {
        std::vector<double> copy(values);
        std::sort(copy.begin(), copy.end());
        sink = copy[n / 2];
    });
    (void)sink;

    std::printf("%zu visible samples\n", n);
    std::printf("  plain summing pass        %8.1f ms\n", plain * 1e3);
    std::printf(
        "  statistics                %8.1f ms  (%.1f x the plain pass; goal well under 1 s)\n",
        stats * 1e3, stats / plain);
    std::printf(
        "  statistics, time filtered %8.1f ms  (%.1f x the plain pass, 80%% of the samples)\n",
        filtered * 1e3, filtered / plain);
    std::printf("  copy and full sort        %8.1f ms  (statistics / sort %.2f)\n", sorted * 1e3,
                stats / sorted);
    return 0;
}
