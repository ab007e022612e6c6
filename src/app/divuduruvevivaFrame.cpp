/*
 * The main window: a notebook with two kvrsgpTwoGraphsControl pages (index 0 loopstats or a
 * tracking log, index 1 the other service's log), each given a statistics panel, plus the File and
 * View menus and the key handling that drive them. Create runs in a fixed order: controls, panels,
 * then the settings restored from the store file, then the language texts. Menu items, keys and
 * start-up files all act on the pages, mostly through CurrentPage and PressPageButton, so they do
 * exactly what a page's own button does. The frame also keeps one view history per page, fed by
 * the panels' view-changed and display-state events.
 */
#include "app/divuduruvevivaFrame.h"

#include <wx/choice.h>
#include <wx/display.h>
#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/sizer.h>

#include <memory>
#include <string>

#include "app/kvrAboutDialog.h"
#include "app/kvrGraphChoiceMenu.h"
#include "app/kvrKeyBindings.h"
#include "app/kvrPageDropTarget.h"
#include "app/kvrPageViews.h"
#include "app/kvrWindowGeometry.h"
#include "control/kvrsgpStoreFile.h"
#include "control/kvrsgpTwoGraphsControl.h"
#include "graphics/kvrGraphics.h"
#include "panel/kvrsgpLoopstats.h"
#include "panel/kvrsgpRedUdode.h"
#include "panel/kvrsgpTwoGraphs.h"
#include "series/kvrsgpFiles.h"
#include "series/kvrsgpLoopColumns.h"
#include "series/kvrsgpSpan.h"
#include "ui/kvrLanguage.h"

wxIMPLEMENT_DYNAMIC_CLASS(divuduruvevivaFrame, wxFrame);

// Open, Save and Reload all share OnPageCommand, which presses the matching button of the current
// page; the graph-choice ids span a range and are bound in CreateControls instead.
wxBEGIN_EVENT_TABLE(divuduruvevivaFrame, wxFrame)
    EVT_MENU(ID_MENU_ENGLISH, divuduruvevivaFrame::OnLanguageEnglish)
    EVT_MENU(ID_MENU_GERMAN, divuduruvevivaFrame::OnLanguageGerman)
    EVT_MENU(wxID_ABOUT, divuduruvevivaFrame::OnAbout)
    EVT_MENU(wxID_EXIT, divuduruvevivaFrame::OnQuit)
    EVT_MENU(ID_MENU_STATISTICS, divuduruvevivaFrame::OnStatistics)
    EVT_MENU(ID_MENU_EXPORT_CSV, divuduruvevivaFrame::OnExportCsv)
    EVT_MENU(ID_MENU_COMPARE, divuduruvevivaFrame::OnCompare)
    EVT_MENU(ID_MENU_REMOVE_COMPARED, divuduruvevivaFrame::OnRemoveCompared)
    EVT_MENU(ID_MENU_STABILITY, divuduruvevivaFrame::OnStability)
    EVT_MENU(ID_MENU_HISTOGRAM, divuduruvevivaFrame::OnHistogram)
    EVT_MENU(ID_MENU_TIME_UTC, divuduruvevivaFrame::OnTimeInUtc)
    EVT_MENU(ID_MENU_IGNORE_OUTLIERS, divuduruvevivaFrame::OnIgnoreOutliers)
    EVT_MENU(wxID_OPEN, divuduruvevivaFrame::OnPageCommand)
    EVT_MENU(wxID_SAVE, divuduruvevivaFrame::OnPageCommand)
    EVT_MENU(wxID_REFRESH, divuduruvevivaFrame::OnPageCommand)
    EVT_CHAR_HOOK(divuduruvevivaFrame::OnCharHook)
    EVT_CLOSE(divuduruvevivaFrame::OnClose)
wxEND_EVENT_TABLE()

namespace {
// This path is both what Create asks for and what GetIconResource compares against; any other name
// gives wxNullIcon.
const char* const kIconPicture = "../../kvrlib/graphics/kelvaro_icon.xpm";
// Smallest restored window: the tool buttons and a readable graph.
const int kMinWidth = 400;
// Both minimums go to kvrFitGeometry when a stored geometry is restored.
const int kMinHeight = 300;
}  // namespace

// The default constructor that wxIMPLEMENT_DYNAMIC_CLASS requires; Create must follow before the
// frame is used.
divuduruvevivaFrame::divuduruvevivaFrame() {
    Init();
}

divuduruvevivaFrame::divuduruvevivaFrame(wxWindow* parent, wxWindowID id, const wxString& title,
                                         const wxPoint& pos, const wxSize& size, long style) {
    Init();
    Create(parent, id, title, pos, size, style);
}

