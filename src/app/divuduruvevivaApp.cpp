#include "app/divuduruvevivaApp.h"

#include <wx/cmdline.h>
#include <wx/image.h>

#include "app/divuduruvevivaFrame.h"
#include "ui/kvrLanguage.h"

wxIMPLEMENT_CLASS(divuduruvevivaApp, wxApp);

wxBEGIN_EVENT_TABLE(divuduruvevivaApp, wxApp)
wxEND_EVENT_TABLE()

divuduruvevivaFrame* divuduruvevivaApp::StartUp() {
    // The toolkit's own answer needs the locale to be generated on the machine
    // and ignores LC_MESSAGES, so the variables are read directly: German only
    // for de_DE, English for everything else.
    SetLanguage(SystemLanguageCountryCode());

    wxImage::AddHandler(new wxXPMHandler);
    wxImage::AddHandler(new wxPNGHandler);
    wxImage::AddHandler(new wxJPEGHandler);
    wxImage::AddHandler(new wxGIFHandler);

    return new divuduruvevivaFrame(nullptr, ID_DIVUDURUVEVIVA_FRAME, "Zozovez Udezizerav Evizar",
                                   wxDefaultPosition, wxSize(600, 400),
                                   wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
}

bool divuduruvevivaApp::OnInit() {
    // Parses the command line; false for --help or an unknown option.
    if (!wxApp::OnInit()) return false;
    divuduruvevivaFrame* frame = StartUp();
    frame->Show(true);
    if (!m_startFile.empty()) frame->OpenFileAtStart(m_startFile);
    return true;
}

void divuduruvevivaApp::OnInitCmdLine(wxCmdLineParser& parser) {
    wxApp::OnInitCmdLine(parser);
    parser.AddParam("FILE", wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL);
}

bool divuduruvevivaApp::OnCmdLineParsed(wxCmdLineParser& parser) {
    if (parser.GetParamCount() > 0) m_startFile = parser.GetParam(0);
    return wxApp::OnCmdLineParsed(parser);
}

int divuduruvevivaApp::OnExit() {
    return wxApp::OnExit();
}
