// What a follow check leaves the graphs with: after every check both graphs
// know their lists as graphs attached to them anew would, though only the
// appended samples were summarised; and a check renders the picture once,
// when its read is done.
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "common/fixture_text.h"
#include "common/wait_for.h"
#include "panel/kvrsgpLoopstats.h"
#include "panel/kvrsgpRedUdode.h"
#include "ui/kvrAutoAnimatedGauge.h"

namespace {

struct Host {
    wxFrame* frame;
    kvrsgpTwoGraphs* panel;
    Host(bool loopstats, bool drawing) {
        frame = new wxFrame(nullptr, wxID_ANY, "follow", wxPoint(0, 0), wxSize(600, 400));
        if (loopstats)
            panel = new kvrsgpLoopstats(frame, 10005);
        else
            panel = new kvrsgpRedUdode(frame, 10005);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(panel, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        frame->Layout();
        if (drawing) {
            WaitFor([&] { return panel->IsShownOnScreen(); }, 3000);
            panel->EnableDrawing();
        }
    }
    ~Host() {
        frame->Destroy();
        WaitGone(frame);
    }
    bool Open(const std::string& path) {
        panel->OpenFile(wxString::FromUTF8(path.c_str()));
        panel->Update();
        return WaitFor([&] { return !panel->IsReading(); }, 20000);
    }
    bool Check() {
        wxTimerEvent tick(*panel->GetCheckTimer());
        panel->OnCheckTimer(tick);
        return WaitFor([&] { return !panel->IsReading(); }, 20000);
    }
};

// Lines of either kind whose times go back now and then, and whose last
// field, cut short, still reads as another value (a service log's second
// value), so that a line read again when it is complete changes a sample.
std::string Lines(bool loopstats, int from, int count, std::mt19937& rng) {
    std::string text;
    for (int i = from; i < from + count; ++i) {
        const int64_t t = 64LL * i - (rng() % 50 == 0 ? 5000 : 0);
        if (loopstats) {
            text += LoopstatsLine(60000 + t / 86400, t % 86400, 0.0004 * std::sin(i * 0.3),
                                  -12.5 + 0.01 * (rng() % 100), 6);
        } else {
            char line[200];
            std::snprintf(line, sizeof line, "%lld 1 2 %d 5 6 7 %d\n",
                          116444736000000000LL + (1704067200LL + t) * 10000000LL,
                          static_cast<int>(rng() % 4000) - 2000,
                          10000 + static_cast<int>(rng() % 900));
            text += line;
        }
    }
    return text;
}

bool Same(double a, double b) {
    return std::isnan(a) ? std::isnan(b) : a == b;
}

// The graph against one attached anew to its list, in what a drawing reads.
void ExpectAsAttachedAnew(kvrsgpGraph& graph) {
    kvrsgpGraph fresh;
    fresh.SetData(graph.GetData());
    const kvrsgpSummaries& got = graph.GetSummaries();
    const kvrsgpSummaries& want = fresh.GetSummaries();
    ASSERT_TRUE(got.IsFreshFor(graph.GetData()));
    EXPECT_EQ(got.BackSteps(), want.BackSteps());
    EXPECT_EQ(graph.m_backSteps, fresh.m_backSteps);
    EXPECT_EQ(graph.m_visibleCount, fresh.m_visibleCount);
    ASSERT_EQ(got.Blocks().size(), want.Blocks().size());
    for (size_t b = 0; b < want.Blocks().size(); ++b) {
        const kvrsgpBlockSummary& g = got.Blocks()[b];
        const kvrsgpBlockSummary& w = want.Blocks()[b];
        EXPECT_TRUE(Same(g.minValue, w.minValue) && Same(g.maxValue, w.maxValue) &&
                    g.firstTime == w.firstTime && g.lastTime == w.lastTime &&
                    Same(g.lastValue, w.lastValue) && g.ordered == w.ordered)
            << "block " << b;
    }
    ASSERT_EQ(got.RunLevels(), want.RunLevels());
    for (size_t level = 1; level <= want.RunLevels(); ++level)
        for (size_t r = 0; r < want.Runs(level).size(); ++r)
            EXPECT_TRUE(Same(got.Runs(level)[r].minValue, want.Runs(level)[r].minValue) &&
                        Same(got.Runs(level)[r].maxValue, want.Runs(level)[r].maxValue) &&
                        got.Runs(level)[r].ordered == want.Runs(level)[r].ordered)
                << "level " << level << " run " << r;
    double min = 0, max = 0, wMin = 1, wMax = 1;
    EXPECT_EQ(graph.WindowValueRange(min, max), fresh.WindowValueRange(wMin, wMax));
    EXPECT_TRUE(Same(min, wMin) && Same(max, wMax));
}

TEST(FollowGraphs, EveryCheckLeavesBothGraphsAsIfAttachedAnew) {
    for (bool loopstats : {true, false}) {
        SCOPED_TRACE(loopstats ? "loopstats" : "service log");
        ScratchDir dir;
        const std::string path = dir.File(loopstats ? "loopstats" : "redudode.log");
        std::mt19937 rng(loopstats ? 3 : 4);
        WriteText(path, Lines(loopstats, 0, 5000, rng));
        Host host(loopstats, false);
        ASSERT_TRUE(host.Open(path));
        // Pieces of a few bytes to some thousand lines, often cut in a line,
        // and now and then in the last field of a block's last line: that
        // block is whole until the line is read again.
        const std::string more = Lines(loopstats, 5000, 6000, rng);
        std::vector<size_t> blockEnds;  // in `more`, where a block's last line ends
        for (size_t end = more.find('\n'), line = 5000; end != std::string::npos;
             end = more.find('\n', end + 1), ++line)
            if (line % kvrsgpSUMMARY_BLOCK == kvrsgpSUMMARY_BLOCK - 1) blockEnds.push_back(end);
        size_t at = 0;
        int checks = 0;
        while (at < more.size()) {
            size_t next = std::min(more.size(), at + (checks == 5 ? 4500 * 60 : 1 + rng() % 3000));
            const auto end = std::upper_bound(blockEnds.begin(), blockEnds.end(), at + 3);
            if (checks % 3 == 0 && end != blockEnds.end()) next = *end - 2;
            AppendText(path, more.substr(at, next - at));
            at = next;
            ASSERT_TRUE(host.Check());
            ASSERT_GT(host.panel->GetLastReadStart(), 0) << "a read of what was appended";
            ++checks;
            for (kvrsgpGraph* g : {host.panel->GetGraph(), host.panel->GetGraph2()}) {
                SCOPED_TRACE("after " + std::to_string(at) + " bytes, graph " +
                             (g == host.panel->GetGraph() ? "1" : "2"));
                ExpectAsAttachedAnew(*g);
            }
        }
        EXPECT_GE(host.panel->GetGraph()->GetSummaries().RunLevels(), 1u);
    }
}

TEST(FollowGraphs, CheckRendersOnceWhenItsReadIsDone) {
    ScratchDir dir;
    const std::string path = dir.File("loopstats");
    WriteText(path, LoopstatsText(3000));
    Host host(true, true);
    ASSERT_TRUE(host.Open(path));
    ASSERT_TRUE(host.panel->AreGraphsShown());
    for (int round = 0; round < 3; ++round) {
        AppendText(path, LoopstatsText(5, 60003, 64 * 5 * round));
        const unsigned long renders = host.panel->GetRenderCount();
        wxTimerEvent tick(*host.panel->GetCheckTimer());
        host.panel->OnCheckTimer(tick);
        ASSERT_TRUE(host.panel->IsReading());
        EXPECT_TRUE(host.panel->GetBusyGauge()->IsShown()) << "the gauge says a read is on";
        EXPECT_EQ(host.panel->GetRenderCount(), renders) << "the picture is still right";
        ASSERT_TRUE(WaitFor([&] { return !host.panel->IsReading(); }, 20000));
        EXPECT_EQ(host.panel->GetRenderCount(), renders + 1) << "round " << round;
        EXPECT_FALSE(host.panel->GetBusyGauge()->IsShown());
        EXPECT_EQ(host.panel->GetDisplayState(), STATE_GRAPHS);
    }
    EXPECT_EQ(host.panel->GetSamples()->size(), 3015u);
}

}  // namespace
