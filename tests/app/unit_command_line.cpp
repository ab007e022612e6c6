// The program's own options: parsed before the toolkit starts, so --help,
// --version and a wrong option answer without a display.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/kvrCommandLine.h"
#include "common/damaged_files.h"
#include "common/fixture_text.h"
#include "common/tree_paths.h"

namespace {

// Puts the program name in front as argv[0], as a shell would, so each case lists only options and
// files. The vector is taken by value, so the insert never touches the caller's list.
kvrCommandLine Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "timestats-viewer");
    return kvrParseCommandLine(static_cast<int>(args.size()), args.data());
}

TEST(CommandLineParse, ActionsFilesAndErrors) {
    using A = kvrCommandLine::Action;
    struct Case {
        std::vector<const char*> args;
        A action;
        std::vector<std::string> files;
    };
    // "--" ends the options, so later words are files even when they look like options, and "-" is
    // a file. Of --help and --version, the first given decides the action, even when a wrong
    // option follows. The toolkit's own options (--display with its value, --sync, --name,
    // --class) are used up and leave no file. --display without a value, or --sync with one, is
    // refused.
    const Case cases[] = {
        {{}, A::RUN, {}},
        {{"loopstats.1"}, A::RUN, {"loopstats.1"}},
        {{"a", "b.gz"}, A::RUN, {"a", "b.gz"}},
        {{"-"}, A::RUN, {"-"}},
        {{"--", "--help", "-x"}, A::RUN, {"--help", "-x"}},
        {{"--help"}, A::HELP, {}},
        {{"-h", "file"}, A::HELP, {}},
        {{"--version"}, A::VERSION, {}},
        {{"-V"}, A::VERSION, {}},
        {{"--version", "--help"}, A::VERSION, {}},
        {{"--help", "--bogus"}, A::HELP, {}},
        {{"--display", ":3", "f"}, A::RUN, {"f"}},
        {{"--display=:3", "f"}, A::RUN, {"f"}},
        {{"--sync", "--name=x", "--class", "Y"}, A::RUN, {}},
        {{"--bogus"}, A::BAD, {}},
        {{"-x", "file"}, A::BAD, {}},
        {{"--helpme"}, A::BAD, {}},
        {{"--display"}, A::BAD, {}},
        {{"--sync=yes"}, A::BAD, {}},
        {{"file", "--versions"}, A::BAD, {}},
    };
    for (const Case& c : cases) {
        std::string shown;
        // shown joins the arguments so that a failing case can be found in the output.
        for (const char* a : c.args) shown += std::string(a) + " ";
        const kvrCommandLine line = Parse(c.args);
        EXPECT_EQ(line.action, c.action) << shown;
        // Files are compared only for an accepted line; a refused one may hold anything.
        if (c.action != A::BAD) {
            EXPECT_EQ(line.files, c.files) << shown;
        }
        // An error text exists exactly when the action is BAD.
        EXPECT_EQ(line.error.empty(), c.action != A::BAD) << shown;
    }
    // The message names the option as it was given.
    EXPECT_EQ(Parse({"--bogus"}).error, "unknown option --bogus");
}

// The message names what was given, in the user's language.
TEST(CommandLine, SaysWhatIsWrongInBothLanguages) {
    // Each refused line carries its problem in both languages: In(0) is English, In(1) is German,
    // and error holds the English text.
    struct Case {
        std::vector<const char*> args;
        const char* english;
        const char* german;
    } cases[] = {
        {{"--bogus"}, "unknown option --bogus", "unbekannte Option --bogus"},
        {{"--export=p.png", "--size", "5x5", "f"},
         "bad picture size 5x5 (WIDTHxHEIGHT, from 101x71 to 16384x16384)",
         "falsche Bildgröße 5x5 (BxH, von 101x71 bis 16384x16384)"},
        {{"--stats", "--from", "soon", "f"},
         "bad time soon for --from (YYYY-MM-DD[THH:MM[:SS]][Z|+HH:MM])",
         "falsche Zeit soon für --from (JJJJ-MM-TT[Thh:mm[:ss]][Z|+hh:mm])"},
        {{"--stats"}, "--stats needs a FILE to read", "--stats braucht eine DATEI zum Lesen"},
        {{"--utc", "f"}, "option --utc needs --export", "Option --utc braucht --export"},
    };
    for (const Case& c : cases) {
        const kvrCommandLine line = Parse(c.args);
        ASSERT_EQ(line.action, kvrCommandLine::BAD) << c.english;
        EXPECT_EQ(line.problem.In(0), c.english);
        EXPECT_EQ(line.error, c.english);
        EXPECT_EQ(line.problem.In(1), c.german);
    }
}

// The options of a run without a window: values, both spellings, and what
// makes the command line wrong.
TEST(CommandLineParse, HeadlessOptions) {
    using A = kvrCommandLine::Action;
    // The fields after error default to an empty time window and no UTC, so rows for refused lines
    // stop after their error.
    struct Case {
        std::vector<const char*> args;
        A action;
        const char* error;  // BAD: what the message starts with
        int width = 0, height = 0;
        std::optional<int64_t> from = std::nullopt, to = std::nullopt;
        bool utc = false;
    };
    const std::optional<int64_t> none;
    // Without --size the picture is 1000 x 600; 101x71 and 16384x16384 are the bounds, with x or X
    // between. 1970-01-01T00:01Z is 60 s after the epoch and 1970-01-02Z is 86400 s.
    // 1970-01-01T01:00+01:00 is the epoch itself, 0, since the zone is an hour ahead. 11:00+01:00
    // and 10:00Z are the same instant, so that --from is not before --to.
    const Case cases[] = {
        {{"--export", "p.png", "f"}, A::EXPORT, "", 1000, 600, none, none, false},
        {{"--export=p.png", "--size=800x500", "f"}, A::EXPORT, "", 800, 500, none, none, false},
        {{"f", "--size", "101X71", "--export", "p.png"}, A::EXPORT, "", 101, 71, none, none, false},
        {{"--export=p.png", "--size=16384x16384", "f"},
         A::EXPORT,
         "",
         16384,
         16384,
         none,
         none,
         false},
        {{"--export=p.png", "--from=1970-01-01T00:01Z", "--to", "1970-01-02Z", "--utc", "f"},
         A::EXPORT,
         "",
         1000,
         600,
         60,
         86400,
         true},
        {{"--export=p.png", "--to=1970-01-01T01:00+01:00", "f"},
         A::EXPORT,
         "",
         1000,
         600,
         none,
         0,
         false},
        {{"--help", "--export=p.png"}, A::HELP, "", 1000, 600, none, none, false},
        {{"--export=p.png", "--display=:5", "f"}, A::EXPORT, "", 1000, 600, none, none, false},
        {{"--export", "p.png"}, A::BAD, "--export needs a FILE to read"},
        {{"--export", "p.png", "--days=2"}, A::BAD, "--export needs a FILE to read"},
        {{"--export=", "f"}, A::BAD, "option --export needs a file name"},
        {{"f", "--export"}, A::BAD, "option --export needs a value"},
        {{"--size=800x600", "f"}, A::BAD, "option --size needs --export"},
        {{"--utc", "f"}, A::BAD, "option --utc needs --export"},
        {{"--from=2026-12-14", "f"},
         A::BAD,
         "option --from needs --export, --histogram, --stats, --csv or --adev"},
        {{"--export=p", "--size=100x600", "f"}, A::BAD, "bad picture size 100x600"},
        {{"--export=p", "--size=800x70", "f"}, A::BAD, "bad picture size"},
        {{"--export=p", "--size=16385x600", "f"}, A::BAD, "bad picture size"},
        {{"--export=p", "--size=800", "f"}, A::BAD, "bad picture size"},
        {{"--export=p", "--size=x600", "f"}, A::BAD, "bad picture size"},
        {{"--export=p", "--size=800x600x2", "f"}, A::BAD, "bad picture size"},
        {{"--export=p", "--size=-800x600", "f"}, A::BAD, "bad picture size"},
        {{"--export=p", "--size=99999999999x600", "f"}, A::BAD, "bad picture size"},
        {{"--export=p", "--from=2026-12-14T25:00", "f"},
         A::BAD,
         "bad time 2026-12-14T25:00 for --from"},
        {{"--export=p", "--to=now", "f"}, A::BAD, "bad time now for --to"},
        {{"--export=p", "--from=2026-12-14T10:00Z", "--to=2026-12-14T10:00Z", "f"},
         A::BAD,
         "--from must be before --to"},
        {{"--export=p", "--from=2026-12-14T11:00+01:00", "--to=2026-12-14T10:00Z", "f"},
         A::BAD,
         "--from must be before --to"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const char* a : c.args) shown += std::string(a) + " ";
        const kvrCommandLine line = Parse(c.args);
        EXPECT_EQ(line.action, c.action) << shown;
        // rfind at position 0 checks only that the error starts with the expected text.
        EXPECT_EQ(line.error.rfind(c.error, 0), 0u) << shown << "-> " << line.error;
        // The output fields are checked only for EXPORT lines, and every such row names p.png and
        // the single file f.
        if (c.action != A::EXPORT) continue;
        EXPECT_EQ(line.exportPath, "p.png") << shown;
        EXPECT_EQ(line.files, std::vector<std::string>{"f"}) << shown;
        EXPECT_EQ(line.pictureWidth, c.width) << shown;
        EXPECT_EQ(line.pictureHeight, c.height) << shown;
        EXPECT_EQ(line.from, c.from) << shown;
        EXPECT_EQ(line.to, c.to) << shown;
        EXPECT_EQ(line.utc, c.utc) << shown;
    }
    // A span: several FILEs, a directory's last days.
    const kvrCommandLine span = Parse({"--export=p.png", "f", "--days", "2", "g", "dir/"});
    // The error is printed on failure, so a refused span shows why.
    EXPECT_EQ(span.action, A::EXPORT) << span.error;
    EXPECT_EQ(span.files, (std::vector<std::string>{"f", "g", "dir/"}));
    EXPECT_EQ(span.days, 2);
    // displayGiven tells whether --display was on the line at all.
    EXPECT_TRUE(Parse({"--export=p.png", "--display=:5", "f"}).displayGiven);
    EXPECT_FALSE(Parse({"--export=p.png", "f"}).displayGiven);
    // EXPORT gets -1, unlike the 0 of HELP and VERSION and the 2 of BAD checked below.
    EXPECT_EQ(kvrCommandLineExitCode(kvrCommandLine::EXPORT), -1);
}

