// A page with a real statistics panel: which tool buttons are usable in each
// state, the lock toggle, the history store and the open dialog's path.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/choice.h>
#include <wx/fileconf.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/tooltip.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/log_catcher.h"
#include "common/pipe_watchdog.h"
#include "control/kvrsgpHistory.h"
#include "control/kvrsgpTwoGraphsControl.h"
#include "graphics/kvrGraphics.h"
#include "panel/kvrsgpTwoGraphs.h"
#include "support_control.h"
#include "ui/kvrLanguage.h"

namespace {

// The tests build paths as UTF-8 std::strings. FromUTF8 converts them the same way whatever the
// current locale is.
wxString W(const std::string& s) {
    return wxString::FromUTF8(s.c_str());
}

// The sixteen tool buttons in declaration order, as a string of 0/1.
std::string Enabled(const kvrsgpTwoGraphsControl& c) {
    // Each character is one button, '1' when enabled. The order of this list is the column order
    // of every expected string below, so reordering it changes all of them.
    std::string s;
    for (const wxWindow* b :
         {c.m_topScrollUpButton, c.m_topAutoScaleButton, c.m_topZoomOutButton,
          c.m_topScrollDownButton, c.m_bottomScrollUpButton, c.m_bottomAutoScaleButton,
          c.m_bottomZoomOutButton, c.m_bottomScrollDownButton, c.m_saveButton, c.m_reloadButton,
          c.m_scrollLeftButton, c.m_timeAutoScaleButton, c.m_timeZoomOutButton,
          c.m_scrollRightButton, c.m_zoomAllButton, c.m_lockButton})
        s += b->IsEnabled() ? '1' : '0';
    return s;
}

void Click(wxWindow* button) {
    // The event goes synchronously to the button's own handler, as a real click would. The button
    // is set as its event object for handlers that look at the source.
    wxCommandEvent ev(wxEVT_BUTTON, button->GetId());
    ev.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(ev);
    // The predicate never holds, so WaitFor always spends the full 30 ms running the event loop
    // and then returns false.
    WaitFor([] { return false; }, 30);  // let the queued notifications arrive
}

void Choose(wxChoice* choice, int index) {
    // SetSelection sends no event by itself. The selection event is therefore built by hand,
    // carrying the index in its int as a user's choice would.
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

// Width of the red text (an error screen's message) in a picture.
int RedInkWidth(const wxBitmap& picture) {
    const wxImage img = picture.ConvertToImage();
    // left starts past the last column and right before the first. A picture without a single red
    // pixel therefore gives right < left and a width of 0.
    int left = img.GetWidth(), right = -1;
    for (int y = 0; y < img.GetHeight(); ++y)
        for (int x = 0; x < img.GetWidth(); ++x)
            if (img.GetRed(x, y) > 200 && img.GetGreen(x, y) < 80 && img.GetBlue(x, y) < 80) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    // The width spans the leftmost to the rightmost red column, gaps included: red at x = 10 and
    // at x = 49 gives 40.
    return right < left ? 0 : right - left + 1;
}

bool SameImage(const wxBitmap& a, const wxBitmap& b) {
    wxImage ia = a.ConvertToImage(), ib = b.ConvertToImage();
    // Only the RGB bytes, width × height × 3, are compared, so alpha is ignored. Checking the size
    // first keeps std::equal within ib's data.
    return ia.GetSize() == ib.GetSize() &&
           std::equal(ia.GetData(), ia.GetData() + ia.GetWidth() * ia.GetHeight() * 3,
                      ib.GetData());
}

}  // namespace

// One walk through the states a page goes through; each row lists the
// sixteen buttons: top up, top auto, top zoom out, top down, the same for the
// bottom graph, save, reload, earlier, time auto, time zoom out, later, zoom
// all, lock.
TEST(ControlButtons, EnablingFollowsTheStateTable) {
    IsolatedHome home;
    const std::string dir = home.Dir("stats");
    // There are two files to switch between, and one with a single line, which ends the walk on
    // the error screen.
    WriteFile(dir + "/loopstats.1", LoopstatsLines(200));
    WriteFile(dir + "/loopstats.2", LoopstatsLines(150, 30000));
    WriteFile(dir + "/loopstats.short", LoopstatsLines(1));

    Page page;
    kvrsgpTwoGraphsControl& c = *page.control;
    EXPECT_EQ(Enabled(c), "0000000000000000") << "nothing drawn yet";
    EXPECT_TRUE(c.m_openButton->IsEnabled());
    EXPECT_TRUE(c.m_sourceChoice->IsEnabled());
    EXPECT_EQ(page.panel->GetId(), ID_STATS_PANEL);

    c.SelectPath(W(dir + "/loopstats.1"));
    ASSERT_TRUE(page.WaitDrawn());
    // Drawn and unzoomed, the three auto-scale buttons (columns 2, 6 and 12) and zoom all (15) are
    // off, and every other button is on.
    EXPECT_EQ(Enabled(c), "1011101111101101") << "graphs drawn";

    Click(c.m_timeZoomOutButton);
    // Zooming time turns on the time auto-scale (12) and zoom all (15). The value axes' auto-scale
    // buttons stay off.
    EXPECT_EQ(Enabled(c), "1011101111111101") << "time-only zoom";
    EXPECT_EQ(page.panel->GetGraph()->m_zoomedAxes, AXIS_X);

    Click(c.m_topZoomOutButton);
    // Only the top graph's auto-scale (2) is added. The bottom's (6) stays off, because its value
    // axis is untouched.
    EXPECT_EQ(Enabled(c), "1111101111111111") << "both axes of the upper graph zoomed";

    Click(c.m_lockButton);
    // Locking disables all eight value-axis buttons and zoom all. It keeps save, reload, the four
    // time buttons and lock, and both graphs then lock only AXIS_Y.
    EXPECT_EQ(Enabled(c), "0000000011111101") << "view locked";
    EXPECT_TRUE(c.m_viewLocked);
    EXPECT_EQ(c.m_lockButton->GetToolTip()->GetTip(), "Unlock the View");
    EXPECT_TRUE(SameImage(c.m_lockButton->GetBitmapLabel(),
                          GetGraphicsBitmap("../../kvrlib/graphics/16/lock.png")));
    EXPECT_EQ(page.panel->GetGraph()->m_lockedAxes, AXIS_Y);
    EXPECT_EQ(page.panel->GetGraph2()->m_lockedAxes, AXIS_Y);

    Click(c.m_lockButton);
    EXPECT_EQ(Enabled(c), "1111101111111111") << "unlocked again";
    EXPECT_FALSE(c.m_viewLocked);
    EXPECT_EQ(c.m_lockButton->GetToolTip()->GetTip(), "Lock the View");
    EXPECT_TRUE(SameImage(c.m_lockButton->GetBitmapLabel(),
                          GetGraphicsBitmap("../../kvrlib/graphics/16/unlock.png")));

    Click(c.m_zoomAllButton);
    // Zoom all returns to exactly the row seen right after drawing.
    EXPECT_EQ(Enabled(c), "1011101111101101") << "zoom all";

    // Another file with the view locked: the lock stays, the new file starts
    // unzoomed on the free time axis.
    Click(c.m_lockButton);
    Choose(c.m_fileChoice, c.m_fileChoice->FindString("loopstats.2"));
    ASSERT_TRUE(page.WaitDrawn());
    EXPECT_EQ(page.panel->GetFileName(), W(dir + "/loopstats.2"));
    EXPECT_TRUE(c.m_viewLocked);
    EXPECT_EQ(page.panel->GetGraph()->m_lockedAxes, AXIS_Y);
    // Compared with the locked row before, time auto-scale (12) is now off, because the new file
    // is not zoomed in time.
    EXPECT_EQ(Enabled(c), "0000000011101101") << "another file, lock kept";
    // Unlocking here means the single-line file is opened without a lock.
    Click(c.m_lockButton);

    // A file with one line: the error screen disables everything.
    Choose(c.m_fileChoice, c.m_fileChoice->FindString("loopstats.short"));
    // The test waits for reading to have ended as well as for the error state. It then runs 50 ms
    // more of events before checking the buttons.
    ASSERT_TRUE(WaitFor(
        [&] { return !page.panel->IsReading() && page.panel->GetDisplayState() == STATE_ERROR; }));
    WaitFor([] { return false; }, 50);
    EXPECT_EQ(page.panel->GetMessage(), "The data for this range includes less than 2 values!");
    EXPECT_EQ(Enabled(c), "0000000000000000") << "error screen";
}

TEST(ControlButtons, NavigationButtonsReachThePanel) {
    IsolatedHome home;
    const std::string dir = home.Dir("stats");
    WriteFile(dir + "/loopstats", LoopstatsLines(300));
    Page page;
    kvrsgpTwoGraphsControl& c = *page.control;
    c.SelectPath(W(dir + "/loopstats"));
    ASSERT_TRUE(page.WaitDrawn());
    // Both graphs are kept so that each case can name the graph whose axis it checks.
    kvrsgpGraph* top = page.panel->GetGraph();
    kvrsgpGraph* bottom = page.panel->GetGraph2();

    // Each button acts on its graph's axis: the axis follows a user range
    // afterwards (zoom, scroll) or its data again (auto scale).
    struct Case {
        wxWindow* button;
        kvrsgpGraph* graph;  // the lower graph borrows the upper one's time scale
        int axis;
        bool zoomed;
    };
    // The order matters, because each case starts from the state the previous click left. For
    // example, the time auto-scale after scroll left is checked on the bottom graph, which must
    // unzoom together with the top. Every button must still be enabled when its turn comes.
    const Case cases[] = {
        {c.m_timeZoomOutButton, top, AXIS_X, true},
        {c.m_timeAutoScaleButton, top, AXIS_X, false},
        {c.m_scrollLeftButton, top, AXIS_X, true},
        {c.m_timeAutoScaleButton, bottom, AXIS_X, false},
        {c.m_scrollRightButton, top, AXIS_X, true},
        {c.m_topScrollUpButton, top, AXIS_Y, true},
        {c.m_topAutoScaleButton, top, AXIS_Y, false},
        {c.m_topZoomOutButton, top, AXIS_Y, true},
        {c.m_zoomAllButton, top, AXIS_X | AXIS_Y, false},
        {c.m_topScrollDownButton, top, AXIS_Y, true},
        {c.m_bottomScrollDownButton, bottom, AXIS_Y, true},
        {c.m_bottomAutoScaleButton, bottom, AXIS_Y, false},
        {c.m_bottomZoomOutButton, bottom, AXIS_Y, true},
        {c.m_zoomAllButton, bottom, AXIS_X | AXIS_Y, false},
        {c.m_bottomScrollUpButton, bottom, AXIS_Y, true},
    };
    for (const Case& k : cases) {
        const wxString what = wxString::Format("button %d", k.button->GetId());
        ASSERT_TRUE(k.button->IsEnabled()) << what;
        Click(k.button);
        // Only the case's axis bits are compared. For zoom all, both AXIS_X and AXIS_Y must be
        // clear; for a single axis, the other bit is ignored.
        EXPECT_EQ(k.graph->m_zoomedAxes & k.axis, k.zoomed ? k.axis : 0) << what;
    }
    // After all the scrolling and zooming, the two graphs must still report the same time scale.
    EXPECT_EQ(top->GetTimeScale(), bottom->GetTimeScale());

    // reload re-checks the file: a grown file is read again
    std::ofstream(dir + "/loopstats", std::ios::app) << LoopstatsLines(10, 300 * 64);
    // Ten lines are appended, and the test waits for 310 samples. A reload that ignored the grown
    // file would run into the time limit.
    Click(c.m_reloadButton);
    ASSERT_TRUE(WaitFor([&] { return page.panel->GetSamples()->size() == 310u; }));
}

// ---- history ------------------------------------------------------------------------

TEST(ControlHistory, TenEntriesMostRecentFirstInTheStoreAndTheList) {
    IsolatedHome home;
    const std::string dir = home.Dir("stats");
    // the service-log page: no directory of the machine's NTP set-up interferes
    Page page(1);
    kvrsgpTwoGraphsControl& c = *page.control;
    ASSERT_EQ(c.m_sourceChoice->GetSelection(), 0);
    // There are eleven adds into a ten-entry history. The first, loopstats.0, falls off the end,
    // leaving .10 in front and .1 last.
    for (int i = 0; i < 11; ++i) c.AddToHistory(W(dir + "/loopstats." + std::to_string(i)));

    ASSERT_EQ(c.m_history->Count(), 10u);
    EXPECT_EQ((*c.m_history)[0], W(dir + "/loopstats.10"));
    EXPECT_EQ((*c.m_history)[9], W(dir + "/loopstats.1"));
    // the file list shows the history while the caption is selected
    EXPECT_EQ(Items(c.m_fileChoice), c.m_history->Entries());
    EXPECT_EQ(c.m_fileChoice->GetSelection(), 0);

    // A wxFileConfig with the same names opens the control's store, so its keys can be read back
    // directly.
    wxFileConfig store("VivizudIzuzaRevedAduru-1", "Kelvaro", "", "", wxCONFIG_USE_LOCAL_FILE);
    EXPECT_EQ(store.GetLocalFileName("VivizudIzuzaRevedAduru-1"),
              W(home.Path() + "/.VivizudIzuzaRevedAduru-1"));
    // Exactly ten entries are stored, so the dropped eleventh leaves no stale key behind.
    EXPECT_EQ(store.GetNumberOfEntries(), 10u);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(store.Read(kvrsgpHistory::KeyName(i), ""), (*c.m_history)[i]) << i;

    // reopening moves to the front; a name differing in letter case is another file
    c.AddToHistory(W(dir + "/loopstats.5"));
    EXPECT_EQ((*c.m_history)[0], W(dir + "/loopstats.5"));
    EXPECT_EQ(c.m_history->Count(), 10u);
    // The upper-case name is added as a new entry, and the lower-case one moves down to second
    // place instead of being replaced.
    c.AddToHistory(W(dir + "/LOOPSTATS.5"));
    EXPECT_EQ((*c.m_history)[0], W(dir + "/LOOPSTATS.5"));
    EXPECT_EQ((*c.m_history)[1], W(dir + "/loopstats.5"));
    EXPECT_EQ(Items(c.m_fileChoice), c.m_history->Entries());
}

TEST(ControlHistory, RestartOpensTheMostRecentEntryInStoredOrder) {
    IsolatedHome home;
    const std::string dir = home.Dir("stats");
    // most recent first is the opposite of text order: a sorted reload would open .a
    const std::string first = dir + "/loopstats.a", last = dir + "/loopstats.b";
    WriteFile(first, LoopstatsLines(50));
    WriteFile(last, LoopstatsLines(60));
    {
        Page page;
        page.control->SelectPath(W(first));
        page.control->SelectPath(W(last));
        ASSERT_TRUE(page.WaitDrawn());
        EXPECT_EQ((*page.control->m_history)[0], W(last));
    }
    Page again;
    ASSERT_TRUE(again.WaitDrawn());
    // The restart opens entry 0, the most recently selected file, not the one first in name order.
    EXPECT_EQ(again.panel->GetFileName(), W(last));
    EXPECT_EQ(again.control->m_sourceChoice->GetSelection(), 0);
    EXPECT_EQ(Items(again.control->m_fileChoice), again.control->m_history->Entries());
    EXPECT_EQ(again.control->m_fileChoice->GetString(0), W(last));
    EXPECT_EQ(again.control->m_fileChoice->GetString(1), W(first));
}

TEST(ControlHistory, StoreWithAGapAndEmptyStart) {
    IsolatedHome home;
    {
        // keys 0, 1 and 3: the entry after the gap is not read
        wxFileConfig store("VivizudIzuzaRevedAduru-1", "Kelvaro", "", "", wxCONFIG_USE_LOCAL_FILE);
        store.Write("HISTORY_ENTRY_0", "/no/such/redudode.log");
        store.Write("HISTORY_ENTRY_1", "/no/such/redudode.log.1");
        store.Write("HISTORY_ENTRY_3", "/no/such/redudode.log.3");
        store.Flush();
    }
    {
        // Only keys 0 and 1 load. The first entry is opened even though its file does not exist.
        Page page(1);
        EXPECT_EQ(page.control->m_history->Count(), 2u);
        EXPECT_EQ(page.control->m_fileChoice->GetCount(), 2u);
        EXPECT_EQ(page.panel->GetFileName(), "/no/such/redudode.log");
    }
    // nothing stored and no directory accepted: the page starts empty
    IsolatedHome empty;
    Page page(1);
    EXPECT_EQ(page.control->m_sourceChoice->GetCount(), 1u);
    EXPECT_EQ(page.control->m_sourceChoice->GetSelection(), 0);
    EXPECT_EQ(page.control->m_fileChoice->GetCount(), 0u);
    EXPECT_TRUE(page.panel->GetFileName().empty());
    EXPECT_TRUE(page.control->m_history->Empty());
    // A start with nothing to remember writes no store file at all.
    EXPECT_FALSE(wxFileExists(W(empty.Path() + "/.VivizudIzuzaRevedAduru-1")));
}

TEST(ControlHistory, DollarSignsSurviveAndAnUnwritableStoreStaysSilent) {
    IsolatedHome home;
    const std::string dir = home.Dir("stats");
    // A store that expanded environment variables on reading would return these names changed. The
    // round trip checks that they come back literally.
    const std::string named[] = {dir + "/redudode.log.$HOME", dir + "/redudode.${USER}x"};
    {
        Page page(1);
        for (const std::string& n : named) page.control->AddToHistory(W(n));
    }
    {
        Page again(1);
        ASSERT_EQ(again.control->m_history->Count(), 2u);
        // The name added last comes back first and is the one reopened.
        EXPECT_EQ((*again.control->m_history)[0], W(named[1]));
        EXPECT_EQ((*again.control->m_history)[1], W(named[0]));
        EXPECT_EQ(again.panel->GetFileName(), W(named[1]));
    }

    // the store's name taken by a directory: every write fails, nobody is told
    IsolatedHome other;
    const std::string store = other.Path() + "/.VivizudIzuzaRevedAduru-1";
    ASSERT_EQ(mkdir(store.c_str(), 0700), 0);
    const std::string stats = other.Dir("stats");
    WriteFile(stats + "/redudode.log", "");
    // The catcher is created before the page. It therefore also receives anything logged while the
    // page is destroyed at the end of the block.
    LogCatcher log;
    {
        Page page(1);
        for (int i = 0; i < 3; ++i) page.control->AddToHistory(W(stats + "/redudode.log"));
        WaitFor([] { return false; }, 50);
    }
    WaitFor([] { return false; }, 50);  // the window is gone: nothing may follow
    EXPECT_TRUE(log.messages.empty()) << log.First();
    // The listing shows that nothing else, such as a temporary or backup copy of the store, was
    // left next to the blocking directory.
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(other.Path()))
        left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{".VivizudIzuzaRevedAduru-1", "stats"}));
}

