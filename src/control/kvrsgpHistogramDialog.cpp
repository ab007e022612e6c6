#include "control/kvrsgpHistogramDialog.h"

#include <utility>

#include "graph/kvrsgpGraph.h"
#include "panel/kvrsgpHistogramData.h"
#include "panel/kvrsgpTwoGraphs.h"
#include "ui/kvrLanguage.h"

namespace {

struct Job {
    std::vector<double> values[2];
    double resolution[2] = {0, 0};
    size_t graphs = 0;
};

}  // namespace

kvrsgpHistogramDialog::kvrsgpHistogramDialog(wxWindow* parent, kvrsgpTwoGraphs* panel,
                                             std::function<void()> save)
    : kvrsgpPageWindow(parent, panel, std::move(save), kvrTexts::HistogramTitle, wxSize(680, 580),
                       wxSize(380, 360)) {
    Start();
}

kvrsgpHistogramDialog::~kvrsgpHistogramDialog() {
    // The worker counts into m_scratch.
    StopWorker();
}

void kvrsgpHistogramDialog::RelabelContent() {
    // The graphs' captions follow the language; the numbers stay.
    const kvrsgpGraph* graphs[] = {m_panel ? m_panel->GetGraph() : nullptr,
                                   m_panel ? m_panel->GetGraph2() : nullptr};
    for (std::vector<kvrsgpHistogramPlot>* plots : {&m_plots, &m_shapes})
        for (size_t i = 0; i < plots->size() && i < 2; ++i)
            if (graphs[i]) (*plots)[i].caption = kvrsgpHistogramCaptionOf(*graphs[i]);
    // Counted data in the other language's words is the same data.
    for (size_t i = 0; i < m_keys.size() && i < 2; ++i)
        if (graphs[i]) m_keys[i].caption = kvrsgpHistogramCaptionOf(*graphs[i]);
}

bool kvrsgpHistogramDialog::Recompute() {
    const kvrsgpGraph* graphs[] = {m_panel ? m_panel->GetGraph() : nullptr,
                                   m_panel ? m_panel->GetGraph2() : nullptr};
    std::vector<Key> keys;
    for (const kvrsgpGraph* g : graphs)
        if (g) keys.push_back({kvrsgpVisibleKeyOf(*g), kvrsgpHistogramCaptionOf(*g)});
    if (keys == m_keys && !m_keys.empty()) return false;
    m_keys = keys;
    // The scratch room belongs to the worker running: it stops before the
    // values are copied for the next.
    StopWorker();
    // The plots' captions, units and colours as the graphs are now; the
    // counts come from the worker.
    std::vector<kvrsgpHistogramPlot> shapes;
    Job job;
    for (int place = 0; place < 2; ++place) {
        if (!graphs[place]) continue;
        shapes.push_back(kvrsgpHistogramPlotOf(*graphs[place], place, kvrsgpHistogram()));
        job.values[job.graphs] = kvrsgpCopyVisibleValues(*graphs[place]);
        job.resolution[job.graphs] = kvrsgpGraphResolution(*graphs[place]);
        ++job.graphs;
    }
    m_shapes = std::move(shapes);
    const unsigned run = BeginRun();
    // The worker gets numbers only and hands back numbers only: the shapes'
    // strings and colours share reference counts with the window's thread.
    StartWorker([this, run, job = std::move(job)]() {
        std::vector<kvrsgpHistogram> counted(job.graphs);
        for (size_t i = 0; i < job.graphs; ++i)
            if (!kvrsgpComputeHistogram(job.values[i], job.resolution[i], m_scratch, counted[i],
                                        &m_cancel))
                return;
        CallAfter([this, run, counted = std::move(counted)]() mutable {
            if (!TakeRun(run)) return;
            std::vector<kvrsgpHistogramPlot> plots = m_shapes;
            for (size_t i = 0; i < plots.size() && i < counted.size(); ++i) {
                plots[i].unit = kvrsgpHistogramUnit(counted[i], plots[i].unit);
                plots[i].histogram = std::move(counted[i]);
            }
            m_plots = std::move(plots);
            m_canvas->Refresh();
        });
    });
    return true;
}

void kvrsgpHistogramDialog::Draw(wxDC& dc, const wxSize& size) const {
    kvrsgpHistogramTexts t = kvrsgpHistogramTextsNow();
    if (m_pending) t.empty = BilingualString(kvrTexts::ComputingStability);
    kvrsgpDrawHistograms(dc, size, m_pending ? std::vector<kvrsgpHistogramPlot>() : m_plots, t);
}
