// --export without a display: the program started with DISPLAY unset writes
// the very picture the window's "Save Picture" writes for the same file,
// size and view, and leaves nothing behind when it cannot.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/divuduruvevivaFrame.h"
#include "app/kvrPageViews.h"
#include "common/fixture_text.h"
#include "common/tree_paths.h"
#include "common/tz_guard.h"
#include "common/wait_for.h"
#include "control/kvrsgpTwoGraphsControl.h"
#include "graph/kvrsgpGraphScale.h"
#include "panel/kvrsgpTwoGraphs.h"

namespace {

namespace fs = std::filesystem;

// A scratch HOME (the toolkit writes its caches there) with a directory for
// the files of a test, `path`.
struct Scratch {
    std::string home, path, oldHome;
    Scratch() {
        char tmpl[] = "/tmp/tsv-headless-XXXXXX";
        home = mkdtemp(tmpl);
        path = home + "/files";
        fs::create_directory(path);
        if (const char* h = std::getenv("HOME")) oldHome = h;
        setenv("HOME", home.c_str(), 1);
    }
    ~Scratch() {
        setenv("HOME", oldHome.c_str(), 1);
        std::error_code ec;
        fs::remove_all(home, ec);
    }
    std::string File(const std::string& name, const std::string& text) const {
        const std::string p = path + "/" + name;
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    // Everything in the directory, hidden files included.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(path)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
};

struct ProgramRun {
    int status = -1;
    std::string err;
};

// The built program with no display in its environment, or on the tests'
// display.
// `workDir`: where it starts, for relative FILE names.
ProgramRun Headless(const Scratch& dir, const std::string& args, bool keepDisplay = false,
                    const std::string& workDir = std::string()) {
    const std::string errFile = dir.home + "/stderr.txt";
    const std::string cmd = (workDir.empty() ? std::string() : "cd " + workDir + " && ") +
                            (keepDisplay ? "" : "env -u DISPLAY -u WAYLAND_DISPLAY ") +
                            TSV_BINARY_DIR + "/timestats-viewer " + args + " 2>" + errFile;
    ProgramRun run;
    const int st = std::system(cmd.c_str());
    run.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    std::ifstream in(errFile);
    run.err.assign(std::istreambuf_iterator<char>(in), {});
    std::remove(errFile.c_str());
    return run;
}

std::string Example(const char* name) {
    return std::string(TSV_SOURCE_DIR) + "/examples/" + name;
}

int CountColour(const wxImage& img, unsigned char r, unsigned char g, unsigned char b) {
    int n = 0;
    const unsigned char* p = img.GetData();
    for (long i = 0, end = long(img.GetWidth()) * img.GetHeight(); i < end; ++i, p += 3)
        if (p[0] == r && p[1] == g && p[2] == b) ++n;
    return n;
}

bool SamePixels(const wxImage& a, const wxImage& b) {
    return a.GetSize() == b.GetSize() &&
           std::equal(a.GetData(), a.GetData() + size_t(a.GetWidth()) * a.GetHeight() * 3,
                      b.GetData());
}

// The window with the file open on its page, as `timestats-viewer FILE` shows it.
struct Window {
    divuduruvevivaFrame* frame = new divuduruvevivaFrame(nullptr);
    kvrsgpTwoGraphs* panel = nullptr;
    explicit Window(const std::string& file) {
        frame->Show();
        Wait(frame->OpenFileAtStart(wxString::FromUTF8(file.c_str())));
    }
    // As `timestats-viewer [--days N] FILE...` shows a span.
    Window(const std::vector<std::string>& files, int days) {
        frame->Show();
        std::vector<wxString> paths;
        for (const std::string& f : files) paths.push_back(wxString::FromUTF8(f.c_str()));
        Wait(frame->OpenFilesAtStart(paths, days));
    }
    void Wait(int page) {
        kvrsgpTwoGraphsControl* control = page == 1 ? frame->adjtmControl : frame->loopstatsControl;
        panel = control->m_statsPanel;
        WaitFor([&] {
            return !panel->IsReading() && panel->IsDataValid() &&
                   panel->GetDisplayState() == STATE_GRAPHS;
        });
    }
    ~Window() {
        frame->Destroy();
        WaitGone(frame);
    }
    wxImage Export(const std::string& path, int w, int h) {
        EXPECT_EQ(panel->ExportPicture(wxString::FromUTF8(path.c_str()), w, h), EXPORT_OK);
        return wxImage(wxString::FromUTF8(path.c_str()), wxBITMAP_TYPE_PNG);
    }
};

TEST(HeadlessExport, PictureEqualsTheWindowsExport) {
    // A zone an hour off UTC, so that --utc shows in the labels.
    TzGuard tz("CET-1CEST,M3.5.0,M10.5.0/3");
    struct Case {
        const char* file;
        const char* options;  // besides --export
        wxSize size;
        std::optional<int64_t> from, to;  // what --from and --to ask for
        bool utc;
        bool keepDisplay = false;
    };
    const Case cases[] = {
        {"loopstats.20261214", "", wxSize(1000, 600), std::nullopt, std::nullopt, false},
        {"redudode.log", "--size=640x400", wxSize(640, 400), std::nullopt, std::nullopt, false},
        // on the display it finds instead of a private one
        {"redudode.log", "--size=640x400", wxSize(640, 400), std::nullopt, std::nullopt, false,
         true},
        // 2026-12-14 13:00 to 18:30 UTC
        {"loopstats.20261214",
         "--size 800x500 --from 2026-12-14T14:00:00+01:00 --to=2026-12-14T18:30Z --utc",
         wxSize(800, 500), 1797253200, 1797273000, true},
        // 2026-12-15 11:00 UTC to the file's end
        {"loopstats.20261215", "--from=2026-12-15T12:00", wxSize(1000, 600), 1797332400,
         std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.options + (c.keepDisplay ? " (display)" : ""));
        Scratch dir;
        const std::string file = Example(c.file);
        const std::string headlessPng = dir.path + "/headless.png";
        const ProgramRun run =
            Headless(dir, "--export " + headlessPng + " " + c.options + " " + file, c.keepDisplay);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(dir.Names(), std::vector<std::string>{"headless.png"});
        const wxImage headless(headlessPng, wxBITMAP_TYPE_PNG);
        ASSERT_TRUE(headless.IsOk());
        EXPECT_EQ(headless.GetSize(), c.size);
        // both curves, in their colours
        EXPECT_GT(CountColour(headless, 255, 40, 40), 100);
        EXPECT_GT(CountColour(headless, 40, 255, 40), 100);

        Window window(file);
        const wxImage plain = window.Export(dir.path + "/plain.png", c.size.x, c.size.y);
        if (!c.from && !c.to && !c.utc) {
            EXPECT_TRUE(SamePixels(headless, plain));
            continue;
        }
        window.panel->GetGraph()->GetTimeScale()->m_utc = c.utc;
        if (c.from || c.to) {
            const kvrsgpTimeRange data = kvrsgpCoveringTimeRange(*window.panel->GetGraph());
            kvrPageView view;
            view.time = kvrsgpTimeRange(c.from.value_or(data.start), c.to.value_or(data.end));
            kvrShowView(*window.panel, view);
        }
        const wxImage shown = window.Export(dir.path + "/shown.png", c.size.x, c.size.y);
        EXPECT_FALSE(SamePixels(headless, plain)) << "the options changed nothing";
        EXPECT_TRUE(SamePixels(headless, shown));
    }
}

// A file that cannot be shown, or a picture that cannot be written: a message,
// a failing status and no picture; a picture already there stays as it was.
TEST(HeadlessExport, FailuresLeaveNoPicture) {
    struct Case {
        const char* name;
        const char* content;  // nullptr: the name is a directory
        const char* options;
        const char* message;  // what stderr holds
    };
    const Case cases[] = {
        {"notes.txt", "hello\n", "", "neither a loopstats file nor a redudode log"},
        {"loopstats.1", "61388 64.000 0.000001 -12.0 0.000005 0.001 6\n", "", "less than 2 values"},
        {"loopstats.2",
         "61388 64.000 0.000001 -12.0 0.000005 0.001 6\n"
         "61388 128.000 0.000002 -12.1 0.000005 0.001 6\n",
         "--from=2030-01-01", "no time window"},
        {"loopstats.3",
         "61388 64.000 0.000001 -12.0 0.000005 0.001 6\n"
         "61388 128.000 0.000002 -12.1 0.000005 0.001 6\n",
         "--size=101x71", "too small"},
        // a display named that cannot be reached
        {"loopstats.4",
         "61388 64.000 0.000001 -12.0 0.000005 0.001 6\n"
         "61388 128.000 0.000002 -12.1 0.000005 0.001 6\n",
         "--display=:777", "without DISPLAY the picture is drawn on a private Xvfb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scratch dir;
        const std::string file = dir.File(c.name, c.content);
        const std::string target = dir.File("old.png", "old picture");
        const ProgramRun run =
            Headless(dir, std::string("--export ") + target + " " + c.options + " " + file);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("timestats-viewer: "), std::string::npos) << run.err;
        EXPECT_EQ(dir.Names(), (std::vector<std::string>{c.name, "old.png"}));
        std::ifstream in(target);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old picture");
    }
}

// Day `day` (0, 1, 2 from 2026-12-16) of a loopstats series whose curves run
// on smoothly across midnight, so that a day in the wrong place shows.
std::string LoopstatsDay(int day) {
    std::string text;
    char line[96];
    for (int second = 0; second < 86400; second += 256) {
        const double t = day * 86400.0 + second;
        const double offset = 1e-5 * std::sin(t / 20000) + 2e-6 * std::cos(t / 3000);
        const double frequency = -12.3 + 0.05 * std::sin(t / 50000);
        std::snprintf(line, sizeof line, "%d %d.%03d %.9f %.3f 0.000005000 0.001000 6\n",
                      61390 + day, second, (second * 7) % 1000, offset, frequency);
        text += line;
    }
    return text;
}

// Several files of one kind, as FILE arguments in any order or as a
// directory with --days: the picture the window shows for them as a span,
// which is the picture of their lines joined into one file.
TEST(HeadlessExport, SpanEqualsTheWindowsSpanAndTheJoinedFile) {
    TzGuard tz("CET-1CEST,M3.5.0,M10.5.0/3");
    struct Case {
        const char* name;
        std::vector<std::string> files;  // relative to the scratch directory
        int days;
        std::vector<int> joined;  // the days of the one file to compare with
        const char* options;      // besides --export and --days
        bool keepDisplay;
        wxSize size = wxSize(1000, 600);
    };
    const Case cases[] = {
        // newest first, oldest compressed; without a display
        {"shuffled FILEs",
         {"days/loopstats.20261218", "days/loopstats.20261216.gz", "days/loopstats.20261217"},
         0,
         {0, 1, 2},
         "",
         false},
        {"directory, last two days", {"days"}, 2, {1, 2}, "", true},
        {"directory, all days", {"days/"}, 0, {0, 1, 2}, "", true},
        {"FILEs, last day",
         {"days/loopstats.20261217", "days/loopstats.20261218"},
         1,
         {2},
         "",
         true},
        // a window across a midnight between two files
        {"time window across files",
         {"days/loopstats.20261217", "days/loopstats.20261216.gz"},
         0,
         {0, 1},
         "--size=800x500 --from=2026-12-16T20:00Z --to=2026-12-17T05:30Z --utc",
         true,
         wxSize(800, 500)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scratch dir;
        fs::create_directory(dir.path + "/days");
        for (int day = 0; day < 3; ++day)
            dir.File("days/loopstats.2026121" + std::to_string(6 + day), LoopstatsDay(day));
        ASSERT_EQ(std::system(("gzip -n " + dir.path + "/days/loopstats.20261216").c_str()), 0);
        std::string joined;
        for (int day : c.joined) joined += LoopstatsDay(day);
        const std::string joinedFile = dir.File("joined", joined);

        std::string arguments = c.options;
        if (c.days > 0) arguments += " --days " + std::to_string(c.days);
        for (const std::string& f : c.files) arguments += " " + f;
        const std::string spanPng = dir.path + "/span.png";
        const std::string joinedPng = dir.path + "/joined.png";
        const ProgramRun span =
            Headless(dir, "--export " + spanPng + " " + arguments, c.keepDisplay, dir.path);
        ASSERT_EQ(span.status, 0) << span.err;
        EXPECT_EQ(span.err, "");
        const ProgramRun one =
            Headless(dir, "--export " + joinedPng + " " + c.options + " " + joinedFile, true);
        ASSERT_EQ(one.status, 0) << one.err;
        EXPECT_EQ(dir.Names(),
                  (std::vector<std::string>{"days", "joined", "joined.png", "span.png"}));
        const wxImage headless(spanPng, wxBITMAP_TYPE_PNG);
        ASSERT_TRUE(headless.IsOk());
        EXPECT_EQ(headless.GetSize(), c.size);
        EXPECT_GT(CountColour(headless, 255, 40, 40), 100);
        EXPECT_TRUE(SamePixels(headless, wxImage(joinedPng, wxBITMAP_TYPE_PNG)));
        if (*c.options) continue;  // the options' own effect is compared above
        std::vector<std::string> paths;
        for (const std::string& f : c.files) paths.push_back(dir.path + "/" + f);
        Window window(paths, c.days);
        EXPECT_TRUE(
            SamePixels(headless, window.Export(dir.home + "/window.png", c.size.x, c.size.y)));
    }
}

// The service log's page draws a rotated log as it draws the whole log.
TEST(HeadlessExport, SpanOfTheServiceLog) {
    Scratch dir;
    std::ifstream in(Example("redudode.log"));
    std::string text(std::istreambuf_iterator<char>(in), {});
    size_t cut = 0;
    for (int line = 0; line < 300; ++line) cut = text.find('\n', cut) + 1;
    const std::string older = dir.File("redudode.log.1", text.substr(0, cut));
    const std::string newer = dir.File("redudode.log", text.substr(cut));
    const std::string spanPng = dir.path + "/span.png", wholePng = dir.path + "/whole.png";
    const ProgramRun span =
        Headless(dir, "--export " + spanPng + " --size 640x400 " + newer + " " + older, true);
    ASSERT_EQ(span.status, 0) << span.err;
    const ProgramRun whole =
        Headless(dir, "--export " + wholePng + " --size 640x400 " + Example("redudode.log"), true);
    ASSERT_EQ(whole.status, 0) << whole.err;
    const wxImage headless(spanPng, wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(headless.IsOk());
    EXPECT_EQ(headless.GetSize(), wxSize(640, 400));
    EXPECT_TRUE(SamePixels(headless, wxImage(wholePng, wxBITMAP_TYPE_PNG)));
}

// FILEs that cannot be drawn as one span: a message, status 1, no picture,
// and a picture already there left as it was.
TEST(HeadlessExport, SpanFailuresLeaveNoPicture) {
    const std::string day = LoopstatsDay(0);
    const std::string log = Example("redudode.log");
    ScratchDir elsewhere;
    const std::string tracking = Put(elsewhere, "tracking.log", TrackingText(40));
    struct Case {
        const char* name;
        std::string arguments;  // relative to the scratch directory
        const char* message;
    };
    const Case cases[] = {
        {"two kinds", "loopstats.a " + log, "loopstats files and redudode logs given together"},
        {"loopstats and a tracking log", "loopstats.a " + tracking,
         "loopstats files and chrony tracking logs given together"},
        {"a tracking log and the service log", tracking + " " + log,
         "chrony tracking logs and redudode logs given together"},
        {"two kinds, one a directory", "sub " + log, "given together"},
        {"a FILE missing", "loopstats.a loopstats.gone", "loopstats.gone: no such file"},
        {"a FILE of neither kind", "loopstats.a notes.txt",
         "notes.txt: neither a loopstats file nor a redudode log"},
        {"a directory without statistics", "loopstats.a empty",
         "no loopstats files or redudode logs in the directory"},
        {"--days of nothing", "--days 3 empty", "no loopstats files or redudode logs"},
        {"a time window after the files", "--from=2030-01-01 loopstats.a sub",
         "no time window within the files' times"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scratch dir;
        dir.File("loopstats.a", day);
        dir.File("notes.txt", "hello\n");
        fs::create_directory(dir.path + "/empty");
        fs::create_directory(dir.path + "/sub");
        dir.File("sub/loopstats.b", day);
        const std::string target = dir.File("old.png", "old picture");
        const ProgramRun run =
            Headless(dir, "--export " + target + " " + c.arguments, true, dir.path);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.err.rfind("timestats-viewer: ", 0), 0u) << run.err;
        EXPECT_EQ(dir.Names(), (std::vector<std::string>{"empty", "loopstats.a", "notes.txt",
                                                         "old.png", "sub"}));
        std::ifstream in(target);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old picture");
    }
}

}  // namespace