// ---- open dialog -------------------------------------------------------------------------

struct OpenDialogTest : ::testing::Test {
    IsolatedHome home;
    std::string dir;
    // questions records every text the replaced message box was asked, chosen is what the replaced
    // file dialog returns, and answer is what the message box returns.
    std::vector<std::string> questions;
    wxString chosen;
    int answer = wxYES;
    std::unique_ptr<Page> page;

    void SetUp() override {
        // A folder name containing a space checks that paths pass through intact.
        dir = home.Dir("new stats");
        WriteFile(dir + "/loopstats", LoopstatsLines(40));  // listed first (default name)
        WriteFile(dir + "/loopstats.20261214", LoopstatsLines(80));
        WriteFile(dir + "/other.txt", LoopstatsLines(30));  // not matched by "loopstats*"
        WriteFile(dir + "/loopstats.garbage", "not a loopstats line\n");
        page = std::make_unique<Page>();
        page->control->m_dialogs.selectFiles = nullptr;  // the open button asks for one file
        // The file dialog is a lambda that returns chosen. It also checks the message, filter and
        // flags the control passes to it.
        page->control->m_dialogs.selectFile = [this](const wxString& message, const wxString&,
                                                     const wxString&, const wxString& filter,
                                                     int flags) {
            EXPECT_EQ(message, "Select a Loopstats file to be openend");
            EXPECT_EQ(filter, "All Files|*");
            EXPECT_EQ(flags, wxFD_OPEN);
            return chosen;
        };
        // The question box is replaced too. Each text is recorded as UTF-8, and the answer the
        // test set is returned.
        page->control->m_dialogs.messageBox = [this](const wxString& text, const wxString& title,
                                                     int style) {
            questions.push_back(std::string(text.utf8_str()));
            EXPECT_EQ(title, "Invalid File");
            EXPECT_EQ(style, wxYES_NO | wxICON_QUESTION);
            return answer;
        };
    }
    void Open(const std::string& path) {
        chosen = W(path);
        Click(page->control->m_openButton);
    }
};

