// Loading throughput and memory of a loopstats file of 10^6 lines.
//
// Prints the throughput of the real loading path (a loopstats panel reading
// the file in its loader thread, from Update() to the completed swap, with
// drawing off; large plain files are parsed on both cores, and once more on
// one core for comparison) and of
// the bare parse-and-store core, each as MB/s beside a plain line split of
// the same file (memchr over a 1 MiB buffer), and their ratios. Also the
// memory per loaded line, both graphs together.
//
// Needs a display for the panel part (run under xvfb-run); without one only
// the core is measured.
#include <fcntl.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "panel/kvrsgpFiles.h"
#include "panel/kvrsgpLoopstats.h"
#include "panel/kvrsgpParse.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

std::string MakeFile(int lines) {
    std::string path = "/tmp/bench_load_loopstats";
    FILE* f = std::fopen(path.c_str(), "w");
    for (int i = 0; i < lines; ++i) {
        long t = 64L * i;
        std::fprintf(f, "%ld %ld.%03d %.9f %.3f %.9f %.6f 6\n", 60000 + t / 86400, t % 86400,
                     i % 1000, 0.0005 * std::sin(i * 0.05), -12.5 + 0.8 * std::cos(i * 0.02),
                     0.000012345, 0.004567);
    }
    std::fclose(f);
    return path;
}

// Lines found by a plain split: memchr over a 1 MiB buffer.
double PlainSplit(const std::string& path, long& lines) {
    auto start = Clock::now();
    int fd = open(path.c_str(), O_RDONLY);
    std::vector<char> buffer(1 << 20);
    lines = 0;
    ssize_t got;
    while ((got = read(fd, buffer.data(), buffer.size())) > 0) {
        const char* p = buffer.data();
        const char* end = p + got;
        while ((p = static_cast<const char*>(std::memchr(p, '\n', end - p)))) {
            ++lines;
            ++p;
        }
    }
    close(fd);
    return Seconds(start, Clock::now());
}

// The loader's inner loop without the panel around it.
double Core(const std::string& path, size_t& stored) {
    auto start = Clock::now();
    kvrsgpInput input;
    input.Open(path, COMPRESSION_NONE);
    kvrsgpLineReader reader(input.Fd(), 100);
    kvrsgpSampleArray a, b;
    int64_t next = 0;
    const char* piece;
    size_t length;
    kvrsgpSamplePair pair;
    while (reader.Next(piece, length))
        if (kvrsgpParseLoopstatsLine(piece, length, pair, next)) {
            a.Add(pair.time, pair.first, pair.gap);
            b.Add(pair.time, pair.second, pair.gap);
        }
    stored = a.size();
    return Seconds(start, Clock::now());
}

}  // namespace

int main(int argc, char** argv) {
    const int lines = 1000000;
    const std::string path = MakeFile(lines);
    const double mb = kvrsgpGetFileSize(path) / 1048576.0;
    long split = 0;
    PlainSplit(path, split);  // warm the page cache
    double best = 1e9;
    for (int i = 0; i < 3; ++i) best = std::min(best, PlainSplit(path, split));
    const double splitRate = mb / best;
    std::printf("file: %ld lines, %.1f MB\n", split, mb);
    std::printf("plain split (memchr, 1 MiB buffer): %.0f MB/s\n", splitRate);

    size_t stored = 0;
    double core = 1e9;
    for (int i = 0; i < 3; ++i) core = std::min(core, Core(path, stored));
    std::printf("core parse-and-store:               %.0f MB/s  ratio to split 1/%.1f\n", mb / core,
                (mb / core) > 0 ? splitRate / (mb / core) : 0.0);

    wxApp::SetInstance(new wxApp);
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    (void)argc;
    if (!wxEntryStart(wxArgc, wxArgv)) {
        std::printf("no display: panel path not measured\n");
        std::remove(path.c_str());
        return 0;
    }
    wxTheApp->CallOnInit();
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(800, 600));
        auto* panel = new kvrsgpLoopstats(frame, 10005);
        frame->Show();
        // Drawing stays off: the measurement is of reading, not of the first
        // picture of a million samples.
        // Best of five rounds; once with large files parsed on both cores (the
        // default), once on one core for comparison.
        auto measure = [&](int64_t partsMinSize) {
            kvrsgpTwoGraphs::s_partsMinSize = partsMinSize;
            double best = 1e9;
            for (int i = 0; i < 5; ++i) {
                panel->OpenFile("/tmp/none");  // drop the lists of the previous round
                panel->Update();
                wxTheApp->ProcessPendingEvents();
                auto start = Clock::now();
                panel->OpenFile(wxString::FromUTF8(path.c_str()));
                panel->Update();
                while (panel->IsReading()) {
                    wxTheApp->ProcessPendingEvents();
                    wxMilliSleep(1);
                }
                best = std::min(best, Seconds(start, Clock::now()));
            }
            return best;
        };
        const int64_t defaultParts = kvrsgpTwoGraphs::s_partsMinSize;
        const double oneCore = measure(INT64_MAX);
        const double twoCores = measure(defaultParts);
        const size_t loaded = panel->GetSamples()->size();
        std::printf("panel loading path, one core:   %.0f MB/s  ratio to split 1/%.1f\n",
                    mb / oneCore, splitRate / (mb / oneCore));
        std::printf(
            "panel loading path (thread, lists swapped): %.0f MB/s  ratio to split 1/%.1f"
            "  (goal: at least 1/8)\n",
            mb / twoCores, splitRate / (mb / twoCores));
        std::printf(
            "memory per loaded line, both graphs: %.1f bytes (list capacity, %zu bytes per "
            "sample)  (goal: at most 32)\n",
            double((panel->GetSamples()->capacity() + panel->GetSamples2()->capacity()) *
                   sizeof(kvrsgpSample)) /
                loaded,
            sizeof(kvrsgpSample));
        frame->Destroy();
        wxTheApp->ProcessPendingEvents();
    }
    wxEntryCleanup();
    std::remove(path.c_str());
    return 0;
}
