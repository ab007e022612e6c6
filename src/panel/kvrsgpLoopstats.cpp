/*
 * Implements the panel of loopstats files and tracking logs. Init gives the lower graph its unit
 * and sets up the further-column lists, which share times with the sample lists so that each index
 * is one line. TakeKindOf switches kind when the opened files are of the other kind. ShownList and
 * ComparedList map each graph's chosen column to a list. The loading lists are swapped in or
 * appended through SwapFurtherLists and AppendFurther. Poll seconds are derived from the poll
 * bytes only while a graph shows them.
 */
#include "panel/kvrsgpLoopstats.h"

#include "panel/kvrsgpLoopColumnText.h"
#include "series/kvrsgpParse.h"
#include "series/kvrsgpSpan.h"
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
    // The lower graph's unit is created here but set only after the base Init, when m_graph2 is in
    // use.
    auto* ppm = kvrsgpNewColumnUnit(ShowsChrony(), Shown()[1]);
    kvrsgpTwoGraphs::Init();
    m_graph2->GetValueScale()->SetUnit(ppm);
    m_loop = std::make_unique<kvrsgpLoopColumns>();
    // The shown and the loading further lists share times with their sample lists, so each index
    // is one line.
    m_loop->ShareTimesWith(*m_samples);
    m_loadingLoop = std::make_unique<kvrsgpLoopColumns>();
    m_loadingLoop->ShareTimesWith(*m_loadingSamples);
    // Shares times but holds no values until FillPollSeconds runs.
    m_pollSeconds.ShareTimesWith(*m_samples);
    SetTitles();
    m_confFiles.clear();
    m_confFiles.Add("/etc/ntp.conf");
    m_confFiles.Add("/etc/ntp/ntp.conf");
    // NTPsec, Debian's NTP daemon since 12, keeps its configuration here.
    m_confFiles.Add("/etc/ntpsec/ntp.conf");
    m_chronyConfFiles.clear();
    // Debian's place, then the one of the upstream documentation.
    m_chronyConfFiles.Add("/etc/chrony/chrony.conf");
    m_chronyConfFiles.Add("/etc/chrony.conf");
}

void kvrsgpLoopstats::SetTitles() {
    m_graph->GetValueScale()->m_caption = kvrsgpColumnCaption(ShowsChrony(), Shown()[0]);
    m_graph2->GetValueScale()->m_caption = kvrsgpColumnCaption(ShowsChrony(), Shown()[1]);
}

bool kvrsgpLoopstats::IsValidFile(const wxString& path) {
    return kvrsgpIsValidFile(path, kvrsgpGetSeriesKind(kvrsgpKIND_LOOPSTATS).files) ||
           kvrsgpIsValidFile(path, kvrsgpGetSeriesKind(kvrsgpKIND_CHRONY).files);
}

wxArrayString kvrsgpLoopstats::FindFiles(const wxString& dir) {
    wxArrayString files = kvrsgpFindFiles(dir, kvrsgpGetSeriesKind(kvrsgpKIND_LOOPSTATS).files);
    if (files.empty()) files = kvrsgpFindFiles(dir, kvrsgpGetSeriesKind(kvrsgpKIND_CHRONY).files);
    return files;
}

bool kvrsgpLoopstats::IsValidDir(const wxString& dir) {
    return kvrsgpIsValidDir(dir, kvrsgpGetSeriesKind(kvrsgpKIND_LOOPSTATS).files) ||
           kvrsgpIsValidDir(dir, kvrsgpGetSeriesKind(kvrsgpKIND_CHRONY).files);
}

void kvrsgpLoopstats::TakeKindOf(const std::vector<wxString>& paths) {
    // The first file either kind takes decides; files neither takes leave
    // the kind as it was (their error screen says why).
    int kind = -1;
    // The first path of a kind this page takes decides; the rest are not examined.
    for (const wxString& path : paths) {
        const int k = kvrsgpDetectKind(path);
        if (kvrsgpIsLoopstatsPageKind(k)) {
            kind = k;
            break;
        }
    }
    // Nothing detected, or the same kind: the columns, compared series and lists stay as they are.
    if (kind < 0 || kind == m_kind) return;
    m_kind = kind;
    // Hosts of the other kind cannot be drawn over this kind's columns.
    RemoveComparedSeries();
    // The shown further lists are of the other kind; the loader's, which a
    // stopped read may still be finishing, are emptied before the next read.
    m_loop->Release();
    // Sharing the times again drops any poll values of the previous kind.
    m_pollSeconds.ShareTimesWith(*m_samples);
    for (int graph : {0, 1}) ApplyColumn(graph);
    SetTitles();
    PostNotification(kvrsgpEVT_VIEW_CHANGED, 0);
}

