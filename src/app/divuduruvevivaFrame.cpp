#include "app/divuduruvevivaFrame.h"

#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/sizer.h>

#include "app/kvrAboutDialog.h"
#include "ui/kvrLanguage.h"
#include "control/kvrsgpTwoGraphsControl.h"
#include "graphics/kvrGraphics.h"
#include "panel/kvrsgpLoopstats.h"
#include "panel/kvrsgpRedUdode.h"

wxIMPLEMENT_DYNAMIC_CLASS(divuduruvevivaFrame, wxFrame);

wxBEGIN_EVENT_TABLE(divuduruvevivaFrame, wxFrame)
    EVT_MENU(ID_MENU_ENGLISH, divuduruvevivaFrame::OnLanguageEnglish)
    EVT_MENU(ID_MENU_GERMAN, divuduruvevivaFrame::OnLanguageGerman)
    EVT_MENU(wxID_ABOUT, divuduruvevivaFrame::OnAbout)
    EVT_MENU(wxID_EXIT, divuduruvevivaFrame::OnQuit)
wxEND_EVENT_TABLE()

namespace {
const char* const kIconPicture = "../../kvrlib/graphics/kelvaro_icon.xpm";
const char* const kAppNameEnglish = "Zozovez Udezizerav Evizar";
const char* const kAppNameGerman = "Dozudov Eredevavezo Rureririvo";
}  // namespace

divuduruvevivaFrame::divuduruvevivaFrame() {
    Init();
}

divuduruvevivaFrame::divuduruvevivaFrame(wxWindow* parent, wxWindowID id, const wxString& title,
                                         const wxPoint& pos, const wxSize& size, long style) {
    Init();
    Create(parent, id, title, pos, size, style);
}

void divuduruvevivaFrame::Init() {
    mainSizer = nullptr;
    notebook = nullptr;
    loopstatsControl = nullptr;
    adjtmControl = nullptr;
    fileMenu = nullptr;
    initialising = true;
}

bool divuduruvevivaFrame::Create(wxWindow* parent, wxWindowID id, const wxString& title,
                                 const wxPoint& pos, const wxSize& size, long style) {
    wxFrame::Create(parent, id, title, pos, size, style, "frame");
    CreateControls();
    SetIcon(GetIconResource(kIconPicture));
    Centre(wxBOTH);
    CreateStatisticsPanels();
    UpdateLabels();
    initialising = false;
    return true;
}

void divuduruvevivaFrame::CreateControls() {
    auto* menuBar = new wxMenuBar;
    fileMenu = new wxMenu;
    auto* languageMenu = new wxMenu;
    languageMenu->AppendRadioItem(ID_MENU_ENGLISH, "English", wxEmptyString);
    languageMenu->Check(ID_MENU_ENGLISH, true);
    languageMenu->AppendRadioItem(ID_MENU_GERMAN, "German", wxEmptyString);
    fileMenu->Append(ID_MENU_LANGUAGE, "Language", languageMenu, wxEmptyString);
    fileMenu->Append(wxID_ABOUT, "About", wxEmptyString, wxITEM_NORMAL);
    fileMenu->Append(wxID_EXIT, "Quit", wxEmptyString, wxITEM_NORMAL);
    menuBar->Append(fileMenu, "File");
    SetMenuBar(menuBar);

    mainSizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(mainSizer);

    notebook = new wxNotebook(this, ID_NOTEBOOK, wxDefaultPosition, wxDefaultSize, 0, "notebook");
    loopstatsControl = new kvrsgpTwoGraphsControl(notebook, ID_LOOPSTATS_CONTROL, wxDefaultPosition,
                                                  wxDefaultSize, wxNO_BORDER | wxTAB_TRAVERSAL);
    notebook->AddPage(loopstatsControl, "Loopstats", false);
    adjtmControl = new kvrsgpTwoGraphsControl(notebook, ID_ADJTM_CONTROL, wxDefaultPosition,
                                              wxDefaultSize, wxTAB_TRAVERSAL);
    notebook->AddPage(adjtmControl, "RedUdode", false);
    mainSizer->Add(notebook, 1, wxGROW | wxALL, 0);
}

