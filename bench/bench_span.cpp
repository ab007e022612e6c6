// Opening a month of daily loopstats files as one span against the same
// lines as one file: prints the ratios.
//
//   bench_span [poll-exponent]   (default 6: 1350 lines a day; run under xvfb-run)
//
// - without a window (kvrsgpLoadSeries): 30 plain files / one file, and 29
//   gzip files plus the plain live file / one file
// - through a panel (OpenSpan against OpenFile, reading only) the same
//                                                     (goal for plain files: <= 1.2)
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "panel/kvrsgpLoopstats.h"
#include "series/kvrsgpSeriesReader.h"
#include "series/kvrsgpSpan.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDays = 30;

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// Builds one day's text at one line every 2^poll seconds. The index i continues across days, so
// the sine and cosine columns run on without a jump at file boundaries. For example, with poll 6
// the step is 64, which gives 1350 lines a day; day 2 at second 128 gives i = 2*86400/64 + 2 =
// 2702.
std::string Day(int day, int poll) {
    std::string text;
    char line[160];
    const int step = 1 << poll;
    for (int s = 0; s < 86400; s += step) {
        const long i = static_cast<long>(day) * 86400 / step + s / step;
        std::snprintf(line, sizeof line, "%d %d.%03d %.9f %.3f %.9f %.6f %d\n", 61000 + day, s,
                      static_cast<int>(i % 1000), 0.0005 * std::sin(i * 0.05),
                      -12.5 + 0.8 * std::cos(i * 0.02), 0.000012345, 0.004567, poll);
        // Growing one string keeps the day in memory, so the same text can be written to the
        // plain, the compressed and the joined copy.
        text += line;
    }
    return text;
}

void Write(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "w");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

struct Month {
    std::vector<wxString> plain, compressed;  // the days as files, oldest first
    wxString joined;                          // all lines in one file
    size_t lines = 0;
    double mb = 0;
};

// Writes each day twice: under plain/, and under gz/ where all days but the last are compressed.
// It also appends each day to `all`, so the joined file holds the same lines in the same order and
// every load should yield m.lines samples.
Month MakeMonth(int poll) {
    Month m;
    const std::string dir = "/tmp/bench_span";
    // Starts from empty directories, so only this run's files are opened.
    std::system(("rm -rf " + dir + " && mkdir -p " + dir + "/plain " + dir + "/gz").c_str());
    std::string all;
    for (int d = 0; d < kDays; ++d) {
        const std::string text = Day(d, poll);
        char name[64];
        // The name is a fixed prefix plus the day number d+1 in two digits, so names sort oldest
        // first.
        std::snprintf(name, sizeof name, "loopstats.202612%02d", d + 1);
        Write(dir + "/plain/" + name, text);
        m.plain.push_back(wxString::FromUTF8((dir + "/plain/" + name).c_str()));
        // The live file stays plain; the older days are compressed.
        if (d + 1 < kDays) {
            Write(dir + "/gz/" + name, text);
            // gzip -f replaces the written file with name.gz, which is why the recorded path gets
            // the suffix.
            std::system(("gzip -f " + dir + "/gz/" + name).c_str());
            m.compressed.push_back(wxString::FromUTF8((dir + "/gz/" + name + ".gz").c_str()));
        } else {
            // The last day is written under the bare live name, uncompressed, as the span's newest
            // file.
            Write(dir + "/gz/loopstats", text);
            m.compressed.push_back(wxString::FromUTF8((dir + "/gz/loopstats").c_str()));
        }
        all += text;
    }
    Write(dir + "/joined", all);
    m.joined = wxString::FromUTF8((dir + "/joined").c_str());
    // One sample is expected per newline; the counts below are checked against this.
    for (char c : all) m.lines += c == '\n';
    m.mb = static_cast<double>(all.size()) / 1048576.0;
    return m;
}

// Best times of runs taken in turns, after one warm-up run each: a busy
// machine slows both alike.
std::vector<double> BestInTurns(const std::vector<std::function<void()>>& runs, int rounds = 15) {
    // Each run goes once before timing, so first-touch costs such as the page cache do not land in
    // one side's best time.
    for (const auto& run : runs) run();
    std::vector<double> best(runs.size(), 1e9);
    // Rounds interleave the runs, and each run keeps its minimum, so a slow spell on the machine
    // hits every run alike.
    for (int r = 0; r < rounds; ++r)
        for (size_t i = 0; i < runs.size(); ++i) {
            const auto start = Clock::now();
            runs[i]();
            best[i] = std::min(best[i], Seconds(start, Clock::now()));
        }
    return best;
}

