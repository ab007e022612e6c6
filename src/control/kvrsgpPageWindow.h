// A modeless window that shows what a page's graphs show in another form
// (the stability and histogram windows): a canvas, Save Picture and Close,
// one worker thread for the computation, and a look every half second
// whether the graphs show other data (zoom, scroll, another column, follow,
// another file). Closing hides the window and stops the worker; showing it
// again computes anew.
#pragma once

#include <wx/dialog.h>
#include <wx/timer.h>

#include <atomic>
#include <functional>
#include <thread>

#include "ui/kvrTexts.h"

class kvrsgpTwoGraphs;
class wxButton;
class wxDC;
class wxPanel;

class kvrsgpPageWindow : public wxDialog {
public:
    ~kvrsgpPageWindow() override;

    void UpdateLabels();
    // Starts a computation when the visible data differ from the last one's;
    // true when it did.
    virtual bool Recompute() = 0;
    // A computation is running, or its result has not been taken yet.
    bool IsComputing() const { return m_pending; }
    // The picture as the window shows it, at any size.
    wxBitmap MakePicture(const wxSize& size) const;

protected:
    // `save` writes the picture (asks for the name, reports failures).
    kvrsgpPageWindow(wxWindow* parent, kvrsgpTwoGraphs* panel, std::function<void()> save,
                     const kvrTextPair& title, const wxSize& canvas, const wxSize& minimum);
    // The end of a derived window's constructor: labels, the first
    // computation, the checks.
    void Start();
    // Cancels the computation running and waits for it. A derived window
    // whose worker uses its members calls it in its own destructor.
    void StopWorker();
    // Runs `work` on the worker thread (a computation running is stopped
    // first); `work` hands its result to the window with CallAfter and
    // stops early when m_cancel becomes true.
    void StartWorker(std::function<void()> work);
    // A computation was started: `run` is the one whose result is wanted.
    unsigned BeginRun();
    // The result of `run` arrived; false when a later run replaced it.
    bool TakeRun(unsigned run);

    // What the canvas shows, at `size`.
    virtual void Draw(wxDC& dc, const wxSize& size) const = 0;
    // The texts of what is shown, after a language switch.
    virtual void RelabelContent() {}
    // The data computed last is forgotten (the window was closed).
    virtual void ForgetData() = 0;

    kvrsgpTwoGraphs* m_panel;
    wxPanel* m_canvas = nullptr;
    std::atomic<bool> m_cancel{false};
    bool m_pending = false;

private:
    void OnPaint(wxPaintEvent& event);

    const kvrTextPair& m_title;
    std::function<void()> m_save;
    wxButton* m_saveButton = nullptr;
    wxButton* m_closeButton = nullptr;
    wxTimer m_timer;
    std::thread m_worker;
    unsigned m_run = 0;
};
