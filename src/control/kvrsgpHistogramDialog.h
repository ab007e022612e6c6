// The histogram window of a page: the distribution of the values each
// graph shows in its visible time range, counted on a worker thread and
// counted again whenever the range, the column or the data change (zoom,
// scroll, another column, follow, another file).
#pragma once

#include <wx/dialog.h>
#include <wx/timer.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "graph/kvrsgpHistogramPicture.h"
#include "panel/kvrsgpStabilityData.h"
#include "series/kvrsgpHistogram.h"

class kvrsgpTwoGraphs;
class wxButton;
class wxPanel;

class kvrsgpHistogramDialog : public wxDialog {
public:
    // `save` writes the picture (asks for the name, reports failures).
    kvrsgpHistogramDialog(wxWindow* parent, kvrsgpTwoGraphs* panel, std::function<void()> save);
    ~kvrsgpHistogramDialog() override;

    void UpdateLabels();
    // Starts a count when the visible data differ from the last one's; true
    // when it did.
    bool Recompute();
    // A count is running, or its result has not been taken yet.
    bool IsComputing() const { return m_pending; }
    // Upper graph's first; empty until the first count is done.
    const std::vector<kvrsgpHistogramPlot>& GetPlots() const { return m_plots; }
    // The picture as the window shows it, at any size.
    wxBitmap MakePicture(const wxSize& size) const;

private:
    void StopWorker();
    void OnPaint(wxPaintEvent& event);
    void OnTimer(wxTimerEvent& event);
    kvrsgpHistogramTexts Texts() const;

    kvrsgpTwoGraphs* m_panel;
    std::function<void()> m_save;
    wxPanel* m_canvas = nullptr;
    wxButton* m_saveButton = nullptr;
    wxButton* m_closeButton = nullptr;
    wxTimer m_timer;
    std::thread m_worker;
    std::atomic<bool> m_cancel{false};
    // Only the worker uses it, and one worker runs at a time (joined
    // before the next starts): a moving window reuses its room.
    kvrsgpHistogramScratch m_scratch;
    unsigned m_run = 0;  // the count whose result is wanted
    bool m_pending = false;
    // What identifies the data counted last: the graphs' windows, and
    // their columns (a column of the same length may share the window).
    struct Key {
        kvrsgpVisibleKey window;
        wxString caption;
        bool operator==(const Key&) const = default;
    };
    std::vector<Key> m_keys;
    // Captions, units and colours of the count running, as the graphs were
    // when it started.
    std::vector<kvrsgpHistogramPlot> m_shapes;
    std::vector<kvrsgpHistogramPlot> m_plots;
};
