// Two hosts' series on one page against one: the time to read two loopstats
// files of 10^6 lines each (one after the other, as the page's loader reads
// a compared series after its own) and to draw both into one graph, as
// ratios to one file and one series (the goal: at most 2.2). Run under a
// display (xvfb-run); argument: lines per file (default 10^6).
#include <unistd.h>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/init.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "graph/kvrsgpGraph.h"
#include "series/kvrsgpSeriesReader.h"

namespace {

// A loopstats file of `lines` lines every 16 s, offsets of some tens of
// microseconds around `level` ms with noise.
std::string WriteFile(const std::string& dir, const char* name, size_t lines, double level) {
    const std::string path = dir + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "w");
    std::mt19937 rng(static_cast<unsigned>(level * 10));
    std::normal_distribution<double> noise(0, 2e-6);
    for (size_t i = 0; i < lines; ++i) {
        const int64_t t = static_cast<int64_t>(i) * 16;
        std::fprintf(f, "%lld %lld.000 %.9f %.3f 0.000010 0.001 4\n",
                     static_cast<long long>(61000 + t / 86400), static_cast<long long>(t % 86400),
                     (level + 0.02 * std::sin(double(i) / 5000)) * 1e-3 + noise(rng),
                     -level + std::cos(double(i) / 7000));
    }
    std::fclose(f);
    return path;
}

double Since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

double ReadMillis(const std::vector<std::string>& files, std::vector<kvrsgpSeries>& out) {
    const auto t0 = std::chrono::steady_clock::now();
    for (size_t k = 0; k < files.size(); ++k) {
        wxString error;
        if (!kvrsgpLoadSeries({wxString::FromUTF8(files[k].c_str())}, kvrsgpKIND_LOOPSTATS, out[k],
                              error)) {
            std::fprintf(stderr, "%s: %s\n", files[k].c_str(), error.utf8_str().data());
            std::exit(1);
        }
    }
    return Since(t0);
}

double DrawMillis(kvrsgpGraph& g, wxBitmap& bmp) {
    wxMemoryDC dc(bmp);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    g.MarkDirty();  // a full layout each time, as after new data
    const auto t0 = std::chrono::steady_clock::now();
    g.Draw(dc);
    return Since(t0);
}

}  // namespace

int main(int argc, char** argv) {
    wxApp::SetInstance(new wxApp);
    int one = 1;
    if (!wxEntryStart(one, argv)) {
        std::fprintf(stderr, "no display (run under xvfb-run)\n");
        return 1;
    }
    const size_t lines = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1000000;
    char tmpl[] = "/tmp/bench-compare-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    const std::vector<std::string> files = {WriteFile(dir, "hostA", lines, 1.0),
                                            WriteFile(dir, "hostB", lines, 1.1)};

    // Reading: one file and both, taking turns; the fastest run counts.
    double readOne = 1e12, readTwo = 1e12;
    for (int r = 0; r < 5; ++r) {
        std::vector<kvrsgpSeries> a(1), b(2);
        readOne = std::min(readOne, ReadMillis({files[0]}, a));
        readTwo = std::min(readTwo, ReadMillis(files, b));
    }

    // Drawing: the first series alone, then with the second over it.
    std::vector<kvrsgpSeries> series(2);
    ReadMillis(files, series);
    auto make = [&](bool both) {
        auto g = std::make_unique<kvrsgpGraph>();
        g->m_valueScale->SetUnit(new kvrsgpGraphUnit(kvrsgpTimeOffsetUnitTable(), 4, 11, 4));
        g->SetData(&series[0].first);
        if (both) g->AddSeries(&series[1].first, wxColour(0, 0, 210), "hostB");
        return g;
    };
    auto single = make(false), pair = make(true);
    wxBitmap bmp(1000, 300, 24);
    double drawOne = 1e12, drawTwo = 1e12;
    for (int r = 0; r < 20; ++r) {
        const double a = DrawMillis(*single, bmp), b = DrawMillis(*pair, bmp);
        if (r < 2) continue;  // warming up
        drawOne = std::min(drawOne, a);
        drawTwo = std::min(drawTwo, b);
    }
    std::printf("%zu lines per file\n", lines);
    std::printf("read:  one %.0f ms, two %.0f ms, ratio %.2f (goal <= 2.2)\n", readOne, readTwo,
                readTwo / readOne);
    std::printf("draw:  one %.1f ms, two %.1f ms, ratio %.2f (goal <= 2.2)\n", drawOne, drawTwo,
                drawTwo / drawOne);
    for (const std::string& f : files) std::remove(f.c_str());
    rmdir(dir.c_str());
    wxEntryCleanup();
    return 0;
}
