/*
 * A resizable dialog that draws a view of a page's two graphs on a canvas, leaving the drawing,
 * the counting and the captions to subclasses through Draw, Recompute, RelabelContent and
 * ForgetData. Start labels the window, computes once and starts a half-second timer that calls
 * Recompute while the window is shown. Work runs on one thread at a time: StartWorker joins the
 * one before, and BeginRun and TakeRun number the runs so a result delivered for an older run is
 * dropped. Closing hides the window and forgets its data.
 */
#include "control/kvrsgpPageWindow.h"

#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <utility>

#include "ui/kvrLanguage.h"

namespace {

// How often the window looks whether the graphs show other data.
constexpr int kCheckMilliseconds = 500;

}  // namespace

kvrsgpPageWindow::kvrsgpPageWindow(wxWindow* parent, kvrsgpTwoGraphs* panel,
                                   std::function<void()> save, const kvrTextPair& title,
                                   const wxSize& canvas, const wxSize& minimum)
    : wxDialog(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_panel(panel),
      m_title(title),
      m_save(std::move(save)),
      m_timer(this) {
    m_canvas = new wxPanel(this, wxID_ANY, wxDefaultPosition, canvas);
    // The paint handler draws every pixel through a buffered context, so the background is not
    // erased first.
    m_canvas->SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_canvas->Bind(wxEVT_PAINT, &kvrsgpPageWindow::OnPaint, this);
    m_saveButton = new wxButton(this, wxID_ANY, "&Save Picture...");
    m_closeButton = new wxButton(this, wxID_ANY, "&Close");
    m_saveButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (m_save) m_save();
    });
    m_closeButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Close(); });
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(m_saveButton, 0, wxRIGHT, 8);
    buttons->Add(m_closeButton);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_canvas, 1, wxEXPAND | wxALL, 6);
    sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
    SetSizerAndFit(sizer);
    SetMinSize(minimum);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        // A hidden window does no work on the timer's ticks.
        if (IsShown()) Recompute();
    });
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
        // Timer first, so no tick starts a new run while the worker is being joined.
        m_timer.Stop();
        StopWorker();
        // A cancelled computation has no result: showing again computes anew.
        ForgetData();
        m_pending = false;
        Hide();
    });
}

kvrsgpPageWindow::~kvrsgpPageWindow() {
    m_timer.Stop();
    StopWorker();
}

void kvrsgpPageWindow::Start() {
    UpdateLabels();
    Recompute();
    m_timer.Start(kCheckMilliseconds);
}

void kvrsgpPageWindow::StopWorker() {
    // Raised before the join so a worker that checks it can end early, and lowered afterwards so
    // the next run is not cancelled from the start.
    m_cancel = true;
    if (m_worker.joinable()) m_worker.join();
    m_cancel = false;
}

void kvrsgpPageWindow::StartWorker(std::function<void()> work) {
    StopWorker();
    // The old thread must be joined first: assigning to a joinable std::thread terminates the
    // program.
    m_worker = std::thread(std::move(work));
}

unsigned kvrsgpPageWindow::BeginRun() {
    m_pending = true;
    m_canvas->Refresh();
    // While pending, the canvas shows the computing text; the returned number identifies this run.
    return ++m_run;
}

bool kvrsgpPageWindow::TakeRun(unsigned run) {
    // A late result is ignored: run 3 arriving after BeginRun returned 4 does not clear pending.
    if (run != m_run) return false;
    m_pending = false;
    return true;
}

void kvrsgpPageWindow::UpdateLabels() {
    SetTitle(BilingualString(m_title));
    m_saveButton->SetLabel(BilingualString(kvrTexts::MenuSavePicture));
    m_closeButton->SetLabel(BilingualString(kvrTexts::CloseButton));
    RelabelContent();
    Layout();
    m_canvas->Refresh();
}

wxBitmap kvrsgpPageWindow::MakePicture(const wxSize& size) const {
    wxBitmap picture(size, 24);
    wxMemoryDC dc(picture);
    dc.SetFont(GetFont());
    Draw(dc, size);
    // Deselecting the bitmap finishes the drawing into it before it is returned.
    dc.SelectObject(wxNullBitmap);
    return picture;
}

void kvrsgpPageWindow::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(m_canvas);
    dc.SetFont(GetFont());
    Draw(dc, m_canvas->GetClientSize());
}