// The null pointers let UpdateLabels, the Set functions and the key handler run harmlessly before
// CreateControls, and initialising stays true until Create has finished, so the language handlers
// ignore any events sent while the menus are built.
void divuduruvevivaFrame::Init() {
    mainSizer = nullptr;
    notebook = nullptr;
    loopstatsControl = nullptr;
    adjtmControl = nullptr;
    fileMenu = nullptr;
    viewMenu = nullptr;
    initialising = true;
}

bool divuduruvevivaFrame::Create(wxWindow* parent, wxWindowID id, const wxString& title,
                                 const wxPoint& pos, const wxSize& size, long style) {
    // Centre comes before RestoreGeometry, so a stored geometry wins and a window without one
    // stays centred.
    wxFrame::Create(parent, id, title, pos, size, style, "frame");
    CreateControls();
    SetIcon(GetIconResource(kIconPicture));
    Centre(wxBOTH);
    RestoreGeometry();
    CreateStatisticsPanels();
    // The stored settings are applied only now, since SetTimeInUtc, SetIgnoreOutliers and the
    // column functions reach nothing but panels that already exist.
    SetTimeInUtc(RestoreTimeInUtc());
    SetIgnoreOutliers(RestoreIgnoreOutliers());
    RestoreShownColumns();
    UpdateLabels();
    initialising = false;
    return true;
}

// The menus start with English texts; UpdateLabels, at the end of Create, replaces them with the
// chosen language's.
void divuduruvevivaFrame::CreateControls() {
    auto* menuBar = new wxMenuBar;
    fileMenu = new wxMenu;
    auto* languageMenu = new wxMenu;
    languageMenu->AppendRadioItem(ID_MENU_ENGLISH, "English", wxEmptyString);
    languageMenu->Check(ID_MENU_ENGLISH, true);
    languageMenu->AppendRadioItem(ID_MENU_GERMAN, "German", wxEmptyString);
    fileMenu->Append(wxID_OPEN, "&Open...\tCtrl+O");
    fileMenu->Append(wxID_SAVE, "&Save Picture...\tCtrl+S");
    fileMenu->Append(ID_MENU_EXPORT_CSV, "&Export data as CSV...");
    fileMenu->Append(ID_MENU_COMPARE, "C&ompare with...");
    fileMenu->Append(ID_MENU_REMOVE_COMPARED, "Remove compared series");
    fileMenu->Append(wxID_REFRESH, "&Reload\tF5");
    fileMenu->AppendSeparator();
    // UpdateLabels finds this item by ID_MENU_LANGUAGE and uses it without a check, so it must
    // stay in the File menu.
    fileMenu->Append(ID_MENU_LANGUAGE, "&Language", languageMenu, wxEmptyString);
    fileMenu->Append(wxID_ABOUT, "&About", wxEmptyString, wxITEM_NORMAL);
    fileMenu->Append(wxID_EXIT, "&Quit\tCtrl+Q", wxEmptyString, wxITEM_NORMAL);
    // The File menu must stay first: UpdateLabels relabels menu index 0 as File.
    menuBar->Append(fileMenu, "&File");
    viewMenu = new wxMenu;
    // Its key S is one of the page keys (kvrKeyBindings), like L and +.
    viewMenu->AppendCheckItem(ID_MENU_STATISTICS, "&Statistics");
    viewMenu->AppendCheckItem(ID_MENU_TIME_UTC, "Time in &UTC");
    viewMenu->AppendCheckItem(ID_MENU_IGNORE_OUTLIERS, "Ignore &outliers");
    viewMenu->AppendSeparator();
    kvrAppendGraphChoiceMenus(*viewMenu);
    // One handler for every graph-choice id, from the first upper-column id through the last of
    // the kvrGRAPH_CHOICE_ROOM ids after the lower-column base; OnGraphChoice turns an id back
    // into graph and column.
    Bind(wxEVT_MENU, &divuduruvevivaFrame::OnGraphChoice, this, ID_MENU_UPPER_COLUMN,
         ID_MENU_LOWER_COLUMN + kvrGRAPH_CHOICE_ROOM - 1);
    viewMenu->AppendSeparator();
    viewMenu->Append(ID_MENU_STABILITY, "Sta&bility...");
    viewMenu->Append(ID_MENU_HISTOGRAM, "&Histogram...");
    // The View menu is second, but UpdateLabels finds it by pointer, not by index.
    menuBar->Append(viewMenu, "&View");
    SetMenuBar(menuBar);

    mainSizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(mainSizer);

    // The order of the pages matters: OpenFileAtStart, OpenFilesAtStart, OnInit and the index of
    // m_views and m_restoringView all take index 0 as loopstatsControl and 1 as adjtmControl.
    notebook = new wxNotebook(this, ID_NOTEBOOK, wxDefaultPosition, wxDefaultSize, 0, "notebook");
    loopstatsControl = new kvrsgpTwoGraphsControl(notebook, ID_LOOPSTATS_CONTROL, wxDefaultPosition,
                                                  wxDefaultSize, wxNO_BORDER | wxTAB_TRAVERSAL);
    notebook->AddPage(loopstatsControl, "Loopstats", false);
    adjtmControl = new kvrsgpTwoGraphsControl(notebook, ID_ADJTM_CONTROL, wxDefaultPosition,
                                              wxDefaultSize, wxTAB_TRAVERSAL);
    notebook->AddPage(adjtmControl, "RedUdode", false);
    mainSizer->Add(notebook, 1, wxGROW | wxALL, 0);
    // The tab strip would otherwise keep the focus after start-up and after
    // a click on a tab, and take the arrow keys (Right to the other page)
    // and Home for itself. Later: a click on a tab grabs the focus after the
    // switch has been reported.
    notebook->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this](wxBookCtrlEvent& event) {
        // Skip lets the notebook and any other handlers still see the switch.
        event.Skip();
        CallAfter(&divuduruvevivaFrame::FocusGraphs);
    });
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        // FocusGraphs acts only on a panel that is on screen, so the focus is moved after the show
        // has been handled.
        if (event.IsShown()) CallAfter(&divuduruvevivaFrame::FocusGraphs);
    });
    // The window owns its drop target, and both handlers receive only events that carry
    // ID_STATS_PANEL.
    for (kvrsgpTwoGraphsControl* page : {loopstatsControl, adjtmControl}) {
        page->SetDropTarget(new kvrPageDropTarget(page));
        // Bound handlers run before the page's own table, which still runs.
        page->Bind(kvrsgpEVT_VIEW_CHANGED, &divuduruvevivaFrame::OnPageViewChanged, this,
                   ID_STATS_PANEL);
        page->Bind(kvrsgpEVT_DISPLAY_STATE, &divuduruvevivaFrame::OnPageDisplayState, this,
                   ID_STATS_PANEL);
    }
}

