// The program's own options: parsed before the toolkit starts, so --help,
// --version and a wrong option answer without a display.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/kvrCommandLine.h"

namespace {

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
        for (const char* a : c.args) shown += std::string(a) + " ";
        const kvrCommandLine line = Parse(c.args);
        EXPECT_EQ(line.action, c.action) << shown;
        if (c.action != A::BAD) {
            EXPECT_EQ(line.files, c.files) << shown;
        }
        EXPECT_EQ(line.error.empty(), c.action != A::BAD) << shown;
    }
    EXPECT_EQ(Parse({"--bogus"}).error, "unknown option --bogus");
}

TEST(CommandLineParse, ExitCodesAndTexts) {
    EXPECT_EQ(kvrCommandLineExitCode(kvrCommandLine::HELP), 0);
    EXPECT_EQ(kvrCommandLineExitCode(kvrCommandLine::VERSION), 0);
    EXPECT_EQ(kvrCommandLineExitCode(kvrCommandLine::BAD), 2);
    for (int language : {0, 1}) {
        const std::string usage = kvrUsageText(language);
        EXPECT_NE(usage.find("--help"), std::string::npos);
        EXPECT_NE(usage.find("--version"), std::string::npos);
        EXPECT_EQ(usage.back(), '\n');
    }
    EXPECT_EQ(kvrUsageText(0).rfind("Usage: timestats-viewer", 0), 0u);
    EXPECT_EQ(kvrUsageText(1).rfind("Aufruf: timestats-viewer", 0), 0u);
    EXPECT_EQ(kvrVersionText().rfind("timestats-viewer 1.", 0), 0u);
}

// The built program, started without a display and with a given language.
struct ViewerRun {
    int status = -1;
    std::string out, err;
};

ViewerRun RunViewer(const std::string& args, const char* lang = "C") {
    const std::string dir = std::string(TSV_BINARY_DIR);
    const std::string cmd =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u LC_ALL -u LC_MESSAGES LANG=" + std::string(lang) +
        " " + dir + "/timestats-viewer " + args + " 2>" + dir + "/cmdline-stderr.txt";
    ViewerRun run;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[512];
        while (fgets(buf, sizeof buf, p)) run.out += buf;
        const int st = pclose(p);
        run.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    if (FILE* f = fopen((dir + "/cmdline-stderr.txt").c_str(), "r")) {
        char buf[512];
        while (fgets(buf, sizeof buf, f)) run.err += buf;
        fclose(f);
    }
    return run;
}

TEST(CommandLineProgram, AnswersWithoutADisplay) {
    struct Case {
        const char* args;
        const char* lang;
        int status;
        const char* outStart;  // nullptr: stdout empty
        const char* errStart;  // nullptr: stderr empty
    };
    const Case cases[] = {
        {"--help", "C", 0, "Usage: timestats-viewer", nullptr},
        {"--help", "de_DE.UTF-8", 0, "Aufruf: timestats-viewer", nullptr},
        {"--version", "C", 0, "timestats-viewer 1.", nullptr},
        {"--bogus", "C", 2, nullptr, "timestats-viewer: unknown option --bogus\nUsage:"},
        {"--display", "C", 2, nullptr, "timestats-viewer: option --display needs a value"},
    };
    for (const Case& c : cases) {
        const ViewerRun run = RunViewer(c.args, c.lang);
        EXPECT_EQ(run.status, c.status) << c.args;
        const std::string out = c.outStart ? run.out.substr(0, strlen(c.outStart)) : run.out;
        const std::string err = c.errStart ? run.err.substr(0, strlen(c.errStart)) : run.err;
        EXPECT_EQ(out, c.outStart ? c.outStart : "") << c.args;
        EXPECT_EQ(err, c.errStart ? c.errStart : "") << c.args;
    }
}

}  // namespace