TEST_F(OpenDialogTest, NewDirectoryIsAppendedOnceAndBothFilesEnterTheHistory) {
    kvrsgpTwoGraphsControl& c = *page->control;
    // The count is taken first, because the default page may already list directories of its own.
    const unsigned sourcesBefore = c.m_sourceChoice->GetCount();
    Open(dir + "/loopstats.20261214");
    ASSERT_EQ(c.m_sourceChoice->GetCount(), sourcesBefore + 1);
    // The new directory enters the list with a trailing separator.
    EXPECT_EQ(c.m_sourceChoice->GetString(sourcesBefore), W(dir + "/"));
    EXPECT_EQ(c.m_sourceChoice->GetSelection(), static_cast<int>(sourcesBefore));
    EXPECT_EQ(c.m_fileChoice->GetStringSelection(), "loopstats.20261214");
    // The directory's default loopstats, opened when the directory became the source, comes second
    // behind the chosen file.
    ASSERT_EQ(c.m_history->Count(), 2u);
    EXPECT_EQ((*c.m_history)[0], W(dir + "/loopstats.20261214"));
    EXPECT_EQ((*c.m_history)[1], W(dir + "/loopstats"));
    EXPECT_EQ(page->panel->GetFileName(), W(dir + "/loopstats.20261214"));
    EXPECT_TRUE(questions.empty());
    ASSERT_TRUE(page->WaitDrawn());
    EXPECT_EQ(page->panel->GetSamples()->size(), 80u);

    // A second open from the same directory must not append the directory again.
    Open(dir + "/loopstats");
    EXPECT_EQ(c.m_sourceChoice->GetCount(), sourcesBefore + 1);
    EXPECT_EQ((*c.m_history)[0], W(dir + "/loopstats"));
}