// The pages must exist first, as they are the panels' parents; until this runs, OpenFileAtStart
// and OpenFilesAtStart return -1 if either page has no panel.
void divuduruvevivaFrame::CreateStatisticsPanels() {
    const long style = wxSUNKEN_BORDER | wxTAB_TRAVERSAL;
    auto* loopstats = new kvrsgpLoopstats(loopstatsControl, -1, wxDefaultPosition, wxDefaultSize,
                                          style, "Loopstats Statistics");
    loopstatsControl->SetStatsPanel(loopstats, 0);
    auto* service = new kvrsgpRedUdode(adjtmControl, -1, wxDefaultPosition, wxDefaultSize, style,
                                       "RedUdode Statistics");
    adjtmControl->SetStatsPanel(service, 1);
}

// Returns the page the file was opened on, or -1 when a page has no panel or opening fails.
// Example: a file that only the second page's panel accepts selects page 1 and is opened there.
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
    // The page is selected before opening, even when opening then fails.
    return control->OpenChosenFile(full) ? page : -1;
}

// A single plain file without a day limit goes through OpenFileAtStart and its content check;
// everything else (several files, a directory, --days) is sorted by kind in kvrsgpSortStartFiles.
// Returns the last page whose files opened, or -1 when none did.
int divuduruvevivaFrame::OpenFilesAtStart(const std::vector<wxString>& paths, int days) {
    if (!loopstatsControl->m_statsPanel || !adjtmControl->m_statsPanel) return -1;
    if (paths.size() == 1 && days <= 0 && !wxDirExists(paths[0])) return OpenFileAtStart(paths[0]);
    const kvrsgpStartFiles start = kvrsgpSortStartFiles(paths, days);
    int shown = -1;
    // Loopstats last, so that it is in front when both kinds were given.
    // The loopstats page shows loopstats or a tracking log, loopstats when
    // both were given.
    const int pageKind =
        start.byKind[kvrsgpKIND_LOOPSTATS].empty() ? kvrsgpKIND_CHRONY : kvrsgpKIND_LOOPSTATS;
    // Example: with loopstats files and tracking logs given, pageKind is loopstats and the logs
    // stay unopened; with only tracking logs, page 0 opens them. If both pages open their files,
    // shown becomes 1 and then 0.
    for (int page : {1, 0}) {
        const std::vector<wxString>& files =
            start.byKind[page == 0 ? pageKind : kvrsgpKIND_REDUDODE];
        if (files.empty()) continue;
        notebook->SetSelection(page);
        kvrsgpTwoGraphsControl* control = page == 0 ? loopstatsControl : adjtmControl;
        if (control->OpenChosenFiles(files)) shown = page;
    }
    return shown;
}

