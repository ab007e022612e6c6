// Ignoring outliers in the window and in --export: nine days of microsecond
// noise with one spike of 4.6 ms and one dip of -3.1 ms. Without it they set
// the upper value axis; with it (the View menu's item, or --clip) the axis
// shows the noise, a mark at the top border stands over the spike, one at
// the bottom over the dip and none elsewhere, and the statistics still count
// both. The choice survives a restart.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <wx/app.h>
#include <wx/fileconf.h>
#include <wx/image.h>
#include <wx/menu.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "app/divuduruvevivaApp.h"
#include "app/divuduruvevivaFrame.h"
#include "common/tree_paths.h"
#include "common/wait_for.h"
#include "control/kvrsgpStoreFile.h"
#include "control/kvrsgpTwoGraphsControl.h"
#include "panel/kvrsgpTwoGraphs.h"
#include "ui/kvrLanguage.h"

namespace {

namespace fs = std::filesystem;

// A scratch HOME: the window's store goes there.
struct Home {
    std::string dir, old;
    Home() {
        char tmpl[] = "/tmp/tsv-outliers-XXXXXX";
        dir = mkdtemp(tmpl);
        if (const char* h = std::getenv("HOME")) old = h;
        setenv("HOME", dir.c_str(), 1);
    }
    ~Home() {
        setenv("HOME", old.c_str(), 1);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string Store() const { return dir + "/.VivizudIzuzaRevedAduru-window"; }
};

constexpr int64_t kMjdEpoch = 40587;  // MJD of 1970-01-01
constexpr int kDays = 9;
constexpr int kSpacing = 64;

// Offsets uniform in +-5 us, the frequency uniform noise too; one line in
// the middle 4.6 ms off, one at a quarter -3.1 ms. Returns the first spike's
// time, and the other's in `dipTime`.
int64_t WriteSpikeFile(const std::string& path, int64_t& dipTime) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> noise(-5e-6, 5e-6), freq(-12.4, -12.3);
    std::ofstream out(path);
    const int lines = kDays * 86400 / kSpacing;
    int64_t spikeTime = 0;
    for (int i = 0; i < lines; ++i) {
        const int64_t t = int64_t(i) * kSpacing + 30;
        double offset = noise(rng);
        if (i == lines / 2) {
            offset = 0.0046;
            spikeTime = (61380 - kMjdEpoch) * 86400 + t;
        }
        if (i == lines / 4) {
            offset = -0.0031;
            dipTime = (61380 - kMjdEpoch) * 86400 + t;
        }
        char line[128];
        std::snprintf(line, sizeof line, "%lld %lld.000 %.9f %.3f 0.000009403 0.002184 6\n",
                      static_cast<long long>(61380 + t / 86400), static_cast<long long>(t % 86400),
                      offset, freq(rng));
        out << line;
    }
    return spikeTime;
}

const unsigned char kRed[3] = {255, 40, 40};

bool IsCurve(const wxImage& img, int x, int y) {
    return img.GetRed(x, y) == kRed[0] && img.GetGreen(x, y) == kRed[1] &&
           img.GetBlue(x, y) == kRed[2];
}

bool SamePixels(const wxImage& a, const wxImage& b) {
    return a.GetSize() == b.GetSize() &&
           std::equal(a.GetData(), a.GetData() + size_t(a.GetWidth()) * a.GetHeight() * 3,
                      b.GetData());
}

struct SpikeWindow {
    Home home;
    std::string file = home.dir + "/loopstats.20261201";
    int64_t dipTime = 0;
    int64_t spikeTime = WriteSpikeFile(file, dipTime);
    divuduruvevivaFrame* frame = divuduruvevivaApp::StartUp();
    kvrsgpTwoGraphs* panel = nullptr;
    SpikeWindow() {
        frame->SetClientSize(1000, 700);
        frame->Show();
        frame->OpenFileAtStart(wxString::FromUTF8(file.c_str()));
        panel = frame->loopstatsControl->m_statsPanel;
        WaitFor([&] {
            return !panel->IsReading() && panel->IsDataValid() &&
                   panel->GetDisplayState() == STATE_GRAPHS && panel->AreGraphsShown();
        });
    }
    ~SpikeWindow() {
        frame->Destroy();
        WaitGone(frame);
    }
    void ChooseIgnoreOutliers(bool on) {
        wxCommandEvent item(wxEVT_MENU, ID_MENU_IGNORE_OUTLIERS);
        item.SetInt(on ? 1 : 0);
        frame->ProcessWindowEvent(item);
        wxTheApp->ProcessPendingEvents();
    }
    kvrsgpValueRange Shown() const { return *panel->GetGraph()->GetValueScale()->m_visibleRange; }
};

// Columns of a row of the upper plot in the curve's colour, counted from
// the top border (0 its top row) or from the bottom one.
std::vector<int> RowColumns(const wxImage& img, const kvrsgpGraph& g, int row, bool top = true) {
    const int y = top ? g.m_topMargin + row : g.m_topMargin + g.m_plotHeight - 1 - row;
    std::vector<int> columns;
    for (int x = g.m_leftMargin; x < g.m_leftMargin + g.m_plotWidth; ++x)
        if (IsCurve(img, x, y)) columns.push_back(x);
    return columns;
}

TEST(IgnoreOutliers, WindowClipsTheAxisAndMarksTheSpike) {
    SpikeWindow w;
    const kvrsgpGraph& g = *w.panel->GetGraph();
    EXPECT_FALSE(w.frame->GetMenuBar()->IsChecked(ID_MENU_IGNORE_OUTLIERS));
    EXPECT_GE(w.Shown().max, 4.6);
    const wxImage plain = w.panel->GetPicture().ConvertToImage();
    const int spikeX = g.m_leftMargin + int(g.SampleToPlot(w.spikeTime, 0.0).x);
    // The spike's own line is all there is near the top: no mark yet.
    EXPECT_LE(RowColumns(plain, g, 3).size(), 2u);

    w.ChooseIgnoreOutliers(true);
    EXPECT_TRUE(w.frame->GetMenuBar()->IsChecked(ID_MENU_IGNORE_OUTLIERS));
    const kvrsgpValueRange clipped = w.Shown();
    EXPECT_LE(clipped.max, 0.02) << "within a few times the 5 us of noise";
    EXPECT_GE(clipped.min, -0.02);
    EXPECT_LE(clipped.min, -0.0049);
    EXPECT_GE(clipped.max, 0.0049);
    const wxImage img = w.panel->GetPicture().ConvertToImage();
    ASSERT_EQ(spikeX, g.m_leftMargin + int(g.SampleToPlot(w.spikeTime, 0.0).x));

    // The marks: a triangle with its tip on the border row over each spike,
    // seven pixels wide at its fourth row, and nothing else of the curve in
    // those rows: at the top over the spike, at the bottom over the dip.
    const int dipX = g.m_leftMargin + int(g.SampleToPlot(w.dipTime, 0.0).x);
    for (bool top : {true, false}) {
        const int x0 = top ? spikeX : dipX;
        for (int row = 0; row < 4; ++row) {
            const std::vector<int> columns = RowColumns(img, g, row, top);
            ASSERT_FALSE(columns.empty()) << "row " << row << " top " << top;
            EXPECT_GE(columns.front(), x0 - 4) << "row " << row << " top " << top;
            EXPECT_LE(columns.back(), x0 + 4) << "row " << row << " top " << top;
            for (int x = x0 - row; x <= x0 + row; ++x)
                EXPECT_NE(std::find(columns.begin(), columns.end(), x), columns.end())
                    << "row " << row << " x " << x << " top " << top;
        }
    }

    // The noise fills the plot: curve pixels in every tenth of its width,
    // reaching over most of its height.
    int lowest = g.m_topMargin + g.m_plotHeight, highest = 0;
    for (int part = 0; part < 10; ++part) {
        int found = 0;
        for (int x = g.m_leftMargin + part * g.m_plotWidth / 10;
             x < g.m_leftMargin + (part + 1) * g.m_plotWidth / 10; ++x)
            for (int y = g.m_topMargin + 4; y < g.m_topMargin + g.m_plotHeight; ++y)
                if (IsCurve(img, x, y)) {
                    ++found;
                    lowest = std::min(lowest, y);
                    highest = std::max(highest, y);
                }
        EXPECT_GT(found, 50) << "tenth " << part;
    }
    EXPECT_GT(highest - lowest, g.m_plotHeight * 3 / 4);

    // The statistics count every sample, the spike too.
    w.frame->ShowStatistics(true);
    const kvrsgpStatistics& stats = w.panel->GetStatsBox(0).GetStatistics();
    EXPECT_EQ(stats.count, size_t(kDays * 86400 / kSpacing));
    EXPECT_DOUBLE_EQ(stats.max, 4.6);
    EXPECT_DOUBLE_EQ(stats.min, -3.1);

    // Off again: the picture it was (the statistics box aside).
    w.frame->ShowStatistics(false);
    w.ChooseIgnoreOutliers(false);
    EXPECT_TRUE(SamePixels(w.panel->GetPicture().ConvertToImage(), plain));
}

// With a second host compared, its samples beyond the clipped axis are
// marked too, in its own colour, over its own spike.
TEST(IgnoreOutliers, ComparedHostsMarkTheirOwnSpikes) {
    SpikeWindow w;
    const std::string other = w.home.dir + "/hostB/loopstats.20261201";
    fs::create_directories(w.home.dir + "/hostB");
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> noise(-5e-6, 5e-6);
    std::ofstream out(other);
    const int lines = kDays * 86400 / kSpacing;
    const int spikeLine = lines * 3 / 4;
    for (int i = 0; i < lines; ++i) {
        const int64_t t = int64_t(i) * kSpacing + 30;
        char line[128];
        std::snprintf(line, sizeof line, "%lld %lld.000 %.9f -12.35 0.000009403 0.002184 6\n",
                      static_cast<long long>(61380 + t / 86400), static_cast<long long>(t % 86400),
                      i == spikeLine ? 0.004 : noise(rng));
        out << line;
    }
    out.close();
    const int64_t otherSpike = (61380 - kMjdEpoch) * 86400 + int64_t(spikeLine) * kSpacing + 30;
    ASSERT_TRUE(w.panel->AddComparedSeries({wxString::FromUTF8(other.c_str())}));
    ASSERT_TRUE(WaitFor(
        [&] { return !w.panel->IsReading() && w.panel->GetGraph()->GetSeriesCount() == 2; }));
    w.ChooseIgnoreOutliers(true);
    w.panel->Redraw();
    const kvrsgpGraph& g = *w.panel->GetGraph();
    EXPECT_LE(w.Shown().max, 0.02);
    const wxImage img = w.panel->GetPicture().ConvertToImage();
    const wxColour blue = g.GetSeries(1).m_curvePen.GetColour();
    const auto isBlue = [&](int x, int y) {
        return img.GetRed(x, y) == blue.Red() && img.GetGreen(x, y) == blue.Green() &&
               img.GetBlue(x, y) == blue.Blue();
    };
    for (const auto& [time, own] : {std::pair{otherSpike, true}, std::pair{w.spikeTime, false}}) {
        const int x0 = g.m_leftMargin + int(g.SampleToPlot(time, 0.0).x);
        for (int row = 0; row < 4; ++row) {
            int found = 0;
            for (int x = x0 - row; x <= x0 + row; ++x) found += isBlue(x, g.m_topMargin + row);
            // The second host's mark stands over its spike, not the first's.
            if (own) {
                EXPECT_EQ(found, 2 * row + 1) << "row " << row;
            } else {
                EXPECT_EQ(found, 0) << "row " << row;
            }
        }
    }
    EXPECT_FALSE(RowColumns(img, g, 0).empty()) << "the first host's own mark stays";
}

TEST(IgnoreOutliers, ManualValueZoomShowsNoMarks) {
    SpikeWindow w;
    w.ChooseIgnoreOutliers(true);
    kvrsgpGraph& g = *w.panel->GetGraph();
    // A value zoom of the user's over the clipped range, as a drag makes it.
    g.m_valueScale->m_userRange = kvrsgpValueRange(-0.004, 0.004);
    g.ApplyUserRanges(AXIS_Y);
    w.panel->Redraw();
    EXPECT_NEAR(w.Shown().max, 0.004, 1e-9);
    const wxImage img = w.panel->GetPicture().ConvertToImage();
    // The spike's line runs up through the top, but no mark sits beside it.
    const int spikeX = g.m_leftMargin + int(g.SampleToPlot(w.spikeTime, 0.0).x);
    EXPECT_FALSE(IsCurve(img, spikeX - 3, g.m_topMargin + 3) &&
                 IsCurve(img, spikeX + 3, g.m_topMargin + 3));
}

TEST(IgnoreOutliers, ExportWithClipIsTheWindowsPicture) {
    SpikeWindow w;
    const std::string plainPng = w.home.dir + "/plain.png", headlessPng = w.home.dir + "/clip.png";
    const std::string windowPng = w.home.dir + "/window.png";
    ASSERT_EQ(w.panel->ExportPicture(wxString::FromUTF8(plainPng.c_str()), 900, 560), EXPORT_OK);
    w.ChooseIgnoreOutliers(true);
    ASSERT_EQ(w.panel->ExportPicture(wxString::FromUTF8(windowPng.c_str()), 900, 560), EXPORT_OK);
    const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(TSV_BINARY_DIR) +
                            "/timestats-viewer --export " + headlessPng +
                            " --size 900x560 --clip " + w.file + " 2>/dev/null";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const wxImage headless(headlessPng, wxBITMAP_TYPE_PNG), window(windowPng, wxBITMAP_TYPE_PNG);
    const wxImage plain(plainPng, wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(headless.IsOk() && window.IsOk() && plain.IsOk());
    EXPECT_TRUE(SamePixels(headless, window));
    EXPECT_FALSE(SamePixels(headless, plain));
}

// The item's state comes back at the next start; a value the store should
// not hold leaves it off. Its label says what it keeps in both languages.
TEST(IgnoreOutliers, RememberedInTheWindowsStore) {
    Home home;
    divuduruvevivaFrame* frame = divuduruvevivaApp::StartUp();
    auto* panel = frame->loopstatsControl->m_statsPanel;
    EXPECT_FALSE(panel->IsIgnoringOutliers());
    EXPECT_EQ(frame->GetMenuBar()->FindItem(ID_MENU_IGNORE_OUTLIERS)->GetItemLabelText(),
              wxString::FromUTF8("Ignore outliers (1\xE2\x80\x93"
                                 "99 %)"));
    wxCommandEvent item(wxEVT_MENU, ID_MENU_IGNORE_OUTLIERS);
    item.SetInt(1);
    frame->ProcessWindowEvent(item);
    frame->Destroy();
    WaitGone(frame);
    EXPECT_EQ(kvrsgpReadStore(home.Store())->ReadLong("View/IgnoreOutliers", -1), 1);

    struct Case {
        const char* stored;
        bool on;
    };
    const Case cases[] = {{"1", true}, {"0", false}, {"yes", false}, {"2", false}, {"", false}};
    for (const Case& c : cases) {
        kvrsgpUpdateStore(home.Store(), [&](wxFileConfig& store, const kvrsgpStoreText&) {
            return store.Write("View/IgnoreOutliers", wxString(c.stored));
        });
        frame = divuduruvevivaApp::StartUp();
        SetLanguage(49);
        frame->UpdateLabels();
        EXPECT_EQ(frame->GetMenuBar()->IsChecked(ID_MENU_IGNORE_OUTLIERS), c.on) << c.stored;
        EXPECT_EQ(frame->loopstatsControl->m_statsPanel->IsIgnoringOutliers(), c.on) << c.stored;
        EXPECT_EQ(frame->adjtmControl->m_statsPanel->IsIgnoringOutliers(), c.on) << c.stored;
        EXPECT_EQ(frame->GetMenuBar()->FindItem(ID_MENU_IGNORE_OUTLIERS)->GetItemLabelText(),
                  wxString::FromUTF8("Ausrei\xC3\x9F"
                                     "er ignorieren (1\xE2\x80\x93"
                                     "99 %)"));
        frame->Destroy();
        WaitGone(frame);
        SetLanguage(1);
    }
}

}  // namespace