std::function<void()> LoadSeries(const std::vector<wxString>& files, size_t expect) {
    // Captures `files` by reference, so the vector must outlive every call. The vectors in main
    // do. A failed load or a wrong sample count is printed rather than stopping the timing.
    return [&files, expect] {
        kvrsgpSeries series;
        wxString error;
        if (!kvrsgpLoadSeries(files, kvrsgpKIND_LOOPSTATS, series, error) ||
            series.first.size() != expect)
            std::printf("  unexpected: %zu samples\n", series.first.size());
    };
}

std::function<void()> LoadPanel(kvrsgpLoopstats* panel, const std::vector<wxString>& files,
                                size_t expect) {
    // Reuses one panel: OpenSpan names the files, and Update starts the reading. Events are pumped
    // until reading ends, and the last ProcessPendingEvents handles what was posted as it
    // finished.
    return [panel, &files, expect] {
        panel->OpenSpan(files);
        panel->Update();
        while (panel->IsReading()) {
            wxTheApp->ProcessPendingEvents();
            wxMilliSleep(1);
        }
        wxTheApp->ProcessPendingEvents();
        if (panel->GetSamples()->size() != expect)
            std::printf("  unexpected: %zu samples\n", panel->GetSamples()->size());
    };
}

}  // namespace

int main(int argc, char** argv) {
    // The default exponent 6 means a 64 s step.
    const int poll = argc > 1 ? std::atoi(argv[1]) : 6;
    const Month m = MakeMonth(poll);
    std::printf("%d daily files, %zu lines, %.1f MB (poll 2^%d s)\n", kDays, m.lines, m.mb, poll);

    const std::vector<wxString> joined = {m.joined};
    // Index 0 is the single joined file and index 1 the span of plain files, so t[1] / t[0] is the
    // span's cost ratio.
    std::vector<double> t =
        BestInTurns({LoadSeries(joined, m.lines), LoadSeries(m.plain, m.lines)});
    // Compressed loads get only 3 rounds, against 15 for the plain ones.
    const double gz = BestInTurns({LoadSeries(m.compressed, m.lines)}, 3)[0];
    std::printf(
        "without a window: one file %.1f ms; span of plain files %.1f ms, ratio %.2f; "
        "29 gzip + live %.1f ms, ratio %.2f\n",
        t[0] * 1e3, t[1] * 1e3, t[1] / t[0], gz * 1e3, gz / t[0]);
    const kvrsgpSeriesKind kind = kvrsgpGetSeriesKind(kvrsgpKIND_LOOPSTATS);
    // Ordering is timed alone to show its share of the span load.
    const double order = BestInTurns({[&] { kvrsgpOrderSpan(m.plain, kind); }})[0];
    const double orderGz = BestInTurns({[&] { kvrsgpOrderSpan(m.compressed, kind); }}, 3)[0];
    std::printf("  of which putting the files in order: plain %.1f ms, compressed %.1f ms\n",
                order * 1e3, orderGz * 1e3);

    wxApp::SetInstance(new wxApp);
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    // Without a display, the window-less results already printed stand alone, and the exit code
    // stays 0.
    if (!wxEntryStart(wxArgc, wxArgv)) {
        std::printf("no display: the panel is not measured\n");
        return 0;
    }
    wxTheApp->CallOnInit();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(800, 600));
    frame->Show();
    auto* panel = new kvrsgpLoopstats(frame, wxID_ANY);
    // t is overwritten here with the panel's times, in the same order as before.
    t = BestInTurns({LoadPanel(panel, joined, m.lines), LoadPanel(panel, m.plain, m.lines)});
    const double panelGz = BestInTurns({LoadPanel(panel, m.compressed, m.lines)}, 3)[0];
    std::printf(
        "panel: one file %.1f ms; span of plain files %.1f ms, ratio %.2f (goal <= 1.2); "
        "29 gzip + live %.1f ms, ratio %.2f\n",
        t[0] * 1e3, t[1] * 1e3, t[1] / t[0], panelGz * 1e3, panelGz / t[0]);
    panel->Destroy();
    frame->Destroy();
    wxTheApp->ProcessPendingEvents();
    wxEntryCleanup();
    return 0;
}
