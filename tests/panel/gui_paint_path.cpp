// How a panel gets onto the screen: the kept picture, the overlays composed
// at the paint, the gauges' cost, and a loader's completion under slow drawing.
// Pictures are taken from the screen, not from memory bitmaps.
#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "common/fixture_text.h"
#include "common/wait_for.h"
#include "panel/kvrsgpLoopstats.h"
#include "ui/kvrAutoAnimatedGauge.h"

namespace {

using Clock = std::chrono::steady_clock;

// A loopstats panel whose drawing can be slowed and whose screen state can be
// set, with the times a read ended (loader thread) and its completion was
// handled (GUI thread).
class ProbePanel : public kvrsgpLoopstats {
public:
    ProbePanel(wxWindow* parent, wxWindowID id) : kvrsgpLoopstats(parent, id) {}
    ~ProbePanel() override { ReleaseReader(); }
    void DrawGraphs(wxDC& dc) override {
        if (drawDelayMs > 0) wxMilliSleep(drawDelayMs);
        kvrsgpLoopstats::DrawGraphs(dc);
    }
    void OnReadDone(wxCommandEvent& event) override {
        doneHandled = Clock::now();
        kvrsgpLoopstats::OnReadDone(event);
    }
    void SetScreen(int state, int64_t fileSize) {
        m_displayState = state;
        m_fileSize = fileSize;
    }
    int drawDelayMs = 0;
    Clock::time_point doneHandled;
    std::atomic<Clock::rep> readEnded{0};

protected:
    void ReadEnded() override { readEnded = Clock::now().time_since_epoch().count(); }
};

// A frame with a caption above the panel and a margin at its left, so that
// the panel does not sit at the frame's origin.
struct Host {
    wxFrame* frame;
    ProbePanel* panel;
    explicit Host(wxPoint pos = wxPoint(0, 0), wxSize size = wxSize(700, 500)) {
        frame = new wxFrame(nullptr, wxID_ANY, "paint test", pos, size);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(new wxStaticText(frame, wxID_ANY, "Caption above the panel"), 0, wxALL, 8);
        panel = new ProbePanel(frame, 10005);
        sizer->Add(panel, 1, wxEXPAND | wxLEFT, 6);
        frame->SetSizer(sizer);
        frame->Show();
        frame->Layout();
        WaitFor([&] { return panel->IsShownOnScreen() && panel->GetScreenPosition().y > 0; }, 3000);
        panel->EnableDrawing();
    }
    ~Host() {
        frame->Destroy();
        WaitGone(frame);
    }
    void Open(const std::string& path) {
        panel->OpenFile(wxString::FromUTF8(path.c_str()));
        panel->Update();
    }
    bool WaitRead() {
        return WaitFor([&] { return !panel->IsReading(); }, 20000);
    }
    // Lets pending paints through.
    void Settle(int ms = 150) {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        WaitFor([&] { return Clock::now() > end; }, ms + 1000);
    }
};

// What the screen shows in r (screen coordinates), as the X server has it.
wxImage Screen(const wxRect& r) {
    wxTheApp->ProcessPendingEvents();
    wxYield();
    const std::string file = "/tmp/paint_path_shot_" + std::to_string(getpid()) + ".png";
    const std::string cmd = "import -window root -crop " + std::to_string(r.width) + "x" +
                            std::to_string(r.height) + "+" + std::to_string(r.x) + "+" +
                            std::to_string(r.y) + " +repage png24:" + file;
    wxImage image;
    if (std::system(cmd.c_str()) == 0) image.LoadFile(file, wxBITMAP_TYPE_PNG);
    std::remove(file.c_str());
    return image;
}

wxRect ScreenRectOf(wxWindow* w) {
    return wxRect(w->GetScreenPosition(), w->GetClientSize());
}

// The panel's kept picture with its overlays composed, as its paint does.
wxImage Composed(ProbePanel* panel) {
    const wxBitmap& picture = panel->GetPicture();
    wxBitmap bitmap(picture.GetWidth(), picture.GetHeight(), 24);
    {
        wxMemoryDC memory(bitmap);
        memory.DrawBitmap(picture, 0, 0, false);
        if (panel->HasOverlays()) panel->DrawOverlays(memory);
    }
    return bitmap.ConvertToImage();
}

bool SameImage(const wxImage& a, const wxImage& b) {
    return a.GetSize() == b.GetSize() &&
           std::equal(a.GetData(), a.GetData() + a.GetWidth() * a.GetHeight() * 3, b.GetData());
}

// Runs the event loop undisturbed (no polling of ours) for ms milliseconds.
void RunLoop(int ms) {
    wxGUIEventLoop loop;
    wxTimer stop;
    stop.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { loop.Exit(); });
    stop.StartOnce(ms);
    loop.Run();
}

