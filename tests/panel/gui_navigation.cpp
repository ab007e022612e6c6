// Mouse zoom and hover on a real panel, driven through the X server with the
// toolkit's input simulator: drags, clamping, clicks, messages, the view lock,
// the cross cursor and the pause of hover during a background re-read.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "common/fixture_text.h"
#include "common/wait_for.h"
#include "panel/kvrsgpLoopstats.h"

namespace {

// WaitFor is given a condition that never holds, so it only returns at its 40 ms limit; this makes
// a fixed pause after each simulated input so that the panel has handled it before the test looks
// at its state.
void Settle() {
    WaitFor([] { return false; }, 40);
}

// The display state is the panel's own; a re-read is simulated by setting it.
struct TestLoopstats : kvrsgpLoopstats {
    using kvrsgpBase::m_displayState;
    using kvrsgpBase::m_selecting;
    using kvrsgpLoopstats::kvrsgpLoopstats;
};

// Builds one loopstats line with the day fixed at 61388, the second as given, the offset converted
// from milliseconds to seconds (1.5 ms is written as 0.001500000), the frequency with three
// decimals and fixed trailing columns; i is unused.
std::string Line(int i, int64_t second, double offsetMs, double freq) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "61388 %lld.000 %.9f %.3f 0.000005 0.001 6\n",
                  static_cast<long long>(second), offsetMs / 1000.0, freq);
    (void)i;
    return buf;
}

// Offsets and frequencies on smooth waves, no gaps.
std::string Waves() {
    std::string t;
    for (int i = 0; i < 400; ++i)
        t += Line(i, 64 * i, std::sin(i / 20.0), -12.3 + 0.2 * std::sin(i / 26.0));
    return t;
}

// Offsets +1 ms, then -1 ms (nothing in between), with a long stretch without
// lines in the middle of the time axis.
std::string StepsWithGap() {
    // The first 100 lines cover 0 to 6336 s at +1 ms and the rest 26400 to 32736 s at -1 ms, so on
    // a time axis of 0 to 32736 s the empty stretch runs from about 0.19 to 0.81 of the width.
    std::string t;
    for (int i = 0; i < 100; ++i) t += Line(i, 64 * i, 1.0, -12.3 + 0.001 * i);
    for (int i = 100; i < 200; ++i) t += Line(i, 64 * i + 20000, -1.0, -12.2 + 0.001 * i);
    return t;
}

// Each test calls Load first; TearDown only acts once a frame exists, and the counters and
// pointers belong to that one frame.
struct NavigationTest : ::testing::Test {
    ScratchDir dir;
    wxFrame* frame = nullptr;
    TestLoopstats* panel = nullptr;
    // Counts kvrsgpEVT_VIEW_CHANGED events reaching the frame; Load sets it back to 0 at its end,
    // so only the test's own actions count.
    int viewChanged = 0;
    wxUIActionSimulator sim;

