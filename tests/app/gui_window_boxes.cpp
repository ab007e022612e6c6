// The boxes over the graphs in the default 600 x 400 window and smaller: the
// statistics box leaves the curve in sight, the hover box is readable over
// it, and messages and notices fit the window in both languages.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/divuduruvevivaFrame.h"
#include "common/damaged_files.h"
#include "common/wait_for.h"
#include "control/kvrsgpTwoGraphsControl.h"
#include "graph/kvrsgpGraph.h"
#include "panel/kvrsgpTwoGraphs.h"
#include "ui/kvrLanguage.h"

namespace {

struct Home {
    std::string path, old;
    Home() {
        char tmpl[] = "/tmp/tsv-boxes-XXXXXX";
        path = mkdtemp(tmpl);
        if (const char* h = std::getenv("HOME")) old = h;
        setenv("HOME", path.c_str(), 1);
    }
    ~Home() {
        setenv("HOME", old.c_str(), 1);
        SetLanguage(44);
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

std::string Example(const char* name) {
    return std::string(TSV_SOURCE_DIR) + "/examples/" + name;
}

struct Window {
    divuduruvevivaFrame* frame;
    explicit Window(const wxSize& size) {
        frame = new divuduruvevivaFrame(nullptr);
        frame->SetSize(size);
        frame->Show();
    }
    ~Window() {
        frame->Destroy();
        WaitFor([] { return wxTopLevelWindows.empty(); }, 3000);
    }
    kvrsgpTwoGraphs* Open(const std::string& file) {
        const int page = frame->OpenFileAtStart(wxString::FromUTF8(file.c_str()));
        kvrsgpTwoGraphs* panel =
            (page == 1 ? frame->adjtmControl : frame->loopstatsControl)->m_statsPanel;
        const bool drawn = WaitFor([&] {
            return !panel->IsReading() && panel->IsDataValid() && panel->AreGraphsShown() &&
                   panel->GetPicture().IsOk() &&
                   panel->GetPicture().GetSize() == panel->GetClientSize();
        });
        return drawn ? panel : nullptr;
    }
};

// What the window shows: the kept picture with the hover box and band
// composed over it, as a paint does.
wxImage Shown(kvrsgpTwoGraphs& panel) {
    wxBitmap bitmap(panel.GetPicture().ConvertToImage());
    {
        wxMemoryDC dc(bitmap);
        panel.DrawOverlays(dc);
    }
    return bitmap.ConvertToImage();
}

int CountInPlot(const wxImage& img, const kvrsgpGraph& g, const wxColour& c) {
    const wxRect plot = g.GetPlotRect().Intersect(wxRect(img.GetSize()));
    int n = 0;
    for (int y = plot.y; y < plot.GetBottom() + 1; ++y)
        for (int x = plot.x; x < plot.GetRight() + 1; ++x)
            n += img.GetRed(x, y) == c.Red() && img.GetGreen(x, y) == c.Green() &&
                 img.GetBlue(x, y) == c.Blue();
    return n;
}

// Pixels of the message box's border colour in one row.
int BorderPixels(const wxImage& img, int y) {
    int n = 0;
    for (int x = 0; x < img.GetWidth(); ++x)
        n += img.GetRed(x, y) == 248 && img.GetGreen(x, y) == 191 && img.GetBlue(x, y) == 42;
    return n;
}

}  // namespace

TEST(WindowBoxes, StatisticsAndHoverBoxLeaveTheCurveInSightAtTheDefaultSize) {
    Home home;
    for (int language : {44, 49})
        for (const char* file : {"loopstats.20261214", "redudode.log"}) {
            SetLanguage(language);
            Window w(wxSize(600, 400));
            kvrsgpTwoGraphs* panel = w.Open(Example(file));
            ASSERT_NE(panel, nullptr) << file;
            const kvrsgpGraph* graphs[] = {panel->GetGraph(), panel->GetGraph2()};
            int plain[2];
            {
                const wxImage img = Shown(*panel);
                for (int i = 0; i < 2; ++i)
                    plain[i] = CountInPlot(img, *graphs[i], graphs[i]->m_curvePen.GetColour());
            }
            w.frame->ShowStatistics(true);
            // The pointer in the middle of the upper plot: a hover box on
            // each graph.
            wxUIActionSimulator sim;
            const wxRect plot = graphs[0]->GetPlotRect();
            sim.MouseMove(panel->ClientToScreen(plot.GetPosition() + plot.GetSize() / 2));
            ASSERT_TRUE(WaitFor([&] { return graphs[1]->m_mousePos != wxPoint(-1, -1); }, 3000));
            const wxImage img = Shown(*panel);
            for (int i = 0; i < 2; ++i) {
                const int seen = CountInPlot(img, *graphs[i], graphs[i]->m_curvePen.GetColour());
                EXPECT_GE(seen * 10, plain[i] * 8) << file << " language " << language << " graph "
                                                   << i << ": " << seen << " of " << plain[i];
            }
            sim.MouseMove(w.frame->GetScreenPosition() - wxPoint(5, 5));
        }
}

// The horizontal-only zoom message and the notice of a damaged file, each as
// the window shows it, at the default size and the smallest usual one.
TEST(WindowBoxes, MessagesAndNoticesFitTheWindow) {
    Home home;
    const std::string damaged = home.path + "/loopstats.20261214.gz";
    {
        std::string text;
        for (int i = 0; i < 2000; ++i)
            text += "61388 " + std::to_string(40 * i) + ".000 0.000012 -12.3 0.000005 0.001 6\n";
        WriteDamagedCompressed(damaged, text, "gzip", DAMAGE_CUT_AT_HALF);
    }
    for (const wxSize size : {wxSize(600, 400), wxSize(320, 240)})
        for (int language : {44, 49}) {
            SetLanguage(language);
            Window w(size);
            const std::string at = std::to_string(size.x) + "x" + std::to_string(size.y) +
                                   " language " + std::to_string(language);

            kvrsgpTwoGraphs* panel = w.Open(damaged);
            ASSERT_NE(panel, nullptr) << at;
            ASSERT_FALSE(panel->GetDamagedFiles().empty());
            // Both side borders of the notice's box in the picture: nothing
            // of it runs off either edge.
            EXPECT_EQ(BorderPixels(panel->GetPicture().ConvertToImage(), 3), 2) << at;

            panel->ShowMessage(BilingualString(kvrTexts::ZoomedOnlyHorizontally),
                               MESSAGE_TEMPORARY);
            EXPECT_EQ(BorderPixels(panel->GetPicture().ConvertToImage(), 3), 2) << at;
        }
}
