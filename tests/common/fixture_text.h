// Fixture helpers of the panel tests: a scratch directory and generated files.
#pragma once

#include <cstdint>
#include <string>

// A fresh directory under /tmp, removed with its content at the end.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& suffix = "");
    ~ScratchDir();
    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_root;
    std::string m_path;
};

void WriteText(const std::string& path, const std::string& text);
void AppendText(const std::string& path, const std::string& text);
// Compresses `path` in place with gzip or bzip2 (keeps nothing else).
void Compress(const std::string& path, const char* tool);
// Writes `text` to `name` in `dir`, compressed when the name ends in .gz or
// .bz2; returns the path.
std::string Put(const ScratchDir& dir, const std::string& name, const std::string& text);

// A loopstats line of MJD `day` at `seconds`, 64 s apart when poll is 6.
std::string LoopstatsLine(int64_t day, int64_t seconds, double offset, double freq, int poll);
// `count` loopstats lines starting at MJD 60000, poll 6, slowly varying values.
std::string LoopstatsText(int count, int64_t day = 60000, int64_t firstSecond = 0);
// `count` service log lines, 10 s apart, starting at 2024-01-01.
std::string RedUdodeText(int count);
// A line of chrony's tracking log at `time` (s since 1970, UTC) in the layout
// of chrony.conf(5) ("log tracking"): date, time, source, stratum 2,
// frequency, skew, offset, leap status, 2 sources, offset SD, remaining
// correction, root delay, root dispersion, max error.
std::string TrackingLine(int64_t time, const std::string& source, double frequency, double skew,
                         double offset, char leap, double offsetSd, double rootDelay,
                         double rootDispersion, double maxError);
// The banner chronyd writes before the first line and every 32 lines after.
std::string TrackingBanner();
// The time of line `index` of a tracking log whose line 0 is at `start`: the
// spacing grows from 2 s (a start's fast polls) to about 1024 s, unevenly.
int64_t TrackingTime(int index, int64_t start);
// Lines first .. first + count - 1 of such a log, a banner before every line
// whose index is a multiple of 32.
std::string TrackingText(int count, int64_t start = 1781000000, int first = 0);
// Standard output of a shell command, whatever its exit status.
std::string Output(const std::string& command);
