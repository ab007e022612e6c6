#include "app/kvrToolkitChecks.h"

#include <wx/debug.h>
#include <wx/string.h>

#include <cstdio>
#include <string>

namespace {

void ReportCheck(const wxString& file, int line, const wxString& func, const wxString& cond,
                 const wxString& msg) {
    // A check failing while this one is written (a conversion of the
    // texts below, say) must not come back here for ever.
    thread_local bool reporting = false;
    if (reporting) return;
    reporting = true;
    std::string text = "timestats-viewer: toolkit check failed: ";
    text += file.utf8_string() + ":" + std::to_string(line) + ": " + func.utf8_string() + ": " +
            cond.utf8_string();
    if (!msg.empty()) text += ": " + msg.utf8_string();
    text += '\n';
    std::fputs(text.c_str(), stderr);
    reporting = false;
}

}  // namespace

void kvrReportToolkitChecksOnStderr() {
    wxSetAssertHandler(ReportCheck);
}
