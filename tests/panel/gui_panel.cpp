// Statistics panels hosted directly in a frame: reading, following, screens.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/sizer.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "common/fixture_text.h"
#include "common/tz_guard.h"
#include "common/wait_for.h"
#include "panel/kvrsgpLoopstats.h"
#include "panel/kvrsgpRedUdode.h"
#include "series/kvrsgpParse.h"
#include "ui/kvrAutoAnimatedGauge.h"
#include "ui/kvrLanguage.h"

namespace {

using Clock = std::chrono::steady_clock;

// Converts UTF-8 bytes to a wxString, so that paths with non-ASCII directory names reach the panel
// unchanged.
wxString W(const std::string& s) {
    return wxString::FromUTF8(s.c_str());
}

// Collects the notifications a control panel would receive.
struct NotificationLog : wxEvtHandler {
    int displayState = -1;
    int displayStateCount = 0;
};

// Owns the frame and a panel of the given type with id 10005; every display-state notification
// must carry that id, and the last one and the count are kept. Tests that destroy the frame
// themselves set frame to nullptr, which keeps the destructor from destroying it a second time.
template <class Panel>
struct Host {
    wxFrame* frame;
    Panel* panel;
    int lastDisplayState = -1;
    int displayStateCount = 0;

    Host() {
        frame = new wxFrame(nullptr, wxID_ANY, "panel test", wxPoint(0, 0), wxSize(800, 600));
        panel = new Panel(frame, 10005);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(panel, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Bind(kvrsgpEVT_DISPLAY_STATE, [this](wxCommandEvent& e) {
            EXPECT_EQ(e.GetId(), 10005);
            lastDisplayState = e.GetInt();
            ++displayStateCount;
        });
        frame->Show();
        frame->Layout();
        // The result of the wait is not checked, so a panel that is slow to show only fails later
        // assertions.
        WaitFor([&] { return panel->IsShownOnScreen() && panel->GetClientSize().y > 500; }, 3000);
        panel->EnableDrawing();
    }
    ~Host() {
        if (frame) {
            frame->Destroy();
            WaitGone(frame);
        }
    }
    void Open(const std::string& path) {
        panel->OpenFile(W(path));
        panel->Update();
    }
    bool WaitRead(int timeoutMs = 20000) {
        return WaitFor([&] { return !panel->IsReading(); }, timeoutMs);
    }
    // What the panel shows now, drawn off-screen at its size.
    wxImage Picture() {
        // Renders through the panel's own Draw into a 24-bit memory bitmap, so the colour
        // comparisons are exact RGB values.
        const wxSize size = panel->GetClientSize();
        wxBitmap bitmap(size.x, size.y, 24);
        {
            wxMemoryDC dc(bitmap);
            panel->Draw(dc);
        }
        return bitmap.ConvertToImage();
    }
};

// Rows (between y0 and y1) holding pixels of exactly this colour.
int CountColour(const wxImage& img, int y0, int y1, unsigned char r, unsigned char g,
                unsigned char b) {
    // n grows once for each matching pixel, so the result is a count of pixels in rows y0 to y1 -
    // 1.
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < img.GetWidth(); ++x)
            if (img.GetRed(x, y) == r && img.GetGreen(x, y) == g && img.GetBlue(x, y) == b) ++n;
    return n;
}

std::string Fixture(const ScratchDir& dir, const std::string& name, const std::string& text) {
    // A nonzero compression kind from the name means the text is first written under the name
    // without its last extension and then compressed, so "loopstats.1.gz" starts as "loopstats.1".
    // The full name is returned.
    const int kind = kvrsgpGetCompression(W(name));
    std::string raw = dir.File(kind ? name.substr(0, name.rfind('.')) : name);
    WriteText(raw, text);
    if (kind) Compress(raw, kind == COMPRESSION_GZIP ? "gzip" : "bzip2");
    return dir.File(name);
}

bool NoChildLeft() {
    // waitpid with WNOHANG returns -1 and sets ECHILD only when the process has no children at
    // all; a running child gives 0, and an exited one is reaped and gives its pid.
    return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

TEST(PanelRead, LoopstatsOfEachCompressionAsTwoGraphs) {
    ScratchDir dir;
    Host<kvrsgpLoopstats> host;
    for (const char* name : {"loopstats", "loopstats.20240101.gz", "loopstats.20240102.bz2"}) {
        std::string path = Fixture(dir, name, LoopstatsText(300));
        host.Open(path);
        ASSERT_TRUE(host.WaitRead()) << name;
        EXPECT_EQ(host.panel->GetDisplayState(), STATE_GRAPHS) << name;
        EXPECT_TRUE(host.panel->IsDataValid()) << name;
        ASSERT_EQ(host.panel->GetSamples()->size(), 300u) << name;
        ASSERT_EQ(host.panel->GetSamples2()->size(), 300u) << name;
        EXPECT_DOUBLE_EQ((*host.panel->GetSamples2())[0].value, -12.5 + 0.8) << name;
        // The ten-second check keeps running after a good read.
        EXPECT_EQ(host.panel->GetCheckTimer()->GetInterval(), 10000);
        EXPECT_TRUE(host.panel->GetCheckTimer()->IsRunning());

        wxImage img = host.Picture();
        const int h = img.GetHeight();
        // A notification value of 1 follows a graph screen; the error cases below wait for 0.
        EXPECT_EQ(host.lastDisplayState, 1) << name;
        // red curve above, green curve below
        EXPECT_GT(CountColour(img, 0, h / 2, 255, 40, 40), 100) << name;
        EXPECT_EQ(CountColour(img, h / 2, h, 255, 40, 40), 0) << name;
        EXPECT_GT(CountColour(img, h / 2, h, 40, 255, 40), 100) << name;
        EXPECT_EQ(CountColour(img, 0, h / 2, 40, 255, 40), 0) << name;
    }
    kvrsgpGraph* g1 = host.panel->GetGraph();
    kvrsgpGraph* g2 = host.panel->GetGraph2();
    EXPECT_TRUE(g1->GetCaptionText().StartsWith("Time Offs. ["));
    EXPECT_EQ(g2->GetCaptionText(), "Freq. Offs. [ppm]");
    EXPECT_FALSE(g1->m_showDate);
    EXPECT_TRUE(g2->m_showDate);
    // Both graphs use one time scale object, so a zoom or relabelling applies to both.
    EXPECT_EQ(g1->GetTimeScale(), g2->GetTimeScale());
    // aligned plot areas, the lower one below the upper one's labels
    EXPECT_EQ(g1->m_leftMargin, g2->m_leftMargin);
    EXPECT_EQ(g1->m_plotWidth, g2->m_plotWidth);
    EXPECT_EQ(g1->m_plotHeight, g2->m_plotHeight);
    // The lower plot starts below the upper plot's bottom edge, which leaves room for the upper
    // graph's time labels.
    EXPECT_GT(g2->m_topMargin, g1->m_topMargin + g1->m_plotHeight);
}

TEST(PanelRead, ServiceLogAsTwoGraphs) {
    ScratchDir dir;
    Host<kvrsgpRedUdode> host;
    for (const char* name : {"redudode.log", "redudode.log.1.gz", "redudode.log.2.bz2"}) {
        host.Open(Fixture(dir, name, RedUdodeText(200)));
        ASSERT_TRUE(host.WaitRead()) << name;
        ASSERT_EQ(host.panel->GetSamples()->size(), 200u) << name;
        EXPECT_EQ((*host.panel->GetSamples())[0].time, 1704067200);
        wxImage img = host.Picture();
        const int h = img.GetHeight();
        EXPECT_GT(CountColour(img, 0, h / 2, 255, 40, 40), 100) << name;
        EXPECT_GT(CountColour(img, h / 2, h, 40, 255, 40), 100) << name;
    }
    EXPECT_TRUE(host.panel->GetGraph()->GetCaptionText().StartsWith("Time Offs. ["));
    EXPECT_EQ(host.panel->GetGraph2()->GetCaptionText(), "Tick Val.");
    // This panel type finds no statistics directories.
    EXPECT_TRUE(host.panel->GetStatsDirs().empty());
}

TEST(PanelRead, AbsurdValuesAreLeftOffOrCoveredNeverInvalidData) {
    ScratchDir dir;
    Host<kvrsgpLoopstats> host;
    // 300 good lines but one, whose offset is given
    auto withOffset = [](const char* offset) {
        return LoopstatsText(150) + "60000 9600.000 " + offset + " -12.5 0.000012345 0.004567 6\n" +
               LoopstatsText(149, 60000, 151 * 64);
    };
    const struct {
        const char* offset;
        bool onTheAxis;  // a finite value, however large, is covered by the axis
    } cases[] = {
        {"inf", false}, {"-inf", false}, {"nan", false}, {"1e300", true}, {"-1e300", true}};
    for (const auto& c : cases) {
        host.Open(Fixture(dir, "loopstats", withOffset(c.offset)));
        ASSERT_TRUE(host.WaitRead()) << c.offset;
        ASSERT_EQ(host.panel->GetSamples()->size(), 300u) << c.offset;
        const wxImage img = host.Picture();
        EXPECT_EQ(host.panel->GetDisplayState(), STATE_GRAPHS)
            << c.offset << ": " << host.panel->GetMessage();
        const kvrsgpValueRange& v = *host.panel->GetGraph()->GetValueScale()->m_visibleRange;
        EXPECT_TRUE(std::isfinite(v.min) && std::isfinite(v.max)) << c.offset;
        EXPECT_GE(v.max, 0.0004) << c.offset;
        EXPECT_LE(v.min, -0.0004) << c.offset;
        // Finite values, even 1e300, still stretch the axis; inf and nan stay off it, and the axis
        // remains within plus or minus 1.
        if (c.onTheAxis) {
            EXPECT_GE(std::max(-v.min, v.max), 1e300) << c.offset;
        } else {
            EXPECT_LT(v.max, 1) << c.offset;
            EXPECT_GT(v.min, -1) << c.offset;
        }
        EXPECT_GT(CountColour(img, 0, img.GetHeight() / 2, 255, 40, 40), 20) << c.offset;
    }
}

TEST(PanelRead, TimeAxisCoversSamplesWithoutASpanOrRunningBackwards) {
    ScratchDir dir;
    Host<kvrsgpRedUdode> redudode;
    // A first read gives the panel scales from other data; the three-line file must replace them
    // and not inherit their range.
    redudode.Open(Fixture(dir, "redudode.log", RedUdodeText(200)));  // a scale to go stale
    ASSERT_TRUE(redudode.WaitRead());
    redudode.Picture();
    // three lines a tenth of a second apart: one second for all of them
    std::string text;
    // With the step of 1000000 units being a tenth of a second, the three lines fall within the
    // same second, 1704067200.
    const long long start = 116444736000000000LL + 1704067200LL * 10000000LL;
    for (int i = 0; i < 3; ++i)
        text += std::to_string(start + i * 1000000LL) + " 1 2 " + std::to_string(100 * i) +
                " 5 6 7 10000\n";
    redudode.Open(Fixture(dir, "redudode.log.1", text));
    ASSERT_TRUE(redudode.WaitRead());
    ASSERT_EQ(redudode.panel->GetSamples()->size(), 3u);
    redudode.Picture();
    EXPECT_EQ(redudode.panel->GetDisplayState(), STATE_GRAPHS) << redudode.panel->GetMessage();
    const kvrsgpGraphScaleX& x = *redudode.panel->GetGraph()->GetTimeScale();
    // A file without a time span gets one second added on each side, so the axis is 2 s wide and
    // one second is plotWidth / 2 pixels.
    EXPECT_EQ(x.m_visibleRange->start, 1704067200 - 1);
    EXPECT_EQ(x.m_visibleRange->end, 1704067200 + 1);
    EXPECT_DOUBLE_EQ(x.m_pixelsPerUnit, redudode.panel->GetGraph()->m_plotWidth / 2.0);

    // a loopstats file whose last time lies before its first
    Host<kvrsgpLoopstats> loopstats;
    // Lines from day 60001 come first and lines from an earlier day follow, so the axis must span
    // the smallest and largest times and not the first and last lines.
    loopstats.Open(Fixture(dir, "loopstats", LoopstatsText(100, 60001) + LoopstatsText(100)));
    ASSERT_TRUE(loopstats.WaitRead());
    loopstats.Picture();
    EXPECT_EQ(loopstats.panel->GetDisplayState(), STATE_GRAPHS) << loopstats.panel->GetMessage();
    const kvrsgpSampleArray& s = *loopstats.panel->GetSamples();
    int64_t lo = s[0].time, hi = s[0].time;
    for (const kvrsgpSample& k : s) lo = std::min(lo, k.time), hi = std::max(hi, k.time);
    const kvrsgpGraphScaleX& lx = *loopstats.panel->GetGraph()->GetTimeScale();
    EXPECT_EQ(lx.m_visibleRange->start, lo);
    EXPECT_EQ(lx.m_visibleRange->end, hi);
    EXPECT_GT(lx.m_pixelsPerUnit, 0);
}

TEST(PanelRead, TimeInUtcRelabelsTheTimeAxisAndKeepsTheView) {
    // A zone one hour away from UTC makes the local and UTC time labels differ.
    TzGuard tz("CET-1");
    ScratchDir dir;
    Host<kvrsgpLoopstats> host;
    host.Open(Fixture(dir, "loopstats.20240101", LoopstatsText(300)));
    ASSERT_TRUE(host.WaitRead());
    // A scrolled value axis: the switch must not snap it back.
    host.panel->Scroll(GRAPH_BOTTOM, SCROLL_UP);
    const wxImage local = host.Picture();
    auto ranges = [&] {
        kvrsgpGraph* g1 = host.panel->GetGraph();
        kvrsgpGraph* g2 = host.panel->GetGraph2();
        const kvrsgpTimeRange t = *g1->GetTimeScale()->m_visibleRange;
        const kvrsgpValueRange v1 = *g1->GetValueScale()->m_visibleRange;
        const kvrsgpValueRange v2 = *g2->GetValueScale()->m_visibleRange;
        return std::vector<double>{double(t.start), double(t.end), v1.min, v1.max, v2.min, v2.max};
    };
    const std::vector<double> before = ranges();

    host.panel->SetTimeInUtc(true);
    EXPECT_TRUE(host.panel->IsTimeInUtc());
    EXPECT_TRUE(host.panel->GetGraph2()->GetTimeScale()->m_utc) << "the shared scale";
    const wxImage utc = host.Picture();
    EXPECT_EQ(ranges(), before);
    // Only the labels change, so the pictures differ while all six ranges stay the same.
    EXPECT_NE(memcmp(local.GetData(), utc.GetData(), local.GetWidth() * local.GetHeight() * 3), 0);

    host.panel->SetTimeInUtc(false);
    const wxImage back = host.Picture();
    EXPECT_EQ(ranges(), before);
    EXPECT_EQ(memcmp(local.GetData(), back.GetData(), local.GetWidth() * local.GetHeight() * 3), 0);
}

TEST(PanelRead, GermanCaptionsAfterSetTitles) {
    Host<kvrsgpLoopstats> host;
    // After SetLanguage(49), SetTitles re-reads the captions and the loading text is translated as
    // well; SetLanguage(44) brings back the captions checked below. For the loading text, 3145728
    // bytes = 3 * 1048576 is shown as 3.00MB.
    SetLanguage(49);
    host.panel->SetTitles();
    EXPECT_EQ(host.panel->GetGraph()->GetValueScale()->m_caption, "Zeit Abw.");
    EXPECT_EQ(host.panel->GetGraph2()->GetValueScale()->m_caption, "Freq. Abw.");
    EXPECT_EQ(kvrsgpLoadingText("/x", 3145728), "Lade  /x  (3.00MB)");
    SetLanguage(44);
    host.panel->SetTitles();
    EXPECT_EQ(host.panel->GetGraph2()->GetValueScale()->m_caption, "Freq. Offs.");
}

TEST(PanelRead, GrowingFileIsReadAgainWithTheGraphsKept) {
    ScratchDir dir;
    Host<kvrsgpLoopstats> host;
    std::string path = Fixture(dir, "loopstats", LoopstatsText(100));
    host.Open(path);
    ASSERT_TRUE(host.WaitRead());
    ASSERT_EQ(host.panel->GetSamples()->size(), 100u);

    // unchanged: no read
    host.panel->Update();
    EXPECT_FALSE(host.panel->IsReading());

    AppendText(path, LoopstatsText(50, 60000, 64 * 100));
    // Calls the timer's Notify directly, which has the same effect as the check firing without
    // waiting ten seconds.
    host.panel->GetCheckTimer()->Notify();  // the ten-second check fires
    EXPECT_TRUE(host.panel->IsReading());
    EXPECT_EQ(host.panel->GetDisplayState(), STATE_GRAPHS_BUSY);
    EXPECT_TRUE(host.panel->GetBusyGauge()->IsShown());
    EXPECT_FALSE(host.panel->GetLoadGauge()->IsShown());
    // in the bottom right corner
    const wxSize client = host.panel->GetClientSize();
    const wxRect busy = host.panel->GetBusyGauge()->GetRect();
    EXPECT_EQ(busy.GetRight(), client.x - 1);
    EXPECT_EQ(busy.GetBottom(), client.y - 1);
    // The check timer is stopped while the re-read is under way.
    EXPECT_FALSE(host.panel->GetCheckTimer()->IsRunning());
    EXPECT_EQ(host.panel->GetSamples()->size(), 100u);  // the old graphs stay
    ASSERT_TRUE(host.WaitRead());
    EXPECT_EQ(host.panel->GetSamples()->size(), 150u);
    EXPECT_EQ(host.panel->GetSamples2()->size(), 150u);
    EXPECT_EQ(host.panel->GetDisplayState(), STATE_GRAPHS);
    host.Picture();
    EXPECT_FALSE(host.panel->GetBusyGauge()->IsShown());
    // the gap rule follows the file: only the first line and none after
    int gaps = 0;
    for (const kvrsgpSample& s : *host.panel->GetSamples()) gaps += s.gap;
    // The whole file is read again, so only its first line counts as a gap.
    EXPECT_EQ(gaps, 1);
}

TEST(PanelRead, CompressedFileIsReadOncePerOpening) {
    ScratchDir dir;
    Host<kvrsgpLoopstats> host;
    std::string path = Fixture(dir, "loopstats.gz", LoopstatsText(100));
    host.Open(path);
    ASSERT_TRUE(host.WaitRead());
    ASSERT_EQ(host.panel->GetSamples()->size(), 100u);
    // The compressed file is replaced under the same name; Update does not read it again, only a
    // fresh Open does.
    Fixture(dir, "loopstats.gz", LoopstatsText(180));
    host.panel->Update();
    EXPECT_FALSE(host.panel->IsReading());
    EXPECT_EQ(host.panel->GetSamples()->size(), 100u);
    host.Open(path);
    ASSERT_TRUE(host.WaitRead());
    EXPECT_EQ(host.panel->GetSamples()->size(), 180u);
}

TEST(PanelRead, OpeningBWhileAIsLoadingShowsOnlyB) {
    ScratchDir dir;
    Host<kvrsgpLoopstats> host;
    // A is large enough to still be loading when B is opened.
    std::string a = Fixture(dir, "loopstats.a", LoopstatsText(300000));
    std::string b = Fixture(dir, "loopstats.b", LoopstatsText(77, 61000));
    host.Open(a);
    ASSERT_TRUE(host.panel->IsReading());
    EXPECT_EQ(host.panel->GetDisplayState(), STATE_LOADING);
    host.Open(b);
    ASSERT_TRUE(host.WaitRead());
    // let a late completion of A arrive, if it were to do anything
    WaitFor([] { return false; }, 100);
    EXPECT_EQ(host.panel->GetFileName(), W(b));
    ASSERT_EQ(host.panel->GetSamples()->size(), 77u);
    ASSERT_EQ(host.panel->GetSamples2()->size(), 77u);
    // B's first line, day 61000 at second 0, is expected at (61000 - 40587) * 86400 = 1763683200.
    EXPECT_EQ((*host.panel->GetSamples())[0].time, (61000 - 40587) * 86400LL);
    EXPECT_EQ(host.panel->GetDisplayState(), STATE_GRAPHS);
}

TEST(PanelRead, DeletedFileShowsAnErrorAndComesBack) {
    ScratchDir dir;
    Host<kvrsgpLoopstats> host;
    std::string path = Fixture(dir, "loopstats", LoopstatsText(100));
    host.Open(path);
    ASSERT_TRUE(host.WaitRead());
    ASSERT_EQ(unlink(path.c_str()), 0);
    host.panel->Update();
    EXPECT_EQ(host.panel->GetDisplayState(), STATE_ERROR);
    EXPECT_EQ(host.panel->GetMessage(), "The file does not exist!");
    EXPECT_FALSE(host.panel->IsDataValid());
    // After an error the check retries every 5 s, not every 10 s.
    EXPECT_EQ(host.panel->GetCheckTimer()->GetInterval(), 5000);
    EXPECT_TRUE(host.panel->GetCheckTimer()->IsRunning());
    EXPECT_TRUE(WaitFor([&] { return host.lastDisplayState == 0; }, 1000));
    wxImage img = host.Picture();
    // Pure red pixels, the colour the error text is drawn in.
    EXPECT_GT(CountColour(img, 0, img.GetHeight(), 255, 0, 0), 20);  // the red text

    WriteText(path, LoopstatsText(120));
    host.panel->GetCheckTimer()->Notify();  // the five-second retry fires
    EXPECT_TRUE(host.panel->IsReading());
    ASSERT_TRUE(host.WaitRead());
    EXPECT_EQ(host.panel->GetDisplayState(), STATE_GRAPHS);
    EXPECT_EQ(host.panel->GetSamples()->size(), 120u);
}

TEST(PanelRead, ErrorScreensOfTheCheck) {
    ScratchDir dir;
    Host<kvrsgpLoopstats> host;
    // An empty path, a missing file and a directory each give their own message, and none of them
    // starts a read.
    struct Case {
        std::string path;
        const char* message;
    } cases[] = {{"", "No files found, select manually!"},
                 {dir.File("missing"), "The file does not exist!"},
                 {dir.Path(), "Not a regular file!"}};
    for (const Case& c : cases) {
        host.Open(c.path);
        EXPECT_EQ(host.panel->GetDisplayState(), STATE_ERROR) << c.path;
        EXPECT_EQ(host.panel->GetMessage(), c.message) << c.path;
        EXPECT_FALSE(host.panel->IsReading());
    }
}

TEST(PanelRead, OneLineFileHasTooFewValues) {
    ScratchDir dir;
    Host<kvrsgpLoopstats> host;
    host.Open(Fixture(dir, "loopstats", LoopstatsText(1)));
    ASSERT_TRUE(host.WaitRead());
    EXPECT_EQ(host.panel->GetSamples()->size(), 1u);
    // The error about too few values only appears once the picture is drawn, not when the read
    // ends.
    host.Picture();
    EXPECT_EQ(host.panel->GetDisplayState(), STATE_ERROR);
    EXPECT_EQ(host.panel->GetMessage(), "The data for this range includes less than 2 values!");
    EXPECT_TRUE(WaitFor([&] { return host.lastDisplayState == 0; }, 1000));
}

TEST(PanelRead, FileWithoutParsableLinesHasTooFewValues) {
    ScratchDir dir;
    Host<kvrsgpRedUdode> host;
    // No line of this file parses, so it reaches the same message about too few values.
    host.Open(Fixture(dir, "redudode.log", "1 2 3\n4 5 6\n"));
    ASSERT_TRUE(host.WaitRead());
    host.Picture();
    EXPECT_EQ(host.panel->GetMessage(), "The data for this range includes less than 2 values!");
}

TEST(PanelScreens, LoadingScreenOnlyFromOneMebibyte) {
    // 1572864 bytes = 1.5 * 1048576 are shown as 1.50MB.
    EXPECT_EQ(kvrsgpLoadingText("/var/log/ntpstats/loopstats", 1572864),
              "Loading  /var/log/ntpstats/loopstats  (1.50MB)");
    EXPECT_EQ(kvrsgpLoadingText("/x", 3145728), "Loading  /x  (3.00MB)");

    ScratchDir dir;
    Host<kvrsgpLoopstats> host;
    struct Case {
        int64_t size;
        bool drawn;
    } cases[] = {{1048575, false}, {1048576, true}, {5000000, true}};
    const std::string line = LoopstatsLine(60000, 0, 0.001, 1.0, 6);
    for (const Case& c : cases) {
        // lines of the same length up to just the size wanted
        std::string text;
        while (static_cast<int64_t>(text.size() + line.size()) <= c.size) text += line;
        text += std::string(c.size - text.size() - 1, '#') + "\n";
        std::string path = Fixture(dir, "loopstats", text);
        host.Open(path);
        EXPECT_EQ(host.panel->GetCurrentFileSize(), c.size);
        EXPECT_EQ(host.panel->GetDisplayState(), STATE_LOADING);
        // Below the limit, drawing is suppressed during the load and no load gauge is shown.
        EXPECT_EQ(host.panel->IsDrawingSuppressed(), !c.drawn) << c.size;
        EXPECT_EQ(host.panel->GetLoadGauge()->IsShown(), c.drawn) << c.size;
        if (c.drawn) {  // in the middle of the panel
            const wxSize client = host.panel->GetClientSize();
            const wxRect gauge = host.panel->GetLoadGauge()->GetRect();
            EXPECT_NEAR(gauge.x + gauge.width / 2, client.x / 2, 1);
            EXPECT_NEAR(gauge.y + gauge.height / 2, client.y / 2, 1);
        }
        ASSERT_TRUE(host.WaitRead());
        EXPECT_FALSE(host.panel->IsDrawingSuppressed());
    }
}

TEST(PanelScreens, TemporaryMessageDisappearsAfterAboutThreeSeconds) {
    ScratchDir dir;
    Host<kvrsgpLoopstats> host;
    host.Open(Fixture(dir, "loopstats", LoopstatsText(100)));
    ASSERT_TRUE(host.WaitRead());
    const auto start = Clock::now();
    host.panel->ShowMessage("There is no data in the selected zoom range", MESSAGE_TEMPORARY);
    EXPECT_EQ(host.panel->GetMessageMode(), MESSAGE_TEMPORARY);
    EXPECT_EQ(host.panel->GetDisplayState(), STATE_GRAPHS);
    EXPECT_TRUE(host.panel->GetMessageTimer()->IsRunning());
    // the box hangs from the top edge, in its fill colour
    wxImage img = host.Picture();
    // Box pixels in the top 20 rows; once the message has gone there are none.
    EXPECT_GT(CountColour(img, 0, 20, 255, 252, 228), 50);
    ASSERT_TRUE(WaitFor([&] { return host.panel->GetMessageMode() == MESSAGE_NONE; }, 5000));
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    // The message lasts about three seconds; the window of 2.9 to 4 s allows for the timer and for
    // the polling.
    EXPECT_GE(took.count(), 2900);
    EXPECT_LT(took.count(), 4000);
    EXPECT_FALSE(host.panel->GetMessageTimer()->IsRunning());
    img = host.Picture();
    EXPECT_EQ(CountColour(img, 0, 20, 255, 252, 228), 0);
}

TEST(PanelScreens, EmptyErrorMessageIsUnknownError) {
    Host<kvrsgpLoopstats> host;
    host.panel->ShowMessage("", MESSAGE_ERROR);
    EXPECT_EQ(host.panel->GetDisplayState(), STATE_ERROR);
    EXPECT_EQ(host.panel->GetMessage(), "Unknown error!");
}

// A bare frame without Host, so drawing is never enabled before the checks.
TEST(PanelScreens, NothingIsDrawnBeforeDrawingIsEnabled) {
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "t", wxPoint(0, 0), wxSize(300, 200));
    auto* panel = new kvrsgpLoopstats(frame, 10005);
    int notifications = 0;
    frame->Bind(kvrsgpEVT_DISPLAY_STATE, [&](wxCommandEvent&) { ++notifications; });
    frame->Show();
    // Neither the error nor the resize may send a display-state notification while drawing is
    // still suppressed.
    panel->ShowMessage("", MESSAGE_ERROR);
    panel->SetSize(250, 150);
    WaitFor([] { return false; }, 50);
    EXPECT_EQ(notifications, 0);
    EXPECT_TRUE(panel->IsDrawingSuppressed());
    // once enabled, the panel paints without being asked again
    panel->EnableDrawing();
    EXPECT_TRUE(WaitFor([&] { return notifications > 0; }, 2000));
    frame->Destroy();
    // Waits until the frame is really gone, so the next test starts with no top-level windows.
    WaitFor([] { return wxTopLevelWindows.empty(); }, 3000);
}

TEST(PanelLifetime, DestroyDuringALargeCompressedReadIsPromptAndClean) {
    ScratchDir dir;
    std::string path = Fixture(dir, "loopstats.gz", LoopstatsText(400000));
    // The frame is destroyed right after the read starts and again 40 ms into it.
    for (int delayMs : {0, 40}) {
        auto host = std::make_unique<Host<kvrsgpLoopstats>>();
        host->Open(path);
        WaitFor([] { return false; }, delayMs);
        ASSERT_TRUE(host->panel->IsReading());
        const auto start = Clock::now();
        host->frame->Destroy();
        ASSERT_TRUE(WaitFor([] { return wxTopLevelWindows.empty(); }, 3000));
        // The frame is already destroyed, so Host must not destroy it again.
        host->frame = nullptr;
        const auto took =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        EXPECT_LT(took.count(), 1000) << delayMs;
        // the loader has reaped its decompressor before letting go
        EXPECT_TRUE(WaitFor(NoChildLeft, 1000)) << delayMs;
    }
}

TEST(PanelLifetime, DirectDeleteOfAReadingPanel) {
    ScratchDir dir;
    std::string path = Fixture(dir, "loopstats.bz2", LoopstatsText(100000));
    Host<kvrsgpLoopstats> host;
    host.Open(path);
    ASSERT_TRUE(host.panel->IsReading());
    WaitFor([] { return false; }, 20);
    // Only the panel is destroyed; the frame is left for Host's destructor.
    host.panel->Destroy();
    WaitFor([] { return false; }, 50);
    EXPECT_TRUE(WaitFor(NoChildLeft, 1000));
}

// What a read of the whole file in one go gives, with the line reader and
// the parser alone.
void ParseInOneGo(const std::string& path, kvrsgpSampleArray& first, kvrsgpSampleArray& second) {
    kvrsgpInput input;
    ASSERT_TRUE(input.Open(W(path), COMPRESSION_NONE));
    // The whole file is read as one stream, with the panel's reader and parser alone, for
    // comparison with the panel's own read.
    kvrsgpLineReader reader(input.Fd(), 100);
    const char* piece;
    size_t length;
    int64_t next = 0;
    kvrsgpSamplePair pair;
    // next carries the parser's state from one line to the next; each parsed line adds the same
    // time and gap to both arrays.
    while (reader.Next(piece, length))
        if (kvrsgpParseLoopstatsLine(piece, length, pair, next)) {
            first.Add(pair.time, pair.first, pair.gap);
            second.Add(pair.time, pair.second, pair.gap);
        }
}

// Compares times, values and gaps exactly, values included.
bool SameSamples(const kvrsgpSampleArray& a, const kvrsgpSampleArray& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].time != b[i].time || a[i].value != b[i].value || a[i].gap != b[i].gap)
            return false;
    return true;
}

