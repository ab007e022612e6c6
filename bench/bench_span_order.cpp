// Putting a month of daily loopstats files in time order, the step that runs
// on the window's thread before a span is read: compressed days against
// plain ones. Prints the times and the ratios compressed / plain.
//
//   bench_span_order [days]   (default 30)
//
// "in the process" is how the order is found; "decompressor per file" reads
// the same first lines through a zcat/bzcat child per file, for comparison.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "series/kvrsgpFiles.h"
#include "series/kvrsgpSpan.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string Day(int day) {
    std::string text;
    char line[160];
    for (int s = 0, i = 0; s < 86400; s += 64, ++i) {
        std::snprintf(line, sizeof line, "%d %d.%03d %.9f %.3f %.9f %.6f 6\n", 61000 + day, s,
                      i % 1000, 0.0005 * std::sin(i * 0.05), -12.5 + 0.8 * std::cos(i * 0.02),
                      0.000012345, 0.004567);
        text += line;
    }
    return text;
}

// The days as files in `dir`, newest first, as a directory listing sorted
// by name descending would give them; compressed by `tool` when given.
std::vector<wxString> MakeDays(const std::string& dir, int days, const char* tool) {
    std::system(("rm -rf " + dir + " && mkdir -p " + dir).c_str());
    std::vector<wxString> paths;
    for (int d = days - 1; d >= 0; --d) {
        char name[64];
        std::snprintf(name, sizeof name, "%s/loopstats.2026%04d", dir.c_str(), 1201 + d);
        FILE* f = std::fopen(name, "w");
        const std::string text = Day(d);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        std::string path = name;
        if (tool) {
            std::system((std::string(tool) + " -f " + path).c_str());
            path += std::string(tool) == "gzip" ? ".gz" : ".bz2";
        }
        paths.push_back(wxString::FromUTF8(path.c_str()));
    }
    return paths;
}

// Best of `rounds` runs after one warm-up, in milliseconds.
double BestMs(const std::function<void()>& run, int rounds) {
    run();
    double best = 1e9;
    for (int r = 0; r < rounds; ++r) {
        const auto start = Clock::now();
        run();
        best =
            std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return best;
}

// The first sample's time of every file read through its decompressor.
void FirstTimesThroughDecompressor(const std::vector<wxString>& paths,
                                   const kvrsgpSeriesKind& kind) {
    for (const wxString& path : paths) {
        kvrsgpInput input;
        if (!input.Open(path, kvrsgpGetCompression(path))) continue;
        kvrsgpLineReader reader(input.Fd(), kind.files.lineBufferSize, 8192);
        const char* piece;
        size_t length;
        for (int i = 0; i < 64 && reader.Next(piece, length); ++i) {
            kvrsgpSamplePair pair;
            int64_t state = 0;
            if (kind.parse(piece, length, pair, state)) break;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int days = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    const kvrsgpSeriesKind kind = kvrsgpGetSeriesKind(kvrsgpKIND_LOOPSTATS);
    const std::string root = "/tmp/bench_span_order";
    const std::vector<wxString> plain = MakeDays(root + "/plain", days, nullptr);
    const std::vector<wxString> gz = MakeDays(root + "/gz", days, "gzip");
    const std::vector<wxString> bz2 = MakeDays(root + "/bz2", days, "bzip2");

    const auto order = [&kind](const std::vector<wxString>& paths) {
        return [&paths, &kind] {
            if (kvrsgpOrderSpan(paths, kind).size() != paths.size()) std::puts("  lost a file");
        };
    };
    const double plainMs = BestMs(order(plain), 20);
    std::printf("ordering %d daily files (%zu lines each)\n", days,
                static_cast<size_t>(86400 / 64));
    std::printf("  plain                              %8.2f ms\n", plainMs);
    for (const auto& [name, paths] : {std::pair{"gzip ", &gz}, std::pair{"bzip2", &bz2}}) {
        const double inProcess = BestMs(order(*paths), 20);
        const double perChild =
            BestMs([&kind, paths] { FirstTimesThroughDecompressor(*paths, kind); }, 5);
        std::printf("  %s in the process               %8.2f ms   ratio to plain %6.2f\n", name,
                    inProcess, inProcess / plainMs);
        std::printf("  %s decompressor per file        %8.2f ms   ratio to plain %6.2f\n", name,
                    perChild, perChild / plainMs);
    }
    // Before ordering, a statistics directory's files are checked for the
    // kind by their first line, through the decompressor.
    for (const auto& [name, dir] :
         {std::pair{"plain", "/plain"}, std::pair{"gzip ", "/gz"}, std::pair{"bzip2", "/bz2"}}) {
        const wxString path = wxString::FromUTF8((root + dir).c_str());
        const double ms = BestMs(
            [&path, days] {
                if (kvrsgpDirectoryFiles(path, kvrsgpKIND_LOOPSTATS).size() != size_t(days))
                    std::puts("  lost a file");
            },
            5);
        std::printf("  %s: the directory's valid files  %8.2f ms\n", name, ms);
    }
    std::system(("rm -rf " + root).c_str());
    return 0;
}
