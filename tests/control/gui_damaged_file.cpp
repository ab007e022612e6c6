// A compressed file that is cut short or corrupt: the page shows what could
// be read of it and says that the file is damaged, for as long as those
// samples are shown; a whole file, or one with bytes behind its complete
// stream, shows no notice.
#include <gtest/gtest.h>
#include <wx/image.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "common/damaged_files.h"
#include "control/kvrsgpTwoGraphsControl.h"
#include "panel/kvrsgpTwoGraphs.h"
#include "support_control.h"
#include "ui/kvrLanguage.h"

namespace {

wxString W(const std::string& s) {
    return wxString::FromUTF8(s.c_str());
}

// Pixels of the message box's fill in the band the box hangs in.
int NoticePixels(const kvrsgpBase& panel) {
    if (!panel.GetPicture().IsOk()) return 0;
    const wxImage image = panel.GetPicture().ConvertToImage();
    int n = 0;
    for (int y = 0; y < std::min(24, image.GetHeight()); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (image.GetRed(x, y) == 255 && image.GetGreen(x, y) == 252 &&
                image.GetBlue(x, y) == 228)
                ++n;
    return n;
}

constexpr int kLines = 6000;  // several bzip2 blocks, so that a cut one gives some

}  // namespace

TEST(DamagedFile, PageShowsWhatCouldBeReadAndSaysSo) {
    IsolatedHome home;
    const std::string dir = home.Dir("stats");
    const std::string text = LoopstatsLines(kLines);
    Page page;
    for (const char* ext : {"gz", "bz2"}) {
        for (DamageKind kind :
             {DAMAGE_CUT_AT_HALF, DAMAGE_FLIPPED_BYTE, DAMAGE_TRAILING_GARBAGE, DAMAGE_NONE}) {
            const std::string what = std::string(ext) + ", " + DamageName(kind);
            // A name of its own for each case: a compressed file is read once
            // per opening, and the history keeps them apart.
            const std::string path = dir + "/loopstats." + std::to_string(kind) + "." + ext;
            WriteDamagedCompressed(path, text, ext[0] == 'g' ? "gzip" : "bzip2", kind);
            page.control->SelectPath(W(path));
            ASSERT_TRUE(page.WaitDrawn(20000)) << what;
            kvrsgpTwoGraphs& panel = *page.panel;
            EXPECT_EQ(panel.GetDisplayState(), STATE_GRAPHS) << what;
            const size_t shown = panel.GetSamples()->size();
            EXPECT_GT(shown, 1u) << what;
            if (kind == DAMAGE_CUT_AT_HALF) {
                EXPECT_LT(shown, static_cast<size_t>(kLines)) << what;
            }
            // The upper plot makes room for the notice rather than lose its top.
            EXPECT_EQ(panel.GetGraph()->GetPlotRect().y > kvrsgpGraph::kTopMargin,
                      DamageLosesData(kind))
                << what;
            if (DamageLosesData(kind)) {
                EXPECT_EQ(panel.GetDamagedFiles(), std::vector<wxString>{W(path)}) << what;
                EXPECT_GT(NoticePixels(panel), 0) << what;
            } else {
                EXPECT_EQ(shown, static_cast<size_t>(kLines)) << what;
                EXPECT_TRUE(panel.GetDamagedFiles().empty()) << what;
                EXPECT_EQ(NoticePixels(panel), 0) << what;
            }
        }
    }
}

TEST(DamagedFile, NoticeOfASpanStaysWhileItsSamplesAreShown) {
    IsolatedHome home;
    const std::string dir = home.Dir("stats");
    const std::string older = dir + "/loopstats.1.gz";
    const std::string live = dir + "/loopstats";
    WriteDamagedCompressed(older, LoopstatsLines(kLines), "gzip", DAMAGE_CUT_AT_HALF);
    WriteFile(live, LoopstatsLines(100, kLines * 64));
    Page page;
    kvrsgpTwoGraphs& panel = *page.panel;
    page.control->OpenSpan({W(older), W(live)});
    ASSERT_TRUE(WaitFor([&] { return !panel.IsReading() && panel.AreGraphsShown(); }, 20000));
    ASSERT_EQ(panel.GetSpanFiles(), (std::vector<wxString>{W(older), W(live)}));
    const size_t shown = panel.GetSamples()->size();
    EXPECT_GT(shown, 100u);  // the older file's first part and all of the newest
    EXPECT_LT(shown, static_cast<size_t>(kLines + 100));
    EXPECT_EQ(panel.GetDamagedFiles(), std::vector<wxString>{W(older)});
    EXPECT_GT(NoticePixels(panel), 0);

    // Its text names the file, in the language of the moment.
    for (int language : {44, 49}) {
        SetLanguage(language);
        const wxString notice = kvrsgpDamageNotice(panel.GetDamagedFiles());
        EXPECT_TRUE(notice.StartsWith("loopstats.1.gz ")) << notice;
        EXPECT_TRUE(notice.Contains(language == 49 ? "ist besch" : "is damaged")) << notice;
        panel.RelabelScreen();
        EXPECT_GT(NoticePixels(panel), 0);
    }
    SetLanguage(44);
    EXPECT_TRUE(kvrsgpDamageNotice({W(older), W(live)}).StartsWith("2 files"));

    // The newest file grows: what was appended is read alone, and the older
    // file's damage still holds.
    {
        std::ofstream out(live, std::ios::binary | std::ios::app);
        out << LoopstatsLines(50, (kLines + 100) * 64);
    }
    panel.GetCheckTimer()->Notify();  // the periodic check
    ASSERT_TRUE(WaitFor([&] { return panel.GetSamples()->size() == shown + 50; }, 10000));
    EXPECT_GT(panel.GetLastReadStart(), 0);
    EXPECT_EQ(panel.GetDamagedFiles(), std::vector<wxString>{W(older)});
    EXPECT_GT(NoticePixels(panel), 0);

    // A whole file opened instead: the notice goes with the damaged samples.
    page.control->SelectPath(W(live));
    ASSERT_TRUE(
        WaitFor([&] { return !panel.IsReading() && panel.GetOlderFiles().empty(); }, 10000));
    ASSERT_TRUE(WaitFor([&] { return panel.GetSamples()->size() == 150u; }, 10000));
    ASSERT_TRUE(WaitFor([&] { return panel.AreGraphsShown(); }, 10000));
    EXPECT_TRUE(panel.GetDamagedFiles().empty());
    EXPECT_EQ(NoticePixels(panel), 0);
}
