// Collects what the toolkit would have shown in its log dialogs, for as long
// as it lives.
#pragma once

#include <wx/log.h>

#include <vector>

struct LogCatcher : wxLog {
    std::vector<wxString> messages;
    wxLog* previous;
    LogCatcher() { previous = wxLog::SetActiveTarget(this); }
    ~LogCatcher() override { wxLog::SetActiveTarget(previous); }
    void DoLogTextAtLevel(wxLogLevel, const wxString& text) override { messages.push_back(text); }
    wxString First() const { return messages.empty() ? wxString() : messages[0]; }
};
