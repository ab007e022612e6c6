// The program's main window: a menu for language, about and quit, and a
// notebook with one control panel per statistics file kind.
#pragma once

#include <wx/frame.h>

#include <vector>

#include "app/kvrViewHistory.h"

class wxBoxSizer;
class wxMenu;
class wxNotebook;
class wxKeyEvent;
class wxCloseEvent;
class kvrsgpTwoGraphsControl;

#define ID_DIVUDURUVEVIVA_FRAME 10000
#define ID_LOOPSTATS_CONTROL 10001
#define ID_NOTEBOOK 10027
#define ID_ADJTM_CONTROL 10028
#define ID_MENU_LANGUAGE 10029
#define ID_MENU_ENGLISH 10032
#define ID_MENU_GERMAN 10033
#define ID_MENU_TIME_UTC 10040
#define ID_MENU_STATISTICS 10041
#define ID_MENU_EXPORT_CSV 10042
#define ID_MENU_STABILITY 10043
#define ID_MENU_COMPARE 10044
#define ID_MENU_REMOVE_COMPARED 10045
#define ID_MENU_IGNORE_OUTLIERS 10046
#define ID_MENU_HISTOGRAM 10047

class divuduruvevivaFrame : public wxFrame {
    wxDECLARE_DYNAMIC_CLASS(divuduruvevivaFrame);
    wxDECLARE_EVENT_TABLE();

public:
    divuduruvevivaFrame();
    divuduruvevivaFrame(wxWindow* parent, wxWindowID id = ID_DIVUDURUVEVIVA_FRAME,
                        const wxString& title = "Zozovez Udezizerav Evizar",
                        const wxPoint& pos = wxDefaultPosition,
                        const wxSize& size = wxSize(600, 400),
                        long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);

    bool Create(wxWindow* parent, wxWindowID id = ID_DIVUDURUVEVIVA_FRAME,
                const wxString& title = "Zozovez Udezizerav Evizar",
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(600, 400),
                long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
    void Init();
    void CreateControls();

    // Creates the statistics panel of each page and hands it to its control
    // panel.
    void CreateStatisticsPanels();

    // Opens a file named on the command line as if it had been chosen in the
    // open dialog of the page whose kind accepts it (loopstats first, then the
    // service log; neither: the loopstats page, which asks first) and brings
    // that page to the front. Returns the page, or -1 when not opened.
    int OpenFileAtStart(const wxString& path);
    // The files of the command line: one file as OpenFileAtStart; several
    // files of one kind, and the files of a directory, as one span on the
    // page of their kind; with days > 0 only the last `days` days of them.
    // Returns the page in front, or -1 when nothing was opened.
    int OpenFilesAtStart(const std::vector<wxString>& paths, int days);

    // Sets every text of the frame in the current language and relabels both
    // pages. The notebook tabs keep their names.
    void UpdateLabels();

    static wxIcon GetIconResource(const wxString& name);

    void OnLanguageEnglish(wxCommandEvent& event);
    void OnLanguageGerman(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnQuit(wxCommandEvent& event);
    // The statistics box over every graph, on both pages at once.
    void OnStatistics(wxCommandEvent& event);
    void ShowStatistics(bool show);
    // The samples the page in front shows, as CSV.
    void OnExportCsv(wxCommandEvent& event);
    void OnCompare(wxCommandEvent& event);
    void OnRemoveCompared(wxCommandEvent& event);
    void OnStability(wxCommandEvent& event);
    void OnHistogram(wxCommandEvent& event);
    // Both pages' time axes and hover boxes in UTC or local time; the choice
    // is remembered for the next start.
    void OnTimeInUtc(wxCommandEvent& event);
    void SetTimeInUtc(bool utc);
    // Both pages' value axes without the outer percent of their values; the
    // choice is remembered for the next start.
    void OnIgnoreOutliers(wxCommandEvent& event);
    void SetIgnoreOutliers(bool on);

    // The loopstats columns the two graphs show (kvrsgpLoopColumnId; -1
    // leaves a graph as it is), with the View menu's items to match.
    void ShowColumns(int upper, int lower);
    // The same for a kind of the loopstats page whether it is shown or not
    // (`chrony`: the tracking log's columns, kvrsgpChronyColumnId).
    void ShowColumnsOf(bool chrony, int upper, int lower);
    // The View menu's column items: those of the kind shown, checked as shown.
    void SyncGraphChoiceMenu();
    void OnGraphChoice(wxCommandEvent& event);
    // Open, save picture and reload act on the page in front, as its buttons.
    void OnPageCommand(wxCommandEvent& event);
    // Graph-page keys (see kvrKeyBindings) press the page's tool buttons;
    // Ctrl+PageUp/PageDown and Ctrl+Tab switch pages.
    void OnCharHook(wxKeyEvent& event);
    // The keyboard focus to the graphs of the page in front, where the view
    // keys act: at start and after every page switch.
    void FocusGraphs();
    void OnClose(wxCloseEvent& event);

    // The page in front, or null.
    kvrsgpTwoGraphsControl* CurrentPage() const;
    // Presses a tool button of the page as a click would; false when the page
    // has no such button or it is disabled.
    static bool PressPageButton(kvrsgpTwoGraphsControl* page, int buttonId);

    // The window's size, position and maximised state in a configuration
    // store of their own (the page histories keep theirs untouched).
    static wxString GeometryStoreName() { return "VivizudIzuzaRevedAduru-window"; }
    void SaveGeometry();
    void RestoreGeometry();
    // The time zone choice, in the same store under a key of its own.
    void SaveTimeInUtc(bool utc);
    void SaveShownColumns();
    void RestoreShownColumns();
    static bool RestoreTimeInUtc();
    void SaveIgnoreOutliers(bool on);
    static bool RestoreIgnoreOutliers();

    // The about box as OnAbout builds it, before it is shown: caption and
    // name in the current language, revision "1.0".
    class kvrAboutDialog* CreateAboutDialog();

    // Views each page has shown since its file was drawn, for Backspace.
    kvrViewHistory& ViewHistory(kvrsgpTwoGraphsControl* page) {
        return page == adjtmControl ? m_views[1] : m_views[0];
    }
    void OnPageViewChanged(wxCommandEvent& event);
    void OnPageDisplayState(wxCommandEvent& event);

    wxBoxSizer* mainSizer;
    wxNotebook* notebook;
    kvrsgpTwoGraphsControl* loopstatsControl;
    kvrsgpTwoGraphsControl* adjtmControl;
    wxMenu* fileMenu;
    wxMenu* viewMenu = nullptr;
    bool initialising;

private:
    kvrViewHistory m_views[2];
    bool m_restoringView[2] = {false, false};  // the next view change is a step back
    wxString m_viewFile[2];                    // the file the history belongs to
};
