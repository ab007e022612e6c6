// Runs the toolkit's event loop until a condition holds or the time is up.
#pragma once

#include <wx/app.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <chrono>
#include <functional>

inline bool WaitFor(const std::function<bool()>& pred, int timeoutMs = 10000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        wxTheApp->ProcessPendingEvents();
        wxYield();
        wxMilliSleep(2);
    }
    wxTheApp->ProcessPendingEvents();
    return true;
}

// Waits until a top-level window given to Destroy() is deleted (at idle
// time). Only that window counts: a test may still hold another one, and
// waiting for the whole list to empty would run to the time limit.
inline bool WaitGone(wxWindow* topLevel, int timeoutMs = 3000) {
    return WaitFor([topLevel] { return !wxTopLevelWindows.Find(topLevel); }, timeoutMs);
}
