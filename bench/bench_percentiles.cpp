// Percentiles of a visible window by selection: prints times and ratios.
//
//   bench_percentiles [samples]     (default 10^7; needs no display)
//
// Noise with a spike every ten thousand samples, each measurement the median
// of five runs, against one plain pass summing the same values:
// - the clipped value axis's pair (1 % and 99 %), with the scratch vector
//   made anew as a window change makes it, and kept from a call before (a
//   window this large is selected from bands and needs no copy of its own,
//   so the two should not differ)                           (goal: <= 0.3 s)
// - the five marks of the statistics and the histogram (1/5/50/95/99 %)
// - the whole histogram of the window (its nine percentiles, the tails'
//   limits and one counting pass)                           (goal: <= 0.3 s)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "series/kvrsgpHistogram.h"
#include "series/kvrsgpPercentiles.h"

namespace {

using Clock = std::chrono::steady_clock;

template <class F>
double Median(int rounds, F f) {
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        f();
        times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const size_t n = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 10000000;
    std::vector<double> values(n);
    std::mt19937_64 random(5);
    std::normal_distribution<double> noise(0.0, 0.005);
    for (size_t i = 0; i < n; ++i)
        values[i] = i % 10000 == 5000 ? 4.6 * (i % 20000 == 5000 ? 1 : -1) : noise(random);

    volatile double sink = 0;
    const double plain = Median(5, [&] {
        double sum = 0;
        for (size_t i = 0; i < n; ++i) sum += values[i];
        sink = sum;
    });
    const double pair[] = {0.01, 0.99};
    const double marks[] = {0.01, 0.05, 0.50, 0.95, 0.99};
    double out[5] = {};
    const double fresh = Median(5, [&] {
        std::vector<double> scratch;
        kvrsgpPercentiles(values, pair, scratch, out);
        sink = out[1];
    });
    std::vector<double> scratch;
    kvrsgpPercentiles(values, pair, scratch, out);  // whatever room it takes, once
    const double reused = Median(5, [&] {
        kvrsgpPercentiles(values, pair, scratch, out);
        sink = out[1];
    });
    const double five = Median(5, [&] {
        kvrsgpPercentiles(values, marks, scratch, out);
        sink = out[2];
    });
    kvrsgpHistogramScratch histogramScratch;
    kvrsgpHistogram histogram;
    const double whole = Median(5, [&] {
        kvrsgpComputeHistogram(values, 1e-6, histogramScratch, histogram);
        sink = double(histogram.counts.size());
    });
    (void)sink;

    std::printf("%zu samples (noise of 5 us, a spike every 10^4), median of 5 runs\n", n);
    std::printf("  plain summing pass           %8.1f ms\n", plain * 1e3);
    std::printf(
        "  1 %% and 99 %%, new scratch    %8.1f ms  (%.1f x the plain pass; goal <= 300 ms)\n",
        fresh * 1e3, fresh / plain);
    std::printf("  1 %% and 99 %%, kept scratch   %8.1f ms  (%.1f x the plain pass)\n",
                reused * 1e3, reused / plain);
    std::printf("  1/5/50/95/99 %%, kept scratch %8.1f ms  (%.1f x the plain pass)\n", five * 1e3,
                five / plain);
    std::printf(
        "  histogram (%3zu bins)          %8.1f ms  (%.1f x the plain pass; goal <= 300 ms)\n",
        histogram.counts.size(), whole * 1e3, whole / plain);
    return 0;
}
