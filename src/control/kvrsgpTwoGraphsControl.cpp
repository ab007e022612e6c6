/*
 * Hosts a statistics panel with two stacked graphs and builds the controls around it: a file row
 * on top, a column of value-axis buttons beside the panel, and time-axis, save, reload, zoom-all
 * and lock buttons below. SetStatsPanel must run after Create before anything works. It installs
 * the panel, lists "History" plus the panel's accepted directories as sources, and opens this
 * page's history store. It then picks a source, so OnSourceSelected fills the file list and
 * OnFileSelected opens a file or span in the panel and moves it to the front of the history, which
 * SaveHistory merges with the store. The tool buttons call the hosted panel, and the panel's
 * view-changed and display-state notifications decide which buttons are enabled.
 */
#include "control/kvrsgpTwoGraphsControl.h"

#include <wx/bmpbuttn.h>
#include <wx/choice.h>
#include <wx/convauto.h>
#include <wx/fileconf.h>
#include <wx/filedlg.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "control/kvrsgpButtonRules.h"
#include "control/kvrsgpHistogramDialog.h"
#include "control/kvrsgpHistory.h"
#include "control/kvrsgpHistoryStore.h"
#include "control/kvrsgpPictureRules.h"
#include "control/kvrsgpSetPicSizeDialog.h"
#include "control/kvrsgpStabilityDialog.h"
#include "graphics/kvrGraphics.h"
#include "panel/kvrsgpOutputFile.h"
#include "panel/kvrsgpShownCsv.h"
#include "panel/kvrsgpTwoGraphs.h"
#include "series/kvrsgpFiles.h"
#include "ui/kvrLanguage.h"

// Lets wxWidgets create the control through its default constructor; Create must then be called
// before the control is used.
wxIMPLEMENT_DYNAMIC_CLASS(kvrsgpTwoGraphsControl, wxPanel);

// The two EVT_COMMAND entries match on ID_STATS_PANEL, which SetStatsPanel gives to the hosted
// panel, so its notifications reach this control only once a panel is installed.
wxBEGIN_EVENT_TABLE(kvrsgpTwoGraphsControl, wxPanel)
    EVT_CHOICE(ID_SOURCE_CHOICE, kvrsgpTwoGraphsControl::OnSourceSelected)
    EVT_CHOICE(ID_FILE_CHOICE, kvrsgpTwoGraphsControl::OnFileSelected)
    EVT_BUTTON(ID_OPEN, kvrsgpTwoGraphsControl::OnOpen)
    EVT_BUTTON(ID_TOP_SCROLL_UP, kvrsgpTwoGraphsControl::OnTopScrollUp)
    EVT_BUTTON(ID_TOP_AUTOSCALE, kvrsgpTwoGraphsControl::OnTopAutoScale)
    EVT_BUTTON(ID_TOP_ZOOM_OUT, kvrsgpTwoGraphsControl::OnTopZoomOut)
    EVT_BUTTON(ID_TOP_SCROLL_DOWN, kvrsgpTwoGraphsControl::OnTopScrollDown)
    EVT_BUTTON(ID_BOTTOM_SCROLL_UP, kvrsgpTwoGraphsControl::OnBottomScrollUp)
    EVT_BUTTON(ID_BOTTOM_AUTOSCALE, kvrsgpTwoGraphsControl::OnBottomAutoScale)
    EVT_BUTTON(ID_BOTTOM_ZOOM_OUT, kvrsgpTwoGraphsControl::OnBottomZoomOut)
    EVT_BUTTON(ID_BOTTOM_SCROLL_DOWN, kvrsgpTwoGraphsControl::OnBottomScrollDown)
    EVT_BUTTON(wxID_SAVE, kvrsgpTwoGraphsControl::OnSaveImage)
    EVT_BUTTON(ID_RELOAD, kvrsgpTwoGraphsControl::OnReload)
    EVT_BUTTON(ID_SCROLL_LEFT, kvrsgpTwoGraphsControl::OnScrollLeft)
    EVT_BUTTON(ID_TIME_AUTOSCALE, kvrsgpTwoGraphsControl::OnTimeAutoScale)
    EVT_BUTTON(ID_TIME_ZOOM_OUT, kvrsgpTwoGraphsControl::OnTimeZoomOut)
    EVT_BUTTON(ID_SCROLL_RIGHT, kvrsgpTwoGraphsControl::OnScrollRight)
    EVT_BUTTON(ID_ZOOM_ALL, kvrsgpTwoGraphsControl::OnZoomAll)
    EVT_BUTTON(ID_LOCK_VIEW, kvrsgpTwoGraphsControl::OnLockView)
    EVT_COMMAND(ID_STATS_PANEL, kvrsgpEVT_VIEW_CHANGED, kvrsgpTwoGraphsControl::OnViewChanged)
    EVT_COMMAND(ID_STATS_PANEL, kvrsgpEVT_DISPLAY_STATE, kvrsgpTwoGraphsControl::OnDisplayState)
wxEND_EVENT_TABLE()

namespace {
// Besides naming the button pictures, this list is what GetBitmapResource checks a requested name
// against; a path not listed here loads no bitmap.
const char* const kOpenPicture = "../../kvrlib/graphics/22/open.png";
const char* const kUpPicture = "../../kvrlib/graphics/16/up.png";
const char* const kDownPicture = "../../kvrlib/graphics/16/down.png";
const char* const kFitVerticalPicture = "../../kvrlib/graphics/16/fit-vertical.png";
const char* const kFitHorizontalPicture = "../../kvrlib/graphics/16/fit-horizontal.png";
const char* const kZoomOutPicture = "../../kvrlib/graphics/16/zoom_out.png";
const char* const kSavePicture = "../../kvrlib/graphics/16/save.png";
const char* const kReloadPicture = "../../kvrlib/graphics/16/restore.png";
const char* const kLeftPicture = "../../kvrlib/graphics/16/leftarrow.png";
const char* const kRightPicture = "../../kvrlib/graphics/16/rightarrow.png";
const char* const kZoomAllPicture = "../../kvrlib/graphics/16/fullscreen.png";
const char* const kUnlockPicture = "../../kvrlib/graphics/16/unlock.png";
const char* const kLockPicture = "../../kvrlib/graphics/16/lock.png";

// Tolerates a null window, so UpdateLabels can set every tip whichever buttons exist.
void SetTip(wxWindow* w, const kvrTextPair& tip) {
    if (w) w->SetToolTip(BilingualString(tip));
}

// Each page keeps its history in a store of its own.
wxString HistoryStoreName(int pageIndex) {
    // Page 0 and page 1 get different names, so their histories never mix in one store.
    return wxString::Format("VivizudIzuzaRevedAduru-%d", pageIndex);
}

}  // namespace

