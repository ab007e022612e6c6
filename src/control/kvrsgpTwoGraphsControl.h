// The content of one notebook page: a statistics panel in the middle, the file
// row above it, the value-axis buttons on its right and the time-axis, save,
// reload, zoom-all and lock buttons below it.
#pragma once

#include <wx/panel.h>
#include <wx/string.h>

#include <functional>
#include <vector>

class wxBitmap;
class wxBitmapButton;
class wxBoxSizer;
class wxChoice;
class wxCommandEvent;
class wxFileConfig;
class wxStaticText;
class wxSize;
class kvrsgpGraph;
class kvrsgpHistory;
class kvrsgpTwoGraphs;
class kvrsgpSetPicSizeDialog;
class kvrsgpStabilityDialog;
class kvrsgpHistogramDialog;
class kvrsgpPageWindow;
class wxArrayString;

#define ID_SOURCE_CHOICE 10002
#define ID_FILE_CHOICE 10003
#define ID_OPEN 10004
#define ID_STATS_PANEL 10005
#define ID_TOP_SCROLL_UP 10006
#define ID_TOP_AUTOSCALE 10007
#define ID_TOP_ZOOM_OUT 10008
#define ID_TOP_SCROLL_DOWN 10009
#define ID_BOTTOM_SCROLL_UP 10010
#define ID_BOTTOM_AUTOSCALE 10011
#define ID_BOTTOM_ZOOM_OUT 10012
#define ID_BOTTOM_SCROLL_DOWN 10013
#define ID_RELOAD 10015
#define ID_SCROLL_LEFT 10016
#define ID_TIME_AUTOSCALE 10017
#define ID_TIME_ZOOM_OUT 10023
#define ID_SCROLL_RIGHT 10024
#define ID_ZOOM_ALL 10025
#define ID_LOCK_VIEW 10026

class kvrsgpTwoGraphsControl : public wxPanel {
    wxDECLARE_DYNAMIC_CLASS(kvrsgpTwoGraphsControl);
    wxDECLARE_EVENT_TABLE();

public:
    kvrsgpTwoGraphsControl();
    kvrsgpTwoGraphsControl(wxWindow* parent, wxWindowID id = wxID_ANY,
                           const wxPoint& pos = wxDefaultPosition,
                           const wxSize& size = wxDefaultSize,
                           long style = wxNO_BORDER | wxTAB_TRAVERSAL);
    ~kvrsgpTwoGraphsControl() override;

    bool Create(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxNO_BORDER | wxTAB_TRAVERSAL);
    void Init();
    void CreateControls();

    // Sets every text of the panel in the current language; the selected
    // source entry stays selected.
    void UpdateLabels();

    // The tool-button pictures by their resource names; any other name gives
    // an empty bitmap.
    static wxBitmap GetBitmapResource(const wxString& name);

    // The page's file kind for texts: "Loopstats", "Time Service Log" /
    // "Zeitservice Log", or empty before a statistics panel is hosted.
    wxString GetKindName() const;

    // Adopts a statistics panel created with this panel as parent: gives it
    // the id ID_STATS_PANEL, fills the source list, loads the page's history
    // and opens the start file.
    void SetStatsPanel(kvrsgpTwoGraphs* panel, int pageIndex);

    // ---- file chooser and history ----------------------------------------------
    void AppendSources(const wxArrayString& directories, bool check);
    void LoadHistory();
    void SaveHistory();
    void AddToHistory(const wxString& path);
    void AddToHistory(const std::vector<wxString>& files);
    // Makes the two lists show the path's directory and name and opens it.
    void SelectPath(const wxString& path);
    // What the open dialog does with a chosen path: asks before opening a file
    // the statistics panel does not recognise, then SelectPath. False when the
    // user declined.
    bool OpenChosenFile(const wxString& path);
    // Several chosen files as one span (one: as OpenChosenFile). Asks once
    // when any of them is not recognised. The file list shows the history
    // with the span as its first entry. False when the user declined.
    bool OpenChosenFiles(const std::vector<wxString>& paths);
    // Asks whether a file the panel does not recognise should be opened all
    // the same; `before` goes in front of the question. False for No.
    bool AskToOpenInvalid(const wxString& before);
    // Opens files as one span and puts it at the front of the history.
    void OpenSpan(const std::vector<wxString>& paths);
    void OnSourceSelected(wxCommandEvent& event);
    void OnFileSelected(wxCommandEvent& event);
    void OnOpen(wxCommandEvent& event);