TEST(CommandLineParse, TableOptions) {
    struct Case {
        std::vector<const char*> args;
        bool table, stats;
        std::string csv;
        std::vector<std::string> files;
        const char* error;  // nullptr: none
    };
    // kvrIsTableRun holds when --stats or --csv comes with at least one file, and the value of
    // --csv is the CSV path. With no file the line is refused, with a message naming the option.
    // The empty value of "--csv=" gets its own message.
    const Case cases[] = {
        {{"--stats", "a"}, true, true, "", {"a"}, nullptr},
        {{"a", "b", "--stats"}, true, true, "", {"a", "b"}, nullptr},
        {{"--csv", "out.csv", "a"}, true, false, "out.csv", {"a"}, nullptr},
        {{"--csv=out.csv", "--stats", "a"}, true, true, "out.csv", {"a"}, nullptr},
        {{"a"}, false, false, "", {"a"}, nullptr},
        {{"--stats"}, false, true, "", {}, "--stats needs a FILE to read"},
        {{"--csv=x.csv"}, false, false, "x.csv", {}, "--csv needs a FILE to read"},
        {{"a", "--csv"}, false, false, "", {"a"}, "option --csv needs a value"},
        {{"--csv="}, false, false, "", {}, "option --csv needs a FILE"},
    };
    for (const Case& c : cases) {
        const kvrCommandLine line = Parse(c.args);
        std::string shown;
        for (const char* a : c.args) shown += std::string(a) + " ";
        EXPECT_EQ(kvrIsTableRun(line), c.table) << shown;
        // A null error in a row means the error text must be empty.
        EXPECT_EQ(line.error, c.error ? c.error : "") << shown;
        if (c.error) continue;
        EXPECT_EQ(line.stats, c.stats) << shown;
        EXPECT_EQ(line.csvPath, c.csv) << shown;
        EXPECT_EQ(line.files, c.files) << shown;
    }
}

// The time window applies to the tables too (its forms are tested with
// their parser).
TEST(CommandLineParse, TimeWindowOfTheTables) {
    const kvrCommandLine line =
        Parse({"--stats", "--from", "2026-12-14Z", "--to=2026-12-15Z", "f"});
    // Both are seconds since the epoch: midnight UTC of the --from day, and 86400 s later for
    // --to, so the two differ by exactly one day.
    EXPECT_EQ(line.from, 1797206400);
    EXPECT_EQ(line.to, 1797292800);
    EXPECT_EQ(line.action, kvrCommandLine::TABLES);
    EXPECT_EQ(Parse({"--stats", "--from", "soon", "f"}).error.rfind("bad time soon for --from", 0),
              0u);
    // A trailing --to with nothing after it is refused even when a file comes before it.
    EXPECT_EQ(Parse({"--stats", "f", "--to"}).error, "option --to needs a value");
}

TEST(CommandLineParse, DaysOfASpan) {
    struct Case {
        std::vector<const char*> args;
        int days;  // -1: refused
        std::vector<std::string> files;
    };
    // Without --days the count is 0. --days takes only a whole number from 1 on, so 0, a negative
    // number, a number with trailing text and one as large as 99999999 are all refused.
    const Case cases[] = {
        {{"dir"}, 0, {"dir"}},
        {{"--days", "7", "dir"}, 7, {"dir"}},
        {{"dir", "--days=30"}, 30, {"dir"}},
        {{"--days", "1", "a", "b"}, 1, {"a", "b"}},
        {{"--days", "0", "dir"}, -1, {}},
        {{"--days=-2", "dir"}, -1, {}},
        {{"--days=7x", "dir"}, -1, {}},
        {{"--days="}, -1, {}},
        {{"dir", "--days"}, -1, {}},
        {{"--days", "99999999"}, -1, {}},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const char* a : c.args) shown += std::string(a) + " ";
        const kvrCommandLine line = Parse(c.args);
        if (c.days < 0) {
            EXPECT_EQ(line.action, kvrCommandLine::BAD) << shown;
            // "... needs a value" or "... needs a number of days from 1 on"
            EXPECT_EQ(line.error.rfind("option --days needs a ", 0), 0u) << shown;
        } else {
            // None of these lines asks for another action, so an accepted one is RUN.
            EXPECT_EQ(line.action, kvrCommandLine::RUN) << shown;
            EXPECT_EQ(line.days, c.days) << shown;
            EXPECT_EQ(line.files, c.files) << shown;
        }
    }
}

