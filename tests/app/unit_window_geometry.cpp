// The main window's remembered place: text form and fitting onto a screen.
#include <gtest/gtest.h>

#include "app/kvrWindowGeometry.h"

TEST(WindowGeometry, TextRoundTripAndRefusals) {
    const kvrWindowGeometry g{-20, 35, 1100, 700, true};
    EXPECT_EQ(kvrFormatGeometry(g), "-20,35,1100,700,1");
    EXPECT_EQ(kvrParseGeometry(kvrFormatGeometry(g)), g);
    for (const char* bad : {"", "1,2,3,4", "1,2,3,4,5", "1,2,0,4,0", "1,2,3,-4,0", "1,2,3,4,0x",
                            "a,b,c,d,e", "1,2,3,4,0,9", "$HOME"})
        EXPECT_FALSE(kvrParseGeometry(bad).has_value()) << bad;
}

TEST(WindowGeometry, FittedOntoTheScreen) {
    struct Case {
        kvrWindowGeometry in;
        kvrScreenArea area;
        kvrWindowGeometry out;
    };
    const kvrScreenArea big{0, 0, 1920, 1080}, small{0, 0, 1024, 768}, right{1920, 0, 1280, 1024};
    const Case cases[] = {
        // fits: unchanged
        {{100, 80, 900, 600, false}, big, {100, 80, 900, 600, false}},
        // the screen got smaller: moved back, then shrunk to the screen
        {{1500, 700, 900, 600, false}, small, {124, 168, 900, 600, false}},
        {{0, 0, 1800, 1000, true}, small, {0, 0, 1024, 768, true}},
        // off the left or top edge
        {{-300, -50, 800, 500, false}, small, {0, 0, 800, 500, false}},
        // a second monitor that is gone; and one that is there
        {{2000, 100, 800, 600, false}, big, {1120, 100, 800, 600, false}},
        {{2000, 100, 800, 600, false}, right, {2000, 100, 800, 600, false}},
        // below the smallest useful size
        {{10, 10, 50, 40, false}, small, {10, 10, 400, 300, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kvrFitGeometry(c.in, c.area, 400, 300), c.out) << kvrFormatGeometry(c.in);
}
