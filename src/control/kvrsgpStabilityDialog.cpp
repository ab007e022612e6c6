/*
 * Fills a page's stability window. Recompute takes a key per series of both graphs, and only when
 * these keys change does it copy each visible range into a Job and start a worker. The worker runs
 * Compute per job, giving the Allan deviation of offsets and, on loopstats pages, of frequencies.
 * It returns without posting anything if cancelled, and otherwise hands its outcomes to the UI
 * thread through CallAfter. There, TakeRun discards stale runs and the curves are rebuilt.
 * m_curveLabels keeps the text ids so RelabelContent can rename curves after a language switch.
 */
#include "control/kvrsgpStabilityDialog.h"

#include <utility>

#include "graph/kvrsgpSeriesLook.h"
#include "panel/kvrsgpTwoGraphs.h"
#include "series/kvrsgpSpan.h"
#include "ui/kvrLanguage.h"

namespace {

// The graphs' colours: offsets red, frequencies green.
const wxColour kOffsetColour(220, 0, 0);
// These fixed colours apply only to the page's own series, index 0.
const wxColour kFrequencyColour(0, 150, 0);

// A job per series shown: the page's own first, then those compared with it.
struct Job {
    // Copies of the visible data, so the worker never reads the graphs themselves.
    kvrsgpVisibleCopy offsets, frequencies;
    bool withFrequencies = false;
};

struct Outcome {
    kvrsgpStabilityResult offsets, frequencies;
};

// The scale passed with each input matches the stored unit: 1e-3 for ms offsets, 1e-6 for ppm
// frequencies. The cancel flag lets a long computation stop early.
Outcome Compute(const Job& job, const std::atomic<bool>& cancel) {
    Outcome out;
    // Offsets are kept in ms, frequencies in ppm.
    out.offsets =
        kvrsgpComputeStability({job.offsets.times.data(), job.offsets.values.data(),
                                job.offsets.times.size(), kvrsgpStabilityInput::Phase, 1e-3},
                               &cancel);
    if (job.withFrequencies)
        out.frequencies = kvrsgpComputeStability(
            {job.frequencies.times.data(), job.frequencies.values.data(),
             job.frequencies.times.size(), kvrsgpStabilityInput::Frequency, 1e-6},
            &cancel);
    return out;
}

// A compared series' curves both take its colour in the graphs.
wxColour CurveColour(size_t series, bool frequencies) {
    // Only the page's own series distinguishes its offset and frequency curves by colour.
    if (series == 0) return frequencies ? kFrequencyColour : kOffsetColour;
    const kvrsgpRgb c = kvrsgpSeriesColour(0, series);
    return wxColour(c.r, c.g, c.b);
}

// For example, the name "B" gives "B: " followed by the quantity, while an empty name gives the
// quantity alone.
wxString CurveName(const std::pair<wxString, const kvrTextPair*>& label) {
    const wxString quantity = BilingualString(*label.second);
    return label.first.empty() ? quantity : label.first + ": " + quantity;
}

}  // namespace

// The canvas starts at 600x400 with a 360x280 minimum. Start runs last, once this object is fully
// built and its overrides are usable.
kvrsgpStabilityDialog::kvrsgpStabilityDialog(wxWindow* parent, kvrsgpTwoGraphs* panel,
                                             std::function<void()> save)
    : kvrsgpPageWindow(parent, panel, std::move(save), kvrTexts::StabilityTitle, wxSize(600, 400),
                       wxSize(360, 280)) {
    Start();
}

kvrsgpStabilityDialog::~kvrsgpStabilityDialog() {
    // The worker's result is handed to this window's members.
    StopWorker();
}

// The loop is bounded by both vectors, so a mismatch in their lengths cannot index past either.
void kvrsgpStabilityDialog::RelabelContent() {
    for (size_t i = 0; i < m_curves.size() && i < m_curveLabels.size(); ++i)
        m_curves[i].name = CurveName(m_curveLabels[i]);
}

