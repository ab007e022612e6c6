// The window's store (place and size, time in UTC) as the main window reads
// it at start and writes it: garbled lines cost neither an assert dialog nor
// the good keys, and a save sets only its own key in what the file holds at
// that moment.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/fileconf.h>
#include <wx/menu.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/divuduruvevivaApp.h"
#include "app/divuduruvevivaFrame.h"
#include "app/kvrGraphChoiceMenu.h"
#include "common/fixture_text.h"
#include "common/wait_for.h"
#include "control/bad_store_lines.h"
#include "control/kvrsgpStoreFile.h"
#include "control/kvrsgpTwoGraphsControl.h"
#include "panel/kvrsgpLoopstats.h"
#include "ui/kvrLanguage.h"

namespace {

using Clock = std::chrono::steady_clock;

// The garbled line is written between these two blocks, so good keys sit both before and after it
// and each must survive the read.
const std::string kGoodTop = "[Window]\nGeometry=10,20,700,500,0\n";
const std::string kGoodBottom = "[View]\nTimeInUtc=1\n";

// Each instance runs with one bad line from BadStoreLines() in a private HOME, so the frame reads
// and writes its store there and not in the user's own file.
class WindowStore : public ::testing::TestWithParam<BadStoreLine> {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/tsv-window-store-XXXXXX";
        m_home = mkdtemp(tmpl);
        if (const char* h = std::getenv("HOME")) m_oldHome = h;
        setenv("HOME", m_home.c_str(), 1);
        // This is the store path the frame uses under HOME; the tests write it before start-up and
        // read it back after closing.
        m_store = m_home + "/.VivizudIzuzaRevedAduru-window";
    }
    void TearDown() override {
        // A test that closed its frame through Close() has cleared m_frame, so only a frame still
        // open is destroyed here. Yield(true) lets the pending destruction run before the language
        // and HOME are reset.
        if (m_frame) m_frame->Destroy();
        wxTheApp->Yield(true);
        SetLanguage(1);
        setenv("HOME", m_oldHome.c_str(), 1);
        std::error_code ec;
        std::filesystem::remove_all(m_home, ec);
    }
    void Close() {
        // Clearing m_frame keeps TearDown from destroying the frame a second time. The wait of up
        // to 3000 ms lets the window be gone, and its save done, before the store is read.
        m_frame->Close(true);
        m_frame = nullptr;
        WaitFor([] { return wxTopLevelWindows.empty(); }, 3000);
    }

    std::string m_home, m_oldHome, m_store;
    divuduruvevivaFrame* m_frame = nullptr;
};

TEST_P(WindowStore, GarbledStoreKeepsItsGoodKeysWithoutAssertAndIsWrittenWhole) {
    // Binary mode writes the bad line's bytes exactly as the parameter holds them.
    std::ofstream(m_store, std::ios::binary) << kGoodTop << GetParam().line << "\n" << kGoodBottom;
    CheckRecorder checks;

    // RestoreTimeInUtc runs before any frame exists; it must find TimeInUtc=1 below the bad line,
    // and the one-second bound catches a read that stalls on it.
    const auto start = Clock::now();
    EXPECT_TRUE(divuduruvevivaFrame::RestoreTimeInUtc());
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
    m_frame = divuduruvevivaApp::StartUp();
    ASSERT_NE(m_frame, nullptr);
    // 700 x 500 comes from the Geometry line above the bad line.
    EXPECT_EQ(m_frame->GetSize(), wxSize(700, 500));
    EXPECT_TRUE(m_frame->GetMenuBar()->IsChecked(ID_MENU_TIME_UTC));

    m_frame->SetSize(30, 40, 640, 480);
    // The predicate never holds, so this only runs the event loop for 50 ms, letting the move and
    // resize be handled before closing.
    WaitFor([] { return false; }, 50);
    Close();
    const std::string text = StoreText(m_store);
    // After the save the file must hold only complete lines; the first 200 characters are shown on
    // failure.
    EXPECT_TRUE(WholeLines(text)) << text.substr(0, 200);
    auto store = kvrsgpReadStore(m_store);
    EXPECT_EQ(store->Read("Window/Geometry", ""), "30,40,640,480,0");
    EXPECT_EQ(store->ReadLong("View/TimeInUtc", 0), 1);
    // No check of the toolkit may have fired during the read, the start or the save; the first one
    // recorded is shown otherwise.
    EXPECT_TRUE(checks.Checks().empty()) << CheckRecorder::First();
}

