// The application object: decides the UI language, registers the picture
// formats and opens the main window.
#pragma once

#include <wx/app.h>

class divuduruvevivaFrame;

class divuduruvevivaApp : public wxApp {
    wxDECLARE_CLASS(divuduruvevivaApp);
    wxDECLARE_EVENT_TABLE();

public:
    bool OnInit() override;
    int OnExit() override;
    // One optional argument: a statistics file to open at start.
    void OnInitCmdLine(wxCmdLineParser& parser) override;
    bool OnCmdLineParsed(wxCmdLineParser& parser) override;

    // The start-up sequence without showing the window: language from the
    // environment, image handlers, main window. Also used by the tests.
    static divuduruvevivaFrame* StartUp();

private:
    wxString m_startFile;
};

wxDECLARE_APP(divuduruvevivaApp);
