// Memory of a loaded loopstats file by how many of its lines are gaps:
// prints ratios.
//
//   bench_gap_memory [lines...]    (default 10^6 and 10^7; run under xvfb-run)
//
// For each size, a file without gaps, one where every line is a gap and one
// where every other line is (the most gap runs a file can have): bytes per
// line settled and at the peak of the load, from the process's resident
// memory, against the goals of 24 settled and 32 at the peak (a loopstats
// sample is an 8-byte time and two 8-byte values).
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "panel/kvrsgpLoopstats.h"

namespace {

enum class Gaps { kNone, kEvery, kEveryOther };

const char* Name(Gaps gaps) {
    switch (gaps) {
        case Gaps::kNone:
            return "no gaps";
        case Gaps::kEvery:
            return "every line a gap";
        case Gaps::kEveryOther:
            return "every other line a gap";
    }
    return "";
}

// A line is a gap when its time is not the previous one's plus 2^poll: the
// poll exponent says 32 s where the lines are 64 s apart, or every other
// step is a second longer.
std::string MakeFile(long lines, Gaps gaps) {
    const std::string path = "/tmp/bench_gap_memory_loopstats";
    FILE* f = std::fopen(path.c_str(), "w");
    const int poll = gaps == Gaps::kEvery ? 5 : 6;
    for (long i = 0; i < lines; ++i) {
        const long t = gaps == Gaps::kEveryOther ? 129 * (i / 2) + 64 * (i % 2) : 64 * i;
        std::fprintf(f, "%ld %ld.%03d %.9f %.3f %.9f %.6f %d\n", 60000 + t / 86400, t % 86400,
                     static_cast<int>(i % 1000), 0.0005 * std::sin(static_cast<double>(i) * 0.05),
                     -12.5 + 0.8 * std::cos(static_cast<double>(i) * 0.02), 0.000012345, 0.004567,
                     poll);
    }
    std::fclose(f);
    return path;
}

long StatusBytes(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key)) * 1024;
    return 0;
}
void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

void Pump(kvrsgpBase* panel) {
    while (panel->IsReading()) {
        wxTheApp->ProcessPendingEvents();
        wxMilliSleep(1);
    }
    wxTheApp->ProcessPendingEvents();
}

struct Measured {
    double settled = 0, peak = 0;
    size_t samples = 0, gaps = 0;
};

Measured Load(wxFrame* frame, const std::string& path, long lines) {
    auto* panel = new kvrsgpLoopstats(frame, wxID_ANY);
    const long before = StatusBytes("VmRSS:");
    ResetPeak();
    panel->OpenFile(wxString::FromUTF8(path.c_str()));
    panel->Update();
    Pump(panel);
    Measured m;
    m.settled = static_cast<double>(StatusBytes("VmRSS:") - before) / static_cast<double>(lines);
    m.peak = static_cast<double>(StatusBytes("VmHWM:") - before) / static_cast<double>(lines);
    const kvrsgpSampleArray& samples = *panel->GetSamples();
    m.samples = samples.size();
    for (size_t i = 0; i < samples.size(); ++i) m.gaps += samples.IsGap(i);
    panel->Destroy();
    wxTheApp->ProcessPendingEvents();
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<long> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atol(argv[i]));
    if (sizes.empty()) sizes = {1000000, 10000000};

    wxApp::SetInstance(new wxApp);
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv)) {
        std::printf("no display: nothing measured\n");
        return 0;
    }
    wxTheApp->CallOnInit();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(800, 600));
    frame->Show();
    std::string path;
    for (long lines : sizes) {
        for (Gaps gaps : {Gaps::kNone, Gaps::kEvery, Gaps::kEveryOther}) {
            path = MakeFile(lines, gaps);
            // The worst of two loads: the second starts from what the first
            // left to the allocator.
            Measured worst;
            for (int round = 0; round < 2; ++round) {
                const Measured m = Load(frame, path, lines);
                worst.settled = std::max(worst.settled, m.settled);
                worst.peak = std::max(worst.peak, m.peak);
                worst.samples = m.samples;
                worst.gaps = m.gaps;
            }
            std::printf(
                "%ld lines, %s (%zu samples, %zu gaps): bytes per line settled %.1f "
                "(/ 24 = %.2f), peak %.1f (/ 32 = %.2f)\n",
                lines, Name(gaps), worst.samples, worst.gaps, worst.settled, worst.settled / 24,
                worst.peak, worst.peak / 32);
            std::fflush(stdout);
        }
    }
    frame->Destroy();
    wxTheApp->ProcessPendingEvents();
    wxEntryCleanup();
    std::remove(path.c_str());
    return 0;
}
