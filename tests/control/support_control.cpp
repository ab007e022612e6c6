/*
 * Shared support for the control tests. IsolatedHome points HOME at a fresh temporary directory
 * for its lifetime and restores it afterwards. WriteFile and LoopstatsLines produce synthetic
 * statistics files. Page builds a frame holding the control and, through Host, a statistics panel.
 * WaitDrawn polls until that panel shows graphs.
 */
#include "support_control.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "control/kvrsgpTwoGraphsControl.h"
#include "panel/kvrsgpLoopstats.h"
#include "panel/kvrsgpRedUdode.h"

IsolatedHome::IsolatedHome() {
    char tmpl[] = "/tmp/tsv-home-XXXXXX";
    m_path = mkdtemp(tmpl);
    // The old value is remembered so that the destructor can restore it, or unset HOME if there
    // was none.
    if (const char* old = std::getenv("HOME")) {
        m_hadHome = true;
        m_oldHome = old;
    }
    setenv("HOME", m_path.c_str(), 1);
}

IsolatedHome::~IsolatedHome() {
    if (m_hadHome)
        setenv("HOME", m_oldHome.c_str(), 1);
    else
        unsetenv("HOME");
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(m_path, ec);
}

std::string IsolatedHome::Dir(const std::string& name) const {
    std::string dir = m_path + "/" + name;
    std::filesystem::create_directories(dir);
    return dir;
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string LoopstatsLines(int count, int firstSecond) {
    std::string text;
    char line[160];
    for (int i = 0; i < count; ++i) {
        // Samples are 64 s apart from firstSecond. The offset is a sine of 20 µs amplitude, and
        // the frequency rises from −12.3 by less than 0.01 ppm over the file.
        const double offset = 0.00002 * std::sin(i / 7.0);
        const double freq = -12.3 + 0.01 * i / count;
        std::snprintf(line, sizeof line, "61388 %d.000 %.9f %.3f 0.000005 0.001 6\n",
                      firstSecond + 64 * i, offset, freq);
        text += line;
    }
    return text;
}

Page::Page(int index, bool hostNow) : pageIndex(index) {
    frame = new wxFrame(nullptr, wxID_ANY, "page test", wxPoint(0, 0), wxSize(900, 600));
    control = new kvrsgpTwoGraphsControl(frame, index == 0 ? 10001 : 10028);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(control, 1, wxEXPAND);
    frame->SetSizer(sizer);
    // Passing false leaves the control without a panel until the caller calls Host.
    if (hostNow) Host();
    frame->Show();
    frame->Layout();
    WaitFor([&] { return control->IsShownOnScreen(); }, 3000);
}

void Page::Host() {
    const long style = wxSUNKEN_BORDER | wxTAB_TRAVERSAL;
    // Page 0 gets kvrsgpLoopstats and every other index gets kvrsgpRedUdode.
    if (pageIndex == 0)
        panel = new kvrsgpLoopstats(control, -1, wxDefaultPosition, wxDefaultSize, style,
                                    "Loopstats Statistics");
    else
        panel = new kvrsgpRedUdode(control, -1, wxDefaultPosition, wxDefaultSize, style,
                                   "RedUdode Statistics");
    control->SetStatsPanel(panel, pageIndex);
}

Page::~Page() {
    frame->Destroy();
    // Destroy defers deleting a top-level window, so this waits until the frame is actually gone.
    WaitGone(frame);
}

bool Page::WaitDrawn(int timeoutMs) {
    return WaitFor(
        [&] {
            // Reading must be over, the data valid, the graphs shown and the save button enabled.
            return !panel->IsReading() && panel->IsDataValid() &&
                   panel->GetDisplayState() == STATE_GRAPHS && control->m_saveButton->IsEnabled();
        },
        timeoutMs);
}