TEST(CommandLineParse, ComparedFiles) {
    struct Case {
        std::vector<const char*> args;
        kvrCommandLine::Action action;
        std::vector<std::string> files, compare;
    };
    using A = kvrCommandLine::Action;
    // --compare collects its values in order and may be given again; a directory or "-" is
    // accepted as its value. The other words stay primary files, so --compare without any primary
    // file is refused.
    const Case cases[] = {
        {{"a", "--compare", "b"}, A::RUN, {"a"}, {"b"}},
        {{"--compare=b", "a", "--compare", "dir/"}, A::RUN, {"a"}, {"b", "dir/"}},
        {{"--stats", "a", "--compare", "b"}, A::TABLES, {"a"}, {"b"}},
        {{"--export", "p.png", "a", "--compare", "b"}, A::EXPORT, {"a"}, {"b"}},
        {{"--compare", "-", "a"}, A::RUN, {"a"}, {"-"}},
        {{"a", "--compare"}, A::BAD, {}, {}},
        {{"a", "--compare="}, A::BAD, {}, {}},
        {{"--stats", "--compare", "b"}, A::BAD, {}, {}},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const char* a : c.args) shown += std::string(a) + " ";
        const kvrCommandLine line = Parse(c.args);
        EXPECT_EQ(line.action, c.action) << shown;
        if (c.action == A::BAD) continue;
        EXPECT_EQ(line.files, c.files) << shown;
        EXPECT_EQ(line.compare, c.compare) << shown;
    }
}

TEST(CommandLineParse, GraphColumns) {
    struct Case {
        std::vector<const char*> args;
        int upper, lower;  // -1, -1 and BAD when refused
        bool bad;
    };
    // Column numbers are offset 0, frequency 1, jitter 2, wander 3 and poll 4. The names are
    // case-sensitive, exactly two must be given, and the same name twice is accepted. A line
    // without --graphs leaves both at -1.
    const Case cases[] = {
        {{"f"}, -1, -1, false},
        {{"--graphs", "offset,frequency", "f"}, 0, 1, false},
        {{"--graphs=jitter,poll", "f"}, 2, 4, false},
        {{"--graphs=wander,wander"}, 3, 3, false},
        {{"--export=p.png", "--graphs=poll,offset", "f"}, 4, 0, false},
        {{"--graphs=jitter", "f"}, -1, -1, true},
        {{"--graphs=jitter,", "f"}, -1, -1, true},
        {{"--graphs=Jitter,poll", "f"}, -1, -1, true},
        {{"--graphs=jitter,poll,offset", "f"}, -1, -1, true},
        {{"--graphs=,poll", "f"}, -1, -1, true},
        {{"--graphs"}, -1, -1, true},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const char* a : c.args) shown += std::string(a) + " ";
        const kvrCommandLine line = Parse(c.args);
        EXPECT_EQ(line.action == kvrCommandLine::BAD, c.bad) << shown;
        if (c.bad) {
            // Any refused value must have its message name --graphs.
            EXPECT_NE(line.error.find("--graphs"), std::string::npos) << shown << line.error;
            continue;
        }
        EXPECT_EQ(line.graphs[0], c.upper) << shown;
        EXPECT_EQ(line.graphs[1], c.lower) << shown;
    }
}

TEST(CommandLineParse, ClipForTheWindowAndTheExport) {
    struct Case {
        std::vector<const char*> args;
        kvrCommandLine::Action action;
        bool clip;
    };
    using A = kvrCommandLine::Action;
    // --clip is one flag for the window, the export and the tables alike. Without a file it is
    // still accepted, and a value after "=" is refused.
    const Case cases[] = {
        {{"f"}, A::RUN, false},
        {{"--clip", "f"}, A::RUN, true},
        {{"--clip"}, A::RUN, true},
        {{"--export=p.png", "--clip", "f"}, A::EXPORT, true},
        {{"--clip", "--stats", "f"}, A::TABLES, true},
        {{"--clip=yes", "f"}, A::BAD, false},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const char* a : c.args) shown += std::string(a) + " ";
        const kvrCommandLine line = Parse(c.args);
        EXPECT_EQ(line.action, c.action) << shown << line.error;
        EXPECT_EQ(line.clip, c.clip) << shown;
    }
}

TEST(CommandLineParse, ExitCodesAndTexts) {
    EXPECT_EQ(kvrCommandLineExitCode(kvrCommandLine::HELP), 0);
    EXPECT_EQ(kvrCommandLineExitCode(kvrCommandLine::VERSION), 0);
    EXPECT_EQ(kvrCommandLineExitCode(kvrCommandLine::BAD), 2);
    // 0 and 1 are the two language indexes, English and German, as the prefixes checked after the
    // loop show.
    for (int language : {0, 1}) {
        const std::string usage = kvrUsageText(language);
        EXPECT_NE(usage.find("--help"), std::string::npos);
        EXPECT_NE(usage.find("--version"), std::string::npos);
        for (const char* option : {"--export=", "--size=", "--from=", "--to=", "--utc",
                                   "--graphs=", "jitter", "poll", "--clip"})
            EXPECT_NE(usage.find(option), std::string::npos) << option;
        EXPECT_EQ(usage.back(), '\n');
        EXPECT_NE(usage.find("--stats"), std::string::npos);
        // ceil(p/100*n) is the same percentile rank that Expected() computes below.
        EXPECT_NE(usage.find("ceil(p/100*n)"), std::string::npos);  // the percentile's rank
        EXPECT_NE(usage.find("--csv"), std::string::npos);
    }
    EXPECT_EQ(kvrUsageText(0).rfind("Usage: timestats-viewer", 0), 0u);
    EXPECT_EQ(kvrUsageText(1).rfind("Aufruf: timestats-viewer", 0), 0u);
    // The version text starts with the program name and major version 1.
    EXPECT_EQ(kvrVersionText().rfind("timestats-viewer 1.", 0), 0u);
}

// The built program, started without a display and with a given language.
struct ViewerRun {
    // -1 stays when popen fails or the program did not end through exit.
    int status = -1;
    std::string out, err;
};

// With LC_ALL and LC_MESSAGES unset, LANG alone chooses the language. DISPLAY and WAYLAND_DISPLAY
// are unset, so a run that needed a display could not get one.
ViewerRun RunViewer(const std::string& args, const char* lang = "C") {
    const std::string dir = std::string(TSV_BINARY_DIR);
    // One file per test process: ctest runs these tests side by side.
    const std::string errFile = dir + "/cmdline-stderr-" + std::to_string(getpid()) + ".txt";
    // popen hands the command to the shell, which splits args into words; stdout comes back
    // through the pipe, and stderr goes to errFile to be read after the process ends.
    const std::string cmd =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u LC_ALL -u LC_MESSAGES LANG=" + std::string(lang) +
        " " + dir + "/timestats-viewer " + args + " 2>" + errFile;
    ViewerRun run;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[512];
        while (fgets(buf, sizeof buf, p)) run.out += buf;
        const int st = pclose(p);
        // WEXITSTATUS is only meaningful when WIFEXITED holds.
        run.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    if (FILE* f = fopen(errFile.c_str(), "r")) {
        char buf[512];
        while (fgets(buf, sizeof buf, f)) run.err += buf;
        fclose(f);
    }
    // The file is removed after reading, so each run starts without one.
    std::remove(errFile.c_str());
    return run;
}

