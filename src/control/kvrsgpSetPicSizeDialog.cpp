/*
 * Asks for the size of an exported picture. Two radio buttons choose between the size passed to
 * SetCurrentSize and a width and height typed into two spin controls. The spin controls and their
 * labels are greyed out while "Use current size" is selected, and editing either value switches to
 * custom mode. After the dialog ends, the caller reads the choice with GetPictureSize. OK and
 * Cancel end it whether it was shown modally or modeless. Create must run before SetCurrentSize,
 * because that method writes into the spin controls.
 */
#include "control/kvrsgpSetPicSizeDialog.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "graphics/kvrGraphics.h"

wxIMPLEMENT_DYNAMIC_CLASS(kvrsgpSetPicSizeDialog, wxDialog);

wxBEGIN_EVENT_TABLE(kvrsgpSetPicSizeDialog, wxDialog)
    EVT_RADIOBUTTON(ID_CURRENT_SIZE_RADIO, kvrsgpSetPicSizeDialog::OnSizeModeSelected)
    EVT_RADIOBUTTON(ID_CUSTOM_SIZE_RADIO, kvrsgpSetPicSizeDialog::OnSizeModeSelected)
    EVT_SPINCTRL(ID_WIDTH_SPIN, kvrsgpSetPicSizeDialog::OnSizeEdited)
    EVT_SPINCTRL(ID_HEIGHT_SPIN, kvrsgpSetPicSizeDialog::OnSizeEdited)
    EVT_BUTTON(wxID_CANCEL, kvrsgpSetPicSizeDialog::OnCancel)
    EVT_BUTTON(wxID_OK, kvrsgpSetPicSizeDialog::OnOK)
    EVT_CHAR_HOOK(kvrsgpSetPicSizeDialog::OnCharHook)
wxEND_EVENT_TABLE()

kvrsgpSetPicSizeDialog::kvrsgpSetPicSizeDialog() {
    // Default construction only nulls the members. Create must follow before any other call,
    // because EnableSizeControls, SetCurrentSize and GetPictureSize dereference the controls.
    Init();
}

kvrsgpSetPicSizeDialog::kvrsgpSetPicSizeDialog(wxWindow* parent, wxWindowID id,
                                               const wxString& caption, const wxPoint& pos,
                                               const wxSize& size, long style) {
    Init();
    Create(parent, id, caption, pos, size, style);
}

// The current size stays 0x0 until SetCurrentSize is called, so "Use current size" without that
// call yields wxSize(0, 0).
void kvrsgpSetPicSizeDialog::Init() {
    m_currentSizeRadio = nullptr;
    m_customSizeRadio = nullptr;
    m_widthLabel = nullptr;
    m_widthSpin = nullptr;
    m_widthUnit = nullptr;
    m_heightLabel = nullptr;
    m_heightSpin = nullptr;
    m_heightUnit = nullptr;
    m_currentWidth = 0;
    m_currentHeight = 0;
}

bool kvrsgpSetPicSizeDialog::Create(wxWindow* parent, wxWindowID id, const wxString& caption,
                                    const wxPoint& pos, const wxSize& size, long style) {
    // wxWS_EX_BLOCK_EVENTS keeps command events from this dialog's controls from propagating up to
    // the parent window.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, caption, pos, size, style, "dialog");
    CreateControls();
    // GetIconResource knows only this one name, so the string must match it exactly.
    SetIcon(GetIconResource("../../graphics/kelvaro_icon.xpm"));
    // SetSizeHints makes the sizer's minimum the dialog's minimum and fits the dialog, so the
    // small 70x100 default grows to hold all controls.
    if (GetSizer()) GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    return true;
}

