// The stability numbers from time offsets and from the frequency offsets made
// of them (y = Δx / spacing): the same deviations, term counts and averaging
// times, whatever the stretches, poll changes and gaps of the series.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "series/kvrsgpStability.h"
#include "series/kvrsgpStabilityRuns.h"

namespace {

class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : m_p(data), m_end(data + size) {}
    bool Empty() const { return m_p == m_end; }
    uint8_t Next() { return m_p < m_end ? *m_p++ : 0; }

private:
    const uint8_t* m_p;
    const uint8_t* m_end;
};

constexpr size_t kMaxSamples = 4096;

// A phase series made of blocks of steps at one octave of τ0 each, and
// segments cut by gaps. A gap of 41 to 43 τ0 lies on no octave (nor does it
// with the next step added, as the frequency series sees it), and a
// segment's first block holds three steps or more, so that its frequency
// samples, one fewer, still form a stretch of more than one step.
struct Phase {
    int64_t tau0 = 64;
    std::vector<int64_t> times;
    std::vector<double> values;
    std::vector<double> spacing;  // of the step ending at each sample; 0 after a gap
};

Phase MakePhase(Bytes& in) {
    Phase p;
    static const int64_t kTau0[] = {2, 16, 64, 1024};
    const uint8_t head = in.Next();
    p.tau0 = kTau0[head % 4];
    const bool walk = head & 4;  // the values a random walk rather than white
    const int exponent = static_cast<int>(in.Next() % 41) - 20;
    int64_t t = 1700000000;
    double level = 0;
    const auto add = [&](double spacing) {
        const double noise = std::ldexp(static_cast<int8_t>(in.Next()), exponent);
        level = walk ? level + noise : noise;
        p.times.push_back(t);
        p.values.push_back(level);
        p.spacing.push_back(spacing);
    };
    add(0);
    bool segmentStart = true;
    while (!in.Empty() && p.times.size() < kMaxSamples) {
        const uint8_t op = in.Next();
        if (op % 8 == 7 && !segmentStart) {
            t += 41 * p.tau0 + static_cast<int64_t>(in.Next()) * 2 * p.tau0 / 255;
            add(0);
            segmentStart = true;
            continue;
        }
        // Mostly the usual spacing, so that the median stays τ0.
        static const int kOctaves[] = {0, 0, 0, 0, 1, -1, 2, 0};
        const int octave = kOctaves[(op >> 3) % 8];
        const int64_t spacing = octave >= 0 ? p.tau0 << octave : p.tau0 >> -octave;
        const size_t steps = (segmentStart ? 3 : 2) + (op >> 6);
        for (size_t i = 0; i < steps && p.times.size() < kMaxSamples; ++i) {
            t += spacing;
            add(static_cast<double>(spacing));
        }
        segmentStart = false;
    }
    return p;
}

bool Close(double a, double b, double floor) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return std::fabs(a - b) <= 1e-6 * std::max(std::fabs(a), std::fabs(b)) + floor;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes in(data, size);
    const Phase phase = MakePhase(in);
    // Frequency: one sample per step within a segment, at the step's end.
    std::vector<int64_t> ftimes;
    std::vector<double> fvalues;
    for (size_t i = 1; i < phase.times.size(); ++i) {
        if (phase.spacing[i] == 0) continue;
        ftimes.push_back(phase.times[i]);
        fvalues.push_back((phase.values[i] - phase.values[i - 1]) / phase.spacing[i]);
    }
    // Both must find τ0 the usual spacing; a series of mostly other steps
    // compares nothing.
    if (kvrsgpUsualSpacing(phase.times.data(), phase.times.size()) != phase.tau0 ||
        kvrsgpUsualSpacing(ftimes.data(), ftimes.size()) != phase.tau0)
        return 0;

    const kvrsgpStabilityResult a =
        kvrsgpComputeStability({phase.times.data(), phase.values.data(), phase.values.size(),
                                kvrsgpStabilityInput::Phase, 1.0});
    const kvrsgpStabilityResult b = kvrsgpComputeStability(
        {ftimes.data(), fvalues.data(), fvalues.size(), kvrsgpStabilityInput::Frequency, 1.0});
    if (a.status != b.status || a.points.size() != b.points.size()) abort();
    if (a.status == kvrsgpStabilityStatus::Ok && a.stretches != b.stretches) abort();

    // Summing the frequencies back to phase rounds; what that can cost is
    // relative to the largest phase.
    double largest = 0;
    for (double x : phase.values) largest = std::max(largest, std::fabs(x));
    for (size_t i = 0; i < a.points.size(); ++i) {
        const kvrsgpStabilityPoint& p = a.points[i];
        const kvrsgpStabilityPoint& q = b.points[i];
        if (p.m != q.m || p.tau != q.tau || p.adevTerms != q.adevTerms ||
            p.mdevTerms != q.mdevTerms || p.adevTerms == 0)
            abort();
        if (i > 0 && !(p.tau > a.points[i - 1].tau)) abort();
        const double floor = 1e-9 * largest / p.tau;
        if (!Close(p.adev, q.adev, floor) || !Close(p.mdev, q.mdev, floor) ||
            !Close(p.tdev, q.tdev, floor * p.tau))
            abort();
    }
    return 0;
}
