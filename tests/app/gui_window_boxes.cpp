// The boxes over the graphs in the default 600 x 400 window and smaller:
// messages and notices fit the window in both languages.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/divuduruvevivaFrame.h"
#include "common/damaged_files.h"
#include "common/wait_for.h"
#include "control/kvrsgpTwoGraphsControl.h"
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

// Pixels of the message box's border colour in one row.
int BorderPixels(const wxImage& img, int y) {
    int n = 0;
    for (int x = 0; x < img.GetWidth(); ++x)
        n += img.GetRed(x, y) == 248 && img.GetGreen(x, y) == 191 && img.GetBlue(x, y) == 42;
    return n;
}

}  // namespace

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

            panel->ShowMessage(
                BilingualString("The graph could only be zoomed horizontally because there is "
                                "no data in the chosen range",
                                "Der Graph wurde nur horizontal gezoomt, da im Bereich keine "
                                "Daten lagen"),
                MESSAGE_TEMPORARY);
            EXPECT_EQ(BorderPixels(panel->GetPicture().ConvertToImage(), 3), 2) << at;
        }
}