TEST(PanelRead, LargePlainFileReadInTwoPartsGivesTheSameSamples) {
    ScratchDir dir;
    Host<kvrsgpLoopstats> host;
    const int64_t saved = kvrsgpPartsMinSize;
    // A minimum size of 1 byte makes every file be read in two parts; the old value is put back at
    // the end.
    kvrsgpPartsMinSize = 1;
    // Irregular spacing, poll changes, damaged and over-long lines, so that
    // the line at the seam has every kind of predecessor.
    std::string text;
    unsigned seed = 7;
    int64_t t = 0;
    for (int i = 0; i < 400; ++i) {
        seed = seed * 1103515245u + 12345u;
        // Out of ten kinds: 0 changes the poll to 7 and so a 128 s step, 1 adds a garbage line, 2
        // adds an over-long line, 3 takes a 128 s step with poll 6; the others follow plainly at
        // 64 s.
        const int kind = (seed >> 16) % 10;
        const int poll = kind == 0 ? 7 : 6;
        if (kind == 1) text += "garbage\n";
        if (kind == 2) text += std::string(150, '7') + " 1 2 3 4 5 6\n";
        text += LoopstatsLine(60000 + t / 86400, t % 86400, 0.0001 * i, 0.5 * i, poll);
        t += kind == 3 ? 128 : (int64_t(1) << poll);
    }
    // The whole text, the text less 1000 bytes, a cut near the middle and only 300 bytes, which
    // moves the seam and can end the file inside a line.
    for (size_t cut : {text.size(), text.size() - 1000, text.size() / 2 + 37, size_t(300)}) {
        std::string path = Fixture(dir, "loopstats", text.substr(0, cut));
        host.Open(path);
        ASSERT_TRUE(host.WaitRead());
        kvrsgpSampleArray first, second;
        ParseInOneGo(path, first, second);
        EXPECT_TRUE(SameSamples(*host.panel->GetSamples(), first)) << cut;
        EXPECT_TRUE(SameSamples(*host.panel->GetSamples2(), second)) << cut;
    }
    kvrsgpPartsMinSize = saved;
}