TEST(CommandLineProgram, AnswersWithoutADisplay) {
    struct Case {
        std::string args;
        const char* lang;
        int status;
        const char* outStart;  // nullptr: stdout empty
        std::string errStart;  // empty: stderr empty
    };
    const std::string src = TSV_SOURCE_DIR;
    // The status tells the kind of failure: 0 for help and version, and 2 for a wrong command
    // line, whose message is followed by the usage. A file that cannot be read or used gives 1,
    // and no usage follows.
    const Case cases[] = {
        {"--help", "C", 0, "Usage: timestats-viewer", ""},
        {"--help", "de_DE.UTF-8", 0, "Aufruf: timestats-viewer", ""},
        {"--version", "C", 0, "timestats-viewer 1.", ""},
        {"--bogus", "C", 2, nullptr, "timestats-viewer: unknown option --bogus\nUsage:"},
        {"--display", "C", 2, nullptr, "timestats-viewer: option --display needs a value"},
        {"--graphs=offset,drift f", "C", 2, nullptr,
         "timestats-viewer: bad --graphs offset,drift (UPPER,LOWER, each one of offset, "
         "frequency, jitter, wander, poll; for a chrony tracking log of offset, frequency, skew, "
         "offset-sd, root-delay, root-dispersion, max-error)\nUsage:"},
        {"--graphs=skew,jitter f", "de_DE.UTF-8", 2, nullptr,
         "timestats-viewer: falsches --graphs skew,jitter (OBEN,UNTEN, je eins von offset, "
         "frequency, jitter, wander, poll; f\xC3\xBCr ein chrony-tracking-Log von offset, frequency, "
         "skew, offset-sd, root-delay, root-dispersion, max-error)\nAufruf:"},
        // A headless run answers before any display is needed when the file is missing.
        {"--export=/tmp/tsv-none.png /nonexistent-tsv/loopstats", "C", 1, nullptr,
         "timestats-viewer: /nonexistent-tsv/loopstats: no such file\n"},
        {"--export=/tmp/tsv-none.png /nonexistent-tsv/loopstats", "de_DE.UTF-8", 1, nullptr,
         "timestats-viewer: /nonexistent-tsv/loopstats: Datei nicht gefunden\n"},
        {"--export=/tmp/tsv-none.png /dev/null", "C", 1, nullptr,
         "timestats-viewer: /dev/null: not a regular file\n"},
        // a directory is a span, here of nothing
        {"--export=/tmp/tsv-none.png /", "C", 1, nullptr,
         "timestats-viewer: /: no loopstats files or redudode logs in the directory\n"},
        // a span: every FILE is checked before a display is needed
        {"--export=/tmp/tsv-none.png " + src +
             "/examples/loopstats.20261214 "
             "/nonexistent-tsv/loopstats",
         "C", 1, nullptr, "timestats-viewer: /nonexistent-tsv/loopstats: no such file\n"},
        {"--export=/tmp/tsv-none.png " + src + "/examples/loopstats.20261214 " + src +
             "/examples/redudode.log",
         "C", 1, nullptr, "timestats-viewer: loopstats files and redudode logs given together ("},
        {"--export=/tmp/tsv-none.png " + src + "/examples/redudode.log " + src + "/examples/",
         "de_DE.UTF-8", 1, nullptr,
         "timestats-viewer: loopstats-Dateien und redudode-Logs zusammen angegeben ("},
        {"--export=/nonexistent-tsv/p.png /proc/self/status", "C", 1, nullptr,
         "timestats-viewer: /nonexistent-tsv/p.png: No such file or directory\n"},
        {"--size=90x90 --export=/tmp/tsv-none.png f", "C", 2, nullptr,
         "timestats-viewer: bad picture size 90x90"},
        {"--from=2026-12-14T10:00Z f", "C", 2, nullptr,
         "timestats-viewer: option --from needs --export, --histogram, --stats, --csv or "
         "--adev\nUsage:"},
        {"--stats", "C", 2, nullptr, "timestats-viewer: --stats needs a FILE to read\nUsage:"},
        {"--stats /nonexistent/loopstats", "C", 1, nullptr,
         "timestats-viewer: /nonexistent/loopstats: no such file\n"},
        {"--csv /tmp/x.csv /nonexistent/loopstats", "C", 1, nullptr,
         "timestats-viewer: /nonexistent/loopstats: no such file\n"},
        {"--stats " + src + "/README.md", "C", 1, nullptr,
         "timestats-viewer: " + src + "/README.md: neither a loopstats file nor a redudode log\n"},
        {"--stats " + src + "/examples/loopstats.20261214 " + src + "/examples/redudode.log", "C",
         1, nullptr,
         "timestats-viewer: " + src +
             "/examples/redudode.log: not of the kind of the first file\n"},
    };
    for (const Case& c : cases) {
        const ViewerRun run = RunViewer(c.args, c.lang);
        EXPECT_EQ(run.status, c.status) << c.args;
        // Only the expected prefix of each stream is compared. A null outStart or an empty
        // errStart demands that the whole stream be empty.
        const std::string out = c.outStart ? run.out.substr(0, strlen(c.outStart)) : run.out;
        const std::string err = c.errStart.empty() ? run.err : run.err.substr(0, c.errStart.size());
        EXPECT_EQ(out, c.outStart ? c.outStart : "") << c.args;
        EXPECT_EQ(err, c.errStart) << c.args;
    }
}