TEST_F(OpenDialogTest, NameMissingFromTheListingIsAppendedAndSelected) {
    kvrsgpTwoGraphsControl& c = *page->control;
    Open(dir + "/other.txt");
    const std::vector<wxString> files = Items(c.m_fileChoice);
    ASSERT_FALSE(files.empty());
    EXPECT_EQ(files.back(), "other.txt");
    // The missing name is appended exactly once, at the end, and is selected there.
    EXPECT_EQ(std::count(files.begin(), files.end(), wxString("other.txt")), 1);
    EXPECT_EQ(c.m_fileChoice->GetSelection(), static_cast<int>(files.size()) - 1);
    EXPECT_EQ(page->panel->GetFileName(), W(dir + "/other.txt"));
    ASSERT_TRUE(page->WaitDrawn());
}

TEST_F(OpenDialogTest, InvalidFileIsOpenedOnlyAfterYes) {
    kvrsgpTwoGraphsControl& c = *page->control;
    // When the answer is no, nothing may be opened or remembered.
    answer = wxNO;
    Open(dir + "/loopstats.garbage");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0],
              "This file seems to be an invalid Loopstats file. Do you really want to try to "
              "open it?");
    EXPECT_TRUE(c.m_history->Empty());
    EXPECT_TRUE(page->panel->GetFileName().empty());

    answer = wxYES;
    Open(dir + "/loopstats.garbage");
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_EQ((*c.m_history)[0], W(dir + "/loopstats.garbage"));
    EXPECT_EQ(page->panel->GetFileName(), W(dir + "/loopstats.garbage"));

    // An empty choice counts as a cancelled dialog, so no further question may be asked.
    chosen.clear();  // cancelled dialog
    Click(c.m_openButton);
    EXPECT_EQ(questions.size(), 2u);
}