void kvrsgpSetPicSizeDialog::CreateControls() {
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);

    m_currentSizeRadio =
        new wxRadioButton(this, ID_CURRENT_SIZE_RADIO, "Use current size", wxDefaultPosition,
                          wxDefaultSize, 0, wxDefaultValidator, "radioButton");
    // Current-size mode is the starting choice; EnableSizeControls(false) below greys out the grid
    // to match it.
    m_currentSizeRadio->SetValue(true);
    top->Add(m_currentSizeRadio, 0, wxALL, 5);

    m_customSizeRadio =
        new wxRadioButton(this, ID_CUSTOM_SIZE_RADIO, "Use custom size", wxDefaultPosition,
                          wxDefaultSize, 0, wxDefaultValidator, "radioButton");
    m_customSizeRadio->SetValue(false);
    top->Add(m_customSizeRadio, 0, wxALL, 5);

    // The grid has two rows of three cells each: label, spin control, unit. Only the spin column
    // takes extra width when the dialog is resized.
    wxFlexGridSizer* grid = new wxFlexGridSizer(2, 3, 0, 0);
    grid->AddGrowableCol(1);
    top->Add(grid, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 0);

    auto label = [this](const wxString& text) {
        return new wxStaticText(this, wxID_STATIC, text, wxDefaultPosition, wxDefaultSize, 0,
                                "staticText");
    };
    // Each spin control accepts 0..2000 and shows 0 until SetCurrentSize fills it.
    auto spin = [this](wxWindowID id) {
        return new wxSpinCtrl(this, id, "0", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0,
                              2000, 0, "wxSpinCtrl");
    };

    m_widthLabel = label("Width:");
    grid->Add(m_widthLabel, 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_widthSpin = spin(ID_WIDTH_SPIN);
    grid->Add(m_widthSpin, 0, wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_widthUnit = label("px");
    grid->Add(m_widthUnit, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT | wxTOP | wxBOTTOM, 5);

    m_heightLabel = label("Height:");
    grid->Add(m_heightLabel, 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_heightSpin = spin(ID_HEIGHT_SPIN);
    grid->Add(m_heightSpin, 0, wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_heightUnit = label("px");
    grid->Add(m_heightUnit, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT | wxTOP | wxBOTTOM, 5);

    EnableSizeControls(false);

    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    top->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 0);
    wxButton* cancel = new wxButton(this, wxID_CANCEL, "Cancel", wxDefaultPosition, wxDefaultSize,
                                    0, wxDefaultValidator, "button");
    buttons->Add(cancel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    wxButton* ok = new wxButton(this, wxID_OK, "OK", wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, "button");
    buttons->Add(ok, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // OK is the default button, but Return is routed to it explicitly by OnCharHook.
    ok->SetDefault();
}

void kvrsgpSetPicSizeDialog::EnableSizeControls(bool enable) {
    m_widthLabel->Enable(enable);
    m_widthSpin->Enable(enable);
    m_widthUnit->Enable(enable);
    m_heightLabel->Enable(enable);
    m_heightSpin->Enable(enable);
    m_heightUnit->Enable(enable);
}

// For example, after SetCurrentSize(2500, 900) the fields show 2000 and 900. Current mode still
// returns 2500x900, while custom mode returns 2000x900.
void kvrsgpSetPicSizeDialog::SetCurrentSize(int width, int height) {
    m_currentWidth = width;
    m_currentHeight = height;
    m_widthSpin->SetValue(width);
    m_heightSpin->SetValue(height);
}

wxSize kvrsgpSetPicSizeDialog::GetPictureSize() const {
    // The radio choice alone decides the result; values left in the spin controls are ignored in
    // current mode.
    if (m_currentSizeRadio->GetValue()) return wxSize(m_currentWidth, m_currentHeight);
    return wxSize(m_widthSpin->GetValue(), m_heightSpin->GetValue());
}

// Any other name yields wxNullIcon.
wxIcon kvrsgpSetPicSizeDialog::GetIconResource(const wxString& name) {
    if (name == "../../graphics/kelvaro_icon.xpm") return GetGraphicsIcon(name);
    return wxNullIcon;
}

// Both radio buttons share this handler; the event id tells them apart, and only custom mode
// enables the grid.
void kvrsgpSetPicSizeDialog::OnSizeModeSelected(wxCommandEvent& event) {
    EnableSizeControls(event.GetId() == ID_CUSTOM_SIZE_RADIO);
}

void kvrsgpSetPicSizeDialog::OnSizeEdited(wxSpinEvent& /*event*/) {
    // SetValue on a radio button sends no event, so the grid stays as it is:
    // the user is typing in it already.
    m_customSizeRadio->SetValue(true);
}

// When shown with Show rather than ShowModal, the return code is still set before hiding, so
// GetReturnCode reports the choice.
void kvrsgpSetPicSizeDialog::OnOK(wxCommandEvent& /*event*/) {
    if (IsModal()) {
        EndModal(wxID_OK);
    } else {
        SetReturnCode(wxID_OK);
        Show(false);
    }
}

void kvrsgpSetPicSizeDialog::OnCancel(wxCommandEvent& /*event*/) {
    if (IsModal()) {
        EndModal(wxID_CANCEL);
    } else {
        SetReturnCode(wxID_CANCEL);
        Show(false);
    }
}

// Only a plain Return or keypad Enter without modifiers is taken. Any other key, or any key while
// a button has focus, is skipped so the default handling applies. For example, Return typed in the
// width field sends a synthetic OK click, which runs OnOK.
void kvrsgpSetPicSizeDialog::OnCharHook(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    wxWindow* focus = wxWindow::FindFocus();
    if ((key != WXK_RETURN && key != WXK_NUMPAD_ENTER) || event.HasAnyModifiers() ||
        (focus && focus->IsKindOf(wxCLASSINFO(wxButton)))) {
        event.Skip();
        return;
    }
    wxWindow* ok = FindWindow(wxID_OK);
    // A missing or disabled OK button swallows the key without closing the dialog.
    if (!ok || !ok->IsEnabled()) return;
    wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
    click.SetEventObject(ok);
    ok->GetEventHandler()->ProcessEvent(click);
}