INSTANTIATE_TEST_SUITE_P(Lines, WindowStore, ::testing::ValuesIn(BadStoreLines()),
                         [](const ::testing::TestParamInfo<BadStoreLine>& info) {
                             // Each instance is named by the case's name field, which must
                             // therefore be a valid test name.
                             return std::string(info.param.name);
                         });

// Another window switching UTC off after this one started is not undone by
// this one's geometry on closing, and its own switch keeps the other's place.
TEST(WindowStoreSaves, EachSaveSetsOnlyItsOwnKey) {
    char tmpl[] = "/tmp/tsv-window-store-XXXXXX";
    const std::string home = mkdtemp(tmpl);
    const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", home.c_str(), 1);
    const std::string path = home + "/.VivizudIzuzaRevedAduru-window";
    std::ofstream(path) << kGoodTop << kGoodBottom;

    divuduruvevivaFrame* frame = divuduruvevivaApp::StartUp();
    ASSERT_TRUE(frame->GetMenuBar()->IsChecked(ID_MENU_TIME_UTC));
    // The other window: UTC off, and a place of its own.
    kvrsgpUpdateStore(path, [](wxFileConfig& store, const kvrsgpStoreText&) {
        // This stands in for another window saving while this frame is open: the file now says UTC
        // off and holds a geometry this frame never wrote.
        return store.Write("View/TimeInUtc", 0L) && store.Write("Window/Geometry", "1,2,900,600,0");
    });
    frame->SetSize(30, 40, 640, 480);
    WaitFor([] { return false; }, 50);
    // Closing saves this frame's geometry. The expectations after it show that only
    // Window/Geometry was replaced and TimeInUtc=0 from the other save was kept.
    frame->Close(true);
    WaitFor([] { return wxTopLevelWindows.empty(); }, 3000);
    auto store = kvrsgpReadStore(path);
    EXPECT_EQ(store->Read("Window/Geometry", ""), "30,40,640,480,0");
    EXPECT_EQ(store->ReadLong("View/TimeInUtc", -1), 0);

    frame = divuduruvevivaApp::StartUp();
    // The second start reads TimeInUtc=0, so the UTC item starts unchecked.
    EXPECT_FALSE(frame->GetMenuBar()->IsChecked(ID_MENU_TIME_UTC));
    kvrsgpUpdateStore(path, [](wxFileConfig& store, const kvrsgpStoreText&) {
        return store.Write("Window/Geometry", "5,6,800,700,0");
    });
    wxCommandEvent utc(wxEVT_MENU, ID_MENU_TIME_UTC);
    utc.SetInt(1);
    // Switching UTC on through the menu saves at once, without closing. The store read right after
    // must hold the new TimeInUtc and still the other save's geometry 5,6,800,700,0.
    frame->ProcessWindowEvent(utc);
    store = kvrsgpReadStore(path);
    EXPECT_EQ(store->Read("Window/Geometry", ""), "5,6,800,700,0");
    EXPECT_EQ(store->ReadLong("View/TimeInUtc", -1), 1);
    frame->Destroy();
    wxTheApp->Yield(true);
    SetLanguage(1);

    // Once every save has ended, no lock file may be left beside the store.
    EXPECT_FALSE(std::filesystem::exists(path + ".lock"));
    setenv("HOME", oldHome.c_str(), 1);
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
}

