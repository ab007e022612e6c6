// --histogram without a display: the program started with DISPLAY unset
// writes the histograms the window counts for the same file, columns and
// time window, and refuses with a message and no file what it cannot write.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <wx/image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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
#include "panel/kvrsgpHistogramData.h"
#include "panel/kvrsgpLoopstats.h"
#include "series/kvrsgpLoopColumns.h"

namespace {

namespace fs = std::filesystem;

// The exit code of the program, or -1 when it did not exit normally, and everything it wrote to
// standard error.
struct ProgramRun {
    int status = -1;
    std::string err;
};

// Runs timestats-viewer through the shell with DISPLAY and WAYLAND_DISPLAY removed and HOME set to
// the parent of the scratch folder. Standard error goes to a file beside the folder, not in it, so
// Names(dir) sees only what the program wrote. The file is read, then removed.
ProgramRun Headless(const ScratchDir& dir, const std::string& args) {
    const std::string errFile = dir.Path() + "/../stderr.txt";
    const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY HOME=" + dir.Path() + "/.. " +
                            TSV_BINARY_DIR + "/timestats-viewer " + args + " 2>" + errFile;
    ProgramRun run;
    const int st = std::system(cmd.c_str());
    // WIFEXITED is false when a signal ended the process, and -1 keeps that case apart from every
    // real exit status from 0 to 255.
    run.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    std::ifstream in(errFile);
    run.err.assign(std::istreambuf_iterator<char>(in), {});
    std::remove(errFile.c_str());
    return run;
}

// Sorted, so the listing can be compared with a vector in a fixed order.
std::vector<std::string> Names(const ScratchDir& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.Path())) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// wxImage data is packed RGB, three bytes per pixel with alpha held apart, so the pointer steps by
// 3. A pixel counts only when all three bytes match exactly.
int CountColour(const wxImage& img, const wxColour& c) {
    int n = 0;
    const unsigned char* p = img.GetData();
    for (long i = 0, end = long(img.GetWidth()) * img.GetHeight(); i < end; ++i, p += 3)
        n += p[0] == c.Red() && p[1] == c.Green() && p[2] == c.Blue();
    return n;
}

// Compares the RGB bytes only after the sizes agree. Alpha takes no part in the comparison.
bool SamePixels(const wxImage& a, const wxImage& b) {
    return a.GetSize() == b.GetSize() &&
           std::equal(a.GetData(), a.GetData() + size_t(a.GetWidth()) * a.GetHeight() * 3,
                      b.GetData());
}

// The file open in the window, its graphs showing `columns`.
struct Window {
    // Built with the parent constructor rather than StartUp, then shown before the file is opened.
    divuduruvevivaFrame* frame = new divuduruvevivaFrame(nullptr);
    kvrsgpTwoGraphs* panel = nullptr;
    Window(const std::string& file, int upper, int lower) {
        frame->Show();
        frame->OpenFileAtStart(wxString::FromUTF8(file.c_str()));
        panel = frame->loopstatsControl->m_statsPanel;
        // Ready when reading has finished, the data is valid and the page shows its graphs. Only
        // then are the columns set.
        WaitFor([&] {
            return !panel->IsReading() && panel->IsDataValid() &&
                   panel->GetDisplayState() == STATE_GRAPHS;
        });
        // Column slot 0 is the upper graph and slot 1 the lower.
        auto* loopstats = dynamic_cast<kvrsgpLoopstats*>(panel);
        loopstats->SetShownColumn(0, upper);
        loopstats->SetShownColumn(1, lower);
    }
    // Destroy only schedules the deletion. WaitGone waits until the frame no longer exists.
    ~Window() {
        frame->Destroy();
        WaitGone(frame);
    }
};

}  // namespace

