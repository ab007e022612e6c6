// What a pointer motion and a zoom to a selection cost with 10^7 samples in
// view against 10^5, as ratios (goals: motion <= 1.2, zoom <= 2), and what one
// full draw of 10^7 scrambled times (every other one a back step) costs
// against 10^7 ordered ones (goal: well under a second). A motion
// composes the hover box over a copy of the kept picture, as the panel's
// paint does; a zoom computes the new ranges and window of the graph. Run
// under a display (xvfb-run).
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/init.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <random>
#include <vector>

#include "graph/kvrsgpGraph.h"

namespace {

using Clock = std::chrono::steady_clock;

double Millis(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

kvrsgpSampleArray MakeSamples(size_t n) {
    kvrsgpSampleArray s;
    s.reserve(n);
    std::mt19937 rng(3);
    std::normal_distribution<double> noise(0, 0.002);
    const int64_t start = 1734300000;
    for (size_t i = 0; i < n; ++i) {
        const double f = double(i) / double(n);
        s.Add(start + int64_t(f * 86400 * 30), 0.02 * std::sin(f * 20) + noise(rng));
    }
    return s;
}

// Every other sample goes back in time by a random amount.
kvrsgpSampleArray MakeScrambled(size_t n) {
    kvrsgpSampleArray s;
    s.reserve(n);
    std::mt19937 rng(7);
    for (size_t i = 0; i < n; ++i) {
        int64_t t = 1734300000 + static_cast<int64_t>(i) * 2;
        if (i % 2) t -= 1000 + static_cast<int64_t>(rng() % 86400);
        s.Add(t, static_cast<double>(rng() % 1000) / 1000.0);
    }
    return s;
}

struct Case {
    kvrsgpSampleArray samples;
    kvrsgpGraph graph;
    wxBitmap picture{1000, 600, 24};
    wxBitmap composed{1000, 600, 24};

    explicit Case(size_t n, bool scrambled = false)
        : samples(scrambled ? MakeScrambled(n) : MakeSamples(n)) {
        graph.m_valueScale->SetUnit(new kvrsgpGraphUnit(kvrsgpTimeOffsetUnitTable(), 4, 11, 4));
        graph.SetData(&samples);
        wxMemoryDC dc(picture);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        graph.DrawBase(dc);
    }
    // One full draw of the graph's picture; cpu: the processor time it took
    // (other load on the machine stretches the wall time only).
    double Draw(double& cpu) {
        wxMemoryDC dc(picture);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        const auto t0 = Clock::now();
        const std::clock_t c0 = std::clock();
        graph.DrawBase(dc);
        cpu = 1000.0 * double(std::clock() - c0) / CLOCKS_PER_SEC;
        return Millis(t0, Clock::now());
    }
    // One pointer motion: copy of the picture, band-free hover overlay.
    double Motion(int step) {
        const wxRect plot = graph.GetPlotRect();
        graph.SetMousePosition(plot.GetPosition() +
                               wxPoint(plot.width * (step % 97) / 97, plot.height / 2));
        const auto t0 = Clock::now();
        {
            wxMemoryDC out(composed);
            wxMemoryDC in(picture);
            out.Blit(0, 0, 1000, 600, &in, 0, 0, wxCOPY, false);
            in.SelectObject(wxNullBitmap);
            graph.DrawOverlay(out);
        }
        return Millis(t0, Clock::now());
    }
    // A zoom to the middle tenth of the plot up to the new layout (window,
    // ranges, ticks), then back to the whole data.
    double Zoom(int step) {
        const wxRect plot = graph.GetPlotRect();
        const int x0 = plot.width * (40 + step % 10) / 100;
        graph.SetSelection(x0, plot.height * 3 / 4, x0 + plot.width / 10, plot.height / 4);
        const auto t0 = Clock::now();
        graph.ZoomToSelection();
        (void)graph.RangeContent();
        graph.ApplyUserRanges(0);
        wxMemoryDC dc(picture);
        graph.Layout(dc);
        const double ms = Millis(t0, Clock::now());
        graph.ClearSelection();
        graph.AutoScale(AXIS_X | AXIS_Y);
        graph.Layout(dc);
        return ms;
    }
};

}  // namespace

int main(int argc, char** argv) {
    wxApp::SetInstance(new wxApp);
    int one = 1;
    if (!wxEntryStart(one, argv)) {
        std::fprintf(stderr, "no display (run under xvfb-run)\n");
        return 1;
    }
    (void)argc;
    {
        Case small(100000), large(10000000);
        double motion[2] = {1e9, 1e9}, zoom[2] = {1e9, 1e9};
        Case* cases[2] = {&small, &large};
        // The sizes take turns, so that other load falls on both alike; the
        // fastest run of each counts.
        for (int r = 0; r < 40; ++r)
            for (int k = 0; k < 2; ++k) {
                motion[k] = std::min(motion[k], cases[k]->Motion(r));
                zoom[k] = std::min(zoom[k], cases[k]->Zoom(r));
            }
        std::printf("pointer motion: 10^5 %.3f ms, 10^7 %.3f ms, ratio %.2f (goal <= 1.2)\n",
                    motion[0], motion[1], motion[1] / motion[0]);
        std::printf("zoom to selection: 10^5 %.3f ms, 10^7 %.3f ms, ratio %.2f (goal <= 2)\n",
                    zoom[0], zoom[1], zoom[1] / zoom[0]);
        Case scrambled(10000000, true);
        double draw[2] = {1e9, 1e9}, cpu[2] = {1e9, 1e9};
        Case* drawn[2] = {&large, &scrambled};
        for (int r = 0; r < 5; ++r)
            for (int k = 0; k < 2; ++k) {
                double c = 0;
                draw[k] = std::min(draw[k], drawn[k]->Draw(c));
                cpu[k] = std::min(cpu[k], c);
            }
        std::printf(
            "full draw of 10^7: ordered %.1f ms (cpu %.1f), scrambled %.1f ms (cpu %.1f), "
            "ratio %.2f (goal: scrambled <= 500 ms)\n",
            draw[0], cpu[0], draw[1], cpu[1], draw[1] / draw[0]);
    }
    wxEntryCleanup();
    return 0;
}
