// Spans on a page: the directory's whole period in the file list, several
// files from the open dialog, and the history entry that reopens a span.
#include <gtest/gtest.h>
#include <wx/bmpbuttn.h>
#include <wx/choice.h>

#include <string>
#include <vector>

#include "control/kvrsgpHistory.h"
#include "control/kvrsgpTwoGraphsControl.h"
#include "panel/kvrsgpTwoGraphs.h"
#include "support_control.h"

namespace {

wxString W(const std::string& s) {
    return wxString::FromUTF8(s.c_str());
}

void Choose(wxChoice* choice, int index) {
    choice->SetSelection(index);
    wxCommandEvent ev(wxEVT_CHOICE, choice->GetId());
    ev.SetEventObject(choice);
    ev.SetInt(index);
    choice->GetEventHandler()->ProcessEvent(ev);
}

std::vector<wxString> Items(const wxChoice* choice) {
    std::vector<wxString> items;
    for (unsigned i = 0; i < choice->GetCount(); ++i) items.push_back(choice->GetString(i));
    return items;
}

// Three days of a directory: names in reverse order of their times.
struct Days {
    std::string dir, live, day2, day1;
    explicit Days(const IsolatedHome& home) {
        dir = home.Dir("stats");
        live = dir + "/loopstats";
        day2 = dir + "/loopstats.a";
        day1 = dir + "/loopstats.b";
        WriteFile(day1, LoopstatsLines(100));
        WriteFile(day2, LoopstatsLines(100, 100 * 64));
        WriteFile(live, LoopstatsLines(50, 200 * 64));
    }
    std::vector<wxString> InTimeOrder() const { return {W(day1), W(day2), W(live)}; }
};

}  // namespace

TEST(ControlSpan, DirectoryPeriodIsOneEntryAndReopensFromTheHistory) {
    IsolatedHome home;
    const Days days(home);
    {
        Page page;
        kvrsgpTwoGraphsControl& c = *page.control;
        c.SelectPath(W(days.live));
        ASSERT_TRUE(page.WaitDrawn());
        // The live file stays the first choice; the whole period comes last.
        EXPECT_EQ(Items(c.m_fileChoice),
                  (std::vector<wxString>{"loopstats", "loopstats.b", "loopstats.a",
                                         "All 3 files together"}));
        Choose(c.m_fileChoice, 3);
        ASSERT_TRUE(WaitFor([&] { return page.panel->GetSamples()->size() == 250u; }));
        EXPECT_EQ(page.panel->GetSpanFiles(), days.InTimeOrder());
        EXPECT_EQ(c.m_history->Files(0), days.InTimeOrder());
        EXPECT_EQ(c.m_history->Files(1), std::vector<wxString>{W(days.live)});
    }
    // At the next start the span is the history's first entry and opens whole.
    Page again;
    ASSERT_TRUE(again.WaitDrawn());
    EXPECT_EQ(again.control->m_sourceChoice->GetSelection(), 0);
    EXPECT_EQ(again.control->m_fileChoice->GetString(0),
              kvrsgpHistory::SpanLabel(days.InTimeOrder()));
    EXPECT_EQ(again.panel->GetSpanFiles(), days.InTimeOrder());
    EXPECT_EQ(again.panel->GetSamples()->size(), 250u);
}

TEST(ControlSpan, SeveralFilesFromTheOpenDialogOpenAsOneSpan) {
    IsolatedHome home;
    const Days days(home);
    Page page;
    kvrsgpTwoGraphsControl& c = *page.control;
    std::vector<wxString> answer = {W(days.day2), W(days.day1)};
    c.m_dialogs.selectFiles = [&](const wxString&, const wxString&) { return answer; };
    wxCommandEvent click(wxEVT_BUTTON, c.m_openButton->GetId());
    c.m_openButton->GetEventHandler()->ProcessEvent(click);
    ASSERT_TRUE(WaitFor([&] { return page.panel->GetSamples()->size() == 200u; }));
    EXPECT_EQ(page.panel->GetSpanFiles(), (std::vector<wxString>{W(days.day1), W(days.day2)}));
    EXPECT_EQ(c.m_sourceChoice->GetSelection(), 0);
    EXPECT_EQ(c.m_fileChoice->GetSelection(), 0);
    EXPECT_EQ(Items(c.m_fileChoice), c.m_history->Entries());

    // One file chosen opens as before, and picking the span in the history
    // list opens it again.
    answer = {W(days.live)};
    c.m_openButton->GetEventHandler()->ProcessEvent(click);
    ASSERT_TRUE(WaitFor([&] { return page.panel->GetSamples()->size() == 50u; }));
    EXPECT_TRUE(page.panel->GetOlderFiles().empty());
    Choose(c.m_sourceChoice, 0);
    ASSERT_EQ(c.m_history->Files(1).size(), 2u);
    Choose(c.m_fileChoice, 1);
    ASSERT_TRUE(WaitFor([&] { return page.panel->GetSamples()->size() == 200u; }));
    EXPECT_EQ(page.panel->GetSpanFiles(), (std::vector<wxString>{W(days.day1), W(days.day2)}));
}
