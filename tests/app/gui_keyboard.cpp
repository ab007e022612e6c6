// The main window from the keyboard, a file dropped on a page, and the
// window's place remembered across starts.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/choice.h>
#include <wx/fileconf.h>
#include <wx/notebook.h>
#include <wx/uiaction.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/divuduruvevivaFrame.h"
#include "app/kvrPageDropTarget.h"
#include "common/wait_for.h"
#include "control/kvrsgpTwoGraphsControl.h"
#include "graph/kvrsgpGraph.h"
#include "graph/kvrsgpGraphScale.h"
#include "panel/kvrsgpTwoGraphs.h"

namespace {

struct TempHome {
    std::string path, old;
    TempHome() {
        char tmpl[] = "/tmp/tsv-keys-XXXXXX";
        path = mkdtemp(tmpl);
        if (const char* h = std::getenv("HOME")) old = h;
        setenv("HOME", path.c_str(), 1);
    }
    ~TempHome() {
        setenv("HOME", old.c_str(), 1);
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    // `lines` lines of day `mjd` (two files of one day would be one day twice).
    std::string File(const std::string& name, int lines, int mjd = 61388) const {
        std::string text;
        char buf[128];
        for (int i = 0; i < lines; ++i) {
            std::snprintf(buf, sizeof buf, "%d %d.000 0.0000%02d123 -12.%03d 0.000005 0.001 6\n",
                          mjd, 64 * i, i % 50, (i * 7) % 1000);
            text += buf;
        }
        const std::string p = path + "/" + name;
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
};

// A main window showing a loopstats file on its first page.
struct Window {
    divuduruvevivaFrame* frame = nullptr;
    kvrsgpTwoGraphsControl* page = nullptr;
    explicit Window(const std::string& file = "") {
        frame = new divuduruvevivaFrame(nullptr);
        frame->Show();
        page = frame->loopstatsControl;
        if (!file.empty()) frame->OpenFileAtStart(wxString::FromUTF8(file.c_str()));
    }
    ~Window() {
        if (frame) {
            frame->Destroy();
            WaitGone(frame);
        }
    }
    bool WaitDrawn() {
        return WaitFor([&] {
            kvrsgpTwoGraphs* p = page->m_statsPanel;
            return !p->IsReading() && p->IsDataValid() && page->m_saveButton->IsEnabled() &&
                   TimeRange().has_value();
        });
    }
    std::optional<kvrsgpTimeRange> TimeRange() const {
        return page->m_statsPanel->GetGraph()->GetTimeScale()->m_visibleRange;
    }
    std::optional<kvrsgpValueRange> ValueRange() const {
        return page->m_statsPanel->GetGraph()->GetValueScale()->m_visibleRange;
    }
    // Keys go where the pointer is (no window manager gives the focus).
    void Key(int key, int modifiers = wxMOD_NONE) {
        wxUIActionSimulator sim;
        const wxRect r = page->m_statsPanel->GetScreenRect();
        sim.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
        WaitFor([] { return false; }, 50);
        page->m_statsPanel->SetFocus();
        sim.Char(key, modifiers);
        WaitFor([] { return false; }, 150);
    }
};

TEST(Keyboard, GraphPageKeysChangeTheView) {
    TempHome home;
    Window w(home.File("loopstats.1", 400));
    ASSERT_TRUE(w.WaitDrawn());
    const kvrsgpTimeRange all = *w.TimeRange();

    w.Key('-');  // zoom out the time axis by a tenth on each side
    ASSERT_TRUE(WaitFor([&] { return w.TimeRange()->span > all.span; }, 3000));
    EXPECT_LT(w.TimeRange()->start, all.start);
    EXPECT_GT(w.TimeRange()->end, all.end);

    const kvrsgpTimeRange out = *w.TimeRange();
    w.Key(WXK_RIGHT);  // one grid step later, same span
    ASSERT_TRUE(WaitFor([&] { return w.TimeRange()->start > out.start; }, 3000));
    EXPECT_EQ(w.TimeRange()->span, out.span);

    const kvrsgpValueRange values = *w.ValueRange();
    w.Key(WXK_UP);  // the upper graph's values scroll
    ASSERT_TRUE(WaitFor([&] { return w.ValueRange()->min != values.min; }, 3000));

    w.Key(WXK_HOME);  // everything back to the data
    ASSERT_TRUE(WaitFor([&] { return w.TimeRange()->span == all.span; }, 3000));
    EXPECT_EQ(w.TimeRange()->start, all.start);

    EXPECT_FALSE(w.page->m_viewLocked);
    w.Key('l');
    EXPECT_TRUE(w.page->m_viewLocked);
    w.Key('L');
    EXPECT_FALSE(w.page->m_viewLocked);
}

TEST(Keyboard, ZoomInAndBackThroughTheViews) {
    TempHome home;
    Window w(home.File("loopstats.1", 400));
    ASSERT_TRUE(w.WaitDrawn());
    const kvrsgpTimeRange all = *w.TimeRange();

    w.Key('+');
    ASSERT_TRUE(WaitFor([&] { return w.TimeRange()->span < all.span; }, 3000));
    const kvrsgpTimeRange in = *w.TimeRange();
    EXPECT_NEAR(double(in.start + in.end) / 2, double(all.start + all.end) / 2, 2.0);
    EXPECT_NEAR(double(in.span), all.span * 10.0 / 12.0, 2.0);

    w.Key(WXK_RIGHT);
    ASSERT_TRUE(WaitFor([&] { return w.TimeRange()->start > in.start; }, 3000));

    w.Key(WXK_BACK);  // back to the zoomed view before the scroll
    ASSERT_TRUE(WaitFor([&] { return w.TimeRange()->start == in.start; }, 3000));
    EXPECT_EQ(w.TimeRange()->end, in.end);
    w.Key(WXK_BACK);  // back to all data
    ASSERT_TRUE(WaitFor([&] { return w.TimeRange()->span == all.span; }, 3000));
    EXPECT_EQ(w.TimeRange()->start, all.start);
    w.Key(WXK_BACK);  // nothing earlier: unchanged
    EXPECT_EQ(w.TimeRange()->start, all.start);
    EXPECT_EQ(w.TimeRange()->span, all.span);
}

// As a user meets it: the tab strip holds the focus after start-up, and a
// click on the graphs (not a programmatic focus) must make them the target.
TEST(Keyboard, ViewKeysWorkFromTheTabsAndAfterAClickOnTheGraphs) {
    TempHome home;
    Window w(home.File("loopstats.1", 400));
    ASSERT_TRUE(w.WaitDrawn());
    const kvrsgpTimeRange all = *w.TimeRange();
    wxUIActionSimulator sim;

    w.frame->notebook->SetFocus();
    WaitFor([] { return false; }, 50);
    sim.Char('+');
    ASSERT_TRUE(WaitFor([&] { return w.TimeRange()->span < all.span; }, 3000));
    const kvrsgpTimeRange in = *w.TimeRange();

    const wxRect r = w.page->m_statsPanel->GetScreenRect();
    sim.MouseMove(r.x + r.width / 2, r.y + r.height / 4);
    WaitFor([] { return false; }, 50);
    sim.MouseClick();
    WaitFor([] { return false; }, 150);
    sim.Char(WXK_RIGHT);  // scrolls the graphs instead of switching pages
    ASSERT_TRUE(WaitFor([&] { return w.TimeRange()->start > in.start; }, 3000));
    EXPECT_EQ(w.frame->notebook->GetSelection(), 0);

    // Only the time axis is zoomed: Home still goes back to all data.
    sim.Char(WXK_HOME);
    ASSERT_TRUE(WaitFor([&] { return w.TimeRange()->span == all.span; }, 3000));
    EXPECT_EQ(w.TimeRange()->start, all.start);
}

// Straight after start, with nothing clicked: the keys the README names act
// on the graphs, not on the tab strip (Right would show the other page).
// Ctrl+PageDown/PageUp switch pages and leave the focus on the graphs.
TEST(Keyboard, GraphsHaveTheFocusAtStartAndAfterAPageSwitch) {
    TempHome home;
    Window w(home.File("loopstats.1", 400));
    ASSERT_TRUE(w.WaitDrawn());
    const kvrsgpTimeRange all = *w.TimeRange();
    wxUIActionSimulator sim;
    // The pointer over the file row, off the graphs: keys go to the window
    // under it (no window manager), and no click moves the focus.
    const wxRect row = w.page->m_fileChoice->GetScreenRect();
    sim.MouseMove(row.x + 2, row.y + row.height / 2);
    WaitFor([] { return false; }, 100);
    EXPECT_EQ(wxWindow::FindFocus(), w.page->m_statsPanel);

    sim.Char(WXK_RIGHT);
    ASSERT_TRUE(WaitFor([&] { return w.TimeRange()->start > all.start; }, 3000));
    EXPECT_EQ(w.frame->notebook->GetSelection(), 0);
    const kvrsgpTimeRange right = *w.TimeRange();
    sim.Char(WXK_LEFT);
    ASSERT_TRUE(WaitFor([&] { return w.TimeRange()->start < right.start; }, 3000));
    sim.Char(WXK_RIGHT);
    ASSERT_TRUE(WaitFor([&] { return w.TimeRange()->start == right.start; }, 3000));
    sim.Char(WXK_HOME);
    ASSERT_TRUE(WaitFor([&] { return w.TimeRange()->start == all.start; }, 3000));
    EXPECT_EQ(w.TimeRange()->span, all.span);
    EXPECT_EQ(w.frame->notebook->GetSelection(), 0);

    struct Switch {
        int key, modifiers, page;
    };
    const Switch switches[] = {{WXK_PAGEDOWN, wxMOD_CONTROL, 1},
                               {WXK_PAGEUP, wxMOD_CONTROL, 0},
                               {WXK_TAB, wxMOD_CONTROL, 1},
                               {WXK_TAB, wxMOD_CONTROL | wxMOD_SHIFT, 0}};
    for (const Switch& s : switches) {
        sim.Char(s.key, s.modifiers);
        ASSERT_TRUE(WaitFor([&] { return w.frame->notebook->GetSelection() == s.page; }, 3000))
            << s.key;
        kvrsgpTwoGraphsControl* page =
            s.page == 0 ? w.frame->loopstatsControl : w.frame->adjtmControl;
        EXPECT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == page->m_statsPanel; }, 3000))
            << s.key;
    }
    // Back on the first page the arrows scroll its graphs again.
    sim.Char(WXK_RIGHT);
    ASSERT_TRUE(WaitFor([&] { return w.TimeRange()->start > all.start; }, 3000));
    EXPECT_EQ(w.frame->notebook->GetSelection(), 0);
}

