// What the histograms of a page are made from: the values of each graph's
// visible time range, copied so that a worker can count them while the
// window reads on, and the plots made of the counts with the graph's
// caption, unit and colour.
#pragma once

#include <cstddef>
#include <vector>

#include "graph/kvrsgpHistogramPicture.h"
#include "series/kvrsgpHistogram.h"

class kvrsgpGraph;
class kvrsgpTwoGraphs;
class wxBitmap;

// The values inside the shown time range in file order, those that are no
// number included (the histogram counts them apart).
std::vector<double> kvrsgpCopyVisibleValues(const kvrsgpGraph& graph);

// The finest difference the graph's values can have, in its base unit.
double kvrsgpGraphResolution(const kvrsgpGraph& graph);

// The plot of a histogram of the graph's values: its caption and its unit
// (entry chosen for the bins), the bars in the colour of the graph's place
// (0 upper, 1 lower).
// The plot's caption: the graph's, after the name of its series when the
// page compares hosts (the histogram counts the first series only).
wxString kvrsgpHistogramCaptionOf(const kvrsgpGraph& graph);

kvrsgpHistogramPlot kvrsgpHistogramPlotOf(const kvrsgpGraph& graph, int place,
                                          kvrsgpHistogram histogram);

// The words of the picture in the current language.
kvrsgpHistogramTexts kvrsgpHistogramTextsNow();

// Both graphs' histograms of the panel, counted here and now.
std::vector<kvrsgpHistogramPlot> kvrsgpPanelHistograms(const kvrsgpTwoGraphs& panel);

// The picture of `plots` at `size`; an invalid bitmap when there is no
// memory for it.
wxBitmap kvrsgpHistogramPicture(const std::vector<kvrsgpHistogramPlot>& plots, const wxSize& size,
                                const kvrsgpHistogramTexts& texts);