// Runs the event loop as the program does until pred holds (checked every
// 10 ms) or the time is up; false when the time ran out.
bool RunLoopUntil(const std::function<bool()>& pred, int timeoutMs) {
    wxGUIEventLoop loop;
    wxTimer poll;
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    bool ok = false;
    poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (pred()) ok = true;
        if (ok || Clock::now() > end) loop.Exit();
    });
    poll.Start(10);
    loop.Run();
    return ok;
}

long VoluntarySwitches() {
    std::ifstream in("/proc/thread-self/status");
    std::string key;
    while (in >> key) {
        if (key == "voluntary_ctxt_switches:") {
            long n = 0;
            in >> n;
            return n;
        }
    }
    return -1;
}

std::string LargeLoopstats(const ScratchDir& dir) {
    std::string text;
    int64_t second = 0;
    while (text.size() < 1200000) {
        text += LoopstatsLine(60000 + second / 86400, second % 86400, 0.001 * (second % 7), 1.0, 6);
        second += 64;
    }
    const std::string path = dir.File("loopstats");
    WriteText(path, text);
    return path;
}

// A forced repaint (the panel unmapped and mapped again, then the whole
// frame) with the hover box or a dragged band showing leaves every pixel of
// the frame as it was, and the panel shows its picture with the overlays.
TEST(PaintPath, RepaintWithHoverOrBandKeepsTheWindowsPixels) {
    ScratchDir dir;
    WriteText(dir.File("loopstats"), LoopstatsText(300));
    for (bool band : {false, true}) {
        Host host;
        host.Open(dir.File("loopstats"));
        ASSERT_TRUE(host.WaitRead());
        host.Settle();
        ProbePanel* p = host.panel;
        const wxRect plot = p->GetGraph()->GetPlotRect();
        const wxPoint origin = p->GetScreenPosition();
        wxUIActionSimulator sim;
        sim.MouseMove(origin + plot.GetPosition() + wxPoint(plot.width / 3, plot.height / 3));
        if (band) {
            sim.MouseDown();
            sim.MouseMove(origin + plot.GetPosition() + wxPoint(plot.width / 2, plot.height / 2));
        }
        sim.MouseMove(origin + plot.GetPosition() + wxPoint(plot.width / 2, plot.height / 2));
        host.Settle();
        ASSERT_TRUE(p->HasOverlays()) << band;
        const wxImage composed = Composed(p);
        EXPECT_FALSE(SameImage(composed, p->GetPicture().ConvertToImage()))
            << "the overlay shows (band " << band << ")";

        const wxRect frameRect(host.frame->GetScreenPosition(), host.frame->GetClientSize());
        const wxImage before = Screen(frameRect);
        EXPECT_TRUE(SameImage(Screen(ScreenRectOf(p)), composed)) << "band " << band;
        p->Hide();
        host.Settle();
        p->Show();
        host.frame->Refresh();
        host.frame->Update();
        host.Settle();
        EXPECT_TRUE(SameImage(Screen(frameRect), before)) << "band " << band;
        if (band) sim.MouseUp();
        host.Settle(50);
    }
}

