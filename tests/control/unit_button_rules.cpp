/*
 * Checks the pure button rules against a table. Each case gives whether the error screen shows and
 * the axis states of the top and bottom graphs, and lists the seven enabled states expected from
 * kvrsgpEvalNavigationButtons; kvrsgpEvalAutoScaleButtons must then give the same zoom-all answer.
 */
#include <gtest/gtest.h>

#include "control/kvrsgpButtonRules.h"

namespace {
// Distinct bits, so X | Y makes 3 and a case can mark either axis alone or both.
constexpr int X = 1, Y = 2;
}

TEST(ButtonRules, AutoScaleAndNavigationFollowZoomLockAndErrorScreen) {
    struct Case {
        const char* what;
        bool error;
        kvrsgpGraphAxesState top, bottom;
        // zoom all, time auto, top auto, bottom auto, top nav, bottom nav, time nav
        bool expect[7];
    };
    // Read across, e.g. "both axes of top": top {X | Y, 0} with bottom {X, 0} enables zoom all,
    // time auto and top auto but not bottom auto. Both error rows turn all seven off, whatever the
    // axes hold.
    const Case cases[] = {
        {"nothing zoomed", false, {0, 0}, {0, 0}, {0, 0, 0, 0, 1, 1, 1}},
        {"time only (top)", false, {X, 0}, {0, 0}, {0, 1, 0, 0, 1, 1, 1}},
        {"time only (bottom)", false, {0, 0}, {X, 0}, {0, 1, 0, 0, 1, 1, 1}},
        {"both axes of top", false, {X | Y, 0}, {X, 0}, {1, 1, 1, 0, 1, 1, 1}},
        {"both axes of bottom", false, {X, 0}, {X | Y, 0}, {1, 1, 0, 1, 1, 1, 1}},
        {"value only", false, {Y, 0}, {0, 0}, {0, 0, 1, 0, 1, 1, 1}},
        {"locked, zoomed", false, {X | Y, Y}, {X | Y, Y}, {0, 1, 0, 0, 0, 0, 1}},
        {"locked, not zoomed", false, {Y, Y}, {Y, Y}, {0, 0, 0, 0, 0, 0, 1}},
        {"top locked only", false, {X | Y, Y}, {X | Y, 0}, {1, 1, 0, 1, 0, 1, 1}},
        {"error screen", true, {X | Y, 0}, {X | Y, 0}, {0, 0, 0, 0, 0, 0, 0}},
        {"error screen, locked", true, {X, Y}, {0, Y}, {0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        kvrsgpNavigationButtons b = kvrsgpEvalNavigationButtons(c.error, c.top, c.bottom);
        // Packed in the order of expect, so the index in a failure message names the button.
        const bool got[7] = {b.autoScale.zoomAll,      b.autoScale.timeAutoScale,
                             b.autoScale.topAutoScale, b.autoScale.bottomAutoScale,
                             b.topScrollZoom,          b.bottomScrollZoom,
                             b.timeScrollZoom};
        for (int i = 0; i < 7; ++i) EXPECT_EQ(got[i], c.expect[i]) << c.what << " #" << i;
        kvrsgpAutoScaleButtons a = kvrsgpEvalAutoScaleButtons(c.error, c.top, c.bottom);
        EXPECT_EQ(a.zoomAll, b.autoScale.zoomAll) << c.what;
    }
}
