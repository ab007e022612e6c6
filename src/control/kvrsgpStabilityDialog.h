// The stability window of a page: the Allan deviation of the visible time
// range of its graphs over averaging time, computed on a worker thread and
// computed again whenever the range or the data change.
#pragma once

#include <utility>
#include <vector>

#include "control/kvrsgpPageWindow.h"
#include "graph/kvrsgpStabilityPicture.h"
#include "panel/kvrsgpStabilityData.h"
#include "ui/kvrTexts.h"

class kvrsgpStabilityDialog : public kvrsgpPageWindow {
public:
    kvrsgpStabilityDialog(wxWindow* parent, kvrsgpTwoGraphs* panel, std::function<void()> save);
    ~kvrsgpStabilityDialog() override;

    bool Recompute() override;
    const std::vector<kvrsgpStabilityPlotCurve>& GetCurves() const { return m_curves; }

private:
    void Draw(wxDC& dc, const wxSize& size) const override;
    void RelabelContent() override;
    void ForgetData() override { m_keys.clear(); }

    bool m_tooShort = false;
    std::vector<kvrsgpVisibleKey> m_keys;
    std::vector<kvrsgpStabilityPlotCurve> m_curves;
    // What each curve is called, for a language switch: the series' name
    // (empty with one series) and the quantity.
    std::vector<std::pair<wxString, const kvrTextPair*>> m_curveLabels;
};
