// Start to first picture of a large loopstats file, as ratios: the window
// (open to the first drawn graphs, in the running program), --export (the
// whole process: start, read, draw, PNG), and KST's picture of the same two
// columns (`kst2 --png`, the whole process) when kst2 is installed. Run under
// a display (xvfb-run).
// Usage: bench_first_picture [LINES...]   (default 1000000 10000000)
#include <sys/wait.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/init.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "common/tree_paths.h"
#include "app/divuduruvevivaApp.h"
#include "app/divuduruvevivaFrame.h"
#include "control/kvrsgpTwoGraphsControl.h"
#include "panel/kvrsgpBase.h"
#include "panel/kvrsgpTwoGraphs.h"

namespace {

using Clock = std::chrono::steady_clock;

// Sorts a copy and takes the element at size / 2: with the three runs used here, the middle one;
// for an even count, the upper of the two middle values, e.g. [1, 2, 3, 4] gives 3.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// std::system goes through the shell; only a normal exit with status 0 counts as success, so a run
// killed by a signal fails.
bool RunProgram(const std::string& cmd) {
    const int st = std::system(cmd.c_str());
    return WIFEXITED(st) && WEXITSTATUS(st) == 0;
}

// A day's worth of loopstats lines repeated over consecutive days: every
// 16 s, offsets of tens of microseconds, a slowly wandering frequency.
std::string WriteLoopstats(long lines) {
    // The process id and line count in the name keep concurrent benchmarks and the sizes of one
    // run apart.
    const std::string path = "/tmp/bench_first_picture_" + std::to_string(getpid()) + "_" +
                             std::to_string(lines);
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) std::exit(1);
    for (long i = 0; i < lines; ++i) {
        const long t = i * 16;
        // Line i = 0 gives day 60000, second 0.000, offset 1e-5 * (0 - 100) / 10 = -0.000100000
        // and frequency 12.000; at i = 5400 the time reaches 86400 s and the day becomes 60001.
        // The frequency rises 0.01 every 1000 lines and wraps after 50 steps.
        std::fprintf(f, "%ld %ld.%03ld %.9f %.3f %.9f %.6f 6\n", 60000 + t / 86400, t % 86400,
                     (i * 7) % 1000, 1e-5 * ((i * 37) % 200 - 100) / 10.0,
                     12.0 + ((i / 1000) % 50) * 0.01, 2e-6, 0.001);
    }
    std::fclose(f);
    return path;
}

// command -v exits with 0 only when kst2 is found on PATH; its output is discarded.
bool HaveKst() {
    return RunProgram("command -v kst2 >/dev/null 2>&1");
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<long> sizes;
    // A non-numeric argument reads as 0 lines.
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atol(argv[i]));
    if (sizes.empty()) sizes = {1000000, 10000000};
    const int runs = 3;
    const std::string program = std::string(TSV_BINARY_DIR) + "/timestats-viewer";
    const std::string out = "/tmp/bench_first_picture_" + std::to_string(getpid()) + ".png";
    const bool kst = HaveKst();

    wxApp::SetInstance(new wxApp);
    int one = 1;
    if (!wxEntryStart(one, argv)) {
        std::fprintf(stderr, "bench_first_picture: needs a display (xvfb-run)\n");
        return 1;
    }
    divuduruvevivaApp::SetUpToolkit();
    std::printf("start to first picture, median of %d runs%s\n", runs,
                kst ? "" : " (kst2 not installed: no comparison with KST)");
    for (long lines : sizes) {
        const std::string file = WriteLoopstats(lines);
        std::vector<double> window, exported, kstRuns;
        for (int r = 0; r < runs; ++r) {
            auto* frame = new divuduruvevivaFrame(nullptr);
            frame->SetSize(1000, 700);
            frame->Show();
            // The default time point stands for "not drawn yet", which both the handler and the
            // wait loop test against.
            Clock::time_point drawn{};
            // On the panel itself: the control panel above it takes the event.
            frame->loopstatsControl->m_statsPanel->Bind(
                kvrsgpEVT_DISPLAY_STATE, [&](wxCommandEvent& e) {
                    // Only the first display state of 1 stamps the time, so later repaints leave
                    // the measurement alone; Skip lets the event go on to its other handlers.
                    if (e.GetInt() == 1 && drawn == Clock::time_point{}) drawn = Clock::now();
                    e.Skip();
                });
            // Taken after Show and Bind, so the window's creation is not part of the timed span.
            const auto start = Clock::now();
            frame->OpenFilesAtStart({wxString::FromUTF8(file.c_str())}, 0);
            const auto until = start + std::chrono::seconds(300);
            // Events are pumped by hand, since no main loop runs; the wait gives up after 300 s.
            while (drawn == Clock::time_point{} && Clock::now() < until) {
                wxTheApp->ProcessPendingEvents();
                wxYield();
                wxMilliSleep(1);
            }
            if (drawn == Clock::time_point{}) {
                std::fprintf(stderr, "bench_first_picture: no picture\n");
                return 1;
            }
            window.push_back(Ms(start, drawn));
            // Destroy only schedules the deletion; the yield lets it happen before the next timed
            // step.
            frame->Destroy();
            wxYield();

            auto a = Clock::now();
            // The file name is quoted for the shell; the export must succeed or the whole run ends
            // with status 1.
            if (!RunProgram(program + " --export " + out + " --size 1000x600 '" + file + "'"))
                return 1;
            exported.push_back(Ms(a, Clock::now()));
            if (kst) {
                a = Clock::now();
                // KST's exit status is ignored: only its time counts, with column 2 as x and
                // columns 3 and 4 as y.
                RunProgram("kst2 '" + file + "' -x 2 -y 3 -y 4 --png " + out +
                           " >/dev/null 2>&1");
                kstRuns.push_back(Ms(a, Clock::now()));
            }
        }
        std::remove(file.c_str());
        std::remove(out.c_str());
        const double tw = Median(window), te = Median(exported);
        std::printf("%ld lines: window %.0f ms, --export %.0f ms; window/--export %.2f", lines, tw,
                    te, tw / te);
        if (kst) {
            const double tk = Median(kstRuns);
            std::printf("; KST %.0f ms; window/KST %.2f, --export/KST %.2f", tk, tw / tk, te / tk);
        }
        std::printf("\n");
    }
    wxEntryCleanup();
    return 0;
}