// A panel that is not shown draws nothing on the screen (the screen's
// corner stays as it was) and shows its screen once it is shown.
TEST(PaintPath, HiddenPanelTouchesNothingOutsideItsFrame) {
    const wxRect corner(0, 0, 640, 320);
    const wxImage before = Screen(corner);
    Host host(wxPoint(700, 0), wxSize(560, 400));
    auto* hidden = new ProbePanel(host.frame, 10006);
    hidden->Hide();
    host.frame->GetSizer()->Add(hidden, 1, wxEXPAND);
    host.frame->Layout();
    hidden->EnableDrawing();
    hidden->Update();  // no file: the "No files found" screen
    hidden->Redraw();
    host.Settle(300);
    EXPECT_TRUE(SameImage(Screen(corner), before));

    host.panel->Hide();
    hidden->Show();
    host.frame->Layout();
    WaitFor([&] { return hidden->IsShownOnScreen() && hidden->GetClientSize().y > 300; }, 3000);
    host.Settle(300);
    EXPECT_TRUE(SameImage(Screen(ScreenRectOf(hidden)), Composed(hidden)));
    EXPECT_EQ(hidden->GetDisplayState(), STATE_ERROR);
}

// While a gauge shows, the panel paints at most ten times a second; once the
// gauges are hidden after a large file's load, the process sleeps.
TEST(PaintPath, GaugesCostFewPaintsAndNoWakeupsOnceHidden) {
    ScratchDir dir;
    const std::string path = LargeLoopstats(dir);
    Host host;
    host.Open(path);
    EXPECT_TRUE(host.panel->GetLoadGauge()->IsShown());
    ASSERT_TRUE(host.WaitRead());
    host.Settle();

    for (int state : {STATE_LOADING, STATE_GRAPHS_BUSY}) {
        host.panel->SetScreen(state, 2000000);
        host.panel->Redraw();
        host.Settle(100);
        const unsigned long paints = host.panel->GetPaintCount();
        RunLoop(1000);
        EXPECT_LE(host.panel->GetPaintCount() - paints, 10u) << "state " << state;
    }
    host.panel->SetScreen(STATE_GRAPHS, 2000000);
    host.panel->Redraw();
    EXPECT_FALSE(host.panel->GetLoadGauge()->IsShown());
    EXPECT_FALSE(host.panel->GetBusyGauge()->IsShown());
    host.Settle(300);

    int ticks = 0;
    for (kvrAutoAnimatedGauge* g : {host.panel->GetLoadGauge(), host.panel->GetBusyGauge()})
        g->Bind(
            wxEVT_TIMER, [&](wxTimerEvent& e) { ++ticks, e.Skip(); },
            kvrAutoAnimatedGauge::ID_ANIMATION_TIMER);
    const long switches = VoluntarySwitches();
    RunLoop(3000);
    EXPECT_EQ(ticks, 0);
    EXPECT_LT(VoluntarySwitches() - switches, 30) << "wakeups in 3 s";
}

// The completion of a background re-read is shown at once, with the busy
// gauge up during the read, even when one drawing takes longer than the
// gauge's pulse period.
TEST(PaintPath, ReReadCompletionIsShownPromptlyWhileDrawingIsSlow) {
    ScratchDir dir;
    const std::string path = LargeLoopstats(dir);
    Host host;
    host.Open(path);
    ASSERT_TRUE(host.WaitRead());
    const size_t before = host.panel->GetSamples()->size();
    host.panel->drawDelayMs = 150;
    for (int round = 0; round < 2; ++round) {
        AppendText(path, LoopstatsText(200, 60100, 64 * round * 200));
        host.panel->Update();
        ASSERT_TRUE(host.panel->IsReading());
        EXPECT_EQ(host.panel->GetDisplayState(), STATE_GRAPHS_BUSY);
        EXPECT_TRUE(host.panel->GetBusyGauge()->IsShown());
        ASSERT_TRUE(RunLoopUntil([&] { return !host.panel->IsReading(); }, 20000));
        const auto ended = Clock::time_point(Clock::duration(host.panel->readEnded.load()));
        const auto lag =
            std::chrono::duration_cast<std::chrono::milliseconds>(host.panel->doneHandled - ended);
        EXPECT_LT(lag.count(), 300) << "round " << round;
        EXPECT_EQ(host.panel->GetDisplayState(), STATE_GRAPHS);
        EXPECT_FALSE(host.panel->GetBusyGauge()->IsShown());
    }
    EXPECT_EQ(host.panel->GetSamples()->size(), before + 400);
}