// Every text the user sees is set again from the current language; called at the end of Create and
// after each language change. SetLabel replaces the whole label, so each accelerator is appended
// again after its tab.
void divuduruvevivaFrame::UpdateLabels() {
    SetTitle(BilingualString(kvrTexts::AppName));

    // Internal names only; nothing shows them and the tabs keep their texts.
    if (loopstatsControl) loopstatsControl->SetName("Loopstats");
    if (adjtmControl) adjtmControl->SetName(BilingualString(kvrTexts::TimeServiceLog));
    if (loopstatsControl) loopstatsControl->UpdateLabels();
    if (adjtmControl) adjtmControl->UpdateLabels();

    if (wxMenuBar* menuBar = GetMenuBar()) {
        // Index 0 is the File menu, appended first in CreateControls.
        menuBar->SetMenuLabel(0, BilingualString(kvrTexts::MenuFile));
    }
    if (fileMenu) {
        fileMenu->SetLabel(wxID_OPEN, BilingualString(kvrTexts::MenuOpen) + "\tCtrl+O");
        fileMenu->SetLabel(wxID_SAVE, BilingualString(kvrTexts::MenuSavePicture) + "\tCtrl+S");
        // The ellipsis is no ISO-8859-1 character.
        fileMenu->SetLabel(ID_MENU_EXPORT_CSV, BilingualString(kvrTexts::MenuExportCsv) +
                                                   wxString::FromUTF8("\xE2\x80\xA6"));
        fileMenu->SetLabel(ID_MENU_COMPARE, BilingualString(kvrTexts::MenuCompareWith) +
                                                wxString::FromUTF8("\xE2\x80\xA6"));
        fileMenu->SetLabel(ID_MENU_REMOVE_COMPARED, BilingualString(kvrTexts::MenuRemoveCompared));
        fileMenu->SetLabel(wxID_REFRESH, BilingualString(kvrTexts::MenuReload) + "\tF5");
        wxMenuItem* languageItem = fileMenu->FindItem(ID_MENU_LANGUAGE);
        languageItem->SetItemLabel(BilingualString(kvrTexts::MenuLanguage));
        if (wxMenu* languageMenu = languageItem->GetSubMenu()) {
            languageMenu->SetLabel(ID_MENU_ENGLISH, BilingualString(kvrTexts::MenuEnglish));
            languageMenu->SetLabel(ID_MENU_GERMAN, BilingualString(kvrTexts::MenuGerman));
            // LanguageIndex 1 checks German; any other value checks English.
            languageMenu->Check(ID_MENU_ENGLISH, LanguageIndex != 1);
            languageMenu->Check(ID_MENU_GERMAN, LanguageIndex == 1);
        }
        fileMenu->SetLabel(wxID_ABOUT, BilingualString(kvrTexts::MenuAbout));
        fileMenu->SetLabel(wxID_EXIT, BilingualString(kvrTexts::MenuQuit) + "\tCtrl+Q");
    }
    // The View menu is found by comparing pointers across the menu bar.
    if (wxMenuBar* menuBar = GetMenuBar(); menuBar && viewMenu) {
        for (size_t i = 0; i < menuBar->GetMenuCount(); ++i)
            if (menuBar->GetMenu(i) == viewMenu)
                menuBar->SetMenuLabel(i, BilingualString(kvrTexts::MenuView));
        viewMenu->SetLabel(ID_MENU_STATISTICS, BilingualString(kvrTexts::MenuStatistics));
        viewMenu->SetLabel(ID_MENU_TIME_UTC, BilingualString(kvrTexts::MenuTimeInUtc));
        // The en dash is no ISO-8859-1 character either.
        viewMenu->SetLabel(ID_MENU_IGNORE_OUTLIERS,
                           wxString::FromUTF8(kvrFillText(kvrTextUtf8(kvrTexts::MenuIgnoreOutliers,
                                                                      LanguageIndex == 1 ? 1 : 0),
                                                          {"1\xE2\x80\x93"
                                                           "99 %"})));
        viewMenu->SetLabel(ID_MENU_STABILITY, BilingualString(kvrTexts::MenuStability));
        viewMenu->SetLabel(ID_MENU_HISTOGRAM, BilingualString(kvrTexts::MenuHistogram) +
                                                  wxString::FromUTF8("\xE2\x80\xA6"));
        // The graph-choice submenus are relabelled by kvrLabelGraphChoiceMenus.
        kvrLabelGraphChoiceMenus(*viewMenu);
    }
    // New texts may change sizes, so the sizer lays the window out again.
    if (mainSizer) mainSizer->Layout();
}

// Only kIconPicture gives an icon, loaded through GetGraphicsIcon.
wxIcon divuduruvevivaFrame::GetIconResource(const wxString& name) {
    return name == kIconPicture ? GetGraphicsIcon(name) : wxNullIcon;
}

