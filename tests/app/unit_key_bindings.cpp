// Which tool button a key on a graph page stands for.
#include <gtest/gtest.h>
#include <wx/defs.h>

#include "app/kvrKeyBindings.h"
#include "control/kvrsgpTwoGraphsControl.h"

// Each row is a key code, the Shift and Ctrl states, and the tool button kvrViewKeyButton must
// return for them; 0 means no button, as for the Ctrl letters and Ctrl+Left and for unbound keys
// such as x, Tab and Return.
TEST(KeyBindings, KeysToToolButtons) {
    struct Case {
        int key;
        // Shift moves Up and Down from the top graph to the bottom one (Up gives ID_TOP_SCROLL_UP,
        // Shift+Up ID_BOTTOM_SCROLL_UP), but leaves Right as it is; letters count in either case.
        bool shift, control;
        int button;
    };
    const Case cases[] = {
        {'+', true, false, KVR_KEY_ZOOM_IN},
        {'=', false, false, KVR_KEY_ZOOM_IN},
        {WXK_NUMPAD_ADD, false, false, KVR_KEY_ZOOM_IN},
        {WXK_BACK, false, false, KVR_KEY_BACK},
        {'-', false, false, ID_TIME_ZOOM_OUT},
        {WXK_NUMPAD_SUBTRACT, false, false, ID_TIME_ZOOM_OUT},
        {WXK_LEFT, false, false, ID_SCROLL_LEFT},
        {WXK_RIGHT, false, false, ID_SCROLL_RIGHT},
        {WXK_RIGHT, true, false, ID_SCROLL_RIGHT},
        {WXK_UP, false, false, ID_TOP_SCROLL_UP},
        {WXK_DOWN, false, false, ID_TOP_SCROLL_DOWN},
        {WXK_UP, true, false, ID_BOTTOM_SCROLL_UP},
        {WXK_NUMPAD_DOWN, true, false, ID_BOTTOM_SCROLL_DOWN},
        {WXK_HOME, false, false, ID_ZOOM_ALL},
        {'L', false, false, ID_LOCK_VIEW},
        {'l', true, false, ID_LOCK_VIEW},
        {'S', false, false, KVR_KEY_STATISTICS},
        {'s', false, false, KVR_KEY_STATISTICS},
        {'S', false, true, 0},  // Ctrl+S saves the picture
        // the menu's keys and unused ones
        {'L', false, true, 0},
        {WXK_LEFT, false, true, 0},
        {'O', false, true, 0},
        {'x', false, false, 0},
        {WXK_TAB, false, false, 0},
        {WXK_RETURN, false, false, 0},
    };
    // The streamed key code and flags name the failing row, as the rows carry no names.
    for (const Case& c : cases)
        EXPECT_EQ(kvrViewKeyButton(c.key, c.shift, c.control), c.button)
            << c.key << " shift " << c.shift << " ctrl " << c.control;
}

// Rows check that Ctrl with PageUp/PageDown, their numpad forms or Tab steps round the pages
// modulo count: PageUp from page 0 of 3 gives 2, Ctrl+Tab from 2 of 3 gives 0, and Shift reverses
// Tab.
TEST(KeyBindings, CtrlPageKeysAndCtrlTabSwitchPagesRoundTheRing) {
    struct Case {
        int key;
        bool shift, control;
        // page is the selected page (-1 for none), count the number of pages, and target the page
        // to show, or -1 when the key is not a page switch, including when there are no pages.
        int page, count, target;
    };
    const Case cases[] = {
        {WXK_PAGEDOWN, false, true, 0, 2, 1},
        {WXK_PAGEDOWN, false, true, 1, 2, 0},  // wraps round
        {WXK_NUMPAD_PAGEDOWN, false, true, 0, 3, 1},
        {WXK_PAGEUP, false, true, 0, 3, 2},
        {WXK_NUMPAD_PAGEUP, false, true, 2, 3, 1},
        {WXK_TAB, false, true, 2, 3, 0},
        {WXK_TAB, true, true, 0, 3, 2},
        {WXK_PAGEDOWN, false, true, -1, 2, 1},  // no page selected yet
        // without Ctrl the keys are the page's or the focus's own
        {WXK_PAGEDOWN, false, false, 0, 2, -1},
        {WXK_TAB, false, false, 0, 2, -1},
        {WXK_RIGHT, false, true, 0, 2, -1},
        {WXK_PAGEDOWN, false, true, 0, 0, -1},
    };
    // The page is streamed too, since a target depends on it.
    for (const Case& c : cases)
        EXPECT_EQ(kvrPageSwitchTarget(c.key, c.shift, c.control, c.page, c.count), c.target)
            << c.key << " shift " << c.shift << " ctrl " << c.control << " page " << c.page;
}