// The tables of the example files: statistics rows with their units, and a
// CSV whose rows read back as the samples of the files, in time order.
TEST(CommandLineProgram, TablesOfFilesWithoutADisplay) {
    const std::string examples = std::string(TSV_SOURCE_DIR) + "/examples/";
    const std::string csv = std::string(TSV_BINARY_DIR) + "/cmdline-span.csv";
    // A CSV left over from an earlier run is removed first, so it cannot pass the checks.
    std::remove(csv.c_str());
    // Days given out of order: the span is read in time order.
    const ViewerRun run = RunViewer("--stats --csv " + csv + " " + examples +
                                    "loopstats.20261215 " + examples + "loopstats.20261214");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    std::istringstream out(run.out);
    std::string header, offset, frequency, jitter, wander, poll, more;
    // The table has a header and one row per column, in the order offset, frequency, jitter,
    // wander and poll, and nothing after.
    std::getline(out, header);
    std::getline(out, offset);
    std::getline(out, frequency);
    std::getline(out, jitter);
    std::getline(out, wander);
    std::getline(out, poll);
    EXPECT_FALSE(std::getline(out, more));
    EXPECT_NE(header.find("p99"), std::string::npos);
    EXPECT_NE(header.find("RMS of successive differences"), std::string::npos);
    EXPECT_EQ(offset.rfind("Time Offs. [", 0), 0u) << offset;
    EXPECT_EQ(frequency.rfind("Freq. Offs. [ppm]", 0), 0u) << frequency;
    EXPECT_EQ(jitter.rfind("Clock Jitter [\xC2\xB5s]", 0), 0u) << jitter;
    EXPECT_EQ(wander.rfind("Freq. Wander [ppb]", 0), 0u) << wander;
    EXPECT_EQ(poll.rfind("Poll Interval [s]", 0), 0u) << poll;
    // The header and a row are the same width, so the cells line up below their headings.
    EXPECT_EQ(header.size(), frequency.size());

    std::ifstream in(csv);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "time_utc,offset_ms,frequency_ppm,jitter_ms,wander_ppm,poll_s");
    std::vector<std::string> rows;
    while (std::getline(in, line)) rows.push_back(line);
    // The two example days hold 551 and 338 lines.
    ASSERT_EQ(rows.size(), 551u + 338u);  // every line of both days
    // 61388 37.412 -0.000003900 -12.346 0.000009403 0.002184 6
    EXPECT_EQ(rows.front(), "2026-12-14T00:00:37.412Z,-0.0039,-12.346,0.009403,0.002184,64");
    // Since the later day was named first, sorted rows show that the span was read in time order.
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));  // ISO times sort as text
    EXPECT_NE(std::find_if(rows.begin(), rows.end(),
                           [](const std::string& r) { return r.rfind("2026-12-15T", 0) == 0; }),
              rows.end());

    // A window: only its samples (the afternoon of the first day).
    const ViewerRun window = RunViewer("--stats --from 2026-12-14T12:00Z --to=2026-12-14T18:00Z " +
                                       examples + "loopstats.20261214");
    EXPECT_EQ(window.status, 0);
    // The first number after the caption is the sample count: 190 samples fall between noon and
    // 18:00 UTC of the first day.
    const size_t row = window.out.find("Freq. Offs. [ppm]");
    ASSERT_NE(row, std::string::npos) << window.out;
    std::istringstream cells(window.out.substr(row + std::strlen("Freq. Offs. [ppm]")));
    size_t samples = 0;
    cells >> samples;
    EXPECT_EQ(samples, 190u) << window.out;

    const ViewerRun german = RunViewer("--stats " + examples + "redudode.log", "de_DE.UTF-8");
    EXPECT_EQ(german.status, 0);
    // With a German LANG the table's captions are the German ones.
    EXPECT_NE(german.out.find("Zeit Abw. ["), std::string::npos);
    EXPECT_NE(german.out.find("Tick Wert "), std::string::npos);

    // The service log's CSV: a row per line with all eight fields, the ones
    // no graph shows as the line writes them.
    const std::string serviceCsv = std::string(TSV_BINARY_DIR) + "/cmdline-service.csv";
    std::remove(serviceCsv.c_str());
    const ViewerRun service = RunViewer("--csv " + serviceCsv + " " + examples + "redudode.log");
    EXPECT_EQ(service.status, 0);
    EXPECT_EQ(service.err, "");
    std::ifstream log(examples + "redudode.log");
    std::ifstream written(serviceCsv);
    std::getline(written, line);
    EXPECT_EQ(line, "time_utc,offset_ms,tick,field2,field3,field5,field6,field7");
    size_t lines = 0;
    for (std::string text; std::getline(log, text); ++lines) {
        ASSERT_TRUE(std::getline(written, line)) << lines;
        std::istringstream in(text);
        std::string f[8];
        for (std::string& cell : f) in >> cell;
        // 100-ns stamp: its last seven digits are the fraction of the second.
        EXPECT_EQ(line.substr(19, 10), "." + f[0].substr(f[0].size() - 7) + "Z,") << line;
        // The tick from field 7 comes first, then fields 1, 2, 4, 5 and 6, each as the line writes
        // it; only field 3, the offset, is converted.
        const std::string tail =
            "," + f[7] + "," + f[1] + "," + f[2] + "," + f[4] + "," + f[5] + "," + f[6];
        EXPECT_EQ(line.substr(line.size() - tail.size()), tail) << line;
        const size_t offsetAt = line.find(',') + 1;
        // Field 3 counts 100-ns units, so 10000 of them make a millisecond: 12345 would give
        // 1.2345 ms.
        EXPECT_EQ(std::stod(line.substr(offsetAt)), std::stoll(f[3]) / 10000.0) << line;
    }
    EXPECT_EQ(lines, 720u);
    // The CSV has exactly one row per log line, 720 in all.
    EXPECT_FALSE(std::getline(written, line));
}

namespace {

// Statistics of one column as their definitions say, over a full sort.
std::vector<double> Expected(std::vector<double> v) {
    // Non-finite values, such as the NaN of an absent field, are dropped before anything is
    // summed, and n counts only what is kept.
    std::vector<double> inOrder;
    for (double x : v)
        if (std::isfinite(x)) inOrder.push_back(x);
    const double n = static_cast<double>(inOrder.size());
    double sum = 0, squares = 0, diffs = 0;
    for (size_t i = 0; i < inOrder.size(); ++i) {
        sum += inOrder[i];
        squares += inOrder[i] * inOrder[i];
        // Successive differences are taken between neighbours among the kept values, so a dropped
        // value joins the two around it.
        if (i > 0) diffs += (inOrder[i] - inOrder[i - 1]) * (inOrder[i] - inOrder[i - 1]);
    }
    const double mean = sum / n;
    double variance = 0;
    // The variance is divided by n below, not n - 1.
    for (double x : inOrder) variance += (x - mean) * (x - mean);
    std::vector<double> sorted = inOrder;
    std::sort(sorted.begin(), sorted.end());
    auto percentile = [&](int p) {
        // The rank counts from 1. With n = 10, p = 50 gives ceil(5) = 5 and sorted[4]; p = 1 gives
        // ceil(0.1) = 1 and sorted[0]. The 1e-9 keeps a product that should be whole, but lands a
        // hair above it, from moving up a rank. The max keeps a rank of 0 from indexing before the
        // start.
        const size_t rank = static_cast<size_t>(std::ceil(p / 100.0 * n - 1e-9));
        return sorted[std::max<size_t>(rank, 1) - 1];
    };
    // The order is the table's: count, mean, standard deviation over n, RMS, minimum, then the
    // 1st, 5th, 50th, 95th and 99th percentiles. The maximum follows, and last the RMS of
    // successive differences over n - 1.
    return {n,
            mean,
            std::sqrt(variance / n),
            std::sqrt(squares / n),
            sorted.front(),
            percentile(1),
            percentile(5),
            percentile(50),
            percentile(95),
            percentile(99),
            sorted.back(),
            std::sqrt(diffs / (n - 1))};
}

// Base units (ms for times, ppm for frequencies, s for the poll interval) per
// unit the table may choose.
double UnitFactor(const std::string& unit) {
    // Each factor turns one printed unit into the base unit: 1 ns is 1e-6 ms, 1 ppb is 1e-3 ppm
    // and 1 s is 1000 ms. ppm and any unit not listed give 1.
    if (unit == "ns") return 1e-6;
    if (unit == "\xC2\xB5s") return 1e-3;
    if (unit == "ms") return 1.0;
    if (unit == "ppb") return 1e-3;
    return unit == "s" ? 1000.0 : 1.0;  // ppm
}

}  // namespace