// Ignored while Create runs; otherwise the language is set and UpdateLabels applies it at once,
// with no restart.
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

// The caption is the information text followed by the application name; the caller owns the
// dialog.
kvrAboutDialog* divuduruvevivaFrame::CreateAboutDialog() {
    const wxString appName = BilingualString(kvrTexts::AppName);
    const wxString caption = BilingualString(kvrTexts::InformationAbout) + appName;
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
    // A dialog shown modally stays alive after it closes, so it is destroyed here.
    dialog->Destroy();
}

void divuduruvevivaFrame::OnQuit(wxCommandEvent&) {
    // Close(false) sends a close event, which OnClose handles by saving the geometry.
    Close(false);
}

void divuduruvevivaFrame::OnStatistics(wxCommandEvent& event) {
    ShowStatistics(event.IsChecked());
}

// The View menu's check mark and both panels are kept in step; the statistics key toggles it by
// reading that check mark.
void divuduruvevivaFrame::ShowStatistics(bool show) {
    if (viewMenu) viewMenu->Check(ID_MENU_STATISTICS, show);
    for (kvrsgpTwoGraphsControl* page : {loopstatsControl, adjtmControl})
        if (page && page->m_statsPanel) page->m_statsPanel->ShowStatistics(show);
}

// This and the next three handlers act on the current page only, and do nothing when no such page
// is found.
void divuduruvevivaFrame::OnStability(wxCommandEvent&) {
    if (kvrsgpTwoGraphsControl* page = CurrentPage()) page->ShowStability();
}

void divuduruvevivaFrame::OnHistogram(wxCommandEvent&) {
    if (kvrsgpTwoGraphsControl* page = CurrentPage()) page->ShowHistogram();
}

void divuduruvevivaFrame::OnExportCsv(wxCommandEvent&) {
    if (kvrsgpTwoGraphsControl* page = CurrentPage()) page->ExportCsv();
}

void divuduruvevivaFrame::OnCompare(wxCommandEvent&) {
    if (kvrsgpTwoGraphsControl* page = CurrentPage()) page->CompareWith();
}

void divuduruvevivaFrame::OnRemoveCompared(wxCommandEvent&) {
    if (kvrsgpTwoGraphsControl* page = CurrentPage()) page->RemoveCompared();
}

// The value is also saved, so that Create restores it at the next start.
void divuduruvevivaFrame::OnTimeInUtc(wxCommandEvent& event) {
    SetTimeInUtc(event.IsChecked());
    SaveTimeInUtc(event.IsChecked());
}

// Applies to both pages; Create calls it with the stored value.
void divuduruvevivaFrame::SetTimeInUtc(bool utc) {
    if (viewMenu) viewMenu->Check(ID_MENU_TIME_UTC, utc);
    for (kvrsgpTwoGraphsControl* page : {loopstatsControl, adjtmControl})
        if (page && page->m_statsPanel) page->m_statsPanel->SetTimeInUtc(utc);
}

void divuduruvevivaFrame::OnIgnoreOutliers(wxCommandEvent& event) {
    SetIgnoreOutliers(event.IsChecked());
    SaveIgnoreOutliers(event.IsChecked());
}

// OnInit calls it for --clip without saving, so that choice lasts one run only.
void divuduruvevivaFrame::SetIgnoreOutliers(bool on) {
    if (viewMenu) viewMenu->Check(ID_MENU_IGNORE_OUTLIERS, on);
    for (kvrsgpTwoGraphsControl* page : {loopstatsControl, adjtmControl})
        if (page && page->m_statsPanel) page->m_statsPanel->SetIgnoreOutliers(on);
}

// A negative column leaves that graph as it is. Only the loopstats page has column graphs:
// dynamic_cast yields null for a panel of another class, and then nothing changes. Example:
// choosing column 3 for the lower graph calls ShowColumns(-1, 3).
void divuduruvevivaFrame::ShowColumns(int upper, int lower) {
    kvrsgpLoopstats* panel =
        loopstatsControl ? dynamic_cast<kvrsgpLoopstats*>(loopstatsControl->m_statsPanel) : nullptr;
    if (!panel) return;
    if (upper >= 0) panel->SetShownColumn(0, upper);
    if (lower >= 0) panel->SetShownColumn(1, lower);
    SyncGraphChoiceMenu();
}

// Like ShowColumns, but for the columns of the kind named by chrony, whether or not that kind is
// being shown.
void divuduruvevivaFrame::ShowColumnsOf(bool chrony, int upper, int lower) {
    kvrsgpLoopstats* panel =
        loopstatsControl ? dynamic_cast<kvrsgpLoopstats*>(loopstatsControl->m_statsPanel) : nullptr;
    if (!panel) return;
    if (upper >= 0) panel->SetShownColumnOf(chrony, 0, upper);
    if (lower >= 0) panel->SetShownColumnOf(chrony, 1, lower);
    SyncGraphChoiceMenu();
}