// The loopstats graphs' columns chosen in the View menu come back at the
// next start, with their captions; a name the store should not hold leaves
// that graph at its default.
TEST(WindowStoreSaves, GraphColumnsComeBack) {
    char tmpl[] = "/tmp/tsv-window-store-XXXXXX";
    const std::string home = mkdtemp(tmpl);
    const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", home.c_str(), 1);
    const std::string path = home + "/.VivizudIzuzaRevedAduru-window";
    // This gives null when the loopstats control is missing or its panel is not a kvrsgpLoopstats,
    // which the ASSERT after it turns into a failure.
    auto panelOf = [](divuduruvevivaFrame* frame) {
        auto* control =
            wxDynamicCast(frame->FindWindow(ID_LOOPSTATS_CONTROL), kvrsgpTwoGraphsControl);
        return control ? wxDynamicCast(control->m_statsPanel, kvrsgpLoopstats) : nullptr;
    };

    divuduruvevivaFrame* frame = divuduruvevivaApp::StartUp();
    kvrsgpLoopstats* panel = panelOf(frame);
    ASSERT_TRUE(panel);
    // With no store file, the upper graph shows the offset and the lower one the frequency.
    EXPECT_EQ(panel->GetShownColumn(0), LOOP_OFFSET);
    EXPECT_EQ(panel->GetShownColumn(1), LOOP_FREQUENCY);
    EXPECT_TRUE(frame->GetMenuBar()->IsChecked(ID_MENU_UPPER_COLUMN + LOOP_OFFSET));
    // Menu ids are a base per graph plus the column, so these choose wander for the upper graph
    // and poll for the lower. SetInt(1) marks the item as checked, as a click would.
    for (int id : {ID_MENU_UPPER_COLUMN + LOOP_WANDER, ID_MENU_LOWER_COLUMN + LOOP_POLL}) {
        wxCommandEvent choose(wxEVT_MENU, id);
        choose.SetInt(1);
        frame->ProcessWindowEvent(choose);
    }
    EXPECT_EQ(panel->GetShownColumn(0), LOOP_WANDER);
    EXPECT_EQ(panel->GetShownColumn(1), LOOP_POLL);
    EXPECT_EQ(panel->GetGraph()->GetValueScale()->m_caption, "Freq. Wander");
    EXPECT_EQ(panel->GetGraph2()->GetValueScale()->m_caption, "Poll Interval");
    EXPECT_EQ(panel->GetGraph2()->GetValueScale()->GetUnit().GetCurrent().name, "s");
    frame->Close(true);
    WaitFor([] { return wxTopLevelWindows.empty(); }, 3000);
    auto store = kvrsgpReadStore(path);
    // The columns are stored by name, not by number.
    EXPECT_EQ(store->Read("View/UpperGraph", ""), "wander");
    EXPECT_EQ(store->Read("View/LowerGraph", ""), "poll");

    frame = divuduruvevivaApp::StartUp();
    panel = panelOf(frame);
    EXPECT_EQ(panel->GetShownColumn(0), LOOP_WANDER);
    EXPECT_EQ(panel->GetShownColumn(1), LOOP_POLL);
    EXPECT_TRUE(frame->GetMenuBar()->IsChecked(ID_MENU_UPPER_COLUMN + LOOP_WANDER));
    EXPECT_TRUE(frame->GetMenuBar()->IsChecked(ID_MENU_LOWER_COLUMN + LOOP_POLL));
    SetLanguage(49);
    frame->UpdateLabels();
    // The menu and captions are already built, so only UpdateLabels brings the new language into
    // them.
    EXPECT_EQ(frame->GetMenuBar()->FindItem(ID_MENU_LOWER_GRAPH)->GetItemLabelText(),
              "Untere Grafik");
    EXPECT_EQ(panel->GetGraph2()->GetValueScale()->m_caption, "Abfrageintervall");
    frame->Destroy();
    wxTheApp->Yield(true);

    // "drift" is no column name and leaves the upper graph at its default offset; "jitter" is a
    // valid name, and the lower graph shows it.
    kvrsgpUpdateStore(path, [](wxFileConfig& store, const kvrsgpStoreText&) {
        return store.Write("View/UpperGraph", "drift") && store.Write("View/LowerGraph", "jitter");
    });
    frame = divuduruvevivaApp::StartUp();
    panel = panelOf(frame);
    EXPECT_EQ(panel->GetShownColumn(0), LOOP_OFFSET);
    EXPECT_EQ(panel->GetShownColumn(1), LOOP_JITTER);
    frame->Destroy();
    wxTheApp->Yield(true);
    SetLanguage(1);
    setenv("HOME", oldHome.c_str(), 1);
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
}

