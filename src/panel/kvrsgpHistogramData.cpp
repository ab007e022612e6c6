/*
 * Builds the histograms of a two-graph panel. For each graph present, the values in its visible
 * time range are copied and counted with the graph's resolution. The result is wrapped into a plot
 * that carries the value unit, a caption and the colour of the graph's place.
 * kvrsgpHistogramPicture draws such plots into a 24-bit bitmap, using texts taken in the current
 * language.
 */
#include "panel/kvrsgpHistogramData.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/log.h>
#include <wx/settings.h>

#include <algorithm>
#include <climits>
#include <utility>

#include "graph/kvrsgpGraph.h"
#include "panel/kvrsgpTwoGraphs.h"
#include "ui/kvrLanguage.h"
#include "ui/kvrTexts.h"

namespace {

// The upper graph's bars red, the lower's green, as the stability window
// tells offsets from frequencies.
const wxColour kBarColours[2] = {wxColour(210, 70, 70), wxColour(60, 150, 60)};

}  // namespace

std::vector<double> kvrsgpCopyVisibleValues(const kvrsgpGraph& graph) {
    const kvrsgpSampleArray* samples = graph.GetData();
    // A graph without data behaves as empty.
    const size_t size = samples ? samples->size() : 0;
    // `first` is clamped to the size, so `size - first` cannot wrap, and `count` is clamped to the
    // samples left after it.
    const size_t first = std::min(graph.m_firstVisible, size);
    const size_t count = std::min(graph.m_visibleCount, size - first);
    int64_t from = INT64_MIN, to = INT64_MAX;
    // Without a time scale or a visible range, every sample of the window counts.
    if (const kvrsgpGraphScaleX* scale = graph.GetTimeScale(); scale && scale->m_visibleRange) {
        from = scale->m_visibleRange->start;
        to = scale->m_visibleRange->end;
    }
    std::vector<double> values;
    if (count == 0) return values;
    // The window holds one sample on either side of the shown range.
    const int64_t* times = samples->Times() + first;
    const double* v = samples->Values() + first;
    values.reserve(count);
    for (size_t i = 0; i < count; ++i)
        if (times[i] >= from && times[i] <= to) values.push_back(v[i]);
    return values;
}

double kvrsgpGraphResolution(const kvrsgpGraph& graph) {
    // Expects the graph to have a value scale; it is dereferenced unchecked.
    return graph.GetValueScale()->GetUnit().DataResolution();
}

wxString kvrsgpHistogramCaptionOf(const kvrsgpGraph& graph) {
    const wxString& caption = graph.GetValueScale()->m_caption;
    // The series name is prefixed only when the graph draws two or more series and the name is
    // set.
    if (graph.GetSeriesCount() < 2 || graph.m_seriesName.empty()) return caption;
    return graph.m_seriesName + ": " + caption;
}

kvrsgpHistogramPlot kvrsgpHistogramPlotOf(const kvrsgpGraph& graph, int place,
                                          kvrsgpHistogram histogram) {
    kvrsgpHistogramPlot plot;
    plot.unit = kvrsgpHistogramUnit(histogram, graph.GetValueScale()->GetUnit());
    plot.histogram = std::move(histogram);
    plot.caption = kvrsgpHistogramCaptionOf(graph);
    // Any nonzero place takes the second colour.
    plot.colour = kBarColours[place ? 1 : 0];
    return plot;
}

kvrsgpHistogramTexts kvrsgpHistogramTextsNow() {
    return {BilingualString(kvrTexts::HistogramValues),
            BilingualString(kvrTexts::HistogramNotNumber),
            BilingualString(kvrTexts::HistogramBelow),
            BilingualString(kvrTexts::HistogramAbove),
            BilingualString(kvrTexts::HistogramCountAxis),
            BilingualString(kvrTexts::HistogramNoValues)};
}

std::vector<kvrsgpHistogramPlot> kvrsgpPanelHistograms(const kvrsgpTwoGraphs& panel) {
    std::vector<kvrsgpHistogramPlot> plots;
    // A single scratch object serves both computations in turn.
    kvrsgpHistogramScratch scratch;
    const kvrsgpGraph* graphs[] = {panel.GetGraph(), panel.GetGraph2()};
    for (int place = 0; place < 2; ++place) {
        // A missing graph is skipped, so 0 to 2 plots come back; each plot keeps its place for its
        // colour.
        if (!graphs[place]) continue;
        const std::vector<double> values = kvrsgpCopyVisibleValues(*graphs[place]);
        kvrsgpHistogram histogram;
        kvrsgpComputeHistogram(values, kvrsgpGraphResolution(*graphs[place]), scratch, histogram);
        plots.push_back(kvrsgpHistogramPlotOf(*graphs[place], place, std::move(histogram)));
    }
    return plots;
}

wxBitmap kvrsgpHistogramPicture(const std::vector<kvrsgpHistogramPlot>& plots, const wxSize& size,
                                const kvrsgpHistogramTexts& texts) {
    wxBitmap picture;
    {
        // While `quiet` lives, wxWidgets does not log a failed allocation.
        wxLogNull quiet;  // a failed allocation is reported by the caller
        picture = wxBitmap(size, 24);
    }
    if (!picture.IsOk()) return picture;
    wxMemoryDC dc(picture);
    // A device context that cannot select the bitmap yields an invalid bitmap rather than an
    // undrawn one.
    if (!dc.IsOk()) return wxBitmap();
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    kvrsgpDrawHistograms(dc, size, plots, texts);
    // Deselects the bitmap from the DC before returning so that the picture is no longer held by
    // it.
    dc.SelectObject(wxNullBitmap);
    return picture;
}