TEST_F(OpenDialogTest, PathsThatAreNoRegularFileGetTheirScreenWithoutQuestionOrHistory) {
    kvrsgpTwoGraphsControl& c = *page->control;
    const std::string odd = home.Dir("odd");
    const std::string pipe = odd + "/loopstats.p";
    // A pipe, a missing name and a directory are each expected to give their screen in both
    // languages, 44 giving the English text and 49 the German.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    struct Case {
        std::string path;
        const char* english;
        const char* german;  // Latin-1, as the program's texts are written
    } cases[] = {
        {pipe, "Not a regular file!", "Keine regul\xE4re Datei!"},
        {odd + "/loopstats.missing", "The file does not exist!", "Die Datei existiert nicht!"},
        {home.Dir("odd/loopstats.d"), "Not a regular file!", "Keine regul\xE4re Datei!"}};
    for (const Case& k : cases) {
        for (int language : {44, 49}) {
            SetLanguage(language);
            // BlocksOnPipe reports whether the watchdog had to free a reader stuck opening the
            // pipe. For the paths that are not pipes, it has nothing to free.
            const bool blocked = BlocksOnPipe(pipe, [&] { c.OpenChosenFile(W(k.path)); });
            EXPECT_FALSE(blocked) << k.path;
            EXPECT_TRUE(questions.empty()) << k.path;
            EXPECT_EQ(page->panel->GetFileName(), W(k.path));
            EXPECT_EQ(page->panel->GetDisplayState(), STATE_ERROR) << k.path;
            // The expected texts are Latin-1, so both the English and the German strings are
            // converted with wxConvISO8859_1 before comparing.
            EXPECT_EQ(page->panel->GetMessage(),
                      wxString(language == 44 ? k.english : k.german, wxConvISO8859_1))
                << k.path;
            EXPECT_TRUE(c.m_history->Empty()) << k.path;
        }
    }
    SetLanguage(44);
    // None of the rejected paths caused the default page's store to be written.
    EXPECT_FALSE(wxFileExists(W(home.Path() + "/.VivizudIzuzaRevedAduru-0")));

    // a file being watched that is replaced by a pipe: the next check shows the screen
    const std::string watched = odd + "/loopstats.w";
    WriteFile(watched, LoopstatsLines(30));
    Open(watched);
    ASSERT_TRUE(page->WaitDrawn());
    // The watched file is replaced by a pipe of the same name, and Update must show the screen
    // without hanging on it.
    ASSERT_EQ(unlink(watched.c_str()), 0);
    ASSERT_EQ(mkfifo(watched.c_str(), 0600), 0);
    EXPECT_FALSE(BlocksOnPipe(watched, [&] { page->panel->Update(); }));
    EXPECT_EQ(page->panel->GetDisplayState(), STATE_ERROR);
    EXPECT_EQ(page->panel->GetMessage(), "Not a regular file!");
}

