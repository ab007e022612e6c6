// Loading and following large statistics files: prints ratios.
//
//   bench_load [lines]      (default 10^7 lines; run under xvfb-run)
//
// - load speed of the panel (plain file, both cores) / speed of a plain memchr
//   line split of the same file on one core               (goal >= 1/3)
// - bytes per line settled (both graphs) and at the peak of the first load,
//   from the process's resident memory, for both file kinds  (goals 24, 32)
// - bytes read per check / bytes appended while following     (goal <= 2 +
//   one page per check)
// - decimal conversion: the library (from_chars) against the hand-written
//   conversion it replaced, in ns per field
#include <fcntl.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "panel/kvrsgpLoopstats.h"
#include "panel/kvrsgpRedUdode.h"
#include "series/kvrsgpFiles.h"
#include "series/kvrsgpParse.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

void LoopstatsLine(FILE* f, long i) {
    long t = 64L * i;
    std::fprintf(f, "%ld %ld.%03d %.9f %.3f %.9f %.6f 6\n", 60000 + t / 86400, t % 86400,
                 static_cast<int>(i % 1000), 0.0005 * std::sin(i * 0.05),
                 -12.5 + 0.8 * std::cos(i * 0.02), 0.000012345, 0.004567);
}

void RedUdodeLine(FILE* f, long i) {
    const long long start = 116444736000000000LL + 1704067200LL * 10000000LL;
    std::fprintf(f, "%lld 1 2 %lld 5 6 7 %d\n", start + i * 10000000LL,
                 static_cast<long long>(2000 * std::sin(i * 0.1)),
                 10000 + static_cast<int>(std::lround(3 * std::sin(i * 0.01))));
}

std::string MakeFile(const char* name, long lines, void (*line)(FILE*, long)) {
    std::string path = std::string("/tmp/bench_load_") + name;
    FILE* f = std::fopen(path.c_str(), "w");
    for (long i = 0; i < lines; ++i) line(f, i);
    std::fclose(f);
    return path;
}

// CPU time of the whole process (all its threads), in seconds: on a machine
// shared with other work the wall-clock ratio mostly measures the neighbours.
double ProcessCpu() {
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}
double g_splitCpu = 0;

// Lines found by a plain split: memchr over a 1 MiB buffer.
double PlainSplit(const std::string& path, long& lines) {
    const double cpu = ProcessCpu();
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
    g_splitCpu = ProcessCpu() - cpu;
    return Seconds(start, Clock::now());
}

// Resident and peak resident memory of the process in bytes.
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

// The hand-written decimal conversion the library replaced: up to 15
// significant digits without exponent, one exact division.
double HandWritten(const char* p, const char* end) {
    static const double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = (*p++ == '-');
    uint64_t mantissa = 0;
    int digits = 0, fraction = 0;
    for (; p < end && *p >= '0' && *p <= '9' && digits <= 15; ++p, ++digits)
        mantissa = mantissa * 10 + (*p - '0');
    if (p < end && *p == '.') {
        ++p;
        for (; p < end && *p >= '0' && *p <= '9' && digits <= 15; ++p, ++digits, ++fraction)
            mantissa = mantissa * 10 + (*p - '0');
    }
    double v = static_cast<double>(mantissa) / kPow10[fraction];
    return negative ? -v : v;
}

double FromChars(const char* p, const char* end) {
    const bool negative = p < end && *p == '-';
    double v = 0;
    std::from_chars(p + negative, end, v);
    return negative ? -v : v;
}

void CompareConversions() {
    std::vector<std::string> fields;
    for (int i = 0; i < 1000; ++i) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.9f", 0.0005 * std::sin(i * 0.05));
        fields.push_back(buffer);
        std::snprintf(buffer, sizeof buffer, "%.3f", -12.5 + 0.8 * std::cos(i * 0.02));
        fields.push_back(buffer);
    }
    auto time = [&](double (*convert)(const char*, const char*)) {
        double best = 1e9, sum = 0;
        for (int round = 0; round < 15; ++round) {
            auto start = Clock::now();
            for (int k = 0; k < 200; ++k)
                for (const std::string& f : fields) sum += convert(f.data(), f.data() + f.size());
            best = std::min(best, Seconds(start, Clock::now()));
        }
        if (sum == 12345.678) std::printf(" ");  // keeps the loop
        return best * 1e9 / (200.0 * static_cast<double>(fields.size()));
    };
    const double hand = time(HandWritten);
    const double library = time(FromChars);
    const double used = time(kvrsgpToDouble);
    std::printf(
        "decimal conversion per field: from_chars %.1f ns, hand-written %.1f ns "
        "(from_chars / hand-written %.2f); the program's conversion %.1f ns\n",
        library, hand, library / hand, used);
}

void Pump(kvrsgpBase* panel) {
    while (panel->IsReading()) {
        wxTheApp->ProcessPendingEvents();
        wxMilliSleep(1);
    }
    wxTheApp->ProcessPendingEvents();
}

