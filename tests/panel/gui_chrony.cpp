// chrony's tracking log on the loopstats page: the page takes the kind of
// the files opened and plots the tracking log's columns; a followed log
// that grows (its banner among the new lines) or is rotated under the
// window gives the samples a read of all its files in one go gives.
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "common/fixture_text.h"
#include "common/wait_for.h"
#include "panel/kvrsgpLoopstats.h"
#include "series/kvrsgpSeriesReader.h"

namespace {

wxString W(const std::string& s) {
    return wxString::FromUTF8(s.c_str());
}

struct Page {
    wxFrame* frame;
    kvrsgpLoopstats* panel;
    Page() {
        frame = new wxFrame(nullptr, wxID_ANY, "chrony", wxPoint(0, 0), wxSize(600, 400));
        panel = new kvrsgpLoopstats(frame, 10005);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(panel, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
    }
    ~Page() {
        frame->Destroy();
        WaitGone(frame);
    }
    bool Settle() {
        panel->Update();
        return WaitFor([&] { return !panel->IsReading(); }, 20000);
    }
    bool Check() {
        panel->GetCheckTimer()->Notify();
        return WaitFor([&] { return !panel->IsReading(); }, 20000);
    }
};

// Every sample with all its columns, as text: the window's, and that of a
// read of the files in one go.
std::string Rows(const kvrsgpSampleArray& a, const kvrsgpSampleArray& b,
                 const kvrsgpLoopColumns& c) {
    std::string out;
    char line[300];
    for (size_t i = 0; i < a.size(); ++i) {
        std::snprintf(line, sizeof line, "%lld %d %a %a %a %a %a %a %a\n",
                      static_cast<long long>(a.Time(i)), a.IsGap(i) ? 1 : 0, a.Value(i), b.Value(i),
                      c.skew.Value(i), c.offsetSd.Value(i), c.rootDelay.Value(i),
                      c.rootDispersion.Value(i), c.maxError.Value(i));
        out += line;
    }
    return out;
}

std::string Shown(const kvrsgpLoopstats& panel) {
    if (panel.GetLoopColumns().size() != panel.GetSamples()->size()) return "columns off the lines";
    return Rows(*panel.GetSamples(), *panel.GetSamples2(), panel.GetLoopColumns());
}

std::string ReadInOneGo(const std::vector<std::string>& paths) {
    std::vector<wxString> files;
    for (const std::string& p : paths) files.push_back(W(p));
    kvrsgpSeries series;
    wxString error;
    if (!kvrsgpLoadSeries(files, kvrsgpKIND_CHRONY, series, error)) return "unreadable";
    return Rows(series.first, series.second, series.loop);
}

}  // namespace

TEST(ChronyPage, TakesTheKindOfTheFilesAndShowsTheirColumns) {
    ScratchDir dir;
    const std::string tracking = Put(dir, "tracking.log", TrackingText(80));
    const std::string loopstats = Put(dir, "loopstats.20261216", LoopstatsText(80));
    Page page;
    page.panel->SetShownColumnOf(false, 0, LOOP_JITTER);
    page.panel->OpenFile(W(tracking));
    ASSERT_TRUE(page.Settle());
    ASSERT_TRUE(page.panel->ShowsChrony());
    EXPECT_EQ(Shown(*page.panel), ReadInOneGo({tracking}));
    // The tracking log's own columns, not loopstats' jitter chosen before.
    EXPECT_EQ(page.panel->GetGraph()->GetValueScale()->m_caption, "Time Offs.");
    struct Column {
        int id;
        const char* caption;
        const kvrsgpSampleArray* list;
    } columns[] = {
        {CHRONY_SKEW, "Freq. Skew", &page.panel->GetLoopColumns().skew},
        {CHRONY_OFFSET_SD, "Offset SD", &page.panel->GetLoopColumns().offsetSd},
        {CHRONY_ROOT_DELAY, "Root Delay", &page.panel->GetLoopColumns().rootDelay},
        {CHRONY_ROOT_DISPERSION, "Root Disp.", &page.panel->GetLoopColumns().rootDispersion},
        {CHRONY_MAX_ERROR, "Max. Error", &page.panel->GetLoopColumns().maxError},
        {CHRONY_FREQUENCY, "Freq. Offs.", page.panel->GetSamples2()},
    };
    for (const Column& c : columns) {
        page.panel->SetShownColumn(1, c.id);
        EXPECT_EQ(page.panel->GetGraph2()->GetValueScale()->m_caption, c.caption);
        EXPECT_EQ(page.panel->GetGraph2()->GetData(), c.list) << c.caption;
    }
    // Back to loopstats: its own choice comes back.
    page.panel->OpenFile(W(loopstats));
    ASSERT_TRUE(page.Settle());
    EXPECT_FALSE(page.panel->ShowsChrony());
    EXPECT_EQ(page.panel->GetShownColumn(0), LOOP_JITTER);
    EXPECT_EQ(page.panel->GetGraph()->GetData(), &page.panel->GetLoopColumns().jitter);
    EXPECT_EQ(page.panel->GetLoopColumns().size(), 80u);
}

TEST(ChronyPage, SourcesIncludeChronysLogDirectory) {
    ScratchDir dir;
    WriteText(dir.File("ntp.conf"), "statsdir /var/log/ntpsec/\n");
    WriteText(dir.File("chrony.conf"), "pool 2.debian.pool.ntp.org iburst\nlogdir " + dir.Path() +
                                           "\nlog tracking measurements\n");
    Put(dir, "tracking.log", TrackingText(10));
    Page page;
    wxArrayString ntp, chrony;
    ntp.Add(W(dir.File("ntp.conf")));
    chrony.Add(W(dir.File("missing.conf")));
    chrony.Add(W(dir.File("chrony.conf")));
    page.panel->SetConfFiles(ntp);
    page.panel->SetChronyConfFiles(chrony);
    const wxArrayString dirs = page.panel->GetStatsDirs();
    ASSERT_EQ(dirs.size(), 2u);
    EXPECT_EQ(dirs[0], "/var/log/ntpsec/");
    EXPECT_EQ(dirs[1], W(dir.Path()));
    // The page accepts the directory and lists its tracking logs.
    EXPECT_TRUE(page.panel->IsValidDir(dirs[1]));
    const wxArrayString files = page.panel->FindFiles(dirs[1]);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0], "tracking.log");
}