// A PPS-disciplined host's day (offsets and jitter of some nanoseconds, one
// step of the clock, lines cut short, which are no samples): every statistic
// of every column and every CSV cell against a computation of its own here.
TEST(CommandLineProgram, StatisticsAndCsvOfANanosecondFile) {
    // The file lives under the build tree, and the directory is removed at the end.
    const std::string dir = std::string(TSV_BINARY_DIR) + "/cmdline-pps";
    std::filesystem::create_directories(dir);
    const std::string file = dir + "/loopstats.20261216";
    const std::string csv = dir + "/pps.csv";
    std::remove(csv.c_str());
    std::string text;
    std::vector<std::vector<std::string>> fields;
    for (int i = 0; i < 2000; ++i) {
        char line[200];
        // Offsets cycle through -40..40 ns, because (i*37)%81 runs 0..80, except at i = 1200,
        // whose 0.731 ms is the clock step. Jitter runs 5..44 ns, and poll steps from 4 up to 7
        // every 500 lines.
        const double offset = i == 1200 ? 0.000731 : 1e-9 * ((i * 37) % 81 - 40);
        const double jitter = 1e-9 * (5 + (i * 13) % 40);
        const int poll = 4 + (i / 500);
        // The seconds field is 16*i with i%1000 as milliseconds. Frequency varies by thousandths
        // of a ppm and wander by thousandths in steps of five.
        std::snprintf(line, sizeof line, "61390 %d.%03d %.9f %.3f %.9f %.3f %d", 16 * i, i % 1000,
                      offset, 1.25 + 0.001 * ((i * 7) % 19), jitter, 0.001 * (i % 5), poll);
        std::string l = line;
        // Every 97th line ends after its frequency, every 89th after its jitter.
        std::vector<std::string> f;
        std::istringstream split(l);
        for (std::string cell; split >> cell;) f.push_back(cell);
        // Cut lines are rebuilt from their leading fields, and only lines that keep all seven
        // fields are counted as samples.
        if (i % 97 == 3) f.resize(4);
        if (i % 89 == 5) f.resize(5);
        l.clear();
        for (const std::string& cell : f) l += (l.empty() ? "" : " ") + cell;
        text += l + "\n";
        if (f.size() == 7) fields.push_back(f);
    }
    std::ofstream(file) << text;
    const ViewerRun run = RunViewer("--stats --csv " + csv + " " + file);
    ASSERT_EQ(run.status, 0) << run.err;

    // The columns in base units, absent fields NaN, as the definitions take them.
    std::vector<double> columns[5];
    // Offset and jitter go from seconds to ms, frequency and wander stay in ppm, and poll becomes
    // 2^poll seconds.
    for (const auto& f : fields) {
        auto at = [&](size_t k, double scale) {
            return k < f.size() ? std::strtod(f[k].c_str(), nullptr) * scale : NAN;
        };
        columns[0].push_back(at(2, 1000.0));
        columns[1].push_back(at(3, 1.0));
        columns[2].push_back(at(4, 1000.0));
        columns[3].push_back(at(5, 1.0));
        columns[4].push_back(f.size() > 6 ? std::ldexp(1.0, std::atoi(f[6].c_str())) : NAN);
    }
    std::istringstream out(run.out);
    std::string line;
    std::getline(out, line);  // header
    for (int c = 0; c < 5; ++c) {
        ASSERT_TRUE(std::getline(out, line)) << run.out;
        // The unit is read from between the brackets of the caption, as the table chose it for
        // this data.
        const size_t open = line.find('['), close = line.find(']');
        ASSERT_NE(close, std::string::npos) << line;
        const std::string unit = line.substr(open + 1, close - open - 1);
        // The poll row is already in seconds, its base unit, so it is not scaled; UnitFactor("s")
        // is meant for times, in ms.
        const double factor = c == 4 ? 1.0 : UnitFactor(unit);
        const std::vector<double> want = Expected(columns[c]);
        std::istringstream cells(line.substr(close + 1));
        size_t count = 0;
        cells >> count;
        // The count must equal the number of finite values in the column.
        EXPECT_EQ(static_cast<double>(count), want[0]) << line;
        for (size_t k = 1; k < want.size(); ++k) {
            std::string cell;
            ASSERT_TRUE(cells >> cell) << line;
            const size_t dot = cell.find('.');
            const int decimals =
                dot == std::string::npos ? 0 : static_cast<int>(cell.size() - dot - 1);
            const double got = std::strtod(cell.c_str(), nullptr) * factor;
            // The slack is half a unit in the last printed decimal, scaled to the base unit, with
            // a 0.01 % margin. A cell of 12.35 in ns allows 0.005 ns, that is 5e-9 ms.
            const double slack = 0.5 * std::pow(10.0, -decimals) * factor * 1.0001;
            EXPECT_NEAR(got, want[k], slack) << line << " cell " << k;
        }
    }
    // Jitter of nanoseconds is shown in nanoseconds.
    EXPECT_NE(run.out.find("Clock Jitter [ns]"), std::string::npos) << run.out;

    std::ifstream in(csv);
    std::getline(in, line);
    EXPECT_EQ(line, "time_utc,offset_ms,frequency_ppm,jitter_ms,wander_ppm,poll_s");
    size_t rowCount = 0;
    while (std::getline(in, line)) {
        ASSERT_LT(rowCount, fields.size());
        std::vector<std::string> cells;
        std::string cell;
        std::istringstream split(line);
        while (std::getline(split, cell, ',')) cells.push_back(cell);
        if (!line.empty() && line.back() == ',') cells.push_back("");
        ASSERT_EQ(cells.size(), 6u) << line;
        for (int c = 0; c < 5; ++c) {
            const double want = columns[c][rowCount];
            // An absent value must give an empty cell; any other value must read back exactly,
            // with no rounding allowed.
            if (std::isnan(want))
                EXPECT_EQ(cells[c + 1], "") << line;
            else
                EXPECT_EQ(std::strtod(cells[c + 1].c_str(), nullptr), want) << line;
        }
        ++rowCount;
    }
    EXPECT_EQ(rowCount, fields.size());
    std::filesystem::remove_all(dir);
}

// chrony's tracking log with its banners, a line cut short and one with an
// IPv6 source: the statistics of all seven columns and every CSV cell
// against the fields split and converted here.
TEST(CommandLineProgram, StatisticsAndCsvOfATrackingLog) {
    const std::string dir = std::string(TSV_BINARY_DIR) + "/cmdline-chrony";
    std::filesystem::create_directories(dir);
    const std::string file = dir + "/tracking.log";
    const std::string csv = dir + "/tracking.csv";
    std::remove(csv.c_str());
    // The log is 120 full lines, then the first 70 characters of one more, then 40 full lines.
    const std::string full = TrackingText(120, 1781000000, 0);
    const std::string text = full + TrackingText(1, 1781000000, 120).substr(0, 70) + "\n" +
                             TrackingText(40, 1781000000, 121);
    std::ofstream(file) << text;
    std::vector<std::vector<std::string>> fields;
    std::istringstream lines(text);
    for (std::string l; std::getline(lines, l);) {
        std::vector<std::string> f;
        std::istringstream split(l);
        for (std::string cell; split >> cell;) f.push_back(cell);
        // Banner lines do not start with a digit, and the cut line has fewer than 14 fields, so
        // 120 + 40 = 160 samples remain.
        if (f.size() == 14 && f[0][0] >= '0' && f[0][0] <= '9') fields.push_back(f);
    }
    ASSERT_EQ(fields.size(), 160u);
    // offset, frequency, skew, offset SD, root delay, root dispersion, max
    // error: field and scale to the base unit.
    const std::pair<size_t, double> source[7] = {
        {6, 1000.0}, {4, 1.0}, {5, 1.0}, {9, 1000.0}, {11, 1000.0}, {12, 1000.0}, {13, 1000.0}};
    // Fields 6, 9, 11, 12 and 13 are in seconds and become ms; fields 4 and 5 are in ppm and stay
    // so.
    std::vector<double> columns[7];
    for (const auto& f : fields)
        for (int c = 0; c < 7; ++c)
            columns[c].push_back(std::strtod(f[source[c].first].c_str(), nullptr) *
                                 source[c].second);

    const ViewerRun run = RunViewer("--stats --csv " + csv + " " + file);
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream out(run.out);
    std::string line;
    std::getline(out, line);  // header
    const char* captions[7] = {"Time Offs. [", "Freq. Offs. [ppm]", "Freq. Skew [", "Offset SD [",
                               "Root Delay [", "Root Disp. [",      "Max. Error ["};
    for (int c = 0; c < 7; ++c) {
        ASSERT_TRUE(std::getline(out, line)) << run.out;
        EXPECT_EQ(line.rfind(captions[c], 0), 0u) << line;
        const size_t open = line.find('['), close = line.find(']');
        ASSERT_NE(close, std::string::npos) << line;
        // Each row's unit is read from its own caption, as for the loopstats file.
        const double factor = UnitFactor(line.substr(open + 1, close - open - 1));
        const std::vector<double> want = Expected(columns[c]);
        std::istringstream cells(line.substr(close + 1));
        size_t count = 0;
        cells >> count;
        EXPECT_EQ(static_cast<double>(count), want[0]) << line;
        for (size_t k = 1; k < want.size(); ++k) {
            std::string cell;
            ASSERT_TRUE(cells >> cell) << line;
            const size_t dot = cell.find('.');
            const int decimals =
                dot == std::string::npos ? 0 : static_cast<int>(cell.size() - dot - 1);
            const double got = std::strtod(cell.c_str(), nullptr) * factor;
            const double slack = 0.5 * std::pow(10.0, -decimals) * factor * 1.0001;
            EXPECT_NEAR(got, want[k], slack) << line << " cell " << k;
        }
    }

    std::ifstream in(csv);
    std::getline(in, line);
    EXPECT_EQ(line,
              "time_utc,offset_ms,frequency_ppm,skew_ppm,offset_sd_ms,root_delay_ms,"
              "root_dispersion_ms,max_error_ms");
    size_t rowCount = 0;
    while (std::getline(in, line)) {
        ASSERT_LT(rowCount, fields.size());
        std::vector<std::string> cells;
        std::istringstream split(line);
        for (std::string cell; std::getline(split, cell, ',');) cells.push_back(cell);
        ASSERT_EQ(cells.size(), 8u) << line;
        const std::vector<std::string>& f = fields[rowCount];
        // The time cell joins the date and time fields with T and ends in Z.
        EXPECT_EQ(cells[0], f[0] + "T" + f[1] + "Z") << line;
        for (int c = 0; c < 7; ++c)
            EXPECT_EQ(std::strtod(cells[c + 1].c_str(), nullptr), columns[c][rowCount]) << line;
        ++rowCount;
    }
    EXPECT_EQ(rowCount, fields.size());

    // Column names of the other kind are refused rather than ignored.
    const ViewerRun wrong = RunViewer("--graphs jitter,wander --export " + dir + "/p.png " + file);
    // jitter and wander are loopstats names, so a tracking log refuses them with status 2 and no
    // picture is written.
    EXPECT_EQ(wrong.status, 2) << wrong.err;
    EXPECT_FALSE(std::filesystem::exists(dir + "/p.png"));
    std::filesystem::remove_all(dir);
}