// The menu offers the columns of the kind being shown and checks the two that are shown.
void divuduruvevivaFrame::SyncGraphChoiceMenu() {
    const kvrsgpLoopstats* panel =
        loopstatsControl ? dynamic_cast<kvrsgpLoopstats*>(loopstatsControl->m_statsPanel) : nullptr;
    if (!panel || !viewMenu) return;
    kvrSetGraphChoiceKind(*viewMenu, panel->ShowsChrony());
    kvrCheckGraphChoice(*viewMenu, panel->GetShownColumn(0), panel->GetShownColumn(1));
}

// Ids that kvrGraphChoiceOfId does not know are ignored; a valid choice is saved at once.
void divuduruvevivaFrame::OnGraphChoice(wxCommandEvent& event) {
    int graph = 0, column = 0;
    if (!kvrGraphChoiceOfId(event.GetId(), graph, column)) return;
    ShowColumns(graph == 0 ? column : -1, graph == 1 ? column : -1);
    SaveShownColumns();
}

// Null when there is no notebook or the current page is not a kvrsgpTwoGraphsControl.
kvrsgpTwoGraphsControl* divuduruvevivaFrame::CurrentPage() const {
    if (!notebook) return nullptr;
    return wxDynamicCast(notebook->GetCurrentPage(), kvrsgpTwoGraphsControl);
}

// A button click is sent through the page's own event processing, so keys and menus do just what
// the button does. A missing or disabled button gives false, and the callers then try something
// else.
bool divuduruvevivaFrame::PressPageButton(kvrsgpTwoGraphsControl* page, int buttonId) {
    if (!page) return false;
    wxWindow* button = page->FindWindow(buttonId);
    if (!button || !button->IsEnabled()) return false;
    wxCommandEvent click(wxEVT_BUTTON, buttonId);
    click.SetEventObject(button);
    page->ProcessWindowEvent(click);
    return true;
}

void divuduruvevivaFrame::OnPageCommand(wxCommandEvent& event) {
    const int id = event.GetId();
    // wxID_SAVE is cast to int so that all three branches have the same type.
    PressPageButton(CurrentPage(), id == wxID_OPEN   ? ID_OPEN
                                   : id == wxID_SAVE ? int(wxID_SAVE)
                                                     : ID_RELOAD);
}

// Runs through CallAfter; a panel that is not on screen does not get the focus.
void divuduruvevivaFrame::FocusGraphs() {
    kvrsgpTwoGraphsControl* page = CurrentPage();
    if (page && page->m_statsPanel && page->m_statsPanel->IsShownOnScreen())
        page->m_statsPanel->SetFocus();
}

// The order of the checks: page-switch keys, page buttons, the zoom-all fallback, the statistics
// toggle, the negative view codes; anything else is skipped on.
void divuduruvevivaFrame::OnCharHook(wxKeyEvent& event) {
    if (notebook) {
        const int target =
            kvrPageSwitchTarget(event.GetKeyCode(), event.ShiftDown(), event.ControlDown(),
                                notebook->GetSelection(), int(notebook->GetPageCount()));
        // With Alt the key is left to the menu mnemonics.
        if (target >= 0 && !event.AltDown()) {
            notebook->SetSelection(static_cast<size_t>(target));
            return;
        }
    }
    // Lists keep their own keys (typing and arrows choose there), the
    // notebook's tabs only the keys that switch pages: the tabs hold the
    // focus after start-up and after a click on a tab, and the view keys
    // must still work then. Anything with Alt is the menu's mnemonics.
    wxWindow* focus = wxWindow::FindFocus();
    // IsKindOf, not wxDynamicCast: the macro's static_cast to the class asked
    // about is undefined for a window of another class.
    const bool focusWantsKeys =
        focus && (focus->IsKindOf(wxCLASSINFO(wxChoice)) ||
                  (focus->IsKindOf(wxCLASSINFO(wxNotebook)) && kvrTabKey(event.GetKeyCode())));
    // 0 leaves the key to others; any other value is a page button id or one of the KVR_KEY_ codes
    // handled below.
    const int button =
        event.AltDown() || focusWantsKeys
            ? 0
            : kvrViewKeyButton(event.GetKeyCode(), event.ShiftDown(), event.ControlDown());
    kvrsgpTwoGraphsControl* page = CurrentPage();
    // A pressed button ends the handling; a disabled one falls through to the checks below.
    if (button > 0 && PressPageButton(page, button)) return;
    if (button == ID_ZOOM_ALL) {
        // The zoom-all button is off when only one axis is zoomed (a time
        // zoom with + for one); Home still returns whatever is zoomed.
        bool any = false;
        for (int id : {ID_TIME_AUTOSCALE, ID_TOP_AUTOSCALE, ID_BOTTOM_AUTOSCALE})
            any = PressPageButton(page, id) || any;
        if (any) return;
    }
    if (button == KVR_KEY_STATISTICS) {
        ShowStatistics(!(viewMenu && viewMenu->IsChecked(ID_MENU_STATISTICS)));
        return;
    }
    // Negative codes act only on valid data: zoom-in narrows the time axis, and the others step
    // back to the previous view in the page's history.
    if (button < 0 && page && page->m_statsPanel && page->m_statsPanel->IsDataValid()) {
        if (button == KVR_KEY_ZOOM_IN) {
            kvrZoomInTime(*page->m_statsPanel);
        } else if (auto view = ViewHistory(page).Back()) {
            // Set before the view is shown, so that the view-changed event that follows is not
            // recorded as a new step.
            m_restoringView[page == adjtmControl ? 1 : 0] = true;
            kvrShowView(*page->m_statsPanel, *view);
        }
        return;
    }
    // A key not used here goes on to the focused control and the menus.
    event.Skip();
}

