// The histogram picture: one histogram per graph of a page, stacked as the
// graphs are, each with its bars, a value axis in the graph's display unit,
// a count axis and the 1/5/50/95/99 % values as vertical lines. Draws on
// any DC at any size (the window and the saved or headless PNG).
#pragma once

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <vector>

#include "graph/kvrsgpGraphUnit.h"
#include "series/kvrsgpHistogram.h"

class wxDC;

struct kvrsgpHistogramPlot {
    kvrsgpHistogram histogram;
    // The graph's unit with its entry chosen for the bins' range
    // (kvrsgpHistogramUnit).
    kvrsgpGraphUnit unit{1.0, wxString(), 3};
    wxString caption;  // the graph's caption without unit: "Time Offs."
    wxColour colour;   // of the bars
};

// The words of the picture; %1 stands for a number.
struct kvrsgpHistogramTexts {
    wxString values;     // "%1 values"
    wxString notNumber;  // "%1 not a number"
    wxString below;      // "%1 below", values left of the bins
    wxString above;      // "%1 above"
    wxString countAxis;  // "count"
    wxString empty;      // instead of the bars when there is no value
};

// A text as drawn, for a test to read back.
struct kvrsgpPlacedText {
    wxString text;
    wxRect rect;
};

// The colour of the percentile lines.
extern const wxColour kvrsgpHistogramMarkColour;

// The graph's unit with the entry the graph itself would take for values
// as large as the bins' edges.
kvrsgpGraphUnit kvrsgpHistogramUnit(const kvrsgpHistogram& histogram, const kvrsgpGraphUnit& unit);

// Draws the plots one below the other into `size` pixels of dc from its
// origin; `placed`, when given, receives every text drawn.
void kvrsgpDrawHistograms(wxDC& dc, const wxSize& size,
                          const std::vector<kvrsgpHistogramPlot>& plots,
                          const kvrsgpHistogramTexts& texts,
                          std::vector<kvrsgpPlacedText>* placed = nullptr);
