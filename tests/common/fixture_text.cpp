/*
 * Builds the panel tests' fixtures: a scratch directory under /tmp that is removed with its whole
 * tree on destruction, writers for plain and compressed files, and generators of loopstats,
 * service-log and tracking-log text whose values vary smoothly with the line index. Put ties the
 * pieces together: it picks gzip or bzip2 from the name's suffix, writes the uncompressed name,
 * and lets the tool replace that file. TrackingTime and TrackingText share one spacing rule, so
 * text generated from any first index continues the same log. Shell commands run through
 * std::system and popen, with each path in single quotes.
 */
#include "common/fixture_text.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <stdexcept>

// m_root is what the destructor removes. m_path may be a nested suffix inside it, created with
// mkdir -p, so removing m_root also removes the suffix's parent folders.
ScratchDir::ScratchDir(const std::string& suffix) {
    std::string templ = "/tmp/tsvpanel-XXXXXX";
    // mkdtemp replaces the trailing X's in place, which is why the template is a mutable
    // std::string rather than a literal.
    if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    m_root = m_path = templ;
    if (!suffix.empty()) {
        m_path += "/" + suffix;
        std::string cmd = "mkdir -p '" + m_path + "'";
        if (std::system(cmd.c_str()) != 0) throw std::runtime_error("mkdir failed");
    }
}

// A failed removal is only reported through perror. Destructors are noexcept by default, so
// throwing here would end the program.
ScratchDir::~ScratchDir() {
    std::string cmd = "rm -rf '" + m_root + "'";
    if (std::system(cmd.c_str()) != 0) std::perror("rm");
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

void AppendText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << text;
}

// The tool replaces path with path plus its suffix. Its -f option lets it overwrite a compressed
// file left by an earlier call.
void Compress(const std::string& path, const char* tool) {
    std::string cmd = std::string(tool) + " -f '" + path + "'";
    if (std::system(cmd.c_str()) != 0) throw std::runtime_error("compression failed");
}

std::string LoopstatsLine(int64_t day, int64_t seconds, double offset, double freq, int poll) {
    char line[200];
    // The fraction of the seconds field is (seconds % 7) * 100 milliseconds, so it is not always
    // .000. For example, seconds 64 gives 64.100.
    std::snprintf(line, sizeof line, "%lld %lld.%03d %.9f %.3f 0.000012345 0.004567 %d\n",
                  static_cast<long long>(day), static_cast<long long>(seconds),
                  static_cast<int>(seconds % 7) * 100, offset, freq, poll);
    return line;
}

std::string LoopstatsText(int count, int64_t day, int64_t firstSecond) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        // Lines are 64 s apart. A time past 86400 s moves into the following day: i = 1350 gives t
        // = 86400, which becomes day + 1 at second 0.
        int64_t t = firstSecond + 64LL * i;
        text += LoopstatsLine(day + t / 86400, t % 86400, 0.0005 * std::sin(i * 0.05),
                              -12.5 + 0.8 * std::cos(i * 0.02), 6);
    }
    return text;
}

std::string RedUdodeText(int count) {
    std::string text;
    // The first field advances by 100000000 per line from start. The offset swings within ±2000,
    // truncated toward zero, and the last field stays between 9997 and 10003.
    const long long start = 116444736000000000LL + 1704067200LL * 10000000LL;
    for (int i = 0; i < count; ++i) {
        char line[250];
        long long offset = static_cast<long long>(2000 * std::sin(i * 0.1));
        std::snprintf(line, sizeof line, "%lld 1 2 %lld 5 6 7 %d\n", start + i * 100000000LL,
                      offset, 10000 + static_cast<int>(std::lround(3 * std::sin(i * 0.01))));
        text += line;
    }
    return text;
}

std::string TrackingLine(int64_t time, const std::string& source, double frequency, double skew,
                         double offset, char leap, double offsetSd, double rootDelay,
                         double rootDispersion, double maxError) {
    // gmtime_r formats the stamp in UTC, whatever TZ holds.
    const time_t t = static_cast<time_t>(time);
    struct tm utc;
    gmtime_r(&t, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &utc);
    char line[300];
    std::snprintf(line, sizeof line,
                  "%s %-15s %2d %10.3f %10.3f %10.3e %c %2d %10.3e %10.3e %10.3e %10.3e %10.3e\n",
                  stamp, source.c_str(), 2, frequency, skew, offset, leap, 2, offsetSd, -2.084e-04,
                  rootDelay, rootDispersion, maxError);
    return line;
}

std::string TrackingBanner() {
    const std::string titles =
        "   Date (UTC) Time     IP Address   St   Freq ppm   Skew ppm     Offset L Co  Offset sd "
        "Rem. corr. Root delay Root disp. Max. error";
    const std::string rule(titles.size(), '=');
    return rule + "\n" + titles + "\n" + rule + "\n";
}

int64_t TrackingTime(int index, int64_t start) {
    int64_t t = start;
    for (int i = 1; i <= index; ++i)
        t += std::min<int64_t>(1024, int64_t(2) << (i / 6)) + (i * 37) % 11;
    return t;
}

std::string TrackingText(int count, int64_t start, int first) {
    std::string text;
    int64_t t = TrackingTime(first, start);
    for (int i = first; i < first + count; ++i) {
        // This is the same increment as TrackingTime, applied from the second generated line on.
        // Text that starts at `first` therefore continues exactly where text from index 0 with
        // `first` lines ends.
        if (i > first) t += std::min<int64_t>(1024, int64_t(2) << (i / 6)) + (i * 37) % 11;
        if (i % 32 == 0) text += TrackingBanner();
        // Lines with i % 3 == 0 use the IPv6 source, and lines with i % 50 == 7 get leap status
        // '?'.
        text += TrackingLine(t, i % 3 ? "203.0.113.15" : "2001:db8:0:1::123",
                             -3.541 + 0.02 * std::sin(i * 0.05), 0.075 + 0.001 * (i % 5),
                             8.621e-06 * std::sin(i * 0.3), i % 50 == 7 ? '?' : 'N',
                             2.94e-03 + 1e-5 * (i % 7), 1.534e-02, 3.472e-04 + 1e-6 * i, 8.304e-03);
    }
    return text;
}

std::string Output(const std::string& command) {
    std::string text;
    // If popen fails, the result is the empty string.
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[65536];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
        pclose(p);
    }
    return text;
}

std::string Put(const ScratchDir& dir, const std::string& name, const std::string& text) {
    const std::string path = dir.File(name);
    auto endsWith = [&](const std::string& end) {
        return path.size() > end.size() &&
               path.compare(path.size() - end.size(), end.size(), end) == 0;
    };
    // A name ending in neither suffix is written as it is. Otherwise raw drops the last suffix:
    // x.log.gz is written as x.log, and gzip turns it back into the returned x.log.gz.
    const char* tool = endsWith(".gz") ? "gzip" : endsWith(".bz2") ? "bzip2" : nullptr;
    const std::string raw = tool ? path.substr(0, path.rfind('.')) : path;
    WriteText(raw, text);
    if (tool) Compress(raw, tool);
    return path;
}