// A tracking log opened on the loopstats page brings the View menu its own
// columns; what is chosen for it is kept under its own keys and leaves the
// loopstats choice alone.
TEST(WindowStoreSaves, TrackingLogColumnsHaveTheirOwnMenuAndKeys) {
    char tmpl[] = "/tmp/tsv-window-store-XXXXXX";
    const std::string home = mkdtemp(tmpl);
    const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", home.c_str(), 1);
    const std::string path = home + "/.VivizudIzuzaRevedAduru-window";
    const std::string log = home + "/tracking.log";
    std::ofstream(log) << TrackingText(60);
    auto panelOf = [](divuduruvevivaFrame* frame) {
        auto* control =
            wxDynamicCast(frame->FindWindow(ID_LOOPSTATS_CONTROL), kvrsgpTwoGraphsControl);
        // dynamic_cast gives null when the panel is of another type.
        return control ? dynamic_cast<kvrsgpLoopstats*>(control->m_statsPanel) : nullptr;
    };

    divuduruvevivaFrame* frame = divuduruvevivaApp::StartUp();
    kvrsgpLoopstats* panel = panelOf(frame);
    ASSERT_TRUE(panel);
    wxMenuBar* bar = frame->GetMenuBar();
    // Before a tracking log is read, the menu holds no tracking columns.
    EXPECT_FALSE(bar->FindItem(ID_MENU_UPPER_COLUMN + CHRONY_MAX_ERROR));
    // Page 0 is the loopstats page, which also shows tracking logs.
    ASSERT_EQ(frame->OpenFileAtStart(wxString::FromUTF8(log.c_str())), 0);
    // Reading runs in the background, so there are up to 10 s for it to finish; the Yield then
    // lets the menu be rebuilt for the new kind before it is checked.
    ASSERT_TRUE(WaitFor([&] { return !panel->IsReading() && panel->IsDataValid(); }, 10000));
    wxTheApp->Yield(true);
    ASSERT_TRUE(panel->ShowsChrony());
    ASSERT_TRUE(bar->FindItem(ID_MENU_LOWER_COLUMN + CHRONY_MAX_ERROR));
    EXPECT_EQ(bar->FindItem(ID_MENU_LOWER_COLUMN + CHRONY_MAX_ERROR)->GetItemLabelText(),
              "Maximum error");
    // The lower tracking graph defaults to the frequency column.
    EXPECT_TRUE(bar->IsChecked(ID_MENU_LOWER_COLUMN + CHRONY_FREQUENCY));
    wxCommandEvent choose(wxEVT_MENU, ID_MENU_LOWER_COLUMN + CHRONY_ROOT_DELAY);
    choose.SetInt(1);
    frame->ProcessWindowEvent(choose);
    EXPECT_EQ(panel->GetShownColumn(1), CHRONY_ROOT_DELAY);
    // The graph must point at the panel's own root-delay column.
    EXPECT_EQ(panel->GetGraph2()->GetData(), &panel->GetLoopColumns().rootDelay);
    EXPECT_EQ(panel->GetGraph2()->GetValueScale()->m_caption, "Root Delay");
    EXPECT_TRUE(bar->IsChecked(ID_MENU_LOWER_COLUMN + CHRONY_ROOT_DELAY));
    SetLanguage(49);
    frame->UpdateLabels();
    EXPECT_EQ(bar->FindItem(ID_MENU_LOWER_COLUMN + CHRONY_ROOT_DELAY)->GetItemLabelText(),
              wxString::FromUTF8("Root-Verz\xC3\xB6gerung"));
    EXPECT_EQ(panel->GetGraph2()->GetValueScale()->m_caption,
              wxString::FromUTF8("Root-Verz\xC3\xB6gerung"));
    SetLanguage(1);
    frame->Close(true);
    WaitFor([] { return wxTopLevelWindows.empty(); }, 3000);
    auto store = kvrsgpReadStore(path);
    // The tracking choice has its own key, while LowerGraph keeps the loopstats default,
    // frequency.
    EXPECT_EQ(store->Read("View/TrackingLowerGraph", ""), "root-delay");
    EXPECT_EQ(store->Read("View/LowerGraph", ""), "frequency");

    frame = divuduruvevivaApp::StartUp();
    panel = panelOf(frame);
    // The page opens the log again from its history; each kind has its own.
    EXPECT_EQ(panel->GetShownColumnOf(false, 1), LOOP_FREQUENCY);
    EXPECT_EQ(panel->GetShownColumnOf(true, 1), CHRONY_ROOT_DELAY);
    frame->Destroy();
    wxTheApp->Yield(true);
    // This test has no fixture, so it restores HOME and removes the directory itself.
    setenv("HOME", oldHome.c_str(), 1);
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
}

}  // namespace