TEST(ControlHistory, AnEntryThatIsAPipeDoesNotBlockTheStart) {
    IsolatedHome home;
    const std::string pipe = home.Dir("odd") + "/redudode.log";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    {
        wxFileConfig store("VivizudIzuzaRevedAduru-1", "Kelvaro", "", "", wxCONFIG_USE_LOCAL_FILE);
        store.Write("HISTORY_ENTRY_0", W(pipe));
        store.Flush();
    }
    std::unique_ptr<Page> page;
    // The page is built inside BlocksOnPipe, since the stored pipe is opened while the page
    // starts.
    EXPECT_FALSE(BlocksOnPipe(pipe, [&] { page = std::make_unique<Page>(1); }));
    EXPECT_EQ(page->panel->GetFileName(), W(pipe));
    EXPECT_EQ(page->panel->GetDisplayState(), STATE_ERROR);
    EXPECT_EQ(page->panel->GetMessage(), "Not a regular file!");
}

TEST_F(OpenDialogTest, DirectoryWithoutTrailingSeparatorJoinsWithOne) {
    kvrsgpTwoGraphsControl& c = *page->control;
    // as a statsdir line without its separator would put it in the list
    c.m_sourceChoice->Append(W(dir));
    const unsigned sources = c.m_sourceChoice->GetCount();
    Choose(c.m_sourceChoice, sources - 1);
    // Choosing the directory opens its default loopstats, joined with a separator.
    EXPECT_EQ(page->panel->GetFileName(), W(dir + "/loopstats"));
    Open(dir + "/loopstats.20261214");
    EXPECT_EQ(c.m_sourceChoice->GetCount(), sources) << "the directory is not added again";
    EXPECT_EQ(c.m_sourceChoice->GetSelection(), static_cast<int>(sources) - 1);
    EXPECT_EQ(page->panel->GetFileName(), W(dir + "/loopstats.20261214"));
}