// Two-step construction: only Init runs here, and Create must follow before the window can be
// shown.
kvrsgpTwoGraphsControl::kvrsgpTwoGraphsControl() {
    Init();
}

kvrsgpTwoGraphsControl::kvrsgpTwoGraphsControl(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                               const wxSize& size, long style) {
    Init();
    Create(parent, id, pos, size, style);
}

kvrsgpTwoGraphsControl::~kvrsgpTwoGraphsControl() {
    delete m_history;
    {
        // Nothing may ask anything once the window has gone.
        wxLogNull quiet;
        delete m_config;
    }
    delete m_nullEvent;
}

// Every window pointer starts null; the null checks in UpdateLabels and the early returns in the
// handlers rely on this.
void kvrsgpTwoGraphsControl::Init() {
    m_topRowSizer = nullptr;
    m_fileLabel = nullptr;
    m_sourceChoice = nullptr;
    m_fileChoice = nullptr;
    m_openButton = nullptr;
    m_panelSizer = nullptr;
    m_placeholder = nullptr;
    m_topScrollUpButton = nullptr;
    m_topAutoScaleButton = nullptr;
    m_topZoomOutButton = nullptr;
    m_topScrollDownButton = nullptr;
    m_bottomScrollUpButton = nullptr;
    m_bottomAutoScaleButton = nullptr;
    m_bottomZoomOutButton = nullptr;
    m_bottomScrollDownButton = nullptr;
    m_saveButton = nullptr;
    m_reloadButton = nullptr;
    m_scrollLeftButton = nullptr;
    m_timeAutoScaleButton = nullptr;
    m_timeZoomOutButton = nullptr;
    m_scrollRightButton = nullptr;
    m_zoomAllButton = nullptr;
    m_lockButton = nullptr;
    m_statsPanel = nullptr;
    m_topGraph = nullptr;
    m_bottomGraph = nullptr;
    // A ready event handed to OnSourceSelected and OnFileSelected when they are called directly,
    // since they take a non-const reference.
    m_nullEvent = new wxCommandEvent(wxEVT_NULL, 0);
    // Minus one means no page is installed yet; GetKindName then returns an empty string.
    m_pageIndex = -1;
    m_history = new kvrsgpHistory;
    m_config = nullptr;
    m_viewLocked = false;
    // File choosers, message boxes and the picture-size dialog are all shown through these
    // function objects rather than called directly.
    m_dialogs = DefaultDialogs();
}

bool kvrsgpTwoGraphsControl::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                    const wxSize& size, long style) {
    wxPanel::Create(parent, id, pos, size, style, "panel");
    CreateControls();
    return true;
}

