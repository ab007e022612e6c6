// Timer rules of the self-animating gauge: it costs nothing while hidden and
// pulses every interval while shown.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include "ui/kvrAutoAnimatedGauge.h"

namespace {

// Runs the event loop for about `ms` milliseconds.
void Pump(int ms) {
    wxStopWatch sw;
    while (sw.Time() < ms) {
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
}

class GaugeTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "gauge");
        frame->Show();
    }
    void TearDown() override {
        frame->Destroy();
        Pump(20);
    }
    // Counts the timer events the gauge receives; the gauge's own handler still runs.
    void CountTicks(kvrAutoAnimatedGauge* g) {
        g->Bind(
            wxEVT_TIMER,
            [this](wxTimerEvent& e) {
                ++ticks;
                e.Skip();
            },
            kvrAutoAnimatedGauge::ID_ANIMATION_TIMER);
    }
    wxFrame* frame = nullptr;
    int ticks = 0;
};

TEST_F(GaugeTest, NewGaugeIsShownAndAnimates) {
    auto* g =
        new kvrAutoAnimatedGauge(frame, 25002, wxDefaultPosition, wxSize(150, 20), wxGA_HORIZONTAL);
    EXPECT_TRUE(g->IsShown());
    EXPECT_TRUE(g->IsAnimating());
    EXPECT_EQ(g->GetAnimationInterval(), 100);
    EXPECT_EQ(g->GetRange(), 100);
    EXPECT_STREQ(g->GetClassInfo()->GetClassName(), L"kvrAutoAnimatedGauge");
}

TEST_F(GaugeTest, CreatedAndHiddenRunsNoTimer) {
    auto* g = new kvrAutoAnimatedGauge(frame, 25003, wxDefaultPosition, wxSize(20, 20),
                                       wxGA_VERTICAL, wxDefaultValidator, "Gauge");
    CountTicks(g);
    g->Hide();
    EXPECT_FALSE(g->IsAnimating());
    Pump(350);
    EXPECT_EQ(ticks, 0);
}

TEST_F(GaugeTest, RepeatedShowOrHideChangesNothing) {
    auto* g = new kvrAutoAnimatedGauge(frame, 25002);
    g->Hide();
    g->Hide();
    EXPECT_FALSE(g->IsAnimating());
    EXPECT_FALSE(g->IsShown());
    g->Show();
    g->Show();
    EXPECT_TRUE(g->IsAnimating());
    EXPECT_TRUE(g->IsShown());
}

// A Show(true) on a shown gauge must not restart the timer: callers show the
// gauge again and again while work goes on, and a restart each time would
// keep the animation from ever advancing.
TEST_F(GaugeTest, ShowingAShownGaugeKeepsItsRhythm) {
    auto* g = new kvrAutoAnimatedGauge(frame, 25002);
    CountTicks(g);
    wxStopWatch sw;
    while (sw.Time() < 600) {
        g->Show(true);
        Pump(30);
    }
    EXPECT_GE(ticks, 3);
}

TEST_F(GaugeTest, ShowHideShowResumesPulsing) {
    auto* g = new kvrAutoAnimatedGauge(frame, 25002);
    CountTicks(g);
    g->Hide();
    g->Show();
    Pump(450);
    const int firstRun = ticks;
    EXPECT_GE(firstRun, 2);
    EXPECT_LE(firstRun, 6);  // about one per 100 ms, not faster
    g->Hide();
    Pump(300);
    EXPECT_EQ(ticks, firstRun);
    g->Show();
    Pump(450);
    EXPECT_GE(ticks - firstRun, 2);
}

TEST_F(GaugeTest, DestroyWhileAnimatingStopsTimer) {
    auto* g = new kvrAutoAnimatedGauge(frame, 25002);
    ASSERT_TRUE(g->IsAnimating());
    g->Destroy();
    // A timer event reaching the destroyed window would be a use after free
    // (caught by the sanitizer build) or a crash here.
    Pump(350);
    SUCCEED();
}

}  // namespace