    // ---- tool buttons -----------------------------------------------------------
    void UpdateAutoScaleButtons();
    void UpdateNavigationButtons();
    void OnViewChanged(wxCommandEvent& event);
    void OnDisplayState(wxCommandEvent& event);
    void OnLockView(wxCommandEvent& event);
    void OnReload(wxCommandEvent& event);
    void OnSaveImage(wxCommandEvent& event);
    // The export after the size dialog: checks, file name, picture, messages.
    void ExportAtSize(const wxSize& size);
    // Asks for a file name and writes the shown samples there as CSV.
    void ExportCsv();
    // Asks for files of the page's kind (several: a span) and shows them as
    // a further series beside the page's own; RemoveCompared takes all
    // such series off again.
    void CompareWith();
    void RemoveCompared();
    // Shows the page's stability window (made on first use) and brings it up
    // to date; SaveStabilityPicture asks for a name and writes its picture.
    void ShowStability();
    void SaveStabilityPicture();
    kvrsgpStabilityDialog* GetStabilityDialog() const { return m_stability; }
    // The same for the page's histogram window.
    void ShowHistogram();
    void SaveHistogramPicture();
    kvrsgpHistogramDialog* GetHistogramDialog() const { return m_histogram; }
    // A save name that would overwrite a file the page shows, or any
    // statistics file, is refused with a message; true then.
    // Asks for a PNG name (suggested from `stem`) and writes `picture` there
    // through the checked path; never over the page's inputs.
    void SavePictureAs(const wxBitmap& picture, const wxString& stem);
    void ShowPageWindow(kvrsgpPageWindow& window);
    // The window's picture, named after the page's file and `suffix`.
    void SavePageWindowPicture(kvrsgpPageWindow* window, const wxString& suffix);
    bool RefuseInputAsOutput(const wxString& name);
    void OnTopScrollUp(wxCommandEvent& event);
    void OnTopAutoScale(wxCommandEvent& event);
    void OnTopZoomOut(wxCommandEvent& event);
    void OnTopScrollDown(wxCommandEvent& event);
    void OnBottomScrollUp(wxCommandEvent& event);
    void OnBottomAutoScale(wxCommandEvent& event);
    void OnBottomZoomOut(wxCommandEvent& event);
    void OnBottomScrollDown(wxCommandEvent& event);
    void OnScrollLeft(wxCommandEvent& event);
    void OnTimeAutoScale(wxCommandEvent& event);
    void OnTimeZoomOut(wxCommandEvent& event);
    void OnScrollRight(wxCommandEvent& event);
    void OnZoomAll(wxCommandEvent& event);

    // The modal windows this panel opens, as replaceable calls: the program
    // uses the toolkit's dialogs, tests answer in their place.
    struct Dialogs {
        // file-selector dialog; empty result = cancelled
        std::function<wxString(const wxString& message, const wxString& defaultName,
                               const wxString& defaultExtension, const wxString& wildcard,
                               int flags)>
            selectFile;
        // the open dialog with several files allowed; empty result = cancelled.
        // Unset: the open button asks selectFile for one file.
        std::function<std::vector<wxString>(const wxString& message, const wxString& wildcard)>
            selectFiles;
        std::function<int(const wxString& text, const wxString& title, int style)> messageBox;
        std::function<int(kvrsgpSetPicSizeDialog& dialog)> showSizeDialog;
    };
    static Dialogs DefaultDialogs();
    Dialogs m_dialogs;

    wxBoxSizer* m_topRowSizer;
    wxStaticText* m_fileLabel;
    wxChoice* m_sourceChoice;
    wxChoice* m_fileChoice;
    wxBitmapButton* m_openButton;
    wxBoxSizer* m_panelSizer;
    wxPanel* m_placeholder;
    wxBitmapButton* m_topScrollUpButton;
    wxBitmapButton* m_topAutoScaleButton;
    wxBitmapButton* m_topZoomOutButton;
    wxBitmapButton* m_topScrollDownButton;
    wxBitmapButton* m_bottomScrollUpButton;
    wxBitmapButton* m_bottomAutoScaleButton;
    wxBitmapButton* m_bottomZoomOutButton;
    wxBitmapButton* m_bottomScrollDownButton;
    wxBitmapButton* m_saveButton;
    wxBitmapButton* m_reloadButton;
    wxBitmapButton* m_scrollLeftButton;
    wxBitmapButton* m_timeAutoScaleButton;
    wxBitmapButton* m_timeZoomOutButton;
    wxBitmapButton* m_scrollRightButton;
    wxBitmapButton* m_zoomAllButton;
    wxBitmapButton* m_lockButton;
    kvrsgpTwoGraphs* m_statsPanel;
    kvrsgpStabilityDialog* m_stability = nullptr;  // a child window
    kvrsgpHistogramDialog* m_histogram = nullptr;  // a child window
    kvrsgpGraph* m_topGraph;
    kvrsgpGraph* m_bottomGraph;
    wxCommandEvent* m_nullEvent;  // owned
    int m_pageIndex;
    kvrsgpHistory* m_history;  // owned
    wxFileConfig* m_config;    // owned
    wxString m_configPath;     // the user's file of m_config
    bool m_viewLocked;
    // Item of the file list that opens all files of the directory shown as
    // one span (the last item), or -1.
    int m_spanItem = -1;

private:
    // The history in the file list, the source list on its caption; opens nothing.
    void ShowHistoryList();
    wxString SpanItemLabel(int files) const;
};
