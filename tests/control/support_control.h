// Fixtures of the control panel tests: an isolated HOME, scratch files and a
// page hosting a real statistics panel.
#pragma once

#include <wx/string.h>

#include <functional>
#include <string>

class wxFrame;
class kvrsgpTwoGraphs;
class kvrsgpTwoGraphsControl;

#include "common/wait_for.h"

// A fresh HOME (the history store lives there) and a scratch directory in it;
// the previous HOME comes back at the end.
class IsolatedHome {
public:
    IsolatedHome();
    ~IsolatedHome();
    const std::string& Path() const { return m_path; }
    // A directory below HOME, created on demand.
    std::string Dir(const std::string& name) const;

private:
    std::string m_path;
    std::string m_oldHome;
    bool m_hadHome = false;
};

void WriteFile(const std::string& path, const std::string& text);
// `count` loopstats lines 64 s apart; the offsets rise and fall, the
// frequency drifts slowly.
std::string LoopstatsLines(int count, int firstSecond = 0);

// A frame holding one notebook page: the control panel and its statistics
// panel (loopstats for page 0, the service log for page 1), hosted exactly as
// the main window does it.
struct Page {
    explicit Page(int pageIndex = 0, bool hostNow = true);
    ~Page();
    void Host();
    // The file is read, drawn and the buttons have heard of it.
    bool WaitDrawn(int timeoutMs = 10000);
    wxFrame* frame = nullptr;
    kvrsgpTwoGraphsControl* control = nullptr;
    kvrsgpTwoGraphs* panel = nullptr;
    int pageIndex = 0;
};
