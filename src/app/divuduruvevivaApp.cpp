#include "app/divuduruvevivaApp.h"

#include <wx/filename.h>
#include <wx/image.h>

#include "app/divuduruvevivaFrame.h"
#include "control/kvrsgpTwoGraphsControl.h"
#include "panel/kvrsgpTwoGraphs.h"
#include "ui/kvrLanguage.h"

wxIMPLEMENT_CLASS(divuduruvevivaApp, wxApp);

wxBEGIN_EVENT_TABLE(divuduruvevivaApp, wxApp)
wxEND_EVENT_TABLE()

void divuduruvevivaApp::SetUpToolkit() {
    // The toolkit's own answer needs the locale to be generated on the machine
    // and ignores LC_MESSAGES, so the variables are read directly: German only
    // for de_DE, English for everything else.
    SetLanguage(SystemLanguageCountryCode());

    wxImage::AddHandler(new wxXPMHandler);
    wxImage::AddHandler(new wxPNGHandler);
    wxImage::AddHandler(new wxJPEGHandler);
    wxImage::AddHandler(new wxGIFHandler);
}

divuduruvevivaFrame* divuduruvevivaApp::StartUp() {
    SetUpToolkit();
    return new divuduruvevivaFrame(nullptr, ID_DIVUDURUVEVIVA_FRAME, "Zozovez Udezizerav Evizar",
                                   wxDefaultPosition, wxSize(600, 400),
                                   wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
}

std::vector<std::string> divuduruvevivaApp::s_startFiles;

void divuduruvevivaApp::SetStartFiles(const std::vector<std::string>& files) {
    s_startFiles = files;
}

bool divuduruvevivaApp::OnInit() {
    divuduruvevivaFrame* frame = StartUp();
    // For this run only: the stored choice stays for the next.
    frame->ShowColumnsOf(false, s_startGraphs[0], s_startGraphs[1]);
    frame->ShowColumnsOf(true, s_startChronyGraphs[0], s_startChronyGraphs[1]);
    if (s_startClip) frame->SetIgnoreOutliers(true);
    frame->Show(true);
    // The toolkit leaves the process in the C locale, so names are taken as
    // UTF-8 (what current systems use), and as ISO-8859-1 when they are not.
    auto fromCommandLine = [](const std::string& file) {
        wxString name = wxString::FromUTF8(file.c_str(), file.size());
        if (name.empty() && !file.empty()) name = wxString(file.c_str(), wxConvISO8859_1);
        return name;
    };
    std::vector<wxString> names;
    for (const std::string& file : s_startFiles) names.push_back(fromCommandLine(file));
    const int page = names.empty() ? -1 : frame->OpenFilesAtStart(names, s_startDays);
    kvrsgpTwoGraphsControl* control = page == 0   ? frame->loopstatsControl
                                      : page == 1 ? frame->adjtmControl
                                                  : nullptr;
    // Read after the page's own files, one after the other.
    if (control && control->m_statsPanel)
        for (const std::string& file : s_startCompare) {
            wxFileName name(fromCommandLine(file));
            name.MakeAbsolute();
            control->m_statsPanel->AddComparedSeries({name.GetFullPath()});
        }
    return true;
}

int divuduruvevivaApp::OnExit() {
    return wxApp::OnExit();
}
