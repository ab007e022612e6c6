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
// Standard output of a shell command, whatever its exit status.
std::string Output(const std::string& command);
