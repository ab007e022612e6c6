#include "control/kvrsgpTwoGraphsControl.h"

#include <wx/bmpbuttn.h>
#include <wx/choice.h>
#include <wx/fileconf.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/kvrLanguage.h"
#include "control/kvrsgpHistory.h"
#include "graphics/kvrGraphics.h"

wxIMPLEMENT_DYNAMIC_CLASS(kvrsgpTwoGraphsControl, wxPanel);

wxBEGIN_EVENT_TABLE(kvrsgpTwoGraphsControl, wxPanel) wxEND_EVENT_TABLE()

    namespace {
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

    void SetTip(wxWindow * w, const char* english, const char* german) {
        if (w) w->SetToolTip(BilingualString(english, german));
    }

}  // namespace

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
    delete m_config;
    delete m_nullEvent;
}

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
    m_nullEvent = new wxCommandEvent(wxEVT_NULL, 0);
    m_pageIndex = -1;
    m_history = new kvrsgpHistory;
    m_config = nullptr;
    m_viewLocked = false;
}

bool kvrsgpTwoGraphsControl::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                    const wxSize& size, long style) {
    wxPanel::Create(parent, id, pos, size, style, "panel");
    CreateControls();
    return true;
}

void kvrsgpTwoGraphsControl::CreateControls() {
    auto button = [this](wxWindowID id, const char* picture, long style) {
        return new wxBitmapButton(this, id, GetBitmapResource(picture), wxDefaultPosition,
                                  wxDefaultSize, style, wxDefaultValidator, "button");
    };

    auto* topSizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(topSizer);

    // File row.
    m_topRowSizer = new wxBoxSizer(wxHORIZONTAL);
    topSizer->Add(m_topRowSizer, 0, wxEXPAND | wxALL, 0);
    m_fileLabel = new wxStaticText(this, wxID_STATIC, "Select a file:", wxDefaultPosition,
                                   wxDefaultSize, 0, "staticText");
    m_fileLabel->SetForegroundColour(wxColour(0, 0, 255));
    m_topRowSizer->Add(m_fileLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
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
        fit = button(firstId + 1, kFitVerticalPicture, wxNO_BORDER);
        zoomOut = button(firstId + 2, kZoomOutPicture, wxNO_BORDER);
        down = button(firstId + 3, kDownPicture, wxNO_BORDER);
        for (wxWindow* b : {up, fit, zoomOut, down}) {
            group->Add(b, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 0);
        }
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
        b->Disable();
    }

    UpdateLabels();
    Layout();
}

void kvrsgpTwoGraphsControl::UpdateLabels() {
    if (m_sourceChoice) {
        const int selection = m_sourceChoice->GetSelection();
        if (m_sourceChoice->GetCount() > 0) m_sourceChoice->Delete(0);
        m_sourceChoice->Insert(BilingualString("History", "Verlauf"), 0);
        if (selection != wxNOT_FOUND) m_sourceChoice->SetSelection(selection);
    }
    if (m_fileLabel) {
        m_fileLabel->SetLabel(BilingualString("Select a file:", "W\xE4hlen Sie eine Datei aus:"));
    }
    // The statistics panel's captions are relabelled by the code that hosts it.

    if (m_openButton) {
        wxString tip = BilingualString("Select a %s file to be openend",
                                       "W\xE4hlen Sie eine %s Datei aus, die ge\xF6"
                                       "ffnet werden soll");
        tip.Replace("%s", GetKindName());
        m_openButton->SetToolTip(tip);
    }
    SetTip(m_topScrollUpButton, "Scroll up", "Hoch scrollen");
    SetTip(m_bottomScrollUpButton, "Scroll up", "Hoch scrollen");
    SetTip(m_topScrollDownButton, "Scroll down", "Runter scrollen");
    SetTip(m_bottomScrollDownButton, "Scroll down", "Runter scrollen");
    SetTip(m_scrollLeftButton, "Scroll left", "Nach links scrollen");
    SetTip(m_scrollRightButton, "Scroll right", "Nach rechts scrollen");
    SetTip(m_topZoomOutButton, "Zoom Out", "Herauszoomen");
    SetTip(m_bottomZoomOutButton, "Zoom Out", "Herauszoomen");
    SetTip(m_timeZoomOutButton, "Zoom Out", "Herauszoomen");
    SetTip(m_timeAutoScaleButton, "Auto scale", "Automatisch skalieren");
    SetTip(m_topAutoScaleButton, "Auto scale", "Automatisch skalieren");
    SetTip(m_bottomAutoScaleButton, "Auto scale", "Automatisch skalieren");
    SetTip(m_zoomAllButton, "Zoom All", "Vollansicht");
    SetTip(m_reloadButton, "Reload", "Erneut laden");
    SetTip(m_saveButton, "Save as an image", "Als Bild speichern");
    if (m_viewLocked) {
        SetTip(m_lockButton, "Unlock the View", "Ansicht entsperren");
    } else {
        SetTip(m_lockButton, "Lock the View", "Ansicht sperren");
    }
}

wxBitmap kvrsgpTwoGraphsControl::GetBitmapResource(const wxString& name) {
    for (const char* known :
         {kOpenPicture, kUpPicture, kDownPicture, kFitVerticalPicture, kFitHorizontalPicture,
          kZoomOutPicture, kSavePicture, kReloadPicture, kLeftPicture, kRightPicture,
          kZoomAllPicture, kUnlockPicture, kLockPicture}) {
        if (name == known) return GetGraphicsBitmap(name);
    }
    return wxNullBitmap;
}

wxString kvrsgpTwoGraphsControl::GetKindName() const {
    switch (m_pageIndex) {
        case 0:
            return "Loopstats";
        case 1:
            return BilingualString("Time Service Log", "Zeitservice Log");
        default:
            return wxString();
    }
}
