// The histogram window of a page: the distribution of the values each
// graph shows in its visible time range, counted on a worker thread and
// counted again whenever the range, the column or the data change.
#pragma once

#include <vector>

#include "control/kvrsgpPageWindow.h"
#include "graph/kvrsgpHistogramPicture.h"
#include "panel/kvrsgpStabilityData.h"
#include "series/kvrsgpHistogram.h"

class kvrsgpHistogramDialog : public kvrsgpPageWindow {
public:
    kvrsgpHistogramDialog(wxWindow* parent, kvrsgpTwoGraphs* panel, std::function<void()> save);
    ~kvrsgpHistogramDialog() override;

    bool Recompute() override;
    // Upper graph's first; empty until the first count is done.
    const std::vector<kvrsgpHistogramPlot>& GetPlots() const { return m_plots; }

private:
    void Draw(wxDC& dc, const wxSize& size) const override;
    void RelabelContent() override;
    void ForgetData() override { m_keys.clear(); }

    // Only the worker uses it, and one worker runs at a time (joined
    // before the next starts): a moving window reuses its room.
    kvrsgpHistogramScratch m_scratch;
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
