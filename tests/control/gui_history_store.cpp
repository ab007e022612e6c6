// The page's history next to other windows of the program: what they wrote
// into the store since the page read it shows in the page's list too, and a
// path the store could not give back is not stored at all.
#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/fileconf.h>

#include <string>
#include <vector>

#include "control/bad_store_lines.h"
#include "control/kvrsgpHistory.h"
#include "control/kvrsgpHistoryStore.h"
#include "control/kvrsgpTwoGraphsControl.h"
#include "support_control.h"

namespace {

wxString W(const std::string& s) {
    return wxString::FromUTF8(s);
}

std::vector<wxString> Items(wxChoice* choice) {
    std::vector<wxString> items;
    for (unsigned i = 0; i < choice->GetCount(); ++i) items.push_back(choice->GetString(i));
    return items;
}

std::vector<wxString> Stored(const wxString& path) {
    kvrsgpHistory h;
    h.Load(*kvrsgpOpenHistoryStore("VivizudIzuzaRevedAduru-1", path));
    return h.Entries();
}

// Another window of the program opening `file`: it read the store when it
// started, and writes it as a window does.
void OtherWindowOpens(const wxString& store, const wxString& file) {
    kvrsgpHistory other;
    other.Load(*kvrsgpOpenHistoryStore("VivizudIzuzaRevedAduru-1", store));
    other.MoveToFront(file);
    ASSERT_TRUE(kvrsgpAddToHistoryStore("VivizudIzuzaRevedAduru-1", store, {file}, other));
}

TEST(ControlHistoryStore, TheListShowsWhatOtherWindowsAddedMeanwhile) {
    IsolatedHome home;
    const std::string dir = home.Dir("stats");
    Page page(1);
    kvrsgpTwoGraphsControl& c = *page.control;
    ASSERT_EQ(c.m_sourceChoice->GetSelection(), 0);
    c.AddToHistory(W(dir + "/redudode.log.1"));
    OtherWindowOpens(c.m_configPath, W(dir + "/other.log"));
    c.AddToHistory(W(dir + "/redudode.log"));

    const std::vector<wxString> expected = {W(dir + "/redudode.log"), W(dir + "/other.log"),
                                            W(dir + "/redudode.log.1")};
    EXPECT_EQ(c.m_history->Entries(), expected);
    EXPECT_EQ(Items(c.m_fileChoice), expected);
    EXPECT_EQ(c.m_fileChoice->GetSelection(), 0);
    EXPECT_EQ(Stored(c.m_configPath), expected);

    // With a directory chosen as the source, its list stays as it is.
    c.m_sourceChoice->Append(W(dir));
    c.m_sourceChoice->SetSelection(1);
    const std::vector<wxString> shown = Items(c.m_fileChoice);
    OtherWindowOpens(c.m_configPath, W(dir + "/third.log"));
    c.AddToHistory(W(dir + "/redudode.log.1"));
    EXPECT_EQ(c.m_history->Entries(), Stored(c.m_configPath));
    EXPECT_EQ(c.m_history->Count(), 4u);
    EXPECT_EQ(Items(c.m_fileChoice), shown);
}

TEST(ControlHistoryStore, PathsTheStoreCannotKeepAreNotStored) {
    IsolatedHome home;
    Page page(1);
    kvrsgpTwoGraphsControl& c = *page.control;
    c.AddToHistory("/d/kept");
    const std::string before = StoreText(c.m_configPath.utf8_string());
    CheckRecorder checks;
    for (const wxString& path : {wxString("/d/a\tb"), wxString("/d/a") + wxUniChar(0x85),
                                 W("/d/" + std::string(5000, 'x'))}) {
        c.AddToHistory(path);
        EXPECT_EQ(c.m_history->Entries(), std::vector<wxString>{"/d/kept"});
    }
    EXPECT_EQ(Items(c.m_fileChoice), std::vector<wxString>{"/d/kept"});
    EXPECT_EQ(StoreText(c.m_configPath.utf8_string()), before);

    // A span too wide for the store is kept as its newest file.
    std::vector<wxString> wide;
    for (int i = 0; i < 2000; ++i)
        wide.push_back(wxString::Format("/var/log/ntpstats/loopstats.%08d", i));
    ASSERT_FALSE(kvrsgpHistory::IsStorable(wide));
    c.AddToHistory(wide);
    EXPECT_EQ(c.m_history->Files(0), std::vector<wxString>{wide.back()});
    EXPECT_EQ(Stored(c.m_configPath), (std::vector<wxString>{wide.back(), "/d/kept"}));
    EXPECT_TRUE(checks.Checks().empty()) << CheckRecorder::First();
}

}  // namespace
