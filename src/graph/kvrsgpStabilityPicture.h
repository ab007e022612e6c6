// The stability plot: deviations over averaging time on log-log axes, one
// curve per column or series, with error bars and the usual noise slopes as
// faint guides.
#pragma once

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <vector>

class wxDC;

struct kvrsgpStabilityPlotPoint {
    double tau = 0;    // averaging time, s
    double sigma = 0;  // deviation, dimensionless
    double low = 0;    // error bar, sigma's plausible range
    double high = 0;
};

struct kvrsgpStabilityPlotCurve {
    wxString name;
    wxColour colour;
    std::vector<kvrsgpStabilityPlotPoint> points;
};

struct kvrsgpStabilityPlotTexts {
    wxString title;
    wxString tauAxis;    // "τ (s)"
    wxString sigmaAxis;  // "σ(τ)"
    wxString empty;      // shown when no curve has a point
};

// Draws the whole picture into `size` pixels of dc from its origin.
void kvrsgpDrawStability(wxDC& dc, const wxSize& size,
                         const std::vector<kvrsgpStabilityPlotCurve>& curves,
                         const kvrsgpStabilityPlotTexts& texts);
