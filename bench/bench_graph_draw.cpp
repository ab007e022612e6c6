// Draw time of one graph for windows of 10^3, 10^5 and 10^6 samples into a
// 1000 x 300 bitmap, as ratios to the 10^3 window, and the memory each stored
// sample costs. Two kinds of data: a smooth curve, and a noisy one whose dense
// windows fill a band of many pixels per column (more pixels to paint, so
// some more time is due there); for the noisy 10^6 window also the draw with
// outliers ignored against the draw without. Run under a display (xvfb-run). Keeps the
// last picture as /tmp/bench_graph_draw.png for a look. Last, a scrambled
// window of 10^7 samples whose time goes back at every other sample: its
// time per draw (wall clock and processor), the ratio to the 0.5 s a redraw
// may take, and the ratio to a plain pass reading every time and value once,
// which says less about other load on a shared machine (argument
// "scrambled": that case alone).
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/init.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "graph/kvrsgpGraph.h"

namespace {

// A day of time offsets, as a loopstats file of that many lines would give.
kvrsgpSampleArray MakeSamples(size_t n, double noiseMs) {
    kvrsgpSampleArray s;
    std::mt19937 rng(1);
    std::normal_distribution<double> noise(0, noiseMs);
    const int64_t start = 1734300000;
    for (size_t i = 0; i < n; ++i) {
        const double f = double(i) / double(n);
        s.Add(start + int64_t(f * 86400), 0.02 * std::sin(f * 20) + noise(rng));
    }
    return s;
}

// Every other sample goes back in time by a random amount.
kvrsgpSampleArray MakeScrambled(size_t n) {
    kvrsgpSampleArray s;
    std::mt19937 rng(7);
    for (size_t i = 0; i < n; ++i) {
        int64_t t = 1734300000 + static_cast<int64_t>(i) * 2;
        if (i % 2) t -= 1000 + static_cast<int64_t>(rng() % 86400);
        s.Add(t, static_cast<double>(rng() % 1000) / 1000.0);
    }
    return s;
}

double CpuMillis() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Every time and value read once, as any drawing of the window must: the
// floor a draw's time is measured against.
double PlainPassMillis(const kvrsgpSampleArray& s) {
    const auto t0 = std::chrono::steady_clock::now();
    const kvrsgpPointCursor p = s.Points(0);
    int64_t sumT = 0;
    double sumV = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        sumT += p[i].time;
        sumV += p[i].value;
    }
    const auto t1 = std::chrono::steady_clock::now();
    // Used, so that the pass is not optimised away.
    if (sumT == 42 && sumV == 42) std::printf(" ");
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

double DrawMillis(kvrsgpGraph& g, wxBitmap& bmp, double* cpuMs = nullptr) {
    wxMemoryDC dc(bmp);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    g.MarkDirty();  // a full layout each time, as after new data
    const double c0 = CpuMillis();
    const auto t0 = std::chrono::steady_clock::now();
    g.Draw(dc);
    const auto t1 = std::chrono::steady_clock::now();
    if (cpuMs) *cpuMs = CpuMillis() - c0;
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
    wxApp::SetInstance(new wxApp);
    int one = 1;
    if (!wxEntryStart(one, argv)) {
        std::fprintf(stderr, "no display (run under xvfb-run)\n");
        return 1;
    }
    // "scrambled" runs the last case alone, as for a profiler.
    const bool scrambledOnly = argc > 1 && std::string(argv[1]) == "scrambled";
    wxInitAllImageHandlers();
    const size_t sizes[] = {1000, 100000, 1000000};
    constexpr int kSizes = 3;
    wxBitmap bmp(1000, 300, 24);
    for (double noiseMs : {0.0, 0.002}) {
        if (scrambledOnly) break;
        std::vector<kvrsgpSampleArray> lists;
        std::vector<std::unique_ptr<kvrsgpGraph>> graphs;
        for (size_t n : sizes) {
            lists.push_back(MakeSamples(n, noiseMs));
            auto g = std::make_unique<kvrsgpGraph>();
            g->m_valueScale->SetUnit(new kvrsgpGraphUnit(kvrsgpTimeOffsetUnitTable(), 4, 11, 4));
            g->m_valueScale->m_caption = "Time Offs.";
            graphs.push_back(std::move(g));
        }
        for (int k = 0; k < kSizes; ++k) graphs[k]->SetData(&lists[k]);
        // The sizes take turns, so that other load on a shared machine falls
        // on all of them alike; the fastest run of each counts.
        double best[kSizes] = {1e9, 1e9, 1e9};
        for (int r = 0; r < 30; ++r)
            for (int k = 0; k < kSizes; ++k) {
                const double ms = DrawMillis(*graphs[k], bmp);
                if (r >= 2) best[k] = std::min(best[k], ms);  // the first runs warm up
            }
        std::printf("%s curve:\n", noiseMs > 0 ? "noisy (dense band)" : "smooth");
        for (int k = 0; k < kSizes; ++k)
            std::printf("  window %8zu samples: draw time ratio to 10^3 = %.2f\n", sizes[k],
                        best[k] / best[0]);
        if (noiseMs > 0) {
            const kvrsgpSampleArray& s = lists[kSizes - 1];
            std::printf(
                "bytes per stored sample: %.1f in the list (record %zu) + %.2f of the graph's "
                "block summaries\n",
                double(s.capacity() * sizeof(kvrsgpSample)) / double(s.size()),
                sizeof(kvrsgpSample), double(sizeof(kvrsgpBlockSummary)) / kvrsgpSUMMARY_BLOCK);
            // Ignoring outliers: the percentiles are selected once for the
            // window, the marks over the clipped samples at every draw.
            kvrsgpGraph& big = *graphs[kSizes - 1];
            big.SetIgnoreOutliers(true);
            double clipped = 1e9, plain = 1e9;
            for (int r = 0; r < 12; ++r) {
                big.SetIgnoreOutliers(r % 2 == 0);
                const double ms = DrawMillis(big, bmp);
                if (r >= 2)
                    (r % 2 == 0 ? clipped : plain) = std::min(r % 2 == 0 ? clipped : plain, ms);
            }
            big.SetIgnoreOutliers(false);
            std::printf("  window %8zu samples, outliers ignored: draw time ratio to not = %.2f\n",
                        sizes[kSizes - 1], clipped / plain);
            DrawMillis(*graphs[kSizes - 1], bmp);
            bmp.ConvertToImage().SaveFile("/tmp/bench_graph_draw.png", wxBITMAP_TYPE_PNG);
        }
    }
    {
        const kvrsgpSampleArray s = MakeScrambled(10000000);
        kvrsgpGraph g;
        g.m_valueScale->SetUnit(new kvrsgpGraphUnit(kvrsgpTimeOffsetUnitTable(), 4, 11, 4));
        g.SetData(&s);
        // Draws and plain passes take turns, so that other load falls on
        // both alike; the median counts.
        std::vector<double> wall, cpu, plain;
        for (int r = 0; r < 8; ++r) {
            double c = 0;
            const double ms = DrawMillis(g, bmp, &c);
            const double pass = PlainPassMillis(s);
            if (r == 0) continue;  // warming up
            wall.push_back(ms), cpu.push_back(c), plain.push_back(pass);
        }
        auto median = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return v[v.size() / 2];
        };
        const double m = median(wall);
        std::printf(
            "scrambled, 10^7 samples (a back step every other): %.0f ms per draw (median of %zu; "
            "processor %.0f ms), ratio to 0.5 s = %.2f, ratio to a plain pass over the samples "
            "(%.1f ms) = %.1f\n",
            m, wall.size(), median(cpu), m / 500.0, median(plain), m / median(plain));
    }
    wxEntryCleanup();
    return 0;
}