TEST(ChronyPage, AGrowingLogWithItsBannerGivesTheSamplesOfAWholeRead) {
    ScratchDir dir;
    const std::string path = dir.File("tracking.log");
    const std::string text = TrackingText(140);
    // Pieces that end anywhere: inside a line, inside the banner, at a line end.
    const size_t cuts[] = {TrackingText(20).size() + 17, TrackingText(32).size() + 50,
                           TrackingText(64).size() + 3, TrackingText(90).size(), text.size()};
    WriteText(path, text.substr(0, cuts[0]));
    Page page;
    page.panel->OpenFile(W(path));
    ASSERT_TRUE(page.Settle());
    ASSERT_TRUE(page.panel->ShowsChrony());
    for (size_t k = 1; k < std::size(cuts); ++k) {
        AppendText(path, text.substr(cuts[k - 1], cuts[k] - cuts[k - 1]));
        ASSERT_TRUE(page.Check());
        EXPECT_EQ(Shown(*page.panel), ReadInOneGo({path})) << "after piece " << k;
    }
    EXPECT_EQ(page.panel->GetSamples()->size(), 140u);
}

TEST(ChronyPage, ARotatedLogIsFollowedToItsNewFile) {
    ScratchDir dir;
    const std::string live = dir.File("tracking.log");
    const std::string older = dir.File("tracking.log.1");
    WriteText(older, TrackingText(50));
    WriteText(live, TrackingText(40, 1781000000, 50));
    Page page;
    page.panel->OpenSpan({W(older), W(live)});
    ASSERT_TRUE(page.Settle());
    EXPECT_EQ(Shown(*page.panel), ReadInOneGo({older, live}));

    // logrotate: the last rotated file compressed, the live one renamed,
    // a new file (a new inode) started with a banner.
    ASSERT_EQ(std::rename(older.c_str(), dir.File("tracking.log.2").c_str()), 0);
    Compress(dir.File("tracking.log.2"), "gzip");
    ASSERT_EQ(std::rename(live.c_str(), older.c_str()), 0);
    WriteText(live, TrackingBanner() + TrackingText(30, 1781000000, 90));
    ASSERT_TRUE(page.Check());
    EXPECT_EQ(page.panel->GetSamples()->size(), 120u);
    EXPECT_EQ(Shown(*page.panel), ReadInOneGo({dir.File("tracking.log.2.gz"), older, live}));
}