TEST(HistogramHeadless, PictureIsTheWindowsHistogramsAtTheAskedSize) {
    // The time zone is fixed at UTC, so the local zone cannot shift the time window in the window
    // built in-process.
    TzGuard tz("UTC0");
    ScratchDir dir("histogram");
    // 300 lines from MJD 60000 (2023-02-25) 00:00 UTC, 64 s apart.
    const std::string file = dir.File("loopstats.20230225");
    WriteText(file, LoopstatsText(300));
    // The second case uses the other spellings, name=value and a graphs list. Its from and to are
    // the same instants as --from and --to, in seconds since the epoch.
    const struct {
        const char* options;
        wxSize size;
        int upper, lower;
        std::optional<int64_t> from, to;
    } cases[] = {
        {"--size 800x600", wxSize(800, 600), LOOP_OFFSET, LOOP_FREQUENCY, {}, {}},
        {"--size=640x480 --graphs=jitter,wander --from 2023-02-25T01:00Z --to=2023-02-25T03:00Z",
         wxSize(640, 480), LOOP_JITTER, LOOP_WANDER, 1677286800, 1677294000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        const std::string png = dir.File("histogram.png");
        // The program writes the picture with no display at all. The same file, columns and time
        // window are then shown in-process for comparison.
        const ProgramRun run = Headless(dir, "--histogram " + png + " " + c.options + " " + file);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        const wxImage headless(wxString::FromUTF8(png.c_str()), wxBITMAP_TYPE_PNG);
        ASSERT_TRUE(headless.IsOk());
        EXPECT_EQ(headless.GetSize(), c.size);
        // Each bar colour must cover more than 100 pixels, so a picture without bars fails even
        // before the pixel comparison.
        EXPECT_GT(CountColour(headless, wxColour(210, 70, 70)), 100) << "the upper graph's bars";
        EXPECT_GT(CountColour(headless, wxColour(60, 150, 60)), 100) << "the lower graph's bars";

        Window window(file, c.upper, c.lower);
        // Only the second case narrows the view. The first keeps the whole file.
        if (c.from) {
            kvrPageView view;
            view.time = kvrsgpTimeRange(*c.from, *c.to);
            kvrShowView(*window.panel, view);
        }
        wxBitmap layout;
        window.panel->MakePicture(c.size.x, c.size.y, layout);
        const std::vector<kvrsgpHistogramPlot> plots = kvrsgpPanelHistograms(*window.panel);
        ASSERT_EQ(plots.size(), 2u);
        // Two hours of 64 s lines: 112 of the 300 (01:00 is no multiple of
        // 64 s: the first at 01:00:48, the last at 02:59:12).
        EXPECT_EQ(plots[0].histogram.values, c.from ? 112u : 300u);
        const wxImage shown =
            kvrsgpHistogramPicture(plots, c.size, kvrsgpHistogramTextsNow()).ConvertToImage();
        // Must be pixel for pixel the picture made from the window's histograms at the same size,
        // with the texts of the current language.
        EXPECT_TRUE(SamePixels(headless, shown));
        // Removed, so the next case starts without the picture.
        fs::remove(png);
    }
}

TEST(HistogramHeadless, RefusesWithAMessageAndWritesNothing) {
    ScratchDir dir("histogram-errors");
    const std::string file = dir.File("loopstats.20230225");
    WriteText(file, LoopstatsText(50));
    const std::string png = dir.File("h.png");
    // Exit status 2 for wrong options or arguments, 1 when a file cannot be written or read. Each
    // message starts with the program name.
    const struct {
        std::string args;
        int status;
        std::string message;
    } cases[] = {
        {"--histogram " + png + " --size 80x600 " + file, 2, "bad picture size 80x600"},
        {"--histogram " + png + " --size 800 " + file, 2, "bad picture size 800"},
        {"--histogram " + file + " " + file, 2, file + ": is one of the files to read"},
        {"--histogram " + png + " --export=" + png + " " + file, 2,
         png + ": --export and --histogram name the same file"},
        {"--histogram " + png, 2, "--histogram needs a FILE to read"},
        {"--histogram= " + file, 2, "option --histogram needs a file name"},
        {"--histogram /nonexistent-tsv/h.png " + file, 1, "/nonexistent-tsv/h.png: "},
        {"--histogram " + png + " " + dir.File("missing"), 1,
         dir.File("missing") + ": no such file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const ProgramRun run = Headless(dir, c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.err.find("timestats-viewer: " + c.message), std::string::npos) << run.err;
        // After every refusal the folder holds only the input file: no picture and no partial
        // output.
        EXPECT_EQ(Names(dir), std::vector<std::string>{"loopstats.20230225"});
    }
    // The input's first 80 bytes are unchanged, although one case names it as the picture to
    // write.
    EXPECT_EQ(Output("head -c 80 " + file), LoopstatsText(50).substr(0, 80));
}
