// The stability window of a page: the Allan deviation of the visible time
// range of its graphs over averaging time, computed on a worker thread and
// computed again whenever the range or the data change (zoom, scroll,
// follow, another file).
#pragma once

#include <wx/dialog.h>
#include <wx/timer.h>

#include <atomic>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include "graph/kvrsgpStabilityPicture.h"
#include "panel/kvrsgpStabilityData.h"
#include "ui/kvrTexts.h"

class kvrsgpTwoGraphs;
class wxButton;
class wxPanel;

class kvrsgpStabilityDialog : public wxDialog {
public:
    // `save` writes the picture (asks for the name, reports failures).
    kvrsgpStabilityDialog(wxWindow* parent, kvrsgpTwoGraphs* panel, std::function<void()> save);
    ~kvrsgpStabilityDialog() override;

    void UpdateLabels();
    // Starts a computation when the visible data differ from the last one's;
    // true when it did.
    bool Recompute();
    // A computation is running, or its result has not been taken yet.
    bool IsComputing() const { return m_pending; }
    const std::vector<kvrsgpStabilityPlotCurve>& GetCurves() const { return m_curves; }
    // The picture as the window shows it, at any size.
    wxBitmap MakePicture(const wxSize& size) const;

private:
    void StopWorker();
    void OnPaint(wxPaintEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnClose(wxCommandEvent& event);
    kvrsgpStabilityPlotTexts Texts() const;

    kvrsgpTwoGraphs* m_panel;
    std::function<void()> m_save;
    wxPanel* m_canvas = nullptr;
    wxButton* m_saveButton = nullptr;
    wxButton* m_closeButton = nullptr;
    wxTimer m_timer;
    std::thread m_worker;
    std::atomic<bool> m_cancel{false};
    unsigned m_run = 0;  // the computation whose result is wanted
    bool m_pending = false;
    bool m_tooShort = false;
    std::vector<kvrsgpVisibleKey> m_keys;
    std::vector<kvrsgpStabilityPlotCurve> m_curves;
    // What each curve is called, for a language switch: the series' name
    // (empty with one series) and the quantity.
    std::vector<std::pair<wxString, const kvrTextPair*>> m_curveLabels;
};