    void Load(const std::string& text) {
        // The frame is placed away from the screen origin, which lets the wait below tell a placed
        // panel from one not yet positioned.
        frame = new wxFrame(nullptr, wxID_ANY, "navigation", wxPoint(40, 30), wxSize(800, 600));
        panel = new TestLoopstats(frame, 10005);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(panel, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Bind(kvrsgpEVT_VIEW_CHANGED, [this](wxCommandEvent&) { ++viewChanged; });
        frame->Show();
        frame->Layout();
        // Screen coordinates for the simulator are only right once the panel is shown, has a real
        // screen position and has been laid out taller than 500 px.
        ASSERT_TRUE(WaitFor([&] {
            return panel->IsShownOnScreen() && panel->GetScreenPosition() != wxPoint(0, 0) &&
                   panel->GetClientSize().y > 500;
        }));
        // Drawing is enabled before the file is opened, so the read ends in a drawn picture with
        // margins and plot sizes for At to use.
        panel->EnableDrawing();
        const std::string path = dir.File("loopstats");
        WriteText(path, text);
        panel->OpenFile(wxString::FromUTF8(path.c_str()));
        panel->Update();
        ASSERT_TRUE(WaitFor([&] { return !panel->IsReading() && panel->IsDataValid(); }));
        // Redraw fills in the graphs' margins and plot sizes, which At and the checks below rely
        // on.
        panel->Redraw();
        ASSERT_GT(Top()->m_plotWidth, 100);
        ASSERT_EQ(panel->GetDisplayState(), STATE_GRAPHS);
        // the pointer starts outside the panel
        sim.MouseMove(panel->ClientToScreen(wxPoint(-5, -5)));
        Settle();
        viewChanged = 0;
    }
    void TearDown() override {
        if (frame) {
            // Releases the button in case a failed assertion left it pressed, so the next test
            // does not start in the middle of a drag.
            sim.MouseUp();
            frame->Destroy();
            WaitGone(frame);
        }
    }
    kvrsgpGraph* Top() const { return panel->GetGraph(); }
    kvrsgpGraph* Bottom() const { return panel->GetGraph2(); }
    // Window point at fractions of a graph's plot area (fy upward).
    wxPoint At(const kvrsgpGraph* g, double fx, double fy) const {
        // fx counts from the left margin, while fy counts upward from the plot's bottom edge; for
        // example, with topMargin 20 and plotHeight 400, fy 0.25 gives y = 20 + 400 - 100 = 320.
        // The casts truncate toward zero.
        return wxPoint(g->m_leftMargin + static_cast<int>(fx * g->m_plotWidth),
                       g->m_topMargin + g->m_plotHeight - static_cast<int>(fy * g->m_plotHeight));
    }
    void MoveTo(const wxPoint& windowPoint) {
        // The simulator works in screen coordinates, so the window point is converted first.
        sim.MouseMove(panel->ClientToScreen(windowPoint));
        Settle();
    }
    void Press(const wxPoint& p) {
        MoveTo(p);
        sim.MouseDown();
        Settle();
    }
    void Release() {
        sim.MouseUp();
        Settle();
    }
    void Drag(const wxPoint& from, const wxPoint& to) {
        Press(from);
        // Four settled moves, so the panel sees motion events along the way; at i = 4 the integer
        // step lands exactly on `to`.
        for (int i = 1; i <= 4; ++i) MoveTo(from + (to - from) * i / 4);
        Release();
    }
    // Returns copies of the visible ranges, so a value taken before an action stays fixed for
    // later comparison.
    kvrsgpTimeRange TimeRange() const { return *Top()->GetTimeScale()->m_visibleRange; }
    kvrsgpValueRange ValueRange(const kvrsgpGraph* g) const {
        return *g->GetValueScale()->m_visibleRange;
    }
};

}  // namespace

TEST_F(NavigationTest, DragInUpperGraphZoomsBothTimeAxesAndUpperValues) {
    Load(Waves());
    const kvrsgpTimeRange t0 = TimeRange();
    const kvrsgpValueRange v0 = ValueRange(Top()), w0 = ValueRange(Bottom());
    Drag(At(Top(), 0.2, 0.25), At(Top(), 0.6, 0.75));

    // The upper graph records a zoom of both axes; the lower graph shares only the time axis, so
    // its value axis must stay unzoomed.
    EXPECT_EQ(Top()->m_zoomedAxes, AXIS_X | AXIS_Y);
    EXPECT_EQ(Bottom()->m_zoomedAxes & AXIS_Y, 0);
    EXPECT_EQ(viewChanged, 1);
    EXPECT_EQ(panel->GetMessageMode(), MESSAGE_NONE);
    EXPECT_TRUE(Top()->m_selection.IsNone()) << "the zoom clears the band";
    // The ranges are read only after a redraw, so that they describe the view as it is drawn.
    panel->Redraw();
    const kvrsgpTimeRange t1 = TimeRange();
    EXPECT_GT(t1.start, t0.start);
    EXPECT_LT(t1.end, t0.end);
    // The band spans 0.2 to 0.6 of the width, so the new span is about 40 % of the old one, which
    // is under half.
    EXPECT_LT(t1.span, t0.span / 2);
    EXPECT_LT(ValueRange(Top()).span, v0.span);
    EXPECT_EQ(ValueRange(Bottom()).span, w0.span);
    // both curves follow the shared time range
    EXPECT_EQ(Top()->GetTimeScale(), Bottom()->GetTimeScale());
    // Because the time scale is shared, the lower graph shows fewer than half of its samples after
    // the zoom.
    EXPECT_LT(Bottom()->m_visibleCount, panel->GetSamples2()->size() / 2);
}

