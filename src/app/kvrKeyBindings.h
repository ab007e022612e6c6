// Keys of a graph page: which tool button a key stands for. Display-free, so
// the table is tested without a window.
#pragma once

// Keys with no tool button of their own.
enum { KVR_KEY_ZOOM_IN = -1, KVR_KEY_BACK = -2, KVR_KEY_STATISTICS = -3 };

// The tool-button id a key press on a graph page acts as, KVR_KEY_ZOOM_IN,
// KVR_KEY_BACK, KVR_KEY_STATISTICS, or 0 for a key the page does not use. keyCode is the toolkit's
// key code (WXK_*, or the character for printable keys), shift/control the modifier state.
int kvrViewKeyButton(int keyCode, bool shift, bool control);

// Keys the notebook's tab strip uses to switch pages while it has the focus.
bool kvrTabKey(int keyCode);

// The page a key switches to, as in other GTK programs: Ctrl+PageDown and
// Ctrl+Tab the next, Ctrl+PageUp and Ctrl+Shift+Tab the previous, both
// wrapping round; -1 for any other key (or when there is no page).
int kvrPageSwitchTarget(int keyCode, bool shift, bool control, int page, int pageCount);
