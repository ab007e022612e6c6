/*
 * Maps key codes to page actions without touching a window. kvrViewKeyButton turns a key on a
 * graph page into a tool-button id or a negative KVR_KEY_ code. kvrTabKey picks the keys the tab
 * strip keeps for itself. kvrPageSwitchTarget computes the page a Ctrl chord moves to. All three
 * depend only on their arguments.
 */
#include "app/kvrKeyBindings.h"

#include <wx/defs.h>

#include "control/kvrsgpTwoGraphsControl.h"

int kvrViewKeyButton(int keyCode, bool shift, bool control) {
    // Keys with Ctrl belong to the menu (Ctrl+O, Ctrl+S, Ctrl+Q).
    if (control) return 0;
    // Shift matters only for Up and Down, and letters match in either case.
    switch (keyCode) {
        case '+':
        case '=':  // + without Shift on many layouts
        case WXK_NUMPAD_ADD:
            return KVR_KEY_ZOOM_IN;
        case WXK_BACK:
            return KVR_KEY_BACK;
        case '-':
        case WXK_NUMPAD_SUBTRACT:
            return ID_TIME_ZOOM_OUT;
        case WXK_LEFT:
        case WXK_NUMPAD_LEFT:
            return ID_SCROLL_LEFT;
        case WXK_RIGHT:
        case WXK_NUMPAD_RIGHT:
            return ID_SCROLL_RIGHT;
        // Up and Down scroll the upper graph's values; with Shift the lower
        // graph's, the two button columns on the right.
        case WXK_UP:
        case WXK_NUMPAD_UP:
            return shift ? ID_BOTTOM_SCROLL_UP : ID_TOP_SCROLL_UP;
        case WXK_DOWN:
        case WXK_NUMPAD_DOWN:
            return shift ? ID_BOTTOM_SCROLL_DOWN : ID_TOP_SCROLL_DOWN;
        case WXK_HOME:
        case WXK_NUMPAD_HOME:
            return ID_ZOOM_ALL;
        case 'l':
        case 'L':
            return ID_LOCK_VIEW;
        case 's':
        case 'S':
            return KVR_KEY_STATISTICS;
        default:
            return 0;
    }
}

bool kvrTabKey(int keyCode) {
    switch (keyCode) {
        case WXK_LEFT:
        case WXK_RIGHT:
        case WXK_NUMPAD_LEFT:
        case WXK_NUMPAD_RIGHT:
        case WXK_HOME:
        case WXK_END:
        case WXK_NUMPAD_HOME:
        case WXK_NUMPAD_END:
            return true;
        default:
            return false;
    }
}

int kvrPageSwitchTarget(int keyCode, bool shift, bool control, int page, int pageCount) {
    if (!control || pageCount <= 0) return -1;
    int step = 0;
    switch (keyCode) {
        case WXK_PAGEDOWN:
        case WXK_NUMPAD_PAGEDOWN:
            step = 1;
            break;
        case WXK_PAGEUP:
        case WXK_NUMPAD_PAGEUP:
            step = -1;
            break;
        case WXK_TAB:
            step = shift ? -1 : 1;
            break;
        default:
            return -1;
    }
    // A negative page counts as 0, and a page past the end is folded in. Adding pageCount before
    // the modulo keeps a step of -1 from going negative. For example, page 0 of 3 with Ctrl+PageUp
    // gives (0 - 1 + 3) % 3 = 2, the last page, and page 2 with Ctrl+Tab gives (2 + 1 + 3) % 3 =
    // 0.
    const int from = page < 0 ? 0 : page % pageCount;
    return (from + step + pageCount) % pageCount;
}