TEST(Keyboard, MenuAcceleratorsActOnThePageInFront) {
    TempHome home;
    Window w(home.File("loopstats.1", 100));
    ASSERT_TRUE(w.WaitDrawn());
    int asked = 0;
    for (kvrsgpTwoGraphsControl* c : {w.frame->loopstatsControl, w.frame->adjtmControl}) {
        c->m_dialogs.selectFiles = nullptr;  // the open button asks for one file
        c->m_dialogs.selectFile = [&](const wxString&, const wxString&, const wxString&,
                                      const wxString&, int) {
            ++asked;
            return wxString();
        };
    }
    int sizeAsked = 0;
    w.page->m_dialogs.showSizeDialog = [&](kvrsgpSetPicSizeDialog&) {
        ++sizeAsked;
        return wxID_CANCEL;
    };
    w.Key('O', wxMOD_CONTROL);
    EXPECT_EQ(asked, 1);
    w.Key('S', wxMOD_CONTROL);
    EXPECT_EQ(sizeAsked, 1);
}

TEST(DragAndDrop, DroppedFileOpensOnThatPage) {
    TempHome home;
    const std::string first = home.File("loopstats.1", 100);
    const std::string second = home.File("loopstats.2", 120, 61389);
    Window w(first);
    ASSERT_TRUE(w.WaitDrawn());
    auto* target = dynamic_cast<kvrPageDropTarget*>(w.page->GetDropTarget());
    ASSERT_NE(target, nullptr);
    ASSERT_NE(w.frame->adjtmControl->GetDropTarget(), nullptr);

    wxArrayString files;
    files.Add(wxString::FromUTF8(second.c_str()));
    EXPECT_TRUE(target->OnDropFiles(10, 10, files));
    EXPECT_EQ(w.page->m_statsPanel->GetFileName(), wxString::FromUTF8(second.c_str()));
    ASSERT_TRUE(WaitFor([&] { return w.page->m_statsPanel->GetSamples()->size() == 120u; }));
    EXPECT_FALSE(target->OnDropFiles(10, 10, wxArrayString()));

    // Several files dropped together open as one span, as chosen together.
    files.Add(wxString::FromUTF8(first.c_str()));
    EXPECT_TRUE(target->OnDropFiles(10, 10, files));
    EXPECT_EQ(w.page->m_statsPanel->GetSpanFiles().size(), 2u);
    ASSERT_TRUE(WaitFor([&] { return w.page->m_statsPanel->GetSamples()->size() == 220u; }));
}