bool kvrsgpStabilityDialog::Recompute() {
    std::vector<kvrsgpVisibleKey> keys;
    kvrsgpGraph* graphs[] = {m_panel ? m_panel->GetGraph() : nullptr,
                             m_panel ? m_panel->GetGraph2() : nullptr};
    for (kvrsgpGraph* g : graphs)
        if (g)
            for (size_t k = 0; k < g->GetSeriesCount(); ++k)
                keys.push_back(kvrsgpVisibleKeyOf(g->GetSeries(k)));
    // An empty m_keys, as after ForgetData, forces a run even when the graphs are unchanged.
    if (keys == m_keys && !m_keys.empty()) return false;
    m_keys = keys;
    std::vector<Job> jobs;
    std::vector<wxString> names;
    // Only the loopstats page's lower graph holds frequencies (of loopstats
    // or a tracking log); the service log's tick values are no fractional
    // frequency.
    const bool withFrequencies = graphs[1] && kvrsgpIsLoopstatsPageKind(m_panel->GetSeriesKind());
    // Jobs follow the upper graph's series; the lower series at the same index pairs with each
    // one, and any extra lower series are ignored.
    const size_t series = graphs[0] ? graphs[0]->GetSeriesCount() : 0;
    for (size_t k = 0; k < series; ++k) {
        Job job;
        job.offsets = kvrsgpCopyVisible(graphs[0]->GetSeries(k));
        job.withFrequencies = withFrequencies && k < graphs[1]->GetSeriesCount();
        if (job.withFrequencies) job.frequencies = kvrsgpCopyVisible(graphs[1]->GetSeries(k));
        jobs.push_back(std::move(job));
        // With a single series the name stays empty, so its curves show only the quantity.
        names.push_back(series > 1 ? graphs[0]->GetSeries(k).m_seriesName : wxString());
    }
    // The run number is taken before the worker starts, so its result can be matched against later
    // runs.
    const unsigned run = BeginRun();
    StartWorker([this, run, jobs = std::move(jobs), names = std::move(names)]() {
        std::vector<Outcome> outs;
        for (const Job& job : jobs) {
            outs.push_back(Compute(job, m_cancel));
            // If cancelled between jobs, the partial outcomes are dropped and nothing is posted.
            if (m_cancel) return;
        }
        CallAfter([this, run, outs = std::move(outs), names]() {
            if (!TakeRun(run)) return;
            m_curves.clear();
            m_curveLabels.clear();
            // m_tooShort stays true unless some computation is Ok; zero jobs also leave it true.
            m_tooShort = true;
            for (size_t k = 0; k < outs.size(); ++k) {
                const Outcome& out = outs[k];
                m_curveLabels.push_back({names[k], &kvrTexts::AllanFromTimeOffsets});
                m_curves.push_back(kvrsgpAllanCurve(out.offsets, CurveName(m_curveLabels.back()),
                                                    CurveColour(k, false)));
                // The offsets curve is always added; the frequency curve is added only when its
                // computation succeeded.
                if (out.frequencies.status == kvrsgpStabilityStatus::Ok) {
                    m_curveLabels.push_back({names[k], &kvrTexts::AllanFromFrequencies});
                    m_curves.push_back(kvrsgpAllanCurve(
                        out.frequencies, CurveName(m_curveLabels.back()), CurveColour(k, true)));
                }
                if (out.offsets.status == kvrsgpStabilityStatus::Ok ||
                    out.frequencies.status == kvrsgpStabilityStatus::Ok)
                    m_tooShort = false;
            }
            m_canvas->Refresh();
        });
    });
    return true;
}

void kvrsgpStabilityDialog::Draw(wxDC& dc, const wxSize& size) const {
    kvrsgpStabilityPlotTexts t;
    t.title = BilingualString(kvrTexts::StabilityPlotTitle);
    t.tauAxis = BilingualString(kvrTexts::AveragingTimeAxis);
    t.sigmaAxis = BilingualString(kvrTexts::AllanDeviationAxis);
    // The computing message takes priority over the too-few message. While a run is pending no
    // curves are drawn, so old curves never appear beside it.
    t.empty = m_pending    ? BilingualString(kvrTexts::ComputingStability)
              : m_tooShort ? BilingualString(kvrTexts::TooFewSamplesForStability)
                           : wxString();
    kvrsgpDrawStability(dc, size, m_pending ? std::vector<kvrsgpStabilityPlotCurve>() : m_curves,
                        t);
}
