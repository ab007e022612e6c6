/*
 * Builds the about box in Create: Init nulls every member pointer, then CreateControls stacks the
 * header picture, the large name label, the platform line, a revision caption and value, a credit
 * sentence around a link, and the Close button in one vertical sizer. The sizer then sets the
 * box's minimum size. The two setters change the name and revision text after construction and lay
 * the box out again. The Close button and Escape both end in Close(false).
 */
#include "app/kvrAboutDialog.h"

#include <wx/button.h>
#include <wx/hyperlink.h>
#include <wx/intl.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "graphics/kvrGraphics.h"

// Lets the toolkit make the box by class name through the default constructor; Create must still
// be called afterwards.
wxIMPLEMENT_DYNAMIC_CLASS(kvrAboutDialog, wxDialog);

// Sends the Close button's id to OnClose, and sends every key to OnCharHook before the focused
// control sees it.
wxBEGIN_EVENT_TABLE(kvrAboutDialog, wxDialog)
    EVT_BUTTON(wxID_CLOSE, kvrAboutDialog::OnClose)
    EVT_CHAR_HOOK(kvrAboutDialog::OnCharHook)
wxEND_EVENT_TABLE()

const char* const kvrAboutDialog::CreditLinkTarget =
    "https://invent.kde.org/frameworks/oxygen-icons";

namespace {
// The only two picture names the resource getters accept.
const char* const kHeaderPicture = "../graphics/kelvaro_header.xpm";
const char* const kIconPicture = "../graphics/kelvaro_icon.xpm";
}  // namespace

// Leaves the box without a window; with the pointers null, the setters do nothing until Create has
// built the controls.
kvrAboutDialog::kvrAboutDialog() {
    Init();
}

kvrAboutDialog::kvrAboutDialog(wxWindow* parent, wxWindowID id, const wxString& caption,
                               const wxPoint& pos, const wxSize& size, long style) {
    // Init runs first so every pointer has a defined value before Create fills it.
    Init();
    Create(parent, id, caption, pos, size, style);
}

void kvrAboutDialog::Init() {
    m_topSizer = nullptr;
    m_headerBitmap = nullptr;
    m_appNameLabel = nullptr;
    m_platformLabel = nullptr;
    m_revisionCaptionLabel = nullptr;
    m_revisionValueLabel = nullptr;
    m_creditSizer = nullptr;
    m_closeButton = nullptr;
}

bool kvrAboutDialog::Create(wxWindow* parent, wxWindowID id, const wxString& caption,
                            const wxPoint& pos, const wxSize& size, long style) {
    // Command events from the box's controls stop at the box instead of travelling on to the
    // parent's handlers.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, caption, pos, size, style, "dialog");
    // The controls are made only after the window exists, because each needs it as parent.
    CreateControls();
    SetIcon(GetIconResource(kIconPicture));
    // The caller's size gives way to what the contents need.
    if (GetSizer()) GetSizer()->SetSizeHints(this);
    // Centring comes after the sizer has chosen the final size, so it centres the size actually
    // used.
    Centre();
    return true;
}