// A quick drag can reach the panel as press and release with no motion in
// between; the release point must still close the band.
TEST_F(NavigationTest, QuickDragWithoutMotionEventsZoomsToTheReleasePoint) {
    Load(Waves());
    const kvrsgpTimeRange t0 = TimeRange();
    const wxPoint from = At(Top(), 0.2, 0.25), to = At(Top(), 0.6, 0.75);
    // The real pointer is placed at the press point first; only the press and release events after
    // it are synthetic.
    MoveTo(from);
    auto send = [&](wxEventType type, const wxPoint& p) {
        wxMouseEvent e(type);
        e.SetPosition(p);
        e.SetEventObject(panel);
        // The button state matches the event: it is down in the press and up in the release.
        e.m_leftDown = type == wxEVT_LEFT_DOWN;
        panel->GetEventHandler()->ProcessEvent(e);
    };
    send(wxEVT_LEFT_DOWN, from);
    send(wxEVT_LEFT_UP, to);
    Settle();

    EXPECT_EQ(Top()->m_zoomedAxes, AXIS_X | AXIS_Y);
    EXPECT_EQ(viewChanged, 1);
    EXPECT_EQ(panel->GetMessageMode(), MESSAGE_NONE);
    panel->Redraw();
    const kvrsgpTimeRange t1 = TimeRange();
    // The times expected at fractions 0.2 and 0.6 of the old axis; the 2 % tolerance allows for
    // pixel rounding.
    const double fromTime = t0.start + 0.2 * t0.span, toTime = t0.start + 0.6 * t0.span;
    EXPECT_NEAR(static_cast<double>(t1.start), fromTime, t0.span * 0.02);
    EXPECT_NEAR(static_cast<double>(t1.end), toTime, t0.span * 0.02);
}

TEST_F(NavigationTest, DragDirectionDoesNotMatterAndLeavingThePlotClamps) {
    Load(Waves());
    struct Case {
        double fx0, fy0, fx1, fy1;
    };
    // left to right and right to left over the same rectangle
    const Case pair[] = {{0.2, 0.3, 0.7, 0.8}, {0.7, 0.8, 0.2, 0.3}};
    kvrsgpSelection bands[2];
    kvrsgpTimeRange times[2];
    kvrsgpValueRange values[2];
    for (int i = 0; i < 2; ++i) {
        Press(At(Top(), pair[i].fx0, pair[i].fy0));
        MoveTo(At(Top(), (pair[i].fx0 + pair[i].fx1) / 2, (pair[i].fy0 + pair[i].fy1) / 2));
        MoveTo(At(Top(), pair[i].fx1, pair[i].fy1));
        bands[i] = Top()->m_selection;
        Release();
        panel->Redraw();
        times[i] = TimeRange();
        values[i] = ValueRange(Top());
        // Both graphs are reset to the full view between the two cases, so the second drag starts
        // from the same view as the first.
        panel->AutoScale(GRAPH_TOP | GRAPH_BOTTOM, AXIS_X | AXIS_Y);
        panel->Redraw();
    }
    EXPECT_EQ(bands[0].left, bands[1].left);
    EXPECT_EQ(bands[0].right, bands[1].right);
    EXPECT_EQ(bands[0].top, bands[1].top);
    EXPECT_EQ(bands[0].bottom, bands[1].bottom);
    EXPECT_LT(bands[0].left, bands[0].right);
    // The band is kept in plot coordinates with y upward, so top is larger than bottom whichever
    // way the drag went.
    EXPECT_GT(bands[0].top, bands[0].bottom);
    EXPECT_EQ(times[0].start, times[1].start);
    EXPECT_EQ(times[0].end, times[1].end);
    EXPECT_EQ(values[0].min, values[1].min);
    EXPECT_EQ(values[0].max, values[1].max);

    // leaving the plot: the band stops at its edges, whichever side
    const wxPoint start = At(Top(), 0.5, 0.5);
    Press(start);
    // The right edge of the panel, a little way into the lower graph, lies outside the upper plot
    // on two sides at once.
    MoveTo(wxPoint(panel->GetClientSize().x - 2, Bottom()->m_topMargin + 5));
    kvrsgpSelection s = Top()->m_selection;
    EXPECT_EQ(s.right, Top()->m_plotWidth);
    EXPECT_EQ(s.bottom, 0);
    // The band's left edge is the press point less the left margin, since it is in plot
    // coordinates.
    EXPECT_EQ(s.left, start.x - Top()->m_leftMargin);
    // the lower graph shows the same times over its whole height
    EXPECT_EQ(Bottom()->m_selection.left, s.left);
    EXPECT_EQ(Bottom()->m_selection.right, s.right);
    EXPECT_EQ(Bottom()->m_selection.top, Bottom()->m_plotHeight);
    EXPECT_EQ(Bottom()->m_selection.bottom, 0);
    // (1, 1) lies above and to the left of the upper plot, so the band is clamped to left 0 and
    // top plotHeight.
    MoveTo(wxPoint(1, 1));
    s = Top()->m_selection;
    EXPECT_EQ(s.left, 0);
    EXPECT_EQ(s.top, Top()->m_plotHeight);
    EXPECT_EQ(panel->GetActiveGraph(), Top()) << "the drag keeps its graph";
    Release();
    EXPECT_EQ(Top()->m_zoomedAxes, AXIS_X | AXIS_Y);
}