TEST(ControlLanguage, RelabellingKeepsTheSelectedDirectoryAndRenamesTheCaptions) {
    IsolatedHome home;
    const std::string dir = home.Dir("stats");
    WriteFile(dir + "/loopstats", LoopstatsLines(30));
    Page page;
    kvrsgpTwoGraphsControl& c = *page.control;
    c.SelectPath(W(dir + "/loopstats"));
    const int selected = c.m_sourceChoice->GetSelection();
    // Entry 0 is the history caption, so a file from a directory must leave a later entry
    // selected.
    ASSERT_GT(selected, 0);

    SetLanguage(49);
    // After SetLanguage, UpdateLabels renames the caption, the value scale's caption and the
    // tooltips in place.
    c.UpdateLabels();
    EXPECT_EQ(c.m_sourceChoice->GetString(0), "Verlauf");
    EXPECT_EQ(c.m_sourceChoice->GetSelection(), selected);
    EXPECT_EQ(page.panel->GetGraph()->GetValueScale()->m_caption, "Zeit Abw.");
    EXPECT_EQ(c.m_openButton->GetToolTip()->GetTip(),
              wxString("W\xE4hlen Sie eine Loopstats Datei aus, die ge\xF6"
                       "ffnet werden soll",
                       wxConvISO8859_1));

    SetLanguage(44);
    c.UpdateLabels();
    EXPECT_EQ(c.m_sourceChoice->GetString(0), "History");
    EXPECT_EQ(c.m_sourceChoice->GetSelection(), selected);
    EXPECT_EQ(page.panel->GetGraph()->GetValueScale()->m_caption, "Time Offs.");
}