void kvrAboutDialog::CreateControls() {
    // Every label is a plain static text owned by the box; the lambda only saves repeating the
    // defaults.
    auto text = [this](const wxString& label) {
        return new wxStaticText(this, wxID_STATIC, label, wxDefaultPosition, wxDefaultSize, 0,
                                "staticText");
    };

    m_topSizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(m_topSizer);

    // The header picture is fixed at 400 by 72 and has no border.
    m_headerBitmap = new wxStaticBitmap(this, wxID_STATIC, GetBitmapResource(kHeaderPicture),
                                        wxDefaultPosition, wxSize(400, 72), 0, "staticBitmap");
    m_topSizer->Add(m_headerBitmap, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 0);

    m_appNameLabel = text(_("AppName"));
    const wxFont& normal = *wxNORMAL_FONT;
    // 20 points and bold, keeping the family, style, underline and face of the normal GUI font.
    m_appNameLabel->SetFont(wxFont(20, normal.GetFamily(), normal.GetStyle(), wxFONTWEIGHT_BOLD,
                                   normal.GetUnderlined(), normal.GetFaceName()));
    m_topSizer->Add(m_appNameLabel, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxTOP, 5);

    m_platformLabel = text(_("for Win32 and UNIX"));
    m_topSizer->Add(m_platformLabel, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxBOTTOM, 5);

    // The caption is right-aligned in its cell and the value left-aligned, so the two meet in the
    // middle.
    auto* grid = new wxFlexGridSizer(2, 2, 0, 0);
    m_topSizer->Add(grid, 0, wxGROW | wxALL, 5);
    m_revisionCaptionLabel = text(_("Revision:"));
    m_revisionCaptionLabel->SetForegroundColour(wxColour(0, 0, 255));
    grid->Add(m_revisionCaptionLabel, 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_revisionValueLabel = text(_("RevVal"));
    grid->Add(m_revisionValueLabel, 0, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL | wxALL, 5);

    // Three pieces in a row (text, link, full stop) with side borders only at the outer ends, so
    // they read as one sentence.
    m_creditSizer = new wxBoxSizer(wxHORIZONTAL);
    m_topSizer->Add(m_creditSizer, 0, wxALL, 5);
    m_creditSizer->Add(text(_("Some icons used from the ")), 0,
                       wxALIGN_CENTER_VERTICAL | wxLEFT | wxTOP | wxBOTTOM, 5);
    auto* link =
        new wxHyperlinkCtrl(this, ID_KVR_ABOUT_HYPERLINK, _("Oxygen project"), CreditLinkTarget,
                            wxDefaultPosition, wxDefaultSize, wxHL_DEFAULT_STYLE, "hyperlink");
    m_creditSizer->Add(link, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM, 5);
    m_creditSizer->Add(text(_(".")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT | wxTOP | wxBOTTOM, 5);

    // wxID_CLOSE ties this button to OnClose through the event table.
    m_closeButton = new wxButton(this, wxID_CLOSE, _("Close"), wxDefaultPosition, wxDefaultSize, 0,
                                 wxDefaultValidator, "button");
    m_topSizer->Add(m_closeButton, 0, wxALIGN_RIGHT | wxALL, 5);
}

// Layout rearranges the children within the current size; a longer name does not make the box
// grow.
void kvrAboutDialog::SetAppNameLabel(const wxString& text) {
    if (m_appNameLabel) m_appNameLabel->SetLabel(text);
    if (m_topSizer) m_topSizer->Layout();
}

void kvrAboutDialog::SetRevisionLabel(const wxString& text) {
    if (m_revisionValueLabel) m_revisionValueLabel->SetLabel(text);
    if (m_topSizer) m_topSizer->Layout();
}

wxBitmap kvrAboutDialog::GetBitmapResource(const wxString& name) {
    // Compares the whole name with the header's; any other name gives wxNullBitmap.
    return name == kHeaderPicture ? GetGraphicsBitmap(name) : wxNullBitmap;
}

wxIcon kvrAboutDialog::GetIconResource(const wxString& name) {
    return name == kIconPicture ? GetGraphicsIcon(name) : wxNullIcon;
}

void kvrAboutDialog::OnClose(wxCommandEvent&) {
    // Close(false) sends a close event that a handler may veto, instead of destroying the box
    // outright.
    Close(false);
}

void kvrAboutDialog::OnCharHook(wxKeyEvent& event) {
    // The toolkit maps Escape only to a Cancel or OK button, and this box has
    // neither; its close request ends the modal show.
    if (event.GetKeyCode() == WXK_ESCAPE && !event.HasAnyModifiers()) {
        Close(false);
        return;
    }
    // Every other key, and Escape pressed with a modifier, goes on to the focused control.
    event.Skip();
}
