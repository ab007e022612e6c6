// The tool buttons follow the screen the statistics panel actually shows:
// no save and no view operation over a loading or error screen, whatever
// notifications are still queued, and all back once the graphs are.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/frame.h>

#include <cstdlib>
#include <string>

#include "control/kvrsgpTwoGraphsControl.h"
#include "panel/kvrsgpTwoGraphs.h"
#include "support_control.h"

namespace {

// The sixteen tool buttons in declaration order, as a string of 0/1.
std::string Enabled(const kvrsgpTwoGraphsControl& c) {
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

const char kNone[] = "0000000000000000";
const char kGraphs[] = "1011101111101101";

TEST(ScreenButtons, LoadingScreenAfterGraphsTurnsEverythingOffDespiteAQueuedDrawn) {
    IsolatedHome home;
    const std::string dir = home.Dir("stats");
    WriteFile(dir + "/loopstats.1", LoopstatsLines(200));
    // Large enough for the loading screen and slow enough to read (through
    // gzip) that the checks below see it.
    WriteFile(dir + "/loopstats.2", LoopstatsLines(150000));
    ASSERT_EQ(std::system(("gzip -1 -f '" + dir + "/loopstats.2'").c_str()), 0);

    Page page;
    kvrsgpTwoGraphsControl& c = *page.control;
    c.SelectPath(wxString::FromUTF8((dir + "/loopstats.1").c_str()));
    ASSERT_TRUE(page.WaitDrawn());
    EXPECT_EQ(Enabled(c), kGraphs);

    page.panel->Redraw();  // queues a "graphs drawn" notification
    c.SelectPath(wxString::FromUTF8((dir + "/loopstats.2.gz").c_str()));
    wxTheApp->ProcessPendingEvents();
    if (page.panel->IsReading()) {
        EXPECT_EQ(page.panel->GetDisplayState(), STATE_LOADING);
        EXPECT_FALSE(page.panel->AreGraphsShown());
        EXPECT_EQ(Enabled(c), kNone) << "loading screen";
    }
    ASSERT_TRUE(WaitFor([&] { return !page.panel->IsReading(); }, 30000));
    ASSERT_TRUE(page.WaitDrawn());
    EXPECT_EQ(Enabled(c), kGraphs);
}

// "Invalid Data!" from a window too small for the graphs is no dead end: a
// size change lays the graphs out again, and the buttons come back with them.
TEST(ScreenButtons, EnlargingAfterTooSmallBringsTheGraphsAndButtonsBack) {
    IsolatedHome home;
    const std::string dir = home.Dir("stats");
    WriteFile(dir + "/loopstats.1", LoopstatsLines(200));
    Page page;
    kvrsgpTwoGraphsControl& c = *page.control;
    c.SelectPath(wxString::FromUTF8((dir + "/loopstats.1").c_str()));
    ASSERT_TRUE(page.WaitDrawn());
    const wxSize normal = page.frame->GetSize();

    page.panel->SetSize(wxSize(250, 60));
    WaitFor([] { return false; }, 100);
    EXPECT_EQ(page.panel->GetDisplayState(), STATE_ERROR);
    EXPECT_EQ(page.panel->GetMessage(), "Invalid Data!");
    EXPECT_EQ(Enabled(c), kNone) << "too small";

    page.frame->SetSize(normal + wxSize(20, 20));
    page.frame->Layout();
    ASSERT_TRUE(WaitFor([&] { return page.panel->AreGraphsShown(); }, 3000));
    WaitFor([] { return false; }, 100);
    EXPECT_EQ(page.panel->GetDisplayState(), STATE_GRAPHS);
    EXPECT_EQ(Enabled(c), kGraphs) << "enlarged";
}

}  // namespace
