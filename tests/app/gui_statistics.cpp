// The statistics box switched with the key S and the View menu: drawn into
// the page's picture, following zooms, and gone without a trace.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/divuduruvevivaFrame.h"
#include "common/wait_for.h"
#include "control/kvrsgpTwoGraphsControl.h"
#include "graph/kvrsgpGraph.h"
#include "panel/kvrsgpTwoGraphs.h"

namespace {

struct Home {
    std::string path, old;
    Home() {
        char tmpl[] = "/tmp/tsv-stats-XXXXXX";
        path = mkdtemp(tmpl);
        if (const char* h = std::getenv("HOME")) old = h;
        setenv("HOME", path.c_str(), 1);
    }
    ~Home() {
        setenv("HOME", old.c_str(), 1);
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

bool SameImage(const wxImage& a, const wxImage& b) {
    return a.GetSize() == b.GetSize() &&
           std::equal(a.GetData(), a.GetData() + a.GetWidth() * a.GetHeight() * 3, b.GetData());
}

// Samples of the upper graph inside its shown time range, counted here.
size_t VisibleCount(const kvrsgpTwoGraphs& panel) {
    const kvrsgpTimeRange r = *panel.GetGraph()->GetTimeScale()->m_visibleRange;
    const kvrsgpSampleArray& s = *panel.GetSamples();
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++i) n += s.Time(i) >= r.start && s.Time(i) <= r.end;
    return n;
}

}  // namespace

TEST(StatisticsBox, KeySShowsItOverBothGraphsAndItFollowsTheView) {
    Home home;
    const std::string file = home.path + "/loopstats.1";
    {
        std::ofstream out(file);
        for (int i = 0; i < 500; ++i)
            out << "61388 " << 64 * i << ".000 0.0000" << (i * 37) % 90 + 10 << " -12."
                << 300 + i % 17 << " 0.000005 0.001 6\n";
    }
    auto* frame = new divuduruvevivaFrame(nullptr);
    frame->Show();
    kvrsgpTwoGraphsControl* page = frame->loopstatsControl;
    kvrsgpTwoGraphs* panel = page->m_statsPanel;
    frame->OpenFileAtStart(wxString::FromUTF8(file.c_str()));
    ASSERT_TRUE(WaitFor([&] {
        return !panel->IsReading() && panel->IsDataValid() && panel->AreGraphsShown() &&
               panel->GetPicture().IsOk();
    }));
    const wxImage plain = panel->GetPicture().ConvertToImage();

    auto key = [&](int k) {
        wxUIActionSimulator sim;
        const wxRect r = panel->GetScreenRect();
        sim.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
        WaitFor([] { return false; }, 50);
        panel->SetFocus();
        sim.Char(k);
        WaitFor([] { return false; }, 150);
    };

    key('s');
    ASSERT_TRUE(WaitFor([&] { return panel->IsStatisticsShown(); }, 3000));
    EXPECT_TRUE(frame->adjtmControl->m_statsPanel->IsStatisticsShown());  // both pages
    EXPECT_TRUE(frame->viewMenu->IsChecked(ID_MENU_STATISTICS));
    const wxImage boxed = panel->GetPicture().ConvertToImage();
    EXPECT_FALSE(SameImage(plain, boxed));
    // A box over each plot, in the corner where it hides the least of the
    // curve (the window's 600 x 400 leave room for one line only).
    for (const kvrsgpGraph* g : {panel->GetGraph(), panel->GetGraph2()}) {
        const wxRect plot = g->GetPlotRect();
        int changed = 0;
        for (int y = plot.y; y <= plot.GetBottom(); ++y)
            for (int x = plot.x; x <= plot.GetRight(); ++x)
                changed += plain.GetRed(x, y) != boxed.GetRed(x, y) ||
                           plain.GetBlue(x, y) != boxed.GetBlue(x, y);
        EXPECT_GT(changed, 500) << plot.y;
    }
    EXPECT_EQ(panel->GetStatsBox(0).GetStatistics().count, 500u);
    EXPECT_EQ(panel->GetStatsBox(1).GetStatistics().count, 500u);

    // A zoom: the statistics of the samples now shown.
    const unsigned long computed = panel->GetStatsBox(0).GetComputeCount();
    key('+');
    ASSERT_TRUE(WaitFor([&] { return panel->GetStatsBox(0).GetStatistics().count < 500u; }, 3000));
    EXPECT_EQ(panel->GetStatsBox(0).GetStatistics().count, VisibleCount(*panel));
    EXPECT_EQ(panel->GetStatsBox(1).GetStatistics().count, VisibleCount(*panel));
    EXPECT_EQ(panel->GetStatsBox(0).GetComputeCount(), computed + 1);
    // Drawing the same view again takes the statistics from before.
    panel->Redraw();
    EXPECT_EQ(panel->GetStatsBox(0).GetComputeCount(), computed + 1);

    // Back to all data and the box off: the picture as it was.
    key(WXK_BACK);
    ASSERT_TRUE(WaitFor([&] { return panel->GetStatsBox(0).GetStatistics().count == 500u; }, 3000));
    key('S');
    ASSERT_TRUE(WaitFor([&] { return !panel->IsStatisticsShown(); }, 3000));
    EXPECT_FALSE(frame->viewMenu->IsChecked(ID_MENU_STATISTICS));
    EXPECT_TRUE(SameImage(plain, panel->GetPicture().ConvertToImage()));

    // The menu item does the same as the key.
    wxCommandEvent check(wxEVT_MENU, ID_MENU_STATISTICS);
    check.SetInt(1);
    frame->ProcessWindowEvent(check);
    EXPECT_TRUE(panel->IsStatisticsShown());

    // Lines appended and read again: the box counts them.
    {
        std::ofstream out(file, std::ios::app);
        for (int i = 500; i < 520; ++i)
            out << "61388 " << 64 * i << ".000 0.000050 -12.310 0.000005 0.001 6\n";
    }
    panel->Update();
    EXPECT_TRUE(WaitFor([&] { return panel->GetStatsBox(0).GetStatistics().count == 520u; }));

    frame->Destroy();
    WaitFor([] { return wxTopLevelWindows.empty(); }, 3000);
}