const kvrsgpSampleArray* kvrsgpLoopstats::ShownList(int graph) const {
    // A nonzero graph means the lower one.
    const int column = Shown()[graph ? 1 : 0];
    if (ShowsChrony()) {
        if (column == CHRONY_OFFSET) return m_samples.get();
        if (column == CHRONY_FREQUENCY) return m_samples2.get();
        return kvrsgpChronyList(*m_loop, column);
    }
    // Any loopstats id not listed falls to the derived poll-seconds list.
    switch (column) {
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

void kvrsgpLoopstats::SetShownColumnOf(bool chrony, int graph, int column) {
    // For the shown kind, the full change applies at once through SetShownColumn.
    if (chrony == ShowsChrony()) {
        SetShownColumn(graph, column);
        return;
    }
    if (column < 0 || column >= kvrsgpColumnCount(chrony)) return;
    // For the kind not shown, the column is only stored, after the range check for that kind; it
    // takes effect when that kind's files open.
    m_shown[chrony ? 1 : 0][graph ? 1 : 0] = column;
}

const kvrsgpSampleArray* kvrsgpLoopstats::ComparedList(kvrsgpComparedSeries& series, int graph) {
    kvrsgpSeries& d = *series.data;
    const int column = Shown()[graph ? 1 : 0];
    if (ShowsChrony()) {
        if (column == CHRONY_OFFSET) return &d.first;
        if (column == CHRONY_FREQUENCY) return &d.second;
        return kvrsgpChronyList(d.loop, column);
    }
    switch (column) {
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
    // The compared series' poll list is built lazily, and rebuilt whenever its size differs from
    // the loop columns, for example after that series has grown.
    if (series.poll.size() != d.loop.size()) {
        series.poll.ShareTimesWith(d.first);
        series.poll.ValueColumn().reserve(d.loop.size());
        for (size_t i = 0; i < d.loop.size(); ++i)
            series.poll.AddValue(kvrsgpPollSeconds(d.loop.poll[i]));
    }
    return &series.poll;
}

void kvrsgpLoopstats::SetShownColumn(int graph, int column) {
    // Out-of-range or unchanged columns are ignored, with no redraw.
    if (column < 0 || column >= kvrsgpColumnCount(ShowsChrony())) return;
    graph = graph ? 1 : 0;
    int* shown = m_shown[ShowsChrony() ? 1 : 0];
    if (shown[graph] == column) return;
    shown[graph] = column;
    // Poll values are filled before ApplyColumn so that SetData gets a full list; they are filled
    // only when their count is behind the samples.
    if (ShowsPoll() && m_pollSeconds.size() != m_samples->size()) FillPollSeconds(0);
    if (!ShowsPoll()) m_pollSeconds.ShareTimesWith(*m_samples);  // gives the values back
    ApplyColumn(graph);
    AttachComparedSeries();
    SetTitles();
    // Order: the list is attached, compared series follow the new column, then titles, redraw
    // state and notification.
    InvalidateGraphs();
    PostNotification(kvrsgpEVT_VIEW_CHANGED, 0);
    Redraw();
}

void kvrsgpLoopstats::ApplyColumn(int graph) {
    // Resets the value axis for the new column: the unit, the user range, and the locked and
    // zoomed Y flags, with a relayout.
    kvrsgpGraph& g = graph ? *m_graph2 : *m_graph;
    kvrsgpGraphScaleY& scale = *g.GetValueScale();
    scale.SetUnit(kvrsgpNewColumnUnit(ShowsChrony(), Shown()[graph]));
    // A value range chosen for another quantity means nothing for this one.
    scale.m_userRange.reset();
    scale.m_dirty = true;
    g.m_lockedAxes &= ~AXIS_Y;
    g.m_zoomedAxes &= ~AXIS_Y;
    g.m_needsLayout = true;
    g.SetData(ShownList(graph));
}

void kvrsgpLoopstats::FillPollSeconds(size_t from) {
    // Keeps the first `from` values and converts the rest: from 100 with 150 lines appends entries
    // 100 to 149.
    m_pollSeconds.ValueColumn().Truncate(from);
    const size_t n = m_loop->size();
    m_pollSeconds.ValueColumn().reserve(n);
    for (size_t i = from; i < n; ++i) m_pollSeconds.AddValue(kvrsgpPollSeconds(m_loop->poll[i]));
}

void kvrsgpLoopstats::SwapFurtherLists() {
    // The loaded lists become the shown ones, and the old shown lists, now in the loading slot,
    // are released.
    std::swap(m_loop, m_loadingLoop);
    m_loadingLoop->Release();
    m_pollSeconds.ShareTimesWith(*m_samples);
    // Poll seconds are rebuilt from scratch for the new lines, and only while shown.
    if (ShowsPoll()) FillPollSeconds(0);
}

void kvrsgpLoopstats::ReserveFurtherAppended(size_t keep) {
    // Reserves for the kept lines plus the loaded ones before AppendFurther grows them.
    m_loop->ReserveAppend(keep, *m_loadingLoop);
    if (ShowsPoll()) m_pollSeconds.ValueColumn().reserve(keep + m_loadingLoop->size());
}

void kvrsgpLoopstats::AppendFurther(size_t keep) {
    // Drops lines past `keep`, appends the loaded ones, then empties the loading lists for the
    // next read.
    m_loop->Truncate(keep);
    m_loop->Append(*m_loadingLoop);
    m_loadingLoop->Release();
    // Only the appended lines are converted, since those before `keep` already hold values.
    if (ShowsPoll()) FillPollSeconds(keep);
}

wxArrayString kvrsgpLoopstats::GetStatsDirs() {
    // The NTP statistics directories come first, then chrony's log directories; duplicates are not
    // removed.
    wxArrayString dirs = kvrsgpReadStatsDirs(m_confFiles);
    for (const wxString& dir : kvrsgpReadChronyLogDirs(m_chronyConfFiles)) dirs.Add(dir);
    return dirs;
}