// Skip lets the page's own handler run after this one. The page is found by the panel that sent
// the event, and events from anything else are ignored.
void divuduruvevivaFrame::OnPageViewChanged(wxCommandEvent& event) {
    event.Skip();
    // The panel posts it; it reaches here on its way to the page.
    kvrsgpTwoGraphsControl* page = nullptr;
    for (kvrsgpTwoGraphsControl* p : {loopstatsControl, adjtmControl})
        if (p && p->m_statsPanel && event.GetEventObject() == p->m_statsPanel) page = p;
    if (!page) return;
    const int i = page == adjtmControl ? 1 : 0;
    // A tracking log opened after loopstats, or the reverse: the View menu
    // offers the columns of what is shown.
    if (i == 0) SyncGraphChoiceMenu();
    // Showing an earlier view is not a new step.
    if (m_restoringView[i]) {
        m_restoringView[i] = false;
        return;
    }
    // Each new view is recorded in its page's history, which the key handler steps back through.
    m_views[i].Push(kvrCaptureView(*page->m_statsPanel));
}

// Only GetInt() == 1 resets a history, and only when it is empty or the file differs. Example:
// reloading the same file with a history already there keeps it.
void divuduruvevivaFrame::OnPageDisplayState(wxCommandEvent& event) {
    event.Skip();
    for (kvrsgpTwoGraphsControl* page : {loopstatsControl, adjtmControl}) {
        if (!page || !page->m_statsPanel || event.GetEventObject() != page->m_statsPanel) continue;
        const int i = page == adjtmControl ? 1 : 0;
        // A new file starts a new history; a re-read of the same file keeps it.
        const wxString& file = page->m_statsPanel->GetFileName();
        if (event.GetInt() == 1 && (m_views[i].Empty() || m_viewFile[i] != file)) {
            m_viewFile[i] = file;
            m_views[i].Reset(kvrCaptureView(*page->m_statsPanel));
        }
    }
}

// Skip lets the default handling close the window after the geometry is saved.
void divuduruvevivaFrame::OnClose(wxCloseEvent& event) {
    SaveGeometry();
    event.Skip();
}

namespace {
// The store is a plain file in the home folder that anybody may have edited
// and that other windows of the program write too: read through the store
// reader, and changed key by key in what its file holds at the time.
std::string GeometryStorePath() {
    // The file name comes from GeometryStoreName under wxFileConfig's rule for local files,
    // converted by kvrsgpNativePath.
    return kvrsgpNativePath(
        wxFileConfig::GetLocalFileName(divuduruvevivaFrame::GeometryStoreName()));
}
// For reading only; each change goes through kvrsgpUpdateStore with the path instead.
std::unique_ptr<wxFileConfig> OpenGeometryStore() {
    return kvrsgpReadStore(GeometryStorePath());
}
const char* const kGeometryKey = "Window/Geometry";
const char* const kTimeInUtcKey = "View/TimeInUtc";
const char* const kIgnoreOutliersKey = "View/IgnoreOutliers";
// By kind (loopstats, tracking log), then by graph.
const char* const kShownColumnKeys[2][2] = {{"View/UpperGraph", "View/LowerGraph"},
                                            {"View/TrackingUpperGraph", "View/TrackingLowerGraph"}};
}  // namespace

