// Asks for the size of an exported picture: the statistics panel's current
// size or a size typed in. The limits are checked by the caller.
#pragma once

#include <wx/dialog.h>

class wxRadioButton;
class wxSpinCtrl;
class wxSpinEvent;
class wxStaticText;

#define ID_PIC_SIZE_DIALOG 10018
#define ID_CURRENT_SIZE_RADIO 10019
#define ID_CUSTOM_SIZE_RADIO 10020
#define ID_WIDTH_SPIN 10021
#define ID_HEIGHT_SPIN 10022

class kvrsgpSetPicSizeDialog : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(kvrsgpSetPicSizeDialog);
    wxDECLARE_EVENT_TABLE();

public:
    kvrsgpSetPicSizeDialog();
    kvrsgpSetPicSizeDialog(wxWindow* parent, wxWindowID id = ID_PIC_SIZE_DIALOG,
                           const wxString& caption = "vevedoSetPicSizeDialog",
                           const wxPoint& pos = wxDefaultPosition,
                           const wxSize& size = wxSize(70, 100),
                           long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER |
                                        wxTAB_TRAVERSAL);

    bool Create(wxWindow* parent, wxWindowID id = ID_PIC_SIZE_DIALOG,
                const wxString& caption = "vevedoSetPicSizeDialog",
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(70, 100),
                long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER |
                             wxTAB_TRAVERSAL);

    void Init();
    void CreateControls();

    // The panel's size; shown in the spin controls, which clamp to 0..2000,
    // while GetPictureSize still gives the full size.
    void SetCurrentSize(int width, int height);
    wxSize GetPictureSize() const;

    static wxIcon GetIconResource(const wxString& name);

    void OnSizeModeSelected(wxCommandEvent& event);
    void OnSizeEdited(wxSpinEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    // Return confirms as OK does, from the size fields too; on a focused
    // button it presses that button.
    void OnCharHook(wxKeyEvent& event);

    wxRadioButton* m_currentSizeRadio;
    wxRadioButton* m_customSizeRadio;
    wxStaticText* m_widthLabel;
    wxSpinCtrl* m_widthSpin;
    wxStaticText* m_widthUnit;
    wxStaticText* m_heightLabel;
    wxSpinCtrl* m_heightSpin;
    wxStaticText* m_heightUnit;
    int m_currentWidth;
    int m_currentHeight;

private:
    void EnableSizeControls(bool enable);
};
