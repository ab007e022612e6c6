#include "panel/kvrsgpLoopstats.h"

#include "panel/kvrsgpLoopColumnText.h"
#include "series/kvrsgpParse.h"
#include "ui/kvrLanguage.h"

wxIMPLEMENT_ABSTRACT_CLASS(kvrsgpLoopstats, kvrsgpBase);

kvrsgpLoopstats::kvrsgpLoopstats(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                 const wxSize& size, long style, const wxString& name) {
    Create(parent, id, pos, size, style, name);
}

kvrsgpLoopstats::~kvrsgpLoopstats() {
    ReleaseReader();
}

void kvrsgpLoopstats::Init() {
    auto* ppm = kvrsgpNewLoopColumnUnit(LOOP_FREQUENCY);
    kvrsgpTwoGraphs::Init();
    m_graph2->GetValueScale()->SetUnit(ppm);
    m_loop = std::make_unique<kvrsgpLoopColumns>();
    m_loop->ShareTimesWith(*m_samples);
    m_loadingLoop = std::make_unique<kvrsgpLoopColumns>();
    m_loadingLoop->ShareTimesWith(*m_loadingSamples);
    m_pollSeconds.ShareTimesWith(*m_samples);
    SetTitles();
    m_confFiles.clear();
    m_confFiles.Add("/etc/ntp.conf");
    m_confFiles.Add("/etc/ntp/ntp.conf");
    // NTPsec, Debian's NTP daemon since 12, keeps its configuration here.
    m_confFiles.Add("/etc/ntpsec/ntp.conf");
}

void kvrsgpLoopstats::SetTitles() {
    m_graph->GetValueScale()->m_caption = kvrsgpLoopColumnCaption(m_shown[0]);
    m_graph2->GetValueScale()->m_caption = kvrsgpLoopColumnCaption(m_shown[1]);
}

const kvrsgpSampleArray* kvrsgpLoopstats::ShownList(int graph) const {
    switch (m_shown[graph ? 1 : 0]) {
        case LOOP_OFFSET:
            return m_samples.get();
        case LOOP_FREQUENCY:
            return m_samples2.get();
        case LOOP_JITTER:
            return &m_loop->jitter;
        case LOOP_WANDER:
            return &m_loop->wander;
        default:
            return &m_pollSeconds;
    }
}

const kvrsgpSampleArray* kvrsgpLoopstats::ComparedList(kvrsgpComparedSeries& series, int graph) {
    kvrsgpSeries& d = *series.data;
    switch (m_shown[graph ? 1 : 0]) {
        case LOOP_OFFSET:
            return &d.first;
        case LOOP_FREQUENCY:
            return &d.second;
        case LOOP_JITTER:
            return &d.loop.jitter;
        case LOOP_WANDER:
            return &d.loop.wander;
        default:
            break;
    }
    if (series.poll.size() != d.loop.size()) {
        series.poll.ShareTimesWith(d.first);
        series.poll.ValueColumn().reserve(d.loop.size());
        for (size_t i = 0; i < d.loop.size(); ++i)
            series.poll.AddValue(kvrsgpPollSeconds(d.loop.poll[i]));
    }
    return &series.poll;
}

void kvrsgpLoopstats::SetShownColumn(int graph, int column) {
    if (column < 0 || column >= LOOP_COLUMN_COUNT) return;
    graph = graph ? 1 : 0;
    if (m_shown[graph] == column) return;
    m_shown[graph] = column;
    if (column == LOOP_POLL && m_pollSeconds.size() != m_samples->size()) FillPollSeconds(0);
    if (!ShowsPoll()) m_pollSeconds.ShareTimesWith(*m_samples);  // gives the values back
    ApplyColumn(graph);
    AttachComparedSeries();
    SetTitles();
    InvalidateGraphs();
    PostNotification(kvrsgpEVT_VIEW_CHANGED, 0);
    Redraw();
}

void kvrsgpLoopstats::ApplyColumn(int graph) {
    kvrsgpGraph& g = graph ? *m_graph2 : *m_graph;
    kvrsgpGraphScaleY& scale = *g.GetValueScale();
    scale.SetUnit(kvrsgpNewLoopColumnUnit(m_shown[graph]));
    // A value range chosen for another quantity means nothing for this one.
    scale.m_userRange.reset();
    scale.m_dirty = true;
    g.m_lockedAxes &= ~AXIS_Y;
    g.m_zoomedAxes &= ~AXIS_Y;
    g.m_needsLayout = true;
    g.SetData(ShownList(graph));
}

void kvrsgpLoopstats::FillPollSeconds(size_t from) {
    m_pollSeconds.ValueColumn().Truncate(from);
    const size_t n = m_loop->size();
    m_pollSeconds.ValueColumn().reserve(n);
    for (size_t i = from; i < n; ++i) m_pollSeconds.AddValue(kvrsgpPollSeconds(m_loop->poll[i]));
}

void kvrsgpLoopstats::SwapFurtherLists() {
    std::swap(m_loop, m_loadingLoop);
    m_loadingLoop->Release();
    m_pollSeconds.ShareTimesWith(*m_samples);
    if (ShowsPoll()) FillPollSeconds(0);
}

void kvrsgpLoopstats::ReserveFurtherAppended(size_t keep) {
    m_loop->ReserveAppend(keep, *m_loadingLoop);
    if (ShowsPoll()) m_pollSeconds.ValueColumn().reserve(keep + m_loadingLoop->size());
}

void kvrsgpLoopstats::AppendFurther(size_t keep) {
    m_loop->Truncate(keep);
    m_loop->Append(*m_loadingLoop);
    m_loadingLoop->Release();
    if (ShowsPoll()) FillPollSeconds(keep);
}

wxArrayString kvrsgpLoopstats::GetStatsDirs() {
    return kvrsgpReadStatsDirs(m_confFiles);
}