TEST(ControlLanguage, SwitchLaysTheFileRowOutAgainAndTranslatesTheShownMessage) {
    IsolatedHome home;
    Page page(1);
    kvrsgpTwoGraphsControl& c = *page.control;
    // A missing file gives an error screen whose message the steps below translate back and forth.
    page.panel->OpenFile(W(home.Path() + "/missing"));
    page.panel->Update();
    ASSERT_EQ(page.panel->GetDisplayState(), STATE_ERROR);
    struct Step {
        int language;
        const char* label;
        const char* message;
    } steps[] = {{49, "W\xE4hlen Sie eine Datei aus:", "Die Datei existiert nicht!"},
                 {44, "Select a file:", "The file does not exist!"},
                 {49, "W\xE4hlen Sie eine Datei aus:", "Die Datei existiert nicht!"}};
    std::vector<int> inkWidths;
    for (const Step& s : steps) {
        SetLanguage(s.language);
        c.UpdateLabels();
        WaitFor([] { return false; }, 30);
        EXPECT_EQ(c.m_fileLabel->GetLabel(), wxString(s.label, wxConvISO8859_1));
        // the whole label shows, and the source list follows it at the sizer's borders
        const wxRect label = c.m_fileLabel->GetRect();
        EXPECT_GE(label.width, c.m_fileLabel->GetBestSize().x) << s.language;
        // The source list starts 10 pixels after the label. GetRight is the label's last pixel,
        // hence the + 1.
        EXPECT_EQ(c.m_sourceChoice->GetRect().x, label.GetRight() + 1 + 10) << s.language;
        EXPECT_EQ(page.panel->GetMessage(), wxString(s.message, wxConvISO8859_1));
        // The red width measures the message as drawn, which tells a redrawn picture from a merely
        // stored new message.
        inkWidths.push_back(RedInkWidth(page.panel->GetPicture()));
    }
    // the picture on screen was drawn again: the German text is wider
    EXPECT_GT(inkWidths[0], inkWidths[1]);
    // Equal widths for both German steps show that the redraw gives the same picture again.
    EXPECT_EQ(inkWidths[0], inkWidths[2]);
    // the panel's own part, without the row's layout around it
    SetLanguage(44);
    // RelabelScreen alone brings the picture back to the English width.
    page.panel->RelabelScreen();
    EXPECT_EQ(RedInkWidth(page.panel->GetPicture()), inkWidths[1]);
}

TEST_F(OpenDialogTest, ChoosingTheCaptionShowsTheHistoryAndReopensItsFirstEntry) {
    kvrsgpTwoGraphsControl& c = *page->control;
    Open(dir + "/loopstats.20261214");
    Choose(c.m_fileChoice, c.m_fileChoice->FindString("loopstats"));
    ASSERT_EQ((*c.m_history)[0], W(dir + "/loopstats"));
    ASSERT_TRUE(page->WaitDrawn());

    // the caption: the history in the file list, its first entry opened again
    page->panel->OpenFile("");
    Choose(c.m_sourceChoice, 0);
    EXPECT_EQ(Items(c.m_fileChoice), c.m_history->Entries());
    EXPECT_EQ(c.m_fileChoice->GetSelection(), 0);
    EXPECT_EQ(page->panel->GetFileName(), W(dir + "/loopstats"));
    EXPECT_EQ(c.m_history->Count(), 2u);

    // an entry chosen from the history list moves to its front, list and all
    Choose(c.m_fileChoice, 1);
    EXPECT_EQ(page->panel->GetFileName(), W(dir + "/loopstats.20261214"));
    EXPECT_EQ((*c.m_history)[0], W(dir + "/loopstats.20261214"));
    EXPECT_EQ(Items(c.m_fileChoice), c.m_history->Entries());
    EXPECT_EQ(c.m_fileChoice->GetSelection(), 0);
}
