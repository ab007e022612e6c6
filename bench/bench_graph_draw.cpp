// Draw time of one graph for windows of 10^3, 10^5 and 10^6 samples into a
// 1000 x 300 bitmap, as ratios to the 10^3 window, and the memory each stored
// sample costs. Run under a display (xvfb-run). Keeps the last picture as
// /tmp/bench_graph_draw.png for a look.
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/init.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "graph/kvrsgpGraph.h"

namespace {

// A day of time offsets, as a loopstats file of that many lines would give.
kvrsgpSampleArray MakeSamples(size_t n) {
    kvrsgpSampleArray s;
    std::mt19937 rng(1);
    std::normal_distribution<double> noise(0, 0.002);
    const int64_t start = 1734300000;
    for (size_t i = 0; i < n; ++i) {
        const double f = double(i) / double(n);
        s.Add(start + int64_t(f * 86400), 0.02 * std::sin(f * 20) + noise(rng));
    }
    return s;
}

double DrawMillis(kvrsgpGraph& g, wxBitmap& bmp, int repeats) {
    std::vector<double> times;
    for (int r = 0; r < repeats; ++r) {
        wxMemoryDC dc(bmp);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        g.MarkDirty();  // a full layout each time, as after new data
        const auto t0 = std::chrono::steady_clock::now();
        g.Draw(dc);
        const auto t1 = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    wxApp::SetInstance(new wxApp);
    int one = 1;
    if (!wxEntryStart(one, argv)) {
        std::fprintf(stderr, "no display (run under xvfb-run)\n");
        return 1;
    }
    (void)argc;
    wxInitAllImageHandlers();
    const size_t sizes[] = {1000, 100000, 1000000};
    double base = 0;
    wxBitmap bmp(1000, 300, 24);
    for (size_t n : sizes) {
        kvrsgpSampleArray s = MakeSamples(n);
        kvrsgpGraph g;
        g.m_valueScale->SetUnit(new kvrsgpGraphUnit(kvrsgpTimeOffsetUnitTable(), 4, 11, 4));
        g.m_valueScale->m_caption = "Time Offs.";
        g.SetData(&s);
        DrawMillis(g, bmp, 2);  // warm up fonts and caches
        const double ms = DrawMillis(g, bmp, n >= 1000000 ? 7 : 15);
        if (n == 1000) base = ms;
        std::printf("window %8zu samples: draw time ratio to 10^3 = %.2f\n", n, ms / base);
        if (n == 1000000) {
            std::printf(
                "bytes per stored sample: %.1f in the list (record %zu) + %.2f of the graph's "
                "block summaries\n",
                double(s.capacity() * sizeof(kvrsgpSample)) / double(s.size()),
                sizeof(kvrsgpSample), double(sizeof(kvrsgpBlockSummary)) / kvrsgpSUMMARY_BLOCK);
            bmp.ConvertToImage().SaveFile("/tmp/bench_graph_draw.png", wxBITMAP_TYPE_PNG);
        }
    }
    wxEntryCleanup();
    return 0;
}