void kvrsgpTwoGraphsControl::CreateControls() {
    // Every button picture goes through GetBitmapResource, so a path outside its list gives an
    // empty button.
    auto button = [this](wxWindowID id, const char* picture, long style) {
        return new wxBitmapButton(this, id, GetBitmapResource(picture), wxDefaultPosition,
                                  wxDefaultSize, style, wxDefaultValidator, "button");
    };

    auto* topSizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(topSizer);

    // File row.
    m_topRowSizer = new wxBoxSizer(wxHORIZONTAL);
    topSizer->Add(m_topRowSizer, 0, wxEXPAND | wxALL, 0);
    // This English text lasts only until UpdateLabels, at the end of this method, puts in the
    // translated label.
    m_fileLabel = new wxStaticText(this, wxID_STATIC, "Select a file:", wxDefaultPosition,
                                   wxDefaultSize, 0, "staticText");
    m_fileLabel->SetForegroundColour(wxColour(0, 0, 255));
    m_topRowSizer->Add(m_fileLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // Index 0 of the source list always stands for the history; directories take indices from 1
    // up, and the handlers test "source > 0" on that basis.
    const wxString caption[] = {"History"};
    m_sourceChoice = new wxChoice(this, ID_SOURCE_CHOICE, wxDefaultPosition, wxDefaultSize, 1,
                                  caption, 0, wxDefaultValidator, "choice");
    m_topRowSizer->Add(m_sourceChoice, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_fileChoice = new wxChoice(this, ID_FILE_CHOICE, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                0, wxDefaultValidator, "choice");
    m_topRowSizer->Add(m_fileChoice, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_openButton = button(ID_OPEN, kOpenPicture, wxNO_BORDER);
    m_topRowSizer->Add(m_openButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 0);

    // The statistics panel's slot and the value-axis buttons beside it.
    m_panelSizer = new wxBoxSizer(wxHORIZONTAL);
    topSizer->Add(m_panelSizer, 1, wxEXPAND | wxALL, 0);
    // Holds slot 0 of m_panelSizer until SetStatsPanel destroys it and puts the real panel there.
    m_placeholder = new wxPanel(this, ID_STATS_PANEL, wxDefaultPosition, wxDefaultSize,
                                wxSUNKEN_BORDER | wxTAB_TRAVERSAL, "panel");
    m_placeholder->SetBackgroundColour(wxColour(255, 255, 255));
    m_panelSizer->Add(m_placeholder, 1, wxEXPAND | wxALL, 0);

    auto* rightColumn = new wxBoxSizer(wxVERTICAL);
    m_panelSizer->Add(rightColumn, 0, wxEXPAND | wxALL, 0);
    // The spacers centre each group of four beside its graph.
    auto valueGroup = [&](wxBitmapButton*& up, wxBitmapButton*& fit, wxBitmapButton*& zoomOut,
                          wxBitmapButton*& down, wxWindowID firstId, int closingBorder) {
        auto* group = new wxBoxSizer(wxVERTICAL);
        rightColumn->Add(group, 1, wxALIGN_CENTER_HORIZONTAL | wxALL, 0);
        group->Add(5, 5, 1, wxALIGN_CENTER_HORIZONTAL | wxALL, 0);
        up = button(firstId, kUpPicture, wxNO_BORDER);
        // The ids firstId + 1, + 2 and + 3 must be the autoscale, zoom-out and scroll-down ids in
        // that order, or the event table sends these clicks to the wrong handlers.
        fit = button(firstId + 1, kFitVerticalPicture, wxNO_BORDER);
        zoomOut = button(firstId + 2, kZoomOutPicture, wxNO_BORDER);
        down = button(firstId + 3, kDownPicture, wxNO_BORDER);
        for (wxWindow* b : {up, fit, zoomOut, down}) {
            group->Add(b, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 0);
        }
        // The top group passes 0 and the bottom group passes 5, so only the bottom group gets a
        // 5-pixel border around its trailing spacer.
        group->Add(5, 5, 1, wxALIGN_CENTER_HORIZONTAL | wxALL, closingBorder);
    };
    valueGroup(m_topScrollUpButton, m_topAutoScaleButton, m_topZoomOutButton, m_topScrollDownButton,
               ID_TOP_SCROLL_UP, 0);
    valueGroup(m_bottomScrollUpButton, m_bottomAutoScaleButton, m_bottomZoomOutButton,
               m_bottomScrollDownButton, ID_BOTTOM_SCROLL_UP, 5);

    // Bottom row: save and reload | time axis | zoom all and lock.
    auto* bottomRow = new wxBoxSizer(wxHORIZONTAL);
    topSizer->Add(bottomRow, 0, wxEXPAND | wxALL, 0);
    auto* leftGroup = new wxBoxSizer(wxHORIZONTAL);
    bottomRow->Add(leftGroup, 1, wxALIGN_CENTER_VERTICAL | wxALL, 0);
    // Uses the stock wxID_SAVE rather than an own id; the event table's wxID_SAVE entry depends on
    // this.
    m_saveButton = button(wxID_SAVE, kSavePicture, wxNO_BORDER | wxBU_AUTODRAW);
    leftGroup->Add(m_saveButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 0);
    m_reloadButton = button(ID_RELOAD, kReloadPicture, wxNO_BORDER | wxBU_AUTODRAW);
    leftGroup->Add(m_reloadButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 0);

    auto* middleGroup = new wxBoxSizer(wxHORIZONTAL);
    bottomRow->Add(middleGroup, 1, wxALIGN_CENTER_VERTICAL | wxALL, 0);
    middleGroup->Add(5, 5, 1, wxALIGN_CENTER_VERTICAL | wxALL, 0);
    m_scrollLeftButton = button(ID_SCROLL_LEFT, kLeftPicture, wxNO_BORDER | wxBU_AUTODRAW);
    m_timeAutoScaleButton =
        button(ID_TIME_AUTOSCALE, kFitHorizontalPicture, wxNO_BORDER | wxBU_AUTODRAW);
    m_timeZoomOutButton = button(ID_TIME_ZOOM_OUT, kZoomOutPicture, wxNO_BORDER);
    m_scrollRightButton = button(ID_SCROLL_RIGHT, kRightPicture, wxNO_BORDER);
    for (wxWindow* b :
         {m_scrollLeftButton, m_timeAutoScaleButton, m_timeZoomOutButton, m_scrollRightButton}) {
        middleGroup->Add(b, 0, wxALIGN_CENTER_VERTICAL | wxALL, 0);
    }
    middleGroup->Add(5, 5, 1, wxALIGN_CENTER_VERTICAL | wxALL, 0);

    auto* rightGroup = new wxBoxSizer(wxHORIZONTAL);
    bottomRow->Add(rightGroup, 1, wxALIGN_CENTER_VERTICAL | wxALL, 0);
    rightGroup->Add(5, 5, 1, wxALIGN_CENTER_VERTICAL | wxALL, 0);
    m_zoomAllButton = button(ID_ZOOM_ALL, kZoomAllPicture, wxNO_BORDER);
    rightGroup->Add(m_zoomAllButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 0);
    m_lockButton = button(ID_LOCK_VIEW, kUnlockPicture, wxNO_BORDER);
    rightGroup->Add(m_lockButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 0);

    // Nothing is shown yet, so nothing can be navigated.
    for (wxWindow* b : {m_topScrollUpButton, m_topAutoScaleButton, m_topZoomOutButton,
                        m_topScrollDownButton, m_bottomScrollUpButton, m_bottomAutoScaleButton,
                        m_bottomZoomOutButton, m_bottomScrollDownButton, m_saveButton,
                        m_reloadButton, m_scrollLeftButton, m_timeAutoScaleButton,
                        m_timeZoomOutButton, m_scrollRightButton, m_zoomAllButton, m_lockButton}) {
        // OnDisplayState and UpdateNavigationButtons enable these again once the panel reports
        // that graphs are shown.
        b->Disable();
    }

    UpdateLabels();
    Layout();
}

// Can be called again whenever the language changes, since every visible text and tip is set from
// the translated tables here.
void kvrsgpTwoGraphsControl::UpdateLabels() {
    if (m_stability) m_stability->UpdateLabels();
    if (m_histogram) m_histogram->UpdateLabels();
    if (m_sourceChoice) {
        const int selection = m_sourceChoice->GetSelection();
        // Replaces the caption at index 0 by deleting and reinserting it, then restores the
        // earlier selection, so the chosen directory stays chosen.
        if (m_sourceChoice->GetCount() > 0) m_sourceChoice->Delete(0);
        m_sourceChoice->Insert(BilingualString(kvrTexts::History), 0);
        if (selection != wxNOT_FOUND) m_sourceChoice->SetSelection(selection);
    }
    // The span entry's index equals the number of directory files: with three files at rows 0 to 2
    // it sits at row 3, so SpanItemLabel(3) gives the right count.
    if (m_fileChoice && m_spanItem >= 0 &&
        static_cast<unsigned>(m_spanItem) < m_fileChoice->GetCount()) {
        const int selection = m_fileChoice->GetSelection();
        m_fileChoice->SetString(static_cast<unsigned>(m_spanItem), SpanItemLabel(m_spanItem));
        m_fileChoice->SetSelection(selection);
    }
    if (m_fileLabel) {
        m_fileLabel->SetLabel(BilingualString(kvrTexts::SelectAFile));
    }
    if (m_statsPanel) {
        m_statsPanel->SetTitles();
        m_statsPanel->RelabelScreen();
    }

    if (m_openButton) {
        wxString tip = BilingualString(kvrTexts::SelectFileOfKindToOpen);
        // For page 0 this puts "Loopstats" into the tip; with no page installed the kind name is
        // empty.
        tip.Replace("%s", GetKindName());
        m_openButton->SetToolTip(tip);
    }
    SetTip(m_topScrollUpButton, kvrTexts::TipScrollUp);
    SetTip(m_bottomScrollUpButton, kvrTexts::TipScrollUp);
    SetTip(m_topScrollDownButton, kvrTexts::TipScrollDown);
    SetTip(m_bottomScrollDownButton, kvrTexts::TipScrollDown);
    SetTip(m_scrollLeftButton, kvrTexts::TipScrollLeft);
    SetTip(m_scrollRightButton, kvrTexts::TipScrollRight);
    SetTip(m_topZoomOutButton, kvrTexts::TipZoomOut);
    SetTip(m_bottomZoomOutButton, kvrTexts::TipZoomOut);
    SetTip(m_timeZoomOutButton, kvrTexts::TipZoomOut);
    SetTip(m_timeAutoScaleButton, kvrTexts::TipAutoScale);
    SetTip(m_topAutoScaleButton, kvrTexts::TipAutoScale);
    SetTip(m_bottomAutoScaleButton, kvrTexts::TipAutoScale);
    SetTip(m_zoomAllButton, kvrTexts::TipZoomAll);
    SetTip(m_reloadButton, kvrTexts::TipReload);
    SetTip(m_saveButton, kvrTexts::TipSaveAsImage);
    // The lock button's tip names the action a click will take, so a locked view shows the unlock
    // tip.
    if (m_viewLocked) {
        SetTip(m_lockButton, kvrTexts::TipUnlockView);
    } else {
        SetTip(m_lockButton, kvrTexts::TipLockView);
    }
    // The label has a new width; the lists beside it move with it.
    Layout();
}

// Returns wxNullBitmap for any name outside the known picture list.
wxBitmap kvrsgpTwoGraphsControl::GetBitmapResource(const wxString& name) {
    for (const char* known :
         {kOpenPicture, kUpPicture, kDownPicture, kFitVerticalPicture, kFitHorizontalPicture,
          kZoomOutPicture, kSavePicture, kReloadPicture, kLeftPicture, kRightPicture,
          kZoomAllPicture, kUnlockPicture, kLockPicture}) {
        if (name == known) return GetGraphicsBitmap(name);
    }
    return wxNullBitmap;
}

// Page 0's kind name is fixed text, page 1's is translated, and any other index gives an empty
// string.
wxString kvrsgpTwoGraphsControl::GetKindName() const {
    switch (m_pageIndex) {
        case 0:
            return "Loopstats";
        case 1:
            return BilingualString(kvrTexts::TimeServiceLog);
        default:
            return wxString();
    }
}

// These are the real dialogs; each returns what the matching wxWidgets call returns, such as an
// empty path when the user cancels.
kvrsgpTwoGraphsControl::Dialogs kvrsgpTwoGraphsControl::DefaultDialogs() {
    Dialogs d;
    d.selectFile = [](const wxString& message, const wxString& defaultName,
                      const wxString& defaultExtension, const wxString& wildcard, int flags) {
        return wxFileSelector(message, wxEmptyString, defaultName, defaultExtension, wildcard,
                              flags, nullptr);
    };
    // Lets the user pick several existing files at once; a cancelled dialog returns an empty
    // vector.
    d.selectFiles = [](const wxString& message, const wxString& wildcard) {
        std::vector<wxString> paths;
        wxFileDialog dialog(nullptr, message, wxEmptyString, wxEmptyString, wildcard,
                            wxFD_OPEN | wxFD_MULTIPLE | wxFD_FILE_MUST_EXIST);
        if (dialog.ShowModal() != wxID_OK) return paths;
        wxArrayString chosen;
        dialog.GetPaths(chosen);
        for (const wxString& p : chosen) paths.push_back(p);
        return paths;
    };
    d.messageBox = [](const wxString& text, const wxString& title, int style) {
        return wxMessageBox(text, title, style, nullptr);
    };
    // Returns the modal result, which OnSaveImage compares with wxID_OK.
    d.showSizeDialog = [](kvrsgpSetPicSizeDialog& dialog) { return dialog.ShowModal(); };
    return d;
}

// ---- hosting the statistics panel ----------------------------------------------

void kvrsgpTwoGraphsControl::SetStatsPanel(kvrsgpTwoGraphs* panel, int pageIndex) {
    // Set first: GetKindName and HistoryStoreName both read the page index further down.
    m_pageIndex = pageIndex;
    // Slot 0 holds either the placeholder or an earlier panel; that window is detached and
    // destroyed unless it is the panel being installed.
    if (m_panelSizer->GetItemCount() > 0) {
        wxWindow* old = m_panelSizer->GetItem(static_cast<size_t>(0))->GetWindow();
        if (old && old != panel) {
            m_panelSizer->Detach(0);
            old->Destroy();
        }
    }
    // The placeholder has just been destroyed, or was destroyed by an earlier call, so no pointer
    // to it may remain.
    m_placeholder = nullptr;
    m_statsPanel = panel;
    m_panelSizer->Insert(0, panel, 1, wxEXPAND | wxALL, 4);
    m_panelSizer->Layout();

    panel->SetWindowStyle(wxSUNKEN_BORDER);
    // This id is the one the event table matches, so the panel's notifications are handled here
    // from now on.
    panel->SetId(ID_STATS_PANEL);
    // Cached for AxesOf, which reads each graph's zoom and lock state when the button rules are
    // evaluated.
    m_topGraph = panel->GetGraph();
    m_bottomGraph = panel->GetGraph2();

    // Rebuilds the sources as the caption plus only those of the panel's directories it accepts,
    // passing check as true.
    m_sourceChoice->Clear();
    m_sourceChoice->Append("History");
    AppendSources(panel->GetStatsDirs(), true);

    {
        // Closes the previous page's store without log messages before this page's store is
        // opened.
        wxLogNull quiet;
        delete m_config;
    }
    m_configPath = kvrsgpHistoryStorePath(HistoryStoreName(m_pageIndex));
    // Ownership leaves the returned smart pointer; the raw pointer is deleted in the destructor or
    // by the next call to this method.
    m_config = kvrsgpOpenHistoryStore(HistoryStoreName(m_pageIndex)).release();
    LoadHistory();

    // Drawing is enabled before a source is selected, so the file opened below is drawn.
    panel->EnableDrawing();

    // The history's first entry is the file looked at last; without history the
    // first accepted directory shows what it holds.
    const bool useHistory = m_sourceChoice->GetCount() <= 1 || !m_history->Empty();
    m_sourceChoice->SetSelection(useHistory ? 0 : 1);
    // Calls the handler directly, since setting a selection from code sends no choice event.
    OnSourceSelected(*m_nullEvent);

    UpdateLabels();
    Refresh();
}

// ---- file chooser and history ------------------------------------------------------

void kvrsgpTwoGraphsControl::AppendSources(const wxArrayString& directories, bool check) {
    // With check false every directory is added; with check true the panel's IsValidDir filters
    // them, which needs m_statsPanel set.
    for (const wxString& dir : directories) {
        if (check && !m_statsPanel->IsValidDir(wxString(dir))) continue;
        m_sourceChoice->Append(dir);
    }
}

// Clears first, so without a store, or after a load that reads nothing, the history is empty;
// wxLogNull keeps load errors out of the log.
void kvrsgpTwoGraphsControl::LoadHistory() {
    m_history->Clear();
    wxLogNull quiet;
    if (m_config) m_history->Load(*m_config);
}

// Does nothing without a store or with an empty history, since the front entry is what gets
// written.
void kvrsgpTwoGraphsControl::SaveHistory() {
    if (!m_config || m_history->Empty()) return;
    // The entry just put in front goes into the store as it is now: another
    // window of the program may have written its own entries since this one
    // read it.
    kvrsgpHistory merged = *m_history;
    // Works on a copy, so merged can be compared with the history as it was; the front entry's
    // files are what gets added.
    kvrsgpAddToHistoryStore(HistoryStoreName(m_pageIndex), m_configPath, m_history->Files(0),
                            merged);
    // If the store held nothing new, the list on screen is already correct.
    if (merged == *m_history) return;
    *m_history = std::move(merged);
    // Rebuilds the file list only while it shows the history, and selects row 0 because the entry
    // just opened is at the front.
    if (m_sourceChoice->GetSelection() == 0) {
        ShowHistoryList();
        m_fileChoice->SetSelection(0);
    }
}

void kvrsgpTwoGraphsControl::AddToHistory(const wxString& path) {
    // Wraps the path as a span of one file, so both overloads take the same route.
    AddToHistory(std::vector<wxString>{path});
}

void kvrsgpTwoGraphsControl::AddToHistory(const std::vector<wxString>& files) {
    // A path the store cannot give back as it was would end the stored list
    // at the next start. A span too wide for the store is kept as what a
    // program that knows no spans sees of it: its newest file.
    if (!kvrsgpHistory::IsStorable(files)) {
        // For example, a span of three files that the store cannot hold is kept as only its third,
        // newest file, provided that path alone is storable.
        if (files.size() > 1 && kvrsgpHistory::IsStorablePath(files.back()))
            AddToHistory(files.back());
        return;
    }
    // A non-negative result is read as the row the entry occupied before, which the list below
    // deletes.
    const int removed = m_history->MoveToFront(files);
    // While the caption is selected the file list shows the history: keep it in step.
    if (m_sourceChoice->GetSelection() == 0) {
        // If the entry was at row 2, row 2 is deleted and the entry is inserted again at row 0, so
        // the list matches the history without being rebuilt.
        if (removed >= 0 && static_cast<unsigned>(removed) < m_fileChoice->GetCount())
            m_fileChoice->Delete(static_cast<unsigned>(removed));
        m_fileChoice->Insert((*m_history)[0], 0);
        m_fileChoice->SetSelection(0);
    }
    SaveHistory();
}

// Fills the count into the translated text; the count is the number of files the span entry opens.
wxString kvrsgpTwoGraphsControl::SpanItemLabel(int files) const {
    wxString label = BilingualString(kvrTexts::AllFilesTogether);
    label.Replace("%d", wxString::Format("%d", files));
    return label;
}

// Fills the file list from the chosen directory or from the history, then opens the first row.
void kvrsgpTwoGraphsControl::OnSourceSelected(wxCommandEvent& event) {
    if (!m_statsPanel) return;
    const int source = m_sourceChoice->GetSelection();
    wxArrayString list;
    if (source > 0) {
        list = m_statsPanel->FindFiles(m_sourceChoice->GetString(static_cast<unsigned>(source)));
    } else {
        // History entries are shown in history order, so row i of the list is history entry i;
        // OnFileSelected relies on this.
        for (const wxString& entry : m_history->Entries()) list.Add(entry);
    }
    m_fileChoice->Clear();
    // Reset before any rows are added: a stale index would otherwise make an ordinary file row
    // open a span.
    m_spanItem = -1;
    if (!list.empty()) m_fileChoice->Append(list);
    // The directory's whole period, last: the live file stays the first choice.
    if (source > 0 && list.size() > 1)
        m_spanItem = m_fileChoice->Append(SpanItemLabel(static_cast<int>(list.size())));
    m_topRowSizer->Layout();
    if (!list.empty()) {
        m_fileChoice->SetSelection(0);
        // An empty list leaves the panel showing whatever it showed before.
        OnFileSelected(event);
    }
}

// Switches to the history list without opening anything, unlike OnSourceSelected.
void kvrsgpTwoGraphsControl::ShowHistoryList() {
    m_sourceChoice->SetSelection(0);
    m_fileChoice->Clear();
    m_spanItem = -1;
    for (const wxString& entry : m_history->Entries()) m_fileChoice->Append(entry);
    m_topRowSizer->Layout();
}

// Opens one of three things: all of a directory's files (the span row), a history entry holding
// several files, or a single file.
void kvrsgpTwoGraphsControl::OnFileSelected(wxCommandEvent& /*event*/) {
    if (!m_statsPanel) return;
    const int source = m_sourceChoice->GetSelection();
    const int file = m_fileChoice->GetSelection();
    if (file == wxNOT_FOUND) return;
    std::vector<wxString> files;
    if (source > 0 && file == m_spanItem) {
        const wxString dir = m_sourceChoice->GetString(static_cast<unsigned>(source));
        // Every row above the span row is a file of the chosen directory, joined with that
        // directory into a full path.
        for (int i = 0; i < m_spanItem; ++i)
            files.push_back(kvrsgpJoinPath(dir, m_fileChoice->GetString(static_cast<unsigned>(i))));
    } else if (source <= 0 && static_cast<size_t>(file) < m_history->Count() &&
               m_history->Files(static_cast<size_t>(file)).size() > 1) {
        files = m_history->Files(static_cast<size_t>(file));
    }
    if (!files.empty()) {
        m_statsPanel->OpenSpan(files);
        // The history stores the files in the panel's order rather than the list's, and the newest
        // (last) file must exist for the span to be kept.
        const std::vector<wxString> ordered = m_statsPanel->GetSpanFiles();
        if (kvrsgpFileExists(ordered.back())) AddToHistory(ordered);
        m_statsPanel->Update();
        UpdateAutoScaleButtons();
        return;
    }
    const wxString name = m_fileChoice->GetString(static_cast<unsigned>(file));
    // A history entry is a full path already.
    const wxString path =
        source > 0 ? kvrsgpJoinPath(m_sourceChoice->GetString(static_cast<unsigned>(source)), name)
                   : name;
    // A path that names no regular file (gone, a directory, a named pipe)
    // shows its error screen but is not kept: it would come back at every
    // start.
    if (kvrsgpFileExists(path)) AddToHistory(path);
    // The file is opened whether or not it exists, so a missing file gets the panel's error
    // screen.
    m_statsPanel->OpenFile(path);
    m_statsPanel->Update();
    UpdateAutoScaleButtons();
}

// Prefers the multi-file chooser when one is set; otherwise asks for one file. The filter lets
// every file be chosen.
void kvrsgpTwoGraphsControl::OnOpen(wxCommandEvent& /*event*/) {
    if (!m_statsPanel) return;
    wxString title = BilingualString(kvrTexts::SelectFileOfKindToOpen);
    title.Replace("%s", GetKindName());
    const wxString filter =
        BilingualString(kvrTexts::All) + " " + BilingualString(kvrTexts::Files) + "|*";
    if (m_dialogs.selectFiles) {
        const std::vector<wxString> paths = m_dialogs.selectFiles(title, filter);
        if (!paths.empty()) OpenChosenFiles(paths);
        return;
    }
    const wxString path =
        m_dialogs.selectFile(title, wxEmptyString, wxEmptyString, filter, wxFD_OPEN);
    if (path.empty()) return;
    OpenChosenFile(path);
}

// Adds files as compared series in the panel; neither the history nor the file list changes.
void kvrsgpTwoGraphsControl::CompareWith() {
    if (!m_statsPanel) return;
    const wxString title = BilingualString(kvrTexts::CompareDialogTitle);
    const wxString filter =
        BilingualString(kvrTexts::All) + " " + BilingualString(kvrTexts::Files) + "|*";
    std::vector<wxString> paths;
    if (m_dialogs.selectFiles) {
        paths = m_dialogs.selectFiles(title, filter);
    } else {
        const wxString path =
            m_dialogs.selectFile(title, wxEmptyString, wxEmptyString, filter, wxFD_OPEN);
        if (!path.empty()) paths.push_back(path);
    }
    if (!paths.empty()) m_statsPanel->AddComparedSeries(paths);
}

void kvrsgpTwoGraphsControl::RemoveCompared() {
    if (m_statsPanel) m_statsPanel->RemoveComparedSeries();
}

// Returns false when nothing is opened: no panel, no paths, or the user declined to open an
// invalid file.
bool kvrsgpTwoGraphsControl::OpenChosenFiles(const std::vector<wxString>& paths) {
    if (!m_statsPanel || paths.empty()) return false;
    // A single file goes the same way as one chosen on its own, so it lands in its directory's
    // list.
    if (paths.size() == 1) return OpenChosenFile(paths[0]);
    // Missing files are not asked about; the first existing file the panel rejects triggers one
    // question.
    for (const wxString& path : paths) {
        if (!kvrsgpFileExists(path) || m_statsPanel->IsValidFile(path)) continue;
        // Of several, the question names the file it is about.
        if (!AskToOpenInvalid(path + "\n\n")) return false;
        // At most one question is asked for the whole set; a yes opens every file.
        break;
    }
    OpenSpan(paths);
    return true;
}

void kvrsgpTwoGraphsControl::OpenSpan(const std::vector<wxString>& paths) {
    if (!m_statsPanel || paths.empty()) return;
    // The history list must be showing before AddToHistory runs, since only then does it insert
    // and select the new entry's row.
    ShowHistoryList();
    m_statsPanel->OpenSpan(paths);
    const std::vector<wxString> ordered = m_statsPanel->GetSpanFiles();
    if (!ordered.empty() && kvrsgpFileExists(ordered.back())) AddToHistory(ordered);
    m_statsPanel->Update();
    UpdateAutoScaleButtons();
}

// Returns false only when the user declines an existing file the panel rejects.
bool kvrsgpTwoGraphsControl::OpenChosenFile(const wxString& path) {
    if (!m_statsPanel) return false;
    // Only a file that can be read is worth the question; anything else gets
    // the panel's error screen straight away.
    if (kvrsgpFileExists(path) && !m_statsPanel->IsValidFile(path) && !AskToOpenInvalid(""))
        return false;
    SelectPath(path);
    return true;
}

// Any answer other than wxNO counts as consent; the prefix lets a question about several files
// name the one it concerns.
bool kvrsgpTwoGraphsControl::AskToOpenInvalid(const wxString& before) {
    wxString text = BilingualString(kvrTexts::FileSeemsInvalidOpenAnyway);
    text.Replace("%s", GetKindName());
    return m_dialogs.messageBox(before + text, BilingualString(kvrTexts::InvalidFile),
                                wxYES_NO | wxICON_QUESTION) != wxNO;
}

// kvrsgpPlanSource picks the source for the path: its index, whether its directory must first be
// appended, and the file name to look for there.
void kvrsgpTwoGraphsControl::SelectPath(const wxString& path) {
    std::vector<wxString> sources;
    for (unsigned i = 0; i < m_sourceChoice->GetCount(); ++i)
        sources.push_back(m_sourceChoice->GetString(i));
    const kvrsgpSourcePlan plan = kvrsgpPlanSource(sources, path);
    if (plan.appendSource) m_sourceChoice->Append(plan.dir);
    m_sourceChoice->SetSelection(plan.sourceIndex);
    // Fills the file list for the chosen source; this also selects and opens its first row.
    OnSourceSelected(*m_nullEvent);

    std::vector<wxString> files;
    for (unsigned i = 0; i < m_fileChoice->GetCount(); ++i)
        files.push_back(m_fileChoice->GetString(i));
    // A name missing from the directory's listing is appended as a row of its own, so it can still
    // be selected and opened.
    int index = kvrsgpFindName(files, plan.name);
    if (index < 0) index = m_fileChoice->Append(plan.name);
    m_fileChoice->SetSelection(index);
    OnFileSelected(*m_nullEvent);
}

// ---- tool buttons ---------------------------------------------------------------------

namespace {

// A missing graph reads as the default axes state.
kvrsgpGraphAxesState AxesOf(const kvrsgpGraph* g) {
    return g ? kvrsgpGraphAxesState{g->m_zoomedAxes, g->m_lockedAxes} : kvrsgpGraphAxesState{};
}

}  // namespace

// The rules live in kvrsgpEvalAutoScaleButtons; the first argument says that no graphs are shown.
void kvrsgpTwoGraphsControl::UpdateAutoScaleButtons() {
    if (!m_statsPanel) return;
    const kvrsgpAutoScaleButtons b = kvrsgpEvalAutoScaleButtons(
        !m_statsPanel->AreGraphsShown(), AxesOf(m_topGraph), AxesOf(m_bottomGraph));
    m_zoomAllButton->Enable(b.zoomAll);
    m_timeAutoScaleButton->Enable(b.timeAutoScale);
    m_topAutoScaleButton->Enable(b.topAutoScale);
    m_bottomAutoScaleButton->Enable(b.bottomAutoScale);
}

// Covers the autoscale buttons too, then enables scroll and zoom-out per graph and for the time
// axis as the rules decide.
void kvrsgpTwoGraphsControl::UpdateNavigationButtons() {
    if (!m_statsPanel) return;
    UpdateAutoScaleButtons();
    const kvrsgpNavigationButtons b = kvrsgpEvalNavigationButtons(
        !m_statsPanel->AreGraphsShown(), AxesOf(m_topGraph), AxesOf(m_bottomGraph));
    for (wxWindow* w : {m_topZoomOutButton, m_topScrollUpButton, m_topScrollDownButton})
        w->Enable(b.topScrollZoom);
    for (wxWindow* w : {m_bottomZoomOutButton, m_bottomScrollUpButton, m_bottomScrollDownButton})
        w->Enable(b.bottomScrollZoom);
    for (wxWindow* w : {m_timeZoomOutButton, m_scrollLeftButton, m_scrollRightButton})
        w->Enable(b.timeScrollZoom);
}

// A change of view only changes which autoscale buttons make sense, so the other buttons are left
// as they are.
void kvrsgpTwoGraphsControl::OnViewChanged(wxCommandEvent& /*event*/) {
    UpdateAutoScaleButtons();
}

void kvrsgpTwoGraphsControl::OnDisplayState(wxCommandEvent& /*event*/) {
    // The panel's picture, not the queued event: a notification may arrive
    // after the panel has moved on (graphs drawn, then a new file loading).
    const bool on = m_statsPanel && m_statsPanel->AreGraphsShown();
    // Save, reload and lock are enabled only while graphs are shown.
    m_saveButton->Enable(on);
    m_reloadButton->Enable(on);
    m_lockButton->Enable(on);
    UpdateNavigationButtons();
}

// Locks or unlocks the value axes of both graphs at once; the time axis is left as it is.
void kvrsgpTwoGraphsControl::OnLockView(wxCommandEvent& /*event*/) {
    if (!m_statsPanel) return;
    m_viewLocked = !m_viewLocked;
    if (m_viewLocked)
        m_statsPanel->LockAxes(GRAPH_TOP | GRAPH_BOTTOM, AXIS_Y);
    else
        m_statsPanel->UnlockAxes(GRAPH_TOP | GRAPH_BOTTOM, AXIS_Y);
    // Locked axes change which scroll and zoom buttons the rules allow, so they are evaluated
    // again.
    UpdateNavigationButtons();
    if (m_viewLocked) {
        // After locking, the button shows the lock picture and offers unlocking; after unlocking,
        // the opposite.
        m_lockButton->SetBitmapLabel(GetBitmapResource(kLockPicture));
        SetTip(m_lockButton, kvrTexts::TipUnlockView);
    } else {
        m_lockButton->SetBitmapLabel(GetBitmapResource(kUnlockPicture));
        SetTip(m_lockButton, kvrTexts::TipLockView);
    }
}

void kvrsgpTwoGraphsControl::OnReload(wxCommandEvent& /*event*/) {
    // Calls the panel's Update, as opening a file does.
    if (m_statsPanel) m_statsPanel->Update();
}

void kvrsgpTwoGraphsControl::OnSaveImage(wxCommandEvent& /*event*/) {
    if (!m_statsPanel) return;
    // The dialog is created each time and destroyed after use; only a wxID_OK result leads to an
    // export.
    auto* dialog = new kvrsgpSetPicSizeDialog(
        this, ID_PIC_SIZE_DIALOG, "vevedoSetPicSizeDialog", wxDefaultPosition, wxSize(70, 100),
        wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxTAB_TRAVERSAL);
    const wxSize current = m_statsPanel->GetClientSize();
    // The dialog starts from the panel's current size on screen.
    dialog->SetCurrentSize(current.x, current.y);
    if (m_dialogs.showSizeDialog(*dialog) == wxID_OK) ExportAtSize(dialog->GetPictureSize());
    dialog->Destroy();
}

void kvrsgpTwoGraphsControl::ExportAtSize(const wxSize& size) {
    auto error = [this](const wxString& text) {
        m_dialogs.messageBox(text, BilingualString(kvrTexts::StatisticsError), wxOK | wxICON_ERROR);
    };
    // The picture is drawn before a name is asked for: a size the graphs
    // cannot be laid out in would otherwise give a blank picture.
    wxBitmap picture;
    // A size rejected by kvrsgpPictureSizeAllowed is never drawn and counts as too small.
    const int made = kvrsgpPictureSizeAllowed(size.x, size.y)
                         ? m_statsPanel->MakePicture(size.x, size.y, picture)
                         : EXPORT_TOO_SMALL;
    if (made == EXPORT_TOO_SMALL) {
        error(BilingualString(kvrTexts::ChosenSizeTooSmall));
        return;
    }
    if (made != EXPORT_OK) {
        error(BilingualString(kvrTexts::ThePictureCouldNotBeCreated));
        return;
    }
    SavePictureAs(picture, m_statsPanel->GetFileName());
}

// The default name is derived from stem; the filter reads "PNG" plus the translated word for
// files.
void kvrsgpTwoGraphsControl::SavePictureAs(const wxBitmap& picture, const wxString& stem) {
    wxString filter = "PNG %s (*.png)|*.png";
    filter.Replace("%s", BilingualString(kvrTexts::Files));
    const wxString name = m_dialogs.selectFile(BilingualString(kvrTexts::ChooseAFileName),
                                               kvrsgpDefaultPictureName(stem), "png", filter,
                                               wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    // A cancelled dialog gives an empty name; a name that is one of the shown inputs is refused
    // with a message.
    if (name.empty() || RefuseInputAsOutput(name)) return;
    std::string reason;
    // On failure the writer's reason, read as UTF-8, is shown under the translated message.
    if (!kvrsgpBase::WritePicture(picture, kvrsgpNativePath(name), &reason))
        m_dialogs.messageBox(BilingualString(kvrTexts::ThePictureCouldNotBeWritten) + "\n" +
                                 wxString::FromUTF8(reason.c_str()),
                             BilingualString(kvrTexts::StatisticsError), wxOK | wxICON_ERROR);
}

// The dialog is created on first use and then reused; its save callback exports its picture.
void kvrsgpTwoGraphsControl::ShowStability() {
    if (!m_statsPanel) return;
    if (!m_stability)
        m_stability =
            new kvrsgpStabilityDialog(this, m_statsPanel, [this] { SaveStabilityPicture(); });
    ShowPageWindow(*m_stability);
}

void kvrsgpTwoGraphsControl::SaveStabilityPicture() {
    SavePageWindowPicture(m_stability, "-stability");
}

void kvrsgpTwoGraphsControl::ShowHistogram() {
    if (!m_statsPanel) return;
    if (!m_histogram)
        m_histogram =
            new kvrsgpHistogramDialog(this, m_statsPanel, [this] { SaveHistogramPicture(); });
    ShowPageWindow(*m_histogram);
}

void kvrsgpTwoGraphsControl::SaveHistogramPicture() {
    SavePageWindowPicture(m_histogram, "-histogram");
}

// Recompute runs on every showing, so a reused window reflects the panel's current data.
void kvrsgpTwoGraphsControl::ShowPageWindow(kvrsgpPageWindow& window) {
    window.Show();
    window.Raise();
    window.Recompute();
}

// Does nothing before the window exists, so a save without an open window is ignored.
void kvrsgpTwoGraphsControl::SavePageWindowPicture(kvrsgpPageWindow* window,
                                                   const wxString& suffix) {
    if (!window || !m_statsPanel) return;
    // The picture as large as the window shows it, at least the default
    // export's size.
    const wxSize shown = window->GetClientSize();
    // For example, a window shown at 640 by 900 is exported at 800 by 900.
    const wxBitmap picture =
        window->MakePicture(wxSize(std::max(shown.x, 800), std::max(shown.y, 600)));
    SavePictureAs(picture, m_statsPanel->GetFileName() + suffix);
}

// Needs m_statsPanel set, which every caller checks first. Returns true when the name clashes with
// an input and the user has been told.
bool kvrsgpTwoGraphsControl::RefuseInputAsOutput(const wxString& name) {
    std::vector<std::string> inputs;
    for (const wxString& file : m_statsPanel->GetSpanFiles())
        inputs.push_back(kvrsgpNativePath(file));
    // Another host's file is shown too, and may be empty just after its
    // rotation, when nothing else would tell it from a new name.
    for (const kvrsgpComparedSeries& compared : m_statsPanel->GetComparedSeries())
        for (const wxString& file : compared.files) inputs.push_back(kvrsgpNativePath(file));
    // The kind of clash picks the message: one for a shown input file and another for the other
    // case the check reports.
    const kvrsgpOutputClash clash = kvrsgpFindOutputClash(kvrsgpNativePath(name), inputs);
    if (clash == OUTPUT_CLASH_NONE) return false;
    wxString text = clash == OUTPUT_CLASH_INPUT ? BilingualString(kvrTexts::OutputIsShownFile)
                                                : BilingualString(kvrTexts::OutputIsStatisticsFile);
    text.Replace("%s", name);
    m_dialogs.messageBox(text, BilingualString(kvrTexts::StatisticsError), wxOK | wxICON_ERROR);
    return true;
}

// With no valid data, only a message is shown and no file chooser opens.
void kvrsgpTwoGraphsControl::ExportCsv() {
    if (!m_statsPanel) return;
    const wxString title = BilingualString(kvrTexts::StatisticsError);
    if (!m_statsPanel->IsDataValid()) {
        m_dialogs.messageBox(BilingualString(kvrTexts::ThereIsNoDataToExport), title,
                             wxOK | wxICON_ERROR);
        return;
    }
    wxString filter = "CSV %s (*.csv)|*.csv";
    filter.Replace("%s", BilingualString(kvrTexts::Files));
    // The default name is the panel's file name with ".csv" added.
    const wxString name = m_dialogs.selectFile(BilingualString(kvrTexts::ChooseAFileName),
                                               m_statsPanel->GetFileName() + ".csv", "csv", filter,
                                               wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (name.empty() || RefuseInputAsOutput(name)) return;
    std::string reason;
    // On failure the writer's reason, read as UTF-8, is shown under the translated message.
    if (!kvrsgpWriteShownCsv(*m_statsPanel, kvrsgpNativePath(name), reason))
        m_dialogs.messageBox(BilingualString(kvrTexts::TheDataCouldNotBeWritten) + "\n" +
                                 wxString::FromUTF8(reason.c_str()),
                             title, wxOK | wxICON_ERROR);
}

// The top and bottom handlers act on the value axis of one graph only.
void kvrsgpTwoGraphsControl::OnTopScrollUp(wxCommandEvent&) {
    if (m_statsPanel) m_statsPanel->Scroll(GRAPH_TOP, SCROLL_UP);
}
void kvrsgpTwoGraphsControl::OnTopAutoScale(wxCommandEvent&) {
    if (m_statsPanel) m_statsPanel->AutoScale(GRAPH_TOP, AXIS_Y);
}
void kvrsgpTwoGraphsControl::OnTopZoomOut(wxCommandEvent&) {
    if (m_statsPanel) m_statsPanel->ZoomOut(GRAPH_TOP, AXIS_Y);
}
void kvrsgpTwoGraphsControl::OnTopScrollDown(wxCommandEvent&) {
    if (m_statsPanel) m_statsPanel->Scroll(GRAPH_TOP, SCROLL_DOWN);
}
void kvrsgpTwoGraphsControl::OnBottomScrollUp(wxCommandEvent&) {
    if (m_statsPanel) m_statsPanel->Scroll(GRAPH_BOTTOM, SCROLL_UP);
}
void kvrsgpTwoGraphsControl::OnBottomAutoScale(wxCommandEvent&) {
    if (m_statsPanel) m_statsPanel->AutoScale(GRAPH_BOTTOM, AXIS_Y);
}
void kvrsgpTwoGraphsControl::OnBottomZoomOut(wxCommandEvent&) {
    if (m_statsPanel) m_statsPanel->ZoomOut(GRAPH_BOTTOM, AXIS_Y);
}
void kvrsgpTwoGraphsControl::OnBottomScrollDown(wxCommandEvent&) {
    if (m_statsPanel) m_statsPanel->Scroll(GRAPH_BOTTOM, SCROLL_DOWN);
}
// The time-axis handlers act on both graphs together, keeping their time ranges in step.
void kvrsgpTwoGraphsControl::OnScrollLeft(wxCommandEvent&) {
    if (m_statsPanel) m_statsPanel->Scroll(GRAPH_TOP | GRAPH_BOTTOM, SCROLL_LEFT);
}
void kvrsgpTwoGraphsControl::OnTimeAutoScale(wxCommandEvent&) {
    if (m_statsPanel) m_statsPanel->AutoScale(GRAPH_TOP | GRAPH_BOTTOM, AXIS_X);
}
void kvrsgpTwoGraphsControl::OnTimeZoomOut(wxCommandEvent&) {
    if (m_statsPanel) m_statsPanel->ZoomOut(GRAPH_TOP | GRAPH_BOTTOM, AXIS_X);
}
void kvrsgpTwoGraphsControl::OnScrollRight(wxCommandEvent&) {
    if (m_statsPanel) m_statsPanel->Scroll(GRAPH_TOP | GRAPH_BOTTOM, SCROLL_RIGHT);
}
// Autoscales both axes of both graphs in one call.
void kvrsgpTwoGraphsControl::OnZoomAll(wxCommandEvent&) {
    if (m_statsPanel) m_statsPanel->AutoScale(GRAPH_TOP | GRAPH_BOTTOM, AXIS_X | AXIS_Y);
}
