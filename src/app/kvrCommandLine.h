// The program's own command line, decided before the toolkit starts so that
// --help and --version work without a display.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/kvrTexts.h"

// What is wrong with a command line: a catalogue text whose %1, %2, ... the
// arguments fill in.
struct kvrCommandLineError {
    const kvrTextPair* text = nullptr;
    std::vector<std::string> args;

    bool empty() const { return text == nullptr; }
    // UTF-8, in the given language (0 English, 1 German).
    std::string In(int languageIndex) const;
};

struct kvrCommandLine {
    // EXPORT: write the picture of FILE (or of a span of FILEs) and/or its
    // histograms and end, without showing a window.
    // TABLES: print statistics and/or write CSV of FILEs, without a window.
    enum Action { RUN, HELP, VERSION, BAD, EXPORT, TABLES };
    Action action = RUN;
    std::vector<std::string> files;  // statistics files to open, in order
    // --compare FILE (repeatable): further series beside the FILEs' own,
    // each a file or a directory of the same kind.
    std::vector<std::string> compare;
    kvrCommandLineError problem;  // for BAD: what was wrong
    std::string error;            // the same in English

    std::string exportPath;     // --export: where the PNG picture goes
    std::string histogramPath;  // --histogram: where the histograms' PNG picture goes
    int pictureWidth = 1000;    // --size
    int pictureHeight = 600;
    std::optional<int64_t> from, to;  // --from, --to: the shown time window
    bool utc = false;                 // --utc: time labels in UTC
    bool clip = false;                // --clip: value axes ignore outliers
    bool displayGiven = false;        // the toolkit's --display was given
    bool stats = false;               // --stats: print the statistics table
    bool adev = false;                // --adev: print the stability table
    std::string csvPath;              // --csv: write the samples as CSV there
    // --days N: of the files (a statistics directory's among them) only
    // those of the last N days; 0 for all.
    int days = 0;
    // --graphs UPPER,LOWER: the loopstats columns (kvrsgpLoopColumnId) the
    // two graphs show; -1 where not given, or where a name is no loopstats
    // column.
    int graphs[2] = {-1, -1};
    // The same names as columns of chrony's tracking log
    // (kvrsgpChronyColumnId); -1 where not given or no such column.
    int chronyGraphs[2] = {-1, -1};

    // An option that ends the program without a window was given.
    bool Headless() const { return WantsPicture() || WantsTables(); }
    bool WantsPicture() const { return !exportPath.empty() || !histogramPath.empty(); }
    bool WantsTables() const { return stats || adev || !csvPath.empty(); }
};

// The tables are to be made (alone, or before the picture of --export).
inline bool kvrIsTableRun(const kvrCommandLine& line) {
    return (line.action == kvrCommandLine::TABLES || line.action == kvrCommandLine::EXPORT) &&
           line.WantsTables();
}

// Picture sizes --size accepts; the window's export needs the same minimum.
constexpr int kvrMIN_PICTURE_WIDTH = 101;
constexpr int kvrMIN_PICTURE_HEIGHT = 71;
constexpr int kvrMAX_PICTURE_SIDE = 16384;

// Parses argv[1..argc-1]. The GTK options the toolkit consumes itself
// (--display, --class, --name, --gtk-module, --sync ...) are let through.
// "--" ends the options; everything after it is a file.
kvrCommandLine kvrParseCommandLine(int argc, const char* const* argv);

// Usage text in the given language (0 English, 1 German), UTF-8, ends in a
// line feed.
std::string kvrUsageText(int languageIndex);

// "timestats-viewer <version>" and a line feed.
std::string kvrVersionText();

// Exit status of a run without a window whose output was written in full
// from a compressed FILE that turned out damaged (only what could be read
// of it went in): a script notices, and still has the output.
constexpr int kvrEXIT_DAMAGED = 3;

// Exit status for an action that ends the program before the window opens:
// 0 for HELP and VERSION, 2 for BAD; -1 for RUN, EXPORT and TABLES.
int kvrCommandLineExitCode(kvrCommandLine::Action action);