TEST_F(NavigationTest, ClickWithoutMovementZoomsNothing) {
    Load(Waves());
    const kvrsgpTimeRange t0 = TimeRange();
    Press(At(Top(), 0.4, 0.4));
    Release();
    EXPECT_EQ(Top()->m_zoomedAxes, 0);
    EXPECT_EQ(Bottom()->m_zoomedAxes, 0);
    EXPECT_EQ(viewChanged, 0);
    panel->Redraw();
    EXPECT_EQ(TimeRange().start, t0.start);
    EXPECT_EQ(TimeRange().end, t0.end);
    // a press outside every plot starts no drag
    Press(wxPoint(2, 2));
    MoveTo(At(Top(), 0.5, 0.5));
    Release();
    EXPECT_EQ(Top()->m_zoomedAxes, 0);
    EXPECT_EQ(viewChanged, 0);
}

TEST_F(NavigationTest, TimesWithoutValuesZoomOnlyHorizontally) {
    Load(StepsWithGap());
    const kvrsgpValueRange v0 = ValueRange(Top());
    // all of the time axis, values between the two steps only
    Drag(At(Top(), 0.02, 0.4), At(Top(), 0.98, 0.6));
    EXPECT_EQ(panel->GetMessageMode(), MESSAGE_TEMPORARY);
    EXPECT_EQ(panel->GetMessage(),
              "The graph could only be zoomed horizontally because there is no data in the "
              "chosen range");
    EXPECT_EQ(Top()->m_zoomedAxes & AXIS_X, AXIS_X);
    EXPECT_EQ(viewChanged, 1);
    panel->Redraw();
    EXPECT_EQ(ValueRange(Top()).min, v0.min);
    EXPECT_EQ(ValueRange(Top()).max, v0.max);
    // The temporary message runs on its own timer, which the panel's screen test shows ends after
    // about three seconds.
    EXPECT_TRUE(panel->GetMessageTimer()->IsRunning());
}

TEST_F(NavigationTest, NoSampleTimeShowsItsMessageAndChangesNothing) {
    Load(StepsWithGap());
    const kvrsgpTimeRange t0 = TimeRange();
    // inside the stretch without lines
    Drag(At(Top(), 0.4, 0.1), At(Top(), 0.6, 0.9));
    EXPECT_EQ(panel->GetMessageMode(), MESSAGE_TEMPORARY);
    EXPECT_EQ(panel->GetMessage(), "There is no data in the selected zoom range");
    EXPECT_EQ(viewChanged, 0);
    EXPECT_EQ(Top()->m_zoomedAxes, 0);
    EXPECT_EQ(Bottom()->m_zoomedAxes, 0);
    panel->Redraw();
    EXPECT_EQ(TimeRange().start, t0.start);
    EXPECT_EQ(TimeRange().end, t0.end);
}

TEST_F(NavigationTest, LockedViewZoomsOnlyTheTimeAxisWithoutMessage) {
    Load(StepsWithGap());
    panel->LockAxes(GRAPH_TOP | GRAPH_BOTTOM, AXIS_Y);
    Settle();
    // The count is reset after the lock, so only the drag is counted.
    viewChanged = 0;
    const kvrsgpValueRange v0 = ValueRange(Top());
    const kvrsgpTimeRange t0 = TimeRange();
    const wxPoint from = At(Top(), 0.02, 0.4), to = At(Top(), 0.3, 0.6);
    Press(from);
    MoveTo(to);
    EXPECT_EQ(Top()->m_selection.top, Top()->m_plotHeight) << "the band covers the full height";
    EXPECT_EQ(Top()->m_selection.bottom, 0);
    Release();
    EXPECT_EQ(panel->GetMessageMode(), MESSAGE_NONE);
    EXPECT_EQ(viewChanged, 1);
    EXPECT_EQ(Top()->m_zoomedAxes & AXIS_Y, 0);
    panel->Redraw();
    EXPECT_LT(TimeRange().span, t0.span);
    // not narrowed to the band (0.4 to 0.6 of the height)
    EXPECT_GT(ValueRange(Top()).span, 0.8 * v0.span);
}

