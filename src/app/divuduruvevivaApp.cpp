#include "app/divuduruvevivaApp.h"

#include <wx/image.h>

#include "app/divuduruvevivaFrame.h"
#include "app/kvrLanguage.h"

wxIMPLEMENT_CLASS(divuduruvevivaApp, wxApp);

wxBEGIN_EVENT_TABLE(divuduruvevivaApp, wxApp) wxEND_EVENT_TABLE()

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
    StartUp()->Show(true);
    return true;
}

int divuduruvevivaApp::OnExit() {
    return wxApp::OnExit();
}
