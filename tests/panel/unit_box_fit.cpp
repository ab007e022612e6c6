// Boxes over the graphs fitted to their room: messages wrapped to a width,
// and the statistics box placed off the curve or collapsed to one line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panel/kvrsgpBoxFit.h"

namespace {

std::vector<std::string> Wrap(const char* text, int widthInChars) {
    const kvrsgpFixedTextMetrics m(1, 1);
    std::vector<std::string> lines;
    for (const wxString& l : kvrsgpWrapText(text, widthInChars, m))
        lines.push_back(l.ToStdString());
    return lines;
}

using Lines = std::vector<std::string>;

}  // namespace

TEST(WrapText, BreaksAtSpacesAndKeepsEveryCharacter) {
    struct Case {
        const char* text;
        int width;
        Lines lines;
    };
    const Case cases[] = {
        {"fits on one line", 16, {"fits on one line"}},
        {"fits on one line", 100, {"fits on one line"}},
        {"The graph could only be zoomed", 12, {"The graph", "could only", "be zoomed"}},
        {"two  spaces", 6, {"two", "spaces"}},
        // a word wider than the room (a file name) is broken, not cut
        {"/var/log/ntpstats/loopstats.gz is damaged",
         10,
         {"/var/log/n", "tpstats/lo", "opstats.gz", "is damaged"}},
        {"ab cdefgh", 3, {"ab", "cde", "fgh"}},
        {"first\nsecond line", 6, {"first", "second", "line"}},
        {"x", 0, {"x"}},  // no room at all: one character a line, still ends
        {"", 10, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Wrap(c.text, c.width), c.lines) << c.text;
}

namespace {

// A plot of 200 x 100 pixels with a curve drawn by the test.
kvrsgpCurveMask Plot() {
    return kvrsgpCurveMask(200, 100);
}

void HorizontalLine(kvrsgpCurveMask& m, int y, int x0 = 0, int x1 = 200) {
    for (int x = x0; x < x1; ++x) m.Set(x, y);
}

}  // namespace

// One one-line form of 150 x 12 pixels.
const std::vector<wxSize> kLine = {wxSize(150, 12)};

TEST(StatsBoxPlace, WholeBoxWhereItHidesNothingTopRightFirst) {
    kvrsgpCurveMask m = Plot();
    HorizontalLine(m, 50);  // a flat curve through the middle
    const kvrsgpStatsPlace top = kvrsgpPlaceStatsBox(m, wxSize(80, 40), kLine);
    ASSERT_TRUE(top.shown);
    EXPECT_EQ(top.line, -1);
    EXPECT_EQ(top.box, wxRect(200 - 3 - 80, 3, 80, 40));
    EXPECT_EQ(top.hidden, 0);

    // The curve high on the right: the box goes where there is room.
    kvrsgpCurveMask high = Plot();
    HorizontalLine(high, 10, 100, 200);
    HorizontalLine(high, 90, 0, 100);
    const kvrsgpStatsPlace left = kvrsgpPlaceStatsBox(high, wxSize(80, 40), kLine);
    EXPECT_EQ(left.box, wxRect(3, 3, 80, 40));
    EXPECT_EQ(left.line, -1);

    // A stray pixel or two under every corner is within the tolerance of a
    // long curve; more is not.
    kvrsgpCurveMask stray = Plot();
    HorizontalLine(stray, 50);
    const wxPoint corners[] = {{150, 10}, {10, 10}, {150, 90}, {10, 90}};
    for (int y = 0; y < 2; ++y)
        for (const wxPoint c : corners) stray.Set(c.x, c.y + y);
    EXPECT_EQ(kvrsgpPlaceStatsBox(stray, wxSize(80, 40), kLine).line, -1);
    for (const wxPoint c : corners) HorizontalLine(stray, c.y, c.x - 5, c.x + 5);
    EXPECT_EQ(kvrsgpPlaceStatsBox(stray, wxSize(80, 40), kLine).line, 0);
}

TEST(StatsBoxPlace, CollapsesToTheLongestLineThatKeepsOffTheCurve) {
    // A spike high up in the middle of the plot and a flat curve low down:
    // the whole box and the longest line would hide the spike's top.
    kvrsgpCurveMask spike = Plot();
    HorizontalLine(spike, 90);
    for (int y = 5; y < 90; ++y) spike.Set(100, y);
    const std::vector<wxSize> lines = {{190, 12}, {120, 12}, {90, 12}};
    const kvrsgpStatsPlace p = kvrsgpPlaceStatsBox(spike, wxSize(150, 60), lines);
    ASSERT_TRUE(p.shown);
    EXPECT_EQ(p.line, 2) << "the 120 wide line reaches the spike from either side";
    EXPECT_EQ(p.box, wxRect(200 - 3 - 90, 3, 90, 12));
    EXPECT_EQ(p.hidden, 0);
}

TEST(StatsBoxPlace, WhereEveryPlaceHidesSomeTheOneHidingFewest) {
    // Noise over the whole height: every corner of every form hides some.
    kvrsgpCurveMask noise = Plot();
    for (int x = 0; x < 200; ++x)
        for (int y = (x * 7) % 60; y < 100 - (x * 3) % 30; y += 9) noise.Set(x, y);
    const std::vector<wxSize> lines = {{120, 12}, {60, 12}};
    const kvrsgpStatsPlace p = kvrsgpPlaceStatsBox(noise, wxSize(150, 80), lines);
    ASSERT_TRUE(p.shown);
    ASSERT_GE(p.line, 0);
    EXPECT_EQ(p.hidden, noise.Count(p.box));
    // No corner of either form hides fewer.
    for (const wxSize& size : lines)
        for (const wxPoint c :
             {wxPoint(3, 3), wxPoint(197 - size.x, 3), wxPoint(3, 85), wxPoint(197 - size.x, 85)})
            EXPECT_LE(p.hidden, noise.Count(wxRect(c, size))) << size.x << " " << c.x << "," << c.y;
}

TEST(StatsBoxPlace, FormsThatDoNotFitThePlotAreNotUsed) {
    const kvrsgpCurveMask empty = Plot();
    struct Case {
        wxSize full;
        std::vector<wxSize> lines;
        bool shown;
        int line;
    };
    const Case cases[] = {
        {{194, 94}, {{100, 12}}, true, -1},            // exactly the room inside the insets
        {{195, 40}, {{100, 12}}, true, 0},             // too wide: one line
        {{80, 95}, {{100, 12}}, true, 0},              // too high: one line
        {{300, 40}, {{195, 12}, {150, 12}}, true, 1},  // the longer line is too wide
        {{300, 40}, {{195, 12}}, false, -1},           // not even one line
        {{300, 40}, {}, false, -1},                    // no one-line form
    };
    for (const Case& c : cases) {
        const kvrsgpStatsPlace p = kvrsgpPlaceStatsBox(empty, c.full, c.lines);
        EXPECT_EQ(p.shown, c.shown) << c.full.x << "x" << c.full.y;
        EXPECT_EQ(p.line, c.line) << c.full.x << "x" << c.full.y;
        if (p.shown) {
            EXPECT_TRUE(wxRect(3, 3, 194, 94).Contains(p.box));
        }
    }
}