TEST_F(NavigationTest, CrossCursorInsideAPlotOnlyAndHoverFollowsThePointer) {
    Load(Waves());
    MoveTo(wxPoint(2, 2));
    EXPECT_FALSE(s_crossCursor);
    EXPECT_FALSE(panel->GetCursor().IsOk());
    // (-1, -1) stands for no hover position.
    EXPECT_EQ(Top()->m_mousePos, wxPoint(-1, -1));

    const wxPoint inside = At(Bottom(), 0.5, 0.5);
    MoveTo(inside);
    EXPECT_TRUE(s_crossCursor);
    EXPECT_TRUE(panel->GetCursor().IsOk());
    // Both graphs store the same window point, while only the lower graph becomes the active one.
    EXPECT_EQ(Top()->m_mousePos, inside);
    EXPECT_EQ(Bottom()->m_mousePos, inside);
    EXPECT_EQ(panel->GetActiveGraph(), Bottom());

    // between the two plots (the upper graph's time labels): outside again
    MoveTo(wxPoint(inside.x, Top()->m_topMargin + Top()->m_plotHeight + 2));
    EXPECT_FALSE(s_crossCursor);
    EXPECT_FALSE(panel->GetCursor().IsOk());
    EXPECT_EQ(Bottom()->m_mousePos, wxPoint(-1, -1));

    // during a drag the cursor stays as it was, even outside
    Press(At(Top(), 0.5, 0.5));
    EXPECT_TRUE(s_crossCursor);
    MoveTo(wxPoint(2, 2));
    EXPECT_TRUE(s_crossCursor);
    EXPECT_TRUE(panel->GetCursor().IsOk());
    Release();
}

// The hover box goes with the pointer, also where GTK reports no leaving
// (the handler unbound stands for that): the panel then looks for itself.
TEST_F(NavigationTest, HoverBoxGoesWhenThePointerLeavesTheWindow) {
    Load(Waves());
    // A screen point to the right of the frame, given straight to the simulator.
    const wxPoint beside = frame->GetScreenRect().GetTopRight() + wxPoint(30, 10);
    for (bool leaveReported : {true, false}) {
        // In the second pass the leave handler is unbound, so only the panel's own check can clear
        // the hover.
        if (!leaveReported) panel->Unbind(wxEVT_LEAVE_WINDOW, &kvrsgpBase::OnMouseLeave, panel);
        MoveTo(At(Top(), 0.5, 0.5));
        ASSERT_NE(Top()->m_mousePos, wxPoint(-1, -1));
        ASSERT_TRUE(panel->HasOverlays());
        sim.MouseMove(beside);
        EXPECT_TRUE(WaitFor(
            [&] {
                return Top()->m_mousePos == wxPoint(-1, -1) &&
                       Bottom()->m_mousePos == wxPoint(-1, -1);
            },
            2000))
            << "leave reported " << leaveReported;
        EXPECT_FALSE(panel->HasOverlays());
    }
}

TEST_F(NavigationTest, HoverAndBandPauseDuringABackgroundReRead) {
    Load(Waves());
    const wxPoint first = At(Top(), 0.3, 0.5);
    MoveTo(first);
    ASSERT_EQ(Top()->m_mousePos, first);

    // Setting the state directly has the same effect as a re-read under way, without any file
    // access.
    panel->m_displayState = STATE_GRAPHS_BUSY;
    MoveTo(At(Top(), 0.7, 0.5));
    EXPECT_EQ(Top()->m_mousePos, first) << "the hover does not follow";
    Press(At(Top(), 0.6, 0.6));
    EXPECT_FALSE(panel->m_selecting) << "no drag starts from a stale position";
    Release();
    EXPECT_EQ(Top()->m_zoomedAxes, 0);

    panel->m_displayState = STATE_GRAPHS;
    const wxPoint later = At(Top(), 0.6, 0.4);
    MoveTo(later);
    EXPECT_EQ(Top()->m_mousePos, later);
}