TEST(CommandLineParse, GraphColumnsOfATrackingLog) {
    struct Case {
        const char* value;
        int upper, lower;              // loopstats columns, -1: none
        int chronyUpper, chronyLower;  // tracking log columns
        bool bad;
    } cases[] = {
        {"offset,frequency", 0, 1, 0, 1, false},
        {"skew,max-error", -1, -1, 2, 6, false},
        {"offset-sd,root-dispersion", -1, -1, 3, 5, false},
        {"root-delay,offset", -1, -1, 4, 0, false},
        {"jitter,poll", 2, 4, -1, -1, false},
        {"jitter,skew", -1, -1, -1, -1, true},
        {"offset_sd,offset", -1, -1, -1, -1, true},
    };
    // offset and frequency exist in both kinds, so they set both pairs. A name of only one kind
    // sets that kind's pair and leaves the other at -1. Mixing kinds, or an underscore in place of
    // a hyphen, is refused. Tracking columns are offset 0, frequency 1, skew 2, offset-sd 3,
    // root-delay 4, root-dispersion 5 and max-error 6.
    for (const Case& c : cases) {
        const kvrCommandLine line = Parse({"--graphs", c.value, "f"});
        EXPECT_EQ(line.action == kvrCommandLine::BAD, c.bad) << c.value;
        if (c.bad) continue;
        EXPECT_EQ(line.graphs[0], c.upper) << c.value;
        EXPECT_EQ(line.graphs[1], c.lower) << c.value;
        EXPECT_EQ(line.chronyGraphs[0], c.chronyUpper) << c.value;
        EXPECT_EQ(line.chronyGraphs[1], c.chronyLower) << c.value;
    }
}

// --adev: the overlapping Allan deviations of the file (or window) against
// the textbook sums over the values as the C library reads them.
TEST(CommandLineProgram, StabilityTableWithoutADisplay) {
    const std::string file = std::string(TSV_BINARY_DIR) + "/adev-loopstats.20261214";
    std::vector<double> x, y;  // s, fractional frequency
    {
        std::ofstream f(file);
        // A fixed linear congruential generator makes the file the same on every run; noise lies
        // between -0.5 and 0.5.
        unsigned state = 12345;
        double walk = 0;
        for (int i = 0; i < 500; ++i) {
            state = state * 1103515245u + 12345u;
            const double noise = ((state >> 8) % 20001) / 20000.0 - 0.5;
            walk += noise * 1e-8;
            char line[160];
            // Lines are 64 s apart. The offset is a random walk plus white noise, in seconds, and
            // the frequency is -12.3 ppm plus noise.
            std::snprintf(line, sizeof line, "61388 %d.000 %.9f %.3f 0.000005 0.001 6\n", 64 * i,
                          walk + noise * 1e-6, -12.3 + 0.5 * noise);
            f << line;
            // The values are read back from the printed line, so the sums use them as the file
            // holds them, rounded to its decimals. strtol skips the day number and strtod the
            // seconds, then offset and frequency follow.
            char* p = line;
            std::strtol(p, &p, 10);
            std::strtod(p, &p);
            x.push_back(std::strtod(p, &p));
            // ppm times 1e-6 is the fractional frequency.
            y.push_back(std::strtod(p, &p) * 1e-6);
        }
    }
    const ViewerRun run = RunViewer("--adev " + file);
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream out(run.out);
    std::string header;
    std::getline(out, header);
    EXPECT_EQ(header.rfind("tau_s adev_offset adev_frequency", 0), 0u) << header;
    // m of 1, 2, 4 and 8 sample spacings gives tau of 64, 128, 256 and 512 s.
    for (size_t m = 1; m <= 8; m *= 2) {
        double tau = 0, fromPhase = 0, fromFrequency = 0;
        std::string line;
        ASSERT_TRUE(std::getline(out, line));
        ASSERT_EQ(std::sscanf(line.c_str(), "%lf %lf %lf", &tau, &fromPhase, &fromFrequency), 3)
            << line;
        EXPECT_EQ(tau, 64.0 * m);
        double sx = 0, sy = 0;
        // Overlapping second differences of phase: N - 2m of them, 498 for N = 500 and m = 1.
        for (size_t i = 0; i + 2 * m < x.size(); ++i) {
            const double d = x[i + 2 * m] - 2 * x[i + m] + x[i];
            sx += d * d;
        }
        // Each window sums m frequency differences: N - 2m + 1 windows, 499 for m = 1.
        for (size_t j = 0; j + 2 * m <= y.size(); ++j) {
            double inner = 0;
            for (size_t i = j; i < j + m; ++i) inner += y[i + m] - y[i];
            sy += inner * inner;
        }
        const double t = 64.0 * m;
        // A ratio to 1 within 1e-5 allows for the rounding of the printed deviations.
        EXPECT_NEAR(fromPhase / std::sqrt(sx / (2 * t * t * (x.size() - 2 * m))), 1, 1e-5) << m;
        EXPECT_NEAR(fromFrequency / std::sqrt(sy / (2.0 * m * m * (y.size() - 2 * m + 1))), 1, 1e-5)
            << m;
    }

    // The service log's tick values are no frequency: its column says nan.
    const std::string examples = std::string(TSV_SOURCE_DIR) + "/examples/";
    const ViewerRun log = RunViewer("--adev " + examples + "redudode.log");
    EXPECT_EQ(log.status, 0) << log.err;
    std::istringstream logOut(log.out);
    std::string line;
    std::getline(logOut, line);
    // This is the first row after the header, the shortest tau.
    ASSERT_TRUE(std::getline(logOut, line));
    EXPECT_NE(line.find(" nan "), std::string::npos) << line;
    std::remove(file.c_str());
}