TEST(PanelLifetime, DestroyDuringATwoPartRead) {
    ScratchDir dir;
    // Large enough that the read on two cores is still under way after the
    // window has come up.
    std::string path = Fixture(dir, "loopstats", LoopstatsText(1500000));
    const int64_t saved = kvrsgpPartsMinSize;
    // Every size is read in two parts here, so the destroy meets a two-part read.
    kvrsgpPartsMinSize = 1;
    auto host = std::make_unique<Host<kvrsgpLoopstats>>();
    host->Open(path);
    WaitFor([] { return false; }, 10);
    ASSERT_TRUE(host->panel->IsReading());
    const auto start = Clock::now();
    host->frame->Destroy();
    ASSERT_TRUE(WaitFor([] { return wxTopLevelWindows.empty(); }, 3000));
    host->frame = nullptr;
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count(),
              1000);
    kvrsgpPartsMinSize = saved;
}

TEST(PanelRead, NonAsciiDirectoryPlainAndGzip) {
    // The directory name contains non-ASCII UTF-8 bytes.
    ScratchDir dir(
        "st\xC3\xBC"
        "ck");
    Host<kvrsgpLoopstats> host;
    for (const char* name : {"loopstats", "loopstats.1.gz"}) {
        std::string path = Fixture(dir, name, LoopstatsText(50));
        host.Open(path);
        ASSERT_TRUE(host.WaitRead());
        EXPECT_EQ(host.panel->GetSamples()->size(), 50u) << name;
        EXPECT_TRUE(
            host.panel->GetFileName().Contains(wxString::FromUTF8("st\xC3\xBC"
                                                                  "ck")));
    }
    // FindFiles returns bare file names, the plain file first.
    wxArrayString files = host.panel->FindFiles(W(dir.Path()));
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0], "loopstats");
    EXPECT_TRUE(host.panel->IsValidDir(W(dir.Path())));
}

TEST(PanelRead, NtpConfigurationsSearchedInOrder) {
    Host<kvrsgpLoopstats> host;
    const wxArrayString& confs = host.panel->GetConfFiles();
    ASSERT_EQ(confs.size(), 3u);
    EXPECT_EQ(confs[0], "/etc/ntp.conf");
    EXPECT_EQ(confs[1], "/etc/ntp/ntp.conf");
    EXPECT_EQ(confs[2], "/etc/ntpsec/ntp.conf");
}

TEST(PanelRead, StatsDirsFromInjectedConfiguration) {
    ScratchDir dir;
    // A statsdir line in the injected configuration gives the one directory, kept as written with
    // its trailing slash.
    WriteText(dir.File("ntp.conf"), "# ntp\nstatsdir /var/log/ntpstats/\n");
    Host<kvrsgpLoopstats> host;
    wxArrayString confs;
    confs.Add(W(dir.File("ntp.conf")));
    host.panel->SetConfFiles(confs);
    wxArrayString dirs = host.panel->GetStatsDirs();
    ASSERT_EQ(dirs.size(), 1u);
    EXPECT_EQ(dirs[0], "/var/log/ntpstats/");
}

}  // namespace