void divuduruvevivaFrame::CreateStatisticsPanels() {
    const long style = wxSUNKEN_BORDER | wxTAB_TRAVERSAL;
    auto* loopstats = new kvrsgpLoopstats(loopstatsControl, -1, wxDefaultPosition, wxDefaultSize,
                                          style, "Loopstats Statistics");
    loopstatsControl->SetStatsPanel(loopstats, 0);
    auto* service = new kvrsgpRedUdode(adjtmControl, -1, wxDefaultPosition, wxDefaultSize, style,
                                       "RedUdode Statistics");
    adjtmControl->SetStatsPanel(service, 1);
}

int divuduruvevivaFrame::OpenFileAtStart(const wxString& path) {
    if (!loopstatsControl->m_statsPanel || !adjtmControl->m_statsPanel) return -1;
    // A name from a shell is relative to its working directory; the history
    // and the source list need the full path.
    wxFileName name(path);
    name.MakeAbsolute();
    const wxString full = name.GetFullPath();
    // Loopstats first; a file neither kind accepts goes to the loopstats page,
    // whose open dialog asks about it.
    int page = 0;
    if (!loopstatsControl->m_statsPanel->IsValidFile(full) &&
        adjtmControl->m_statsPanel->IsValidFile(full))
        page = 1;
    notebook->SetSelection(page);
    kvrsgpTwoGraphsControl* control = page == 0 ? loopstatsControl : adjtmControl;
    return control->OpenChosenFile(full) ? page : -1;
}

void divuduruvevivaFrame::UpdateLabels() {
    SetTitle(BilingualString(kAppNameEnglish, kAppNameGerman));

    // Internal names only; nothing shows them and the tabs keep their texts.
    if (loopstatsControl) loopstatsControl->SetName("Loopstats");
    if (adjtmControl) adjtmControl->SetName(BilingualString("Time Service Log", "Zeitservice Log"));
    if (loopstatsControl) loopstatsControl->UpdateLabels();
    if (adjtmControl) adjtmControl->UpdateLabels();

    if (wxMenuBar* menuBar = GetMenuBar()) {
        menuBar->SetMenuLabel(0, BilingualString("File", "Datei"));
    }
    if (fileMenu) {
        wxMenuItem* languageItem = fileMenu->FindItemByPosition(0);
        languageItem->SetItemLabel(BilingualString("Language", "Sprache"));
        if (wxMenu* languageMenu = languageItem->GetSubMenu()) {
            languageMenu->SetLabel(ID_MENU_ENGLISH, BilingualString("English", "Englisch"));
            languageMenu->SetLabel(ID_MENU_GERMAN, BilingualString("German", "Deutsch"));
            languageMenu->Check(ID_MENU_ENGLISH, LanguageIndex != 1);
            languageMenu->Check(ID_MENU_GERMAN, LanguageIndex == 1);
        }
        fileMenu->SetLabel(wxID_ABOUT, BilingualString("About",
                                                       "\xDC"
                                                       "ber"));
        fileMenu->SetLabel(wxID_EXIT, BilingualString("Quit", "Beenden"));
    }
    if (mainSizer) mainSizer->Layout();
}

wxIcon divuduruvevivaFrame::GetIconResource(const wxString& name) {
    return name == kIconPicture ? GetGraphicsIcon(name) : wxNullIcon;
}

void divuduruvevivaFrame::OnLanguageEnglish(wxCommandEvent&) {
    if (initialising) return;
    SetLanguage(1);
    UpdateLabels();
}

void divuduruvevivaFrame::OnLanguageGerman(wxCommandEvent&) {
    if (initialising) return;
    SetLanguage(0);
    UpdateLabels();
}

kvrAboutDialog* divuduruvevivaFrame::CreateAboutDialog() {
    const wxString appName = BilingualString(kAppNameEnglish, kAppNameGerman);
    const wxString caption = BilingualString("Information about ",
                                             "Informationen \xFC"
                                             "ber ") +
                             appName;
    auto* dialog = new kvrAboutDialog(
        this, ID_KVR_ABOUT_DIALOG, caption, wxDefaultPosition, wxSize(400, 300),
        wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL);
    dialog->SetAppNameLabel(appName);
    dialog->SetRevisionLabel("1.0");
    return dialog;
}

void divuduruvevivaFrame::OnAbout(wxCommandEvent&) {
    kvrAboutDialog* dialog = CreateAboutDialog();
    dialog->ShowModal();
    dialog->Destroy();
}

void divuduruvevivaFrame::OnQuit(wxCommandEvent&) {
    Close(false);
}