// A resize renders the picture once; a check that finds the file unchanged
// renders nothing, one that finds it grown renders after the read.
TEST(PaintPath, ResizeRendersOnceAndAnUnchangedCheckNotAtAll) {
    ScratchDir dir;
    WriteText(dir.File("loopstats"), LoopstatsText(300));
    Host host;
    host.Open(dir.File("loopstats"));
    ASSERT_TRUE(host.WaitRead());
    host.Settle();
    ProbePanel* p = host.panel;

    unsigned long renders = p->GetRenderCount();
    host.frame->SetSize(host.frame->GetSize() + wxSize(40, 30));
    host.Settle(300);
    EXPECT_EQ(p->GetRenderCount() - renders, 1u) << "resize";
    EXPECT_EQ(p->GetPicture().GetSize(), p->GetClientSize());

    wxTimerEvent tick(*p->GetCheckTimer());
    renders = p->GetRenderCount();
    p->OnCheckTimer(tick);
    host.Settle();
    EXPECT_EQ(p->GetRenderCount(), renders) << "unchanged file";

    AppendText(dir.File("loopstats"), LoopstatsText(10, 60001));
    p->OnCheckTimer(tick);
    ASSERT_TRUE(host.WaitRead());
    EXPECT_GT(p->GetRenderCount(), renders) << "grown file";
    EXPECT_EQ(p->GetSamples()->size(), 310u);
}

// A million samples whose times go back at every other line: the window
// takes one drawing after the read and then answers pointer motions at once.
TEST(PaintPath, MillionScrambledTimesLeaveTheWindowResponsive) {
    ScratchDir dir;
    {
        std::string text;
        text.reserve(80u * 1000000u);
        uint32_t r = 12345;
        for (int i = 0; i < 1000000; ++i) {
            r = r * 1103515245u + 12345u;
            int64_t t = 2 * int64_t(i) + 100000;
            if (i % 2) t -= 1000 + (r >> 8) % 86400;
            text += LoopstatsLine(60000 + t / 86400, t % 86400, double((r >> 4) % 1000) * 1e-6,
                                  double((r >> 12) % 100) * 0.01, 6);
        }
        text += LoopstatsLine(60100, 0, 0.0, 0.0, 6);  // the time axis ends after all
        WriteText(dir.File("loopstats"), text);
    }
    Host host;
    host.Open(dir.File("loopstats"));
    ASSERT_TRUE(RunLoopUntil([&] { return !host.panel->IsReading(); }, 60000));
    ProbePanel* p = host.panel;
    ASSERT_TRUE(p->AreGraphsShown());
    EXPECT_GE(p->GetGraph()->m_backSteps.size(), 400000u);

    const auto t0 = Clock::now();
    p->Redraw();
    const auto drawn = Clock::now() - t0;
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(drawn).count(), 1000)
        << "both graphs, drawn once";

    const wxRect plot = p->GetGraph()->GetPlotRect();
    wxUIActionSimulator sim;
    for (int k = 1; k <= 5; ++k) {
        const wxPoint target = plot.GetPosition() + wxPoint(plot.width * k / 6, plot.height / 2);
        const unsigned long paints = p->GetPaintCount();
        const auto start = Clock::now();
        sim.MouseMove(p->GetScreenPosition() + target);
        ASSERT_TRUE(RunLoopUntil(
            [&] { return p->GetGraph()->m_mousePos == target && p->GetPaintCount() > paints; },
            5000));
        EXPECT_LT(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count(),
            300)
            << "motion " << k;
    }
}

}  // namespace