// A compressed file cut short or corrupt: the outputs are still written from
// what could be read, standard error names the file and the exit status
// tells a script; bytes behind a complete stream are no damage.
TEST(CommandLineProgram, DamagedCompressedFileIsNamedAndEndsWithItsOwnStatus) {
    const std::string dir = std::string(TSV_BINARY_DIR) + "/cmdline-damaged";
    std::filesystem::create_directories(dir);
    std::string text;
    {
        std::ifstream in(std::string(TSV_SOURCE_DIR) + "/examples/loopstats.20261214");
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string csv = dir + "/out.csv";
    const std::string png = dir + "/out.png";
    struct Case {
        const char* tool;
        DamageKind kind;
        int status;
    } cases[] = {
        {"gzip", DAMAGE_CUT_AT_HALF, kvrEXIT_DAMAGED},
        {"gzip", DAMAGE_TRAILING_GARBAGE, 0},
        {"bzip2", DAMAGE_FLIPPED_BYTE, kvrEXIT_DAMAGED},
    };
    // A gzip cut at half and a bzip2 with a flipped byte end with kvrEXIT_DAMAGED; bytes after a
    // complete gzip stream end with 0.
    for (const Case& c : cases) {
        const std::string what = std::string(c.tool) + ", " + DamageName(c.kind);
        const std::string file = dir + "/loopstats." + (c.tool[0] == 'g' ? "gz" : "bz2");
        // bzip2 gives nothing of a damaged block: eight copies of the
        // example make blocks before the damage.
        std::string input = text;
        if (c.tool[0] == 'b')
            for (int i = 0; i < 3; ++i) input += input;
        WriteDamagedCompressed(file, input, c.tool, c.kind);
        // The outputs are removed before each run, so the existence checks see only this run's
        // files.
        std::remove(csv.c_str());
        std::remove(png.c_str());
        const ViewerRun run = RunViewer("--stats --csv " + csv + " --export " + png + " " + file);
        EXPECT_EQ(run.status, c.status) << what << "\n" << run.err;
        // Even a damaged file yields the tables from what could be read.
        EXPECT_NE(run.out.find("Freq. Offs. [ppm]"), std::string::npos) << what;
        EXPECT_TRUE(std::filesystem::exists(csv)) << what;
        EXPECT_TRUE(std::filesystem::exists(png)) << what;
        // A complete stream with trailing bytes must leave stderr empty.
        if (c.status == 0) {
            EXPECT_EQ(run.err, "") << what;
            continue;
        }
        // Once for the tables, once for the picture.
        const std::string named = "timestats-viewer: " + file + ": damaged: ";
        // The second find starts after the first hit, so it passes only if the notice appears
        // twice.
        const size_t first = run.err.find(named);
        ASSERT_NE(first, std::string::npos) << what << "\n" << run.err;
        EXPECT_NE(run.err.find(named, first + 1), std::string::npos) << what << "\n" << run.err;
        // Only --stats: the same status, without the picture's toolkit.
        EXPECT_EQ(RunViewer("--stats " + file).status, c.status) << what;
    }
    std::filesystem::remove_all(dir);
}

// A statistics directory stands for its files; --days keeps its last days.
TEST(CommandLineProgram, TablesOfADirectoryAndItsLastDays) {
    const std::string examples = std::string(TSV_SOURCE_DIR) + "/examples";
    const std::string csv = std::string(TSV_BINARY_DIR) + "/cmdline-days.csv";
    const struct {
        const char* days;
        size_t rows;
    } cases[] = {{"", 551u + 338u}, {"--days 1 ", 338u}, {"--days=2 ", 551u + 338u}};
    for (const auto& c : cases) {
        std::remove(csv.c_str());
        // The examples path has no trailing slash here and is still read as a directory.
        const ViewerRun run = RunViewer(std::string("--csv ") + csv + " " + c.days + examples);
        EXPECT_EQ(run.status, 0) << c.days;
        EXPECT_EQ(run.err, "") << c.days;
        std::ifstream in(csv);
        std::string line;
        size_t rows = 0;
        std::getline(in, line);
        EXPECT_EQ(line, "time_utc,offset_ms,frequency_ppm,jitter_ms,wander_ppm,poll_s") << c.days;
        while (std::getline(in, line)) ++rows;
        EXPECT_EQ(rows, c.rows) << c.days;
    }
}

}  // namespace

// Two hosts' days given together are two series: --stats and --csv refuse
// them as a wrong call, naming both files, and write nothing.
TEST(CommandLineProgram, TwoHostsGivenTogetherAreRefused) {
    const std::string dir = std::string(TSV_BINARY_DIR) + "/cmdline-hosts";
    std::filesystem::create_directories(dir + "/a");
    std::filesystem::create_directories(dir + "/b");
    std::string text;
    {
        std::ifstream in(std::string(TSV_SOURCE_DIR) + "/examples/loopstats.20261214");
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::ofstream(dir + "/a/loopstats.20261214") << text;
    // The other host's daemon polls a few seconds later.
    std::string other;
    // A 1 goes in front of each line's seconds field, so every sample of the second file falls
    // later than its twin in the first, and the two series overlap in time.
    for (size_t at = 0; at < text.size();) {
        const size_t nl = text.find('\n', at);
        std::string line = text.substr(at, nl - at);
        const size_t space = line.find(' ');
        line.insert(space + 1, "1");  // 38.419 s -> 138.419 s
        other += line + "\n";
        at = nl + 1;
    }
    std::ofstream(dir + "/b/loopstats.20261214") << other;
    const std::string csv = dir + "/out.csv";
    const ViewerRun run = RunViewer("--stats --csv " + csv + " " + dir + "/a/loopstats.20261214 " +
                                    dir + "/b/loopstats.20261214");
    // Status 2 marks a wrong call: nothing on stdout, and no CSV.
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("overlap in time"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(dir + "/a/loopstats.20261214"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(dir + "/b/loopstats.20261214"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(csv));
    std::filesystem::remove_all(dir);
}

// --histogram: a picture without a window like --export, alone, beside it
// or beside the tables.
TEST(CommandLineParse, HistogramOption) {
    using A = kvrCommandLine::Action;
    const struct {
        std::vector<const char*> args;
        A action;
        const char* histogram;
        const char* exportPath;
        bool tables;
        const char* error;
    } cases[] = {
        {{"--histogram", "h.png", "f"}, A::EXPORT, "h.png", "", false, ""},
        {{"--histogram=h.png", "--size=800x600", "f"}, A::EXPORT, "h.png", "", false, ""},
        {{"--histogram=h.png", "--export=p.png", "f"}, A::EXPORT, "h.png", "p.png", false, ""},
        {{"--stats", "--histogram=h.png", "f"}, A::EXPORT, "h.png", "", true, ""},
        {{"--histogram=h.png"}, A::BAD, "", "", false, "--histogram needs a FILE to read"},
        {{"--histogram=", "f"}, A::BAD, "", "", false, "option --histogram needs a file name"},
        {{"--size=800x600", "f"},
         A::BAD,
         "",
         "",
         false,
         "option --size needs --export or --histogram"},
    };
    for (const auto& c : cases) {
        const kvrCommandLine line = Parse(c.args);
        // --histogram alone makes the action EXPORT with an empty export path, and beside --stats
        // the tables run too. --size is accepted with either picture option, and its refusal names
        // both.
        EXPECT_EQ(line.action, c.action) << c.args[0];
        EXPECT_EQ(line.error, c.error) << c.args[0];
        if (c.action != A::EXPORT) continue;
        EXPECT_EQ(line.histogramPath, c.histogram);
        EXPECT_EQ(line.exportPath, c.exportPath);
        EXPECT_EQ(kvrIsTableRun(line), c.tables);
    }
}
