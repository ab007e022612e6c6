#include "control/kvrsgpHistogramDialog.h"

#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <utility>

#include "graph/kvrsgpGraph.h"
#include "panel/kvrsgpHistogramData.h"
#include "panel/kvrsgpTwoGraphs.h"
#include "ui/kvrLanguage.h"

namespace {

// How often the window looks whether the graphs show other data.
constexpr int kCheckMilliseconds = 500;

struct Job {
    std::vector<double> values[2];
    double resolution[2] = {0, 0};
    size_t graphs = 0;
};

}  // namespace

kvrsgpHistogramDialog::kvrsgpHistogramDialog(wxWindow* parent, kvrsgpTwoGraphs* panel,
                                             std::function<void()> save)
    : wxDialog(parent, wxID_ANY, wxString(), wxDefaultPosition, wxSize(700, 640),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_panel(panel),
      m_save(std::move(save)),
      m_timer(this) {
    m_canvas = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxSize(680, 580));
    m_canvas->SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_canvas->Bind(wxEVT_PAINT, &kvrsgpHistogramDialog::OnPaint, this);
    m_saveButton = new wxButton(this, wxID_ANY, "&Save Picture...");
    m_closeButton = new wxButton(this, wxID_ANY, "&Close");
    m_saveButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (m_save) m_save();
    });
    m_closeButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Close(); });
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(m_saveButton, 0, wxRIGHT, 8);
    buttons->Add(m_closeButton);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_canvas, 1, wxEXPAND | wxALL, 6);
    sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
    SetSizerAndFit(sizer);
    SetMinSize(wxSize(380, 360));
    Bind(wxEVT_TIMER, &kvrsgpHistogramDialog::OnTimer, this);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
        m_timer.Stop();
        StopWorker();
        // A cancelled count has no result: showing again counts anew.
        m_keys.clear();
        m_pending = false;
        Hide();
    });
    UpdateLabels();
    Recompute();
    m_timer.Start(kCheckMilliseconds);
}

kvrsgpHistogramDialog::~kvrsgpHistogramDialog() {
    m_timer.Stop();
    StopWorker();
}

void kvrsgpHistogramDialog::StopWorker() {
    m_cancel = true;
    if (m_worker.joinable()) m_worker.join();
    m_cancel = false;
}

void kvrsgpHistogramDialog::UpdateLabels() {
    SetTitle(BilingualString(kvrTexts::HistogramTitle));
    m_saveButton->SetLabel(BilingualString(kvrTexts::MenuSavePicture));
    m_closeButton->SetLabel(BilingualString(kvrTexts::CloseButton));
    // The graphs' captions follow the language; the numbers stay.
    const kvrsgpGraph* graphs[] = {m_panel ? m_panel->GetGraph() : nullptr,
                                   m_panel ? m_panel->GetGraph2() : nullptr};
    for (std::vector<kvrsgpHistogramPlot>* plots : {&m_plots, &m_shapes})
        for (size_t i = 0; i < plots->size() && i < 2; ++i)
            if (graphs[i]) (*plots)[i].caption = kvrsgpHistogramCaptionOf(*graphs[i]);
    // Counted data in the other language's words is the same data.
    for (size_t i = 0; i < m_keys.size() && i < 2; ++i)
        if (graphs[i]) m_keys[i].caption = kvrsgpHistogramCaptionOf(*graphs[i]);
    Layout();
    m_canvas->Refresh();
}

bool kvrsgpHistogramDialog::Recompute() {
    const kvrsgpGraph* graphs[] = {m_panel ? m_panel->GetGraph() : nullptr,
                                   m_panel ? m_panel->GetGraph2() : nullptr};
    std::vector<Key> keys;
    for (const kvrsgpGraph* g : graphs)
        if (g) keys.push_back({kvrsgpVisibleKeyOf(*g), kvrsgpHistogramCaptionOf(*g)});
    if (keys == m_keys && !m_keys.empty()) return false;
    m_keys = keys;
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
    const unsigned run = ++m_run;
    m_pending = true;
    m_shapes = std::move(shapes);
    m_canvas->Refresh();
    // The worker gets numbers only and hands back numbers only: the shapes'
    // strings and colours share reference counts with the window's thread.
    m_worker = std::thread([this, run, job = std::move(job)]() {
        std::vector<kvrsgpHistogram> counted(job.graphs);
        for (size_t i = 0; i < job.graphs; ++i)
            if (!kvrsgpComputeHistogram(job.values[i], job.resolution[i], m_scratch, counted[i],
                                        &m_cancel))
                return;
        CallAfter([this, run, counted = std::move(counted)]() mutable {
            if (run != m_run) return;
            m_pending = false;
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

kvrsgpHistogramTexts kvrsgpHistogramDialog::Texts() const {
    kvrsgpHistogramTexts t = kvrsgpHistogramTextsNow();
    if (m_pending) t.empty = BilingualString(kvrTexts::ComputingStability);
    return t;
}

wxBitmap kvrsgpHistogramDialog::MakePicture(const wxSize& size) const {
    wxBitmap picture(size, 24);
    wxMemoryDC dc(picture);
    dc.SetFont(GetFont());
    kvrsgpDrawHistograms(dc, size, m_pending ? std::vector<kvrsgpHistogramPlot>() : m_plots,
                         Texts());
    dc.SelectObject(wxNullBitmap);
    return picture;
}

void kvrsgpHistogramDialog::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(m_canvas);
    dc.SetFont(GetFont());
    kvrsgpDrawHistograms(dc, m_canvas->GetClientSize(),
                         m_pending ? std::vector<kvrsgpHistogramPlot>() : m_plots, Texts());
}

void kvrsgpHistogramDialog::OnTimer(wxTimerEvent&) {
    if (IsShown()) Recompute();
}
