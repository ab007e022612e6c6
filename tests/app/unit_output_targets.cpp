// Where --csv and --export may write, run as a user or a cron job would run
// them: an input named where the output was meant is never replaced, FIFOs
// and devices are written into, "-" is standard output, a full disk leaves
// the old file whole, and a signal leaves no temporary file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "common/tree_paths.h"

namespace {

namespace fs = std::filesystem;

struct Scratch {
    std::string path;
    Scratch() {
        char tmpl[] = "/tmp/tsv-outputs-XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string operator/(const std::string& name) const { return path + "/" + name; }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(path)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
};

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string Example(const char* name) {
    return Read(std::string(TSV_SOURCE_DIR) + "/examples/" + name);
}

struct ViewerRun {
    int status = -1;
    std::string out, err;
};

// The built program without a display, in `dir`, through bash so that a
// case can set limits first; stdout and stderr captured.
ViewerRun Viewer(const Scratch& dir, const std::string& args, const std::string& before = "") {
    const std::string out = dir.path + "/../" + fs::path(dir.path).filename().string() + ".out";
    const std::string err = out + ".err";
    const std::string cmd =
        "cd " + dir.path + " && env -u DISPLAY -u WAYLAND_DISPLAY LANG=C bash -c '" + before +
        " exec " + TSV_BINARY_DIR + "/timestats-viewer " + args + "' >" + out + " 2>" + err;
    ViewerRun run;
    const int st = std::system(cmd.c_str());
    run.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    run.out = Read(out);
    run.err = Read(err);
    std::remove(out.c_str());
    std::remove(err.c_str());
    return run;
}

bool IsCharDevice(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

}  // namespace

TEST(OutputTargets, EachTargetOfCsvAndExport) {
    const std::string day14 = Example("loopstats.20261214");
    const std::string day15 = Example("loopstats.20261215");
    struct Case {
        const char* name;
        const char* setup;  // shell commands run in the directory first
        const char* args;
        const char* limits;  // shell commands before the program (same shell)
        int status;
        const char* message;             // in stderr ("" : stderr empty)
        const char* checkFile;           // a file that must hold...
        const char* checkStart;          // ...this at its start ("=14": the 14th's data unchanged)
        std::vector<std::string> names;  // the directory afterwards
    };
    const char* csvHead = "time_utc,offset_ms,frequency_ppm,jitter_ms,wander_ppm,poll_s\n";
    const std::vector<std::string> both = {"loopstats.20261214", "loopstats.20261215"};
    const Case cases[] = {
        // An input taken for the output: refused before anything is read.
        {"--csv with two FILEs", "", "--csv loopstats.20261214 loopstats.20261215", "", 2,
         "loopstats.20261214: is a statistics file (loopstats, chrony tracking log or redudode "
         "log) and is not overwritten",
         "loopstats.20261214", "=14", both},
        {"--csv=F F", "", "--csv=loopstats.20261214 loopstats.20261214", "", 2,
         "loopstats.20261214: is one of the files to read", "loopstats.20261214", "=14", both},
        {"--export with two FILEs", "", "--export loopstats.20261214 loopstats.20261215", "", 2,
         "is a statistics file (loopstats, chrony tracking log", "loopstats.20261214", "=14", both},
        {"--export=F F", "", "--export=loopstats.20261214 loopstats.20261214", "", 2,
         "is one of the files to read", "loopstats.20261214", "=14", both},
        {"the live name, a hard link of the day",
         "ln loopstats.20261214 loopstats",
         "--csv loopstats loopstats.20261214",
         "",
         2,
         "loopstats: is one of the files to read",
         "loopstats",
         "=14",
         {"loopstats", "loopstats.20261214", "loopstats.20261215"}},
        // A compared host's live file just rotated is empty: nothing but the
        // list of inputs tells it from a new name.
        {"a compared file, empty after its rotation",
         ": > loopstats",
         "--csv loopstats loopstats.20261214 --compare loopstats",
         "",
         2,
         "loopstats: is one of the files to read",
         "loopstats",
         "",
         {"loopstats", "loopstats.20261214", "loopstats.20261215"}},
        {"an input through a symbolic link",
         "ln -s loopstats.20261214 link",
         "--csv link loopstats.20261214",
         "",
         2,
         "link: is one of the files to read",
         "loopstats.20261214",
         "=14",
         {"link", "loopstats.20261214", "loopstats.20261215"}},
        {"--csv and --export the same file", "", "--csv out --export out loopstats.20261214", "", 2,
         "--csv and --export name the same file", nullptr, nullptr, both},
        // Targets that are written.
        {"a new file",
         "",
         "--csv out.csv loopstats.20261214",
         "",
         0,
         "",
         "out.csv",
         csvHead,
         {"loopstats.20261214", "loopstats.20261215", "out.csv"}},
        {"a symbolic link is written through",
         "ln -s real.csv link.csv",
         "--csv link.csv loopstats.20261214",
         "",
         0,
         "",
         "real.csv",
         csvHead,
         {"link.csv", "loopstats.20261214", "loopstats.20261215", "real.csv"}},
        {"a character device like /dev/null",
         "mknod null c 1 3",
         "--csv null loopstats.20261214",
         "",
         0,
         "",
         nullptr,
         nullptr,
         {"loopstats.20261214", "loopstats.20261215", "null"}},
        {"a character device like /dev/full",
         "mknod full c 1 7",
         "--csv full loopstats.20261214",
         "",
         1,
         "full: No space left on device",
         nullptr,
         nullptr,
         {"full", "loopstats.20261214", "loopstats.20261215"}},
        {"a picture on a device like /dev/full",
         "mknod full c 1 7",
         "--export full loopstats.20261214",
         "",
         1,
         "full: cannot be written: No space left",
         nullptr,
         nullptr,
         {"full", "loopstats.20261214", "loopstats.20261215"}},
        // A full disk: the old file stays whole, no temporary file is left.
        {"--csv past a file-size limit",
         "echo old >out.csv",
         "--csv out.csv loopstats.20261214",
         "ulimit -f 8; trap \"\" XFSZ;",
         1,
         "out.csv: File too large",
         "out.csv",
         "old\n",
         {"loopstats.20261214", "loopstats.20261215", "out.csv"}},
        {"--export past a file-size limit",
         "echo old >out.png",
         // The private X server needs room of its own: a larger picture.
         "--export out.png --size 4000x3000 loopstats.20261214",
         "ulimit -f 128; trap \"\" XFSZ;",
         1,
         "out.png: cannot be written: File too large",
         "out.png",
         "old\n",
         {"loopstats.20261214", "loopstats.20261215", "out.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scratch dir;
        Write(dir / "loopstats.20261214", day14);
        Write(dir / "loopstats.20261215", day15);
        if (*c.setup) {
            const std::string setup = "cd " + dir.path + " && " + c.setup;
            if (std::system(setup.c_str()) != 0) {
                std::printf("skipped: %s (setup not allowed here)\n", c.name);
                continue;
            }
        }
        const ViewerRun run = Viewer(dir, c.args, c.limits);
        EXPECT_EQ(run.status, c.status) << run.err;
        if (*c.message == '\0')
            EXPECT_EQ(run.err, "");
        else
            EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        if (c.checkFile) {
            const std::string got = Read(dir / c.checkFile);
            if (std::string(c.checkStart) == "=14")
                EXPECT_TRUE(got == day14);
            else
                EXPECT_EQ(got.substr(0, std::strlen(c.checkStart)), c.checkStart);
        }
        EXPECT_EQ(dir.Names(), c.names);
        const std::string setup = c.setup;
        if (setup.rfind("mknod ", 0) == 0) {
            EXPECT_TRUE(IsCharDevice(dir / setup.substr(6, setup.find(' ', 6) - 6)));
        }
    }
}

// "-" is standard output, for a pipe into another tool.
TEST(OutputTargets, DashIsStandardOutput) {
    Scratch dir;
    Write(dir / "loopstats.20261214", Example("loopstats.20261214"));
    const ViewerRun csv = Viewer(dir, "--csv - loopstats.20261214");
    EXPECT_EQ(csv.status, 0) << csv.err;
    EXPECT_EQ(csv.out.rfind("time_utc,offset_ms,frequency_ppm,jitter_ms,wander_ppm,poll_s\n", 0),
              0u);
    EXPECT_EQ(std::count(csv.out.begin(), csv.out.end(), '\n'), 1 + 551);
    const ViewerRun png = Viewer(dir, "--export - --size 300x200 loopstats.20261214");
    EXPECT_EQ(png.status, 0) << png.err;
    EXPECT_EQ(png.out.rfind("\x89PNG\r\n\x1a\n", 0), 0u);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"loopstats.20261214"});
    const ViewerRun twice = Viewer(dir, "--csv - --export - loopstats.20261214");
    EXPECT_EQ(twice.status, 2);
    EXPECT_EQ(twice.out, "");
}

// A FIFO is written into: a reader on the other end gets every line.
TEST(OutputTargets, FifoGetsEveryLine) {
    Scratch dir;
    Write(dir / "loopstats.20261214", Example("loopstats.20261214"));
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    std::string got;
    std::thread reader([&] { got = Read(dir / "pipe"); });
    const ViewerRun run = Viewer(dir, "--csv pipe loopstats.20261214");
    reader.join();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(std::count(got.begin(), got.end(), '\n'), 1 + 551);
    struct stat st;
    ASSERT_EQ(stat((dir / "pipe").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// SIGTERM or SIGHUP at any moment of a large --csv or --export: the target
// is the old file or the complete new one, and no temporary file is left.
TEST(OutputTargets, SignalsLeaveTheOldOrTheCompleteFile) {
    Scratch dir;
    // Some 400,000 lines: a CSV of about 20 MB takes a while to write.
    std::string text;
    char line[128];
    for (int i = 0; i < 400000; ++i) {
        std::snprintf(line, sizeof line, "%d %d.%03d %.9f %.3f 0.000005 0.001 6\n",
                      60000 + i * 64 / 86400, i * 64 % 86400, i % 1000, 1e-6 * (i % 977),
                      -12.0 + 0.001 * (i % 313));
        text += line;
    }
    Write(dir / "loopstats.big", text);
    struct Kind {
        const char* option;
        const char* target;
    };
    for (const Kind& k : {Kind{"--csv", "out.csv"}, Kind{"--export", "out.png"}}) {
        SCOPED_TRACE(k.option);
        const ViewerRun complete =
            Viewer(dir, std::string(k.option) + " " + k.target + " loopstats.big");
        ASSERT_EQ(complete.status, 0) << complete.err;
        const std::string whole = Read(dir / k.target);
        int oldSeen = 0, newSeen = 0;
        for (int round = 0; round < 8; ++round) {
            Write(dir / k.target, "old");
            const int sig = round % 2 ? SIGHUP : SIGTERM;
            const std::string cmd = "cd " + dir.path + " && env -u DISPLAY " + TSV_BINARY_DIR +
                                    "/timestats-viewer " + k.option + " " + k.target +
                                    " loopstats.big 2>/dev/null & pid=$!; sleep 0." +
                                    std::to_string(1 + round % 4) + "; kill -" +
                                    std::to_string(sig) + " $pid; wait $pid";
            (void)std::system(cmd.c_str());
            // The private X server goes with the program.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const std::string got = Read(dir / k.target);
            EXPECT_TRUE(got == "old" || got == whole) << "round " << round << ": " << got.size();
            (got == "old" ? oldSeen : newSeen)++;
            EXPECT_EQ(dir.Names(), (std::vector<std::string>{"loopstats.big", k.target}))
                << "round " << round;
        }
        EXPECT_GT(oldSeen, 0);  // the signal came while it was working
        std::remove((dir / k.target).c_str());
    }
}