// Loads `path` into a fresh panel: seconds, and bytes per line settled and
// at the peak, from the resident memory.
template <class Panel>
void Load(wxFrame* frame, const std::string& path, long lines, double& seconds, double& settled,
          double& peak, double* cpuSeconds = nullptr) {
    auto* panel = new Panel(frame, wxID_ANY);
    const long before = StatusBytes("VmRSS:");
    static bool once = false;
    ResetPeak();
    const double cpu = ProcessCpu();
    auto start = Clock::now();
    panel->OpenFile(wxString::FromUTF8(path.c_str()));
    panel->Update();
    Pump(panel);
    seconds = Seconds(start, Clock::now());
    if (cpuSeconds) *cpuSeconds = ProcessCpu() - cpu;
    const long after = StatusBytes("VmRSS:");
    const long high = StatusBytes("VmHWM:");
    settled = static_cast<double>(after - before) / static_cast<double>(lines);
    peak = static_cast<double>(high - before) / static_cast<double>(lines);
    if (!once) {
        // The sample columns alone; the rest of the resident growth is the
        // graphs' block summaries kept for drawing.
        once = true;
        const kvrsgpSampleArray& a = *panel->GetSamples();
        const kvrsgpSampleArray& b = *panel->GetSamples2();
        std::printf(
            "  sample columns: %.1f bytes per line (%zu samples)\n",
            static_cast<double>(a.capacity() * 16 + b.capacity() * 8) / static_cast<double>(lines),
            a.size());
    }
    panel->Destroy();
}

}  // namespace

int main(int argc, char** argv) {
    const long lines = argc > 1 ? std::atol(argv[1]) : 10000000;
    CompareConversions();

    const std::string loop = MakeFile("loopstats", lines, LoopstatsLine);
    const std::string red = MakeFile("redudode.log", lines, RedUdodeLine);
    const double mb = static_cast<double>(kvrsgpGetFileSize(loop)) / 1048576.0;
    long split = 0;
    PlainSplit(loop, split);  // warm the page cache
    double best = 1e9, splitCpu = 1e9;
    for (int i = 0; i < 3; ++i) {
        best = std::min(best, PlainSplit(loop, split));
        splitCpu = std::min(splitCpu, g_splitCpu);
    }
    const double splitRate = mb / best;
    std::printf("loopstats file: %ld lines, %.1f MB; plain split %.0f MB/s\n", split, mb,
                splitRate);

    wxApp::SetInstance(new wxApp);
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv)) {
        std::printf("no display: nothing more measured\n");
        return 0;
    }
    wxTheApp->CallOnInit();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(800, 600));
    frame->Show();
    // Drawing stays off: the measurement is of reading.
    double seconds = 0, settled = 0, peak = 0, fastest = 1e9, cpu = 0, leastCpu = 1e9;
    double worstSettled = 0, worstPeak = 0;
    for (int round = 0; round < 3; ++round) {
        Load<kvrsgpLoopstats>(frame, loop, lines, seconds, settled, peak, &cpu);
        fastest = std::min(fastest, seconds);
        leastCpu = std::min(leastCpu, cpu);
        std::printf("  round %d: %.2f s, settled %.1f, peak %.1f\n", round, seconds, settled, peak);
        worstSettled = std::max(worstSettled, settled);
        worstPeak = std::max(worstPeak, peak);
    }
    std::printf("loopstats load: %.2f s, %.0f MB/s; load / split = 1/%.2f (goal: at least 1/3)\n",
                fastest, mb / fastest, splitRate / (mb / fastest));
    // What two free cores would give: the work of both threads shared out.
    std::printf(
        "  CPU time: load %.2f s (all threads), split %.2f s; per core with two cores "
        "1/%.2f\n",
        leastCpu, splitCpu, leastCpu / 2 / splitCpu);
    std::printf("loopstats bytes per line: settled %.1f (goal 24), peak %.1f (goal 32)\n",
                worstSettled, worstPeak);
    PlainSplit(red, split);
    Load<kvrsgpRedUdode>(frame, red, lines, seconds, settled, peak);
    std::printf(
        "service log load: %.2f s; bytes per line: settled %.1f (goal 24), peak %.1f "
        "(goal 32)\n",
        seconds, settled, peak);

    // Following: one line, a few lines, half a line and its rest per check.
    {
        auto* panel = new kvrsgpLoopstats(frame, wxID_ANY);
        panel->OpenFile(wxString::FromUTF8(loop.c_str()));
        panel->Update();
        Pump(panel);
        const char* appends[] = {"70000 100.000 0.000001000 -12.500 0.000012345 0.004567 6\n",
                                 "70000 164.000 0.000001000 -12.500 0.000012345 0.004567 6\n"
                                 "70000 228.000 0.000001000 -12.500 0.000012345 0.004567 6\n"
                                 "70000 292.000 0.000001000 -12.500 0.000012345 0.004567 6\n",
                                 "70000 356.000 0.0000010", "00 -12.500 0.000012345 0.004567 6\n"};
        double worst = 0, slowest = 0;
        long read = 0, appended = 0;
        for (const char* text : appends) {
            std::ofstream(loop, std::ios::app) << text;
            auto start = Clock::now();
            panel->Update();
            Pump(panel);
            slowest = std::max(slowest, Seconds(start, Clock::now()));
            const long got = panel->GetReadEnd().end - panel->GetLastReadStart();
            const long added = static_cast<long>(std::strlen(text));
            worst = std::max(worst, static_cast<double>(got - 4096) / added);
            read += got;
            appended += added;
        }
        std::printf(
            "follow: %ld bytes read for %ld appended in %zu checks (ratio %.2f; "
            "less one page per check at most %.2f, goal <= 2); slowest check %.1f ms; "
            "%zu samples\n",
            read, appended, std::size(appends), double(read) / appended, std::max(0.0, worst),
            slowest * 1e3, panel->GetSamples()->size());
        panel->Destroy();
    }
    frame->Destroy();
    wxTheApp->ProcessPendingEvents();
    wxEntryCleanup();
    std::remove(loop.c_str());
    std::remove(red.c_str());
    return 0;
}
