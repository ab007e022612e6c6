// What one follow check of a growing loopstats file costs, as the file grows:
// a few lines appended, the periodic check, the read of what was appended,
// the merge into both graphs and the redraw of the window. Prints processor
// time (all threads) as ratios between file sizes, against what attaching
// the whole list to both graphs again costs, and against one redraw.
//
//   bench_follow [--huge] [lines...]   (default 10^6 and 10^7 lines;
//                                        --huge adds 10^8; run under xvfb-run)
//
// Goal: a check at 10^8 lines within 2x of one at 10^6.
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/sizer.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "panel/kvrsgpLoopstats.h"

namespace {

std::string Number(long v) {
    char buf[24];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

double ProcessCpu() {
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Loopstats lines two seconds apart (poll exponent 1, so no line is a gap),
// with a noisy offset: dense windows fill a band, as real data does.
class LineMaker {
public:
    std::string Line(long i) {
        const long t = 2 * i;
        m_noise = m_noise * 6364136223846793005ULL + 1442695040888963407ULL;
        const long offsetNs = static_cast<long>(m_noise >> 44) - 500000 + (i / 4000 % 200) * 1000;
        const long a = std::labs(offsetNs);
        std::string line = Number(60000 + t / 86400) + ' ' + Number(t % 86400) + ' ';
        if (offsetNs < 0) line += '-';
        line += Number(a / 1000000000) + '.' + Number(a % 1000000000 + 1000000000).substr(1);
        return line + " -12.5 0 0 1\n";
    }

private:
    unsigned long long m_noise = 1;
};

void MakeFile(const std::string& path, long lines, LineMaker& maker) {
    FILE* f = std::fopen(path.c_str(), "w");
    std::string chunk;
    for (long i = 0; i < lines; ++i) {
        chunk += maker.Line(i);
        if (chunk.size() > (1 << 20)) {
            std::fwrite(chunk.data(), 1, chunk.size(), f);
            chunk.clear();
        }
    }
    std::fwrite(chunk.data(), 1, chunk.size(), f);
    std::fclose(f);
}

void Pump(kvrsgpBase* panel) {
    while (panel->IsReading()) {
        wxTheApp->ProcessPendingEvents();
        wxMilliSleep(1);
    }
    wxTheApp->ProcessPendingEvents();
}

struct Result {
    long lines = 0;
    double check = 0;    // CPU s per follow check (the least of several)
    double grow = 0;     // the same for one whose lines take the columns past a page
    double stats = 0;    // the same with the statistics boxes shown
    double redraw = 0;   // CPU s of one redraw of the window
    double rebuild = 0;  // CPU s of attaching the whole lists to both graphs
};

Result Measure(wxFrame* frame, long lines) {
    Result r;
    r.lines = lines;
    const std::string path = "/tmp/bench_follow_loopstats";
    LineMaker maker;
    MakeFile(path, lines, maker);

    auto* panel = new kvrsgpLoopstats(frame, wxID_ANY);
    frame->GetSizer()->Add(panel, 1, wxEXPAND);
    frame->Layout();
    panel->EnableDrawing();
    panel->OpenFile(wxString::FromUTF8(path.c_str()));
    panel->Update();
    Pump(panel);

    long next = lines;
    int appended = 3;
    auto check = [&]() {
        FILE* f = std::fopen(path.c_str(), "a");
        for (int k = 0; k < appended; ++k) {
            const std::string line = maker.Line(next++);
            std::fwrite(line.data(), 1, line.size(), f);
        }
        std::fclose(f);
        wxTimerEvent tick(*panel->GetCheckTimer());
        const double c0 = ProcessCpu();
        panel->OnCheckTimer(tick);
        Pump(panel);
        return ProcessCpu() - c0;
    };
    auto least = [](int rounds, auto f) {
        double best = 1e9;
        for (int i = 0; i < rounds; ++i) best = std::min(best, f());
        return best;
    };
    check();  // the first after the load may still find its pages cold
    r.check = least(8, check);
    // The columns take room for what is appended only; every 512 samples
    // they grow past a page of their mapping.
    appended = 600;
    r.grow = least(3, check);
    appended = 3;
    r.redraw = least(5, [&] {
        const double c0 = ProcessCpu();
        panel->Redraw();
        return ProcessCpu() - c0;
    });
    r.rebuild = least(3, [&] {
        const double c0 = ProcessCpu();
        panel->GetGraph()->SetData(panel->GetSamples());
        panel->GetGraph2()->SetData(panel->GetSamples2());
        return ProcessCpu() - c0;
    });
    panel->ShowStatistics(true);
    check();
    r.stats = least(4, check);
    if (panel->GetSamples()->size() != static_cast<size_t>(next))
        std::printf("  (%zu samples shown for %ld lines)\n", panel->GetSamples()->size(), next);

    panel->Destroy();
    wxTheApp->ProcessPendingEvents();
    std::remove(path.c_str());
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<long> sizes;
    bool huge = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--huge") == 0)
            huge = true;
        else
            sizes.push_back(std::atol(argv[i]));
    }
    if (sizes.empty()) sizes = {1000000, 10000000};
    if (huge) sizes.push_back(100000000);

    wxApp::SetInstance(new wxApp);
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv)) {
        std::fprintf(stderr, "no display (run under xvfb-run)\n");
        return 1;
    }
    wxTheApp->CallOnInit();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(1000, 700));
    frame->SetSizer(new wxBoxSizer(wxVERTICAL));
    frame->Show();
    wxTheApp->ProcessPendingEvents();

    std::vector<Result> results;
    for (long n : sizes) {
        results.push_back(Measure(frame, n));
        const Result& r = results.back();
        std::printf(
            "%10ld lines: follow check %.2f ms CPU (%.2f past a page, %.2f with statistics "
            "shown); one redraw %.2f ms; attaching both lists anew %.2f ms; check / attaching "
            "%.3f\n",
            r.lines, r.check * 1e3, r.grow * 1e3, r.stats * 1e3, r.redraw * 1e3, r.rebuild * 1e3,
            r.check / r.rebuild);
        std::fflush(stdout);
    }
    const Result& base = results.front();
    for (size_t k = 1; k < results.size(); ++k) {
        const Result& r = results[k];
        std::printf(
            "ratio %ld / %ld lines: follow check %.2f (goal <= 2 at 100x the lines), past a page "
            "%.2f, with statistics %.2f, redraw %.2f, attaching anew %.2f\n",
            r.lines, base.lines, r.check / base.check, r.grow / base.grow, r.stats / base.stats,
            r.redraw / base.redraw, r.rebuild / base.rebuild);
    }
    frame->Destroy();
    wxTheApp->ProcessPendingEvents();
    wxEntryCleanup();
    return 0;
}