// All four keys are written, for both kinds, as column names from kvrsgpColumnKey, not as numbers.
// wxLogNull keeps failures out of the log.
void divuduruvevivaFrame::SaveShownColumns() {
    kvrsgpLoopstats* panel =
        loopstatsControl ? dynamic_cast<kvrsgpLoopstats*>(loopstatsControl->m_statsPanel) : nullptr;
    if (!panel) return;
    wxLogNull quiet;
    kvrsgpUpdateStore(GeometryStorePath(), [&](wxFileConfig& store, const kvrsgpStoreText&) {
        bool ok = true;
        // Write comes before "&& ok", so a failed write does not skip the rest, and the result is
        // true only when every write succeeded.
        for (bool chrony : {false, true})
            for (int graph : {0, 1})
                ok = store.Write(kShownColumnKeys[chrony][graph],
                                 wxString(kvrsgpColumnKey(
                                     chrony, panel->GetShownColumnOf(chrony, graph)))) &&
                     ok;
        return ok;
    });
}

void divuduruvevivaFrame::RestoreShownColumns() {
    wxLogNull quiet;
    auto store = OpenGeometryStore();
    // A name this version does not know (an edited store, a newer
    // program's) leaves the graph at its default.
    for (bool chrony : {false, true}) {
        // Columns start at -1, which ShowColumnsOf skips.
        int columns[2] = {-1, -1};
        for (int graph : {0, 1}) {
            const std::string key = store->Read(kShownColumnKeys[chrony][graph], "").ToStdString();
            columns[graph] = kvrsgpFindColumn(chrony, key.data(), key.size());
        }
        ShowColumnsOf(chrony, columns[0], columns[1]);
    }
}

// Writes 1 or 0; RestoreTimeInUtc counts only 1 as on.
void divuduruvevivaFrame::SaveTimeInUtc(bool utc) {
    wxLogNull quiet;
    kvrsgpUpdateStore(GeometryStorePath(), [&](wxFileConfig& store, const kvrsgpStoreText&) {
        return store.Write(kTimeInUtcKey, utc ? 1L : 0L);
    });
}

bool divuduruvevivaFrame::RestoreTimeInUtc() {
    wxLogNull quiet;
    // A missing key reads as 0, so the time stays local unless 1 is stored.
    return OpenGeometryStore()->ReadLong(kTimeInUtcKey, 0) == 1;
}

void divuduruvevivaFrame::SaveIgnoreOutliers(bool on) {
    wxLogNull quiet;
    kvrsgpUpdateStore(GeometryStorePath(), [&](wxFileConfig& store, const kvrsgpStoreText&) {
        return store.Write(kIgnoreOutliersKey, on ? 1L : 0L);
    });
}

bool divuduruvevivaFrame::RestoreIgnoreOutliers() {
    wxLogNull quiet;
    // Anything but a 1 (an edited store, a word) leaves the axes as they were.
    return OpenGeometryStore()->ReadLong(kIgnoreOutliersKey, 0) == 1;
}

// The window's state is read before the update, and the lambda works on what the file holds at
// that time.
void divuduruvevivaFrame::SaveGeometry() {
    wxLogNull quiet;
    const bool maximised = IsMaximized();
    const wxRect r = GetRect();
    kvrsgpUpdateStore(GeometryStorePath(), [&](wxFileConfig& store, const kvrsgpStoreText&) {
        kvrWindowGeometry g;
        // A maximised window keeps the place it had before, for un-maximising.
        if (maximised) {
            if (auto old = kvrParseGeometry(store.Read(kGeometryKey, "").ToStdString())) g = *old;
            g.maximised = true;
        }
        // When no usable stored rectangle exists (width below 1), the current one is written even
        // for a maximised window.
        if (!maximised || g.width < 1) {
            g.x = r.x;
            g.y = r.y;
            g.width = r.width;
            g.height = r.height;
        }
        return store.Write(kGeometryKey, wxString(kvrFormatGeometry(g)));
    });
}

void divuduruvevivaFrame::RestoreGeometry() {
    wxLogNull quiet;
    auto store = OpenGeometryStore();
    const auto saved = kvrParseGeometry(store->Read(kGeometryKey, "").ToStdString());
    if (!saved) return;
    // The display is picked by a point in the middle of the saved window's width, 10 pixels below
    // its top edge: x=100, width=800, y=50 gives (500, 60). The first display is used if none
    // contains that point.
    int index = wxDisplay::GetFromPoint(wxPoint(saved->x + saved->width / 2, saved->y + 10));
    if (index == wxNOT_FOUND) index = 0;
    const wxRect area = wxDisplay(static_cast<unsigned>(index)).GetClientArea();
    const kvrWindowGeometry g =
        kvrFitGeometry(*saved, {area.x, area.y, area.width, area.height}, kMinWidth, kMinHeight);
    SetSize(g.x, g.y, g.width, g.height);
    // Maximising after SetSize keeps the fitted rectangle for when the window is restored.
    if (g.maximised) Maximize(true);
}
