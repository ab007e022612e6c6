// What a picture costs without a window (--export, a separate process) against
// the window's own export of the same file and size, as ratios: the headless
// run on the display it finds, the headless run without a display (with its
// private Xvfb), and the private server's start alone. Run under a display
// (xvfb-run); the window's path needs one. FILE may be a statistics directory,
// shown and exported as one span.
// Usage: bench_export [FILE|DIRECTORY] [RUNS]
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
#include "app/kvrPrivateDisplay.h"
#include "control/kvrsgpTwoGraphsControl.h"
#include "panel/kvrsgpTwoGraphs.h"

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double TimeMs(const std::function<bool()>& work) {
    const auto a = Clock::now();
    if (!work()) {
        std::fprintf(stderr, "bench_export: a run failed\n");
        std::exit(1);
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - a).count();
}

bool RunProgram(const std::string& cmd) {
    const int st = std::system(cmd.c_str());
    return WIFEXITED(st) && WEXITSTATUS(st) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string file =
        argc > 1 ? argv[1] : std::string(TSV_SOURCE_DIR) + "/examples/loopstats.20261214";
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    const std::string program = std::string(TSV_BINARY_DIR) + "/timestats-viewer";
    const std::string out = "/tmp/bench_export_" + std::to_string(getpid()) + ".png";
    const int w = 1000, h = 600;

    // Started before the toolkit: the private server is started by fork.
    std::vector<double> server;
    for (int i = 0; i < runs; ++i)
        server.push_back(TimeMs([] {
            kvrPrivateDisplay display;
            std::string error;
            return display.Start(error);
        }));

    wxApp::SetInstance(new wxApp);
    int one = 1;
    if (!wxEntryStart(one, argv)) {
        std::fprintf(stderr, "bench_export: needs a display (xvfb-run)\n");
        return 1;
    }
    divuduruvevivaApp::SetUpToolkit();
    auto* frame = new divuduruvevivaFrame(nullptr);
    frame->Show();
    // A directory is a span, for the window as for --export.
    const int page = frame->OpenFilesAtStart({wxString::FromUTF8(file.c_str())}, 0);
    kvrsgpTwoGraphs* panel =
        (page == 1 ? frame->adjtmControl : frame->loopstatsControl)->m_statsPanel;
    const auto until = Clock::now() + std::chrono::seconds(60);
    while ((panel->IsReading() || !panel->IsDataValid()) && Clock::now() < until) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
        wxMilliSleep(2);
    }
    std::vector<double> window;
    for (int i = 0; i < runs; ++i)
        window.push_back(TimeMs([&] {
            return panel->ExportPicture(wxString::FromUTF8(out.c_str()), w, h) == EXPORT_OK;
        }));

    const std::string args = " --export " + out + " --size " + std::to_string(w) + "x" +
                             std::to_string(h) + " '" + file + "'";
    std::vector<double> onDisplay, noDisplay;
    for (int i = 0; i < runs; ++i) {
        onDisplay.push_back(TimeMs([&] { return RunProgram(program + args); }));
        noDisplay.push_back(TimeMs(
            [&] { return RunProgram("env -u DISPLAY -u WAYLAND_DISPLAY " + program + args); }));
    }
    std::remove(out.c_str());

    const double tw = Median(window), td = Median(onDisplay), tn = Median(noDisplay),
                 tx = Median(server);
    std::printf("file %s, %dx%d picture, median of %d runs\n", file.c_str(), w, h, runs);
    std::printf("window export (draw + PNG, in the running program): %8.1f ms\n", tw);
    std::printf("--export on the display it finds (whole process):   %8.1f ms  ratio %.1f\n", td,
                td / tw);
    std::printf("--export without a display (private Xvfb):          %8.1f ms  ratio %.1f\n", tn,
                tn / tw);
    std::printf("  of which starting and ending the private Xvfb:    %8.1f ms  (%.0f %%)\n", tx,
                100.0 * tx / tn);
    frame->Destroy();
    wxEntryCleanup();
    return 0;
}