TEST(WindowPlace, RememberedAcrossStartsAndFittedToTheScreen) {
    TempHome home;
    {
        Window w;
        w.frame->SetSize(40, 30, 700, 500);
        WaitFor([] { return false; }, 100);
        w.frame->Close(true);
        w.frame = nullptr;
        WaitFor([] { return wxTopLevelWindows.empty(); }, 3000);
    }
    wxFileConfig store(divuduruvevivaFrame::GeometryStoreName(), "Kelvaro", "", "",
                       wxCONFIG_USE_LOCAL_FILE);
    const wxString saved = store.Read("Window/Geometry", "");
    EXPECT_TRUE(saved.EndsWith(",700,500,0")) << saved;
    {
        Window w;
        EXPECT_EQ(w.frame->GetSize(), wxSize(700, 500));
    }
    // A place from a larger screen: the window comes back on this one
    // (the Xvfb screen is 1280 x 1024).
    store.Write("Window/Geometry", "3000,2000,2500,1600,0");
    store.Flush();
    {
        Window w;
        const wxRect r = w.frame->GetRect();
        EXPECT_LE(r.GetRight(), 1280);
        EXPECT_LE(r.GetBottom(), 1024);
        EXPECT_GE(r.x, 0);
        EXPECT_GE(r.y, 0);
        EXPECT_LE(r.width, 1280);
    }
}

}  // namespace
