// The modal "about" box: header picture, application name, platform line,
// revision, credit line with its link and a "Close" button. The caller sets
// the name and the revision after construction.
#pragma once

#include <wx/dialog.h>

class wxBoxSizer;
class wxButton;
class wxStaticBitmap;
class wxStaticText;

#define ID_KVR_ABOUT_DIALOG 30000
#define ID_KVR_ABOUT_HYPERLINK 10019

class kvrAboutDialog : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(kvrAboutDialog);
    wxDECLARE_EVENT_TABLE();

public:
    kvrAboutDialog();
    kvrAboutDialog(wxWindow* parent, wxWindowID id = ID_KVR_ABOUT_DIALOG,
                   const wxString& caption = "About", const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxSize(400, 300),
                   long style = wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX |
                                wxTAB_TRAVERSAL);

    bool Create(wxWindow* parent, wxWindowID id = ID_KVR_ABOUT_DIALOG,
                const wxString& caption = "About", const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxSize(400, 300),
                long style = wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX |
                             wxTAB_TRAVERSAL);
    void Init();
    void CreateControls();

    void SetAppNameLabel(const wxString& text);
    void SetRevisionLabel(const wxString& text);

    static wxBitmap GetBitmapResource(const wxString& name);
    static wxIcon GetIconResource(const wxString& name);

    void OnClose(wxCommandEvent& event);
    // Escape closes the box as its Close button does.
    void OnCharHook(wxKeyEvent& event);

    // The web site behind the credit line's link.
    static const char* const CreditLinkTarget;

    wxBoxSizer* m_topSizer;
    wxStaticBitmap* m_headerBitmap;
    wxStaticText* m_appNameLabel;
    wxStaticText* m_platformLabel;
    wxStaticText* m_revisionCaptionLabel;
    wxStaticText* m_revisionValueLabel;
    wxBoxSizer* m_creditSizer;
    wxButton* m_closeButton;
};
