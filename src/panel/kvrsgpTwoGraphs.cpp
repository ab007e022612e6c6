#include "panel/kvrsgpTwoGraphs.h"

#include <wx/dc.h>
#include <wx/filefn.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <string>
#include <system_error>
#include <thread>

#include "graph/kvrsgpSeriesLook.h"
#include "panel/kvrsgpReadThread.h"
#include "series/kvrsgpSeriesNames.h"
#include "ui/kvrLanguage.h"

kvrsgpTwoGraphs::~kvrsgpTwoGraphs() {
    ReleaseReader();
}

void kvrsgpTwoGraphs::Init() {
    auto* unit1 = new kvrsgpGraphUnit(kvrsgpTimeOffsetUnitTable(), kvrsgpTIME_OFFSET_BASE_INDEX,
                                      kvrsgpTIME_OFFSET_UNIT_COUNT, kvrsgpTIME_OFFSET_MAX_DIGITS);
    auto* unit2 = new kvrsgpGraphUnit(*unit1);
    m_graph2 = std::make_unique<kvrsgpGraph>();
    kvrsgpBase::Init();
    m_graph->GetValueScale()->SetUnit(unit1);
    m_graph2->GetValueScale()->SetUnit(unit2);
    m_graph->m_curvePen = wxPen(wxColour(255, 40, 40), 1, wxPENSTYLE_SOLID);
    m_graph2->m_curvePen = wxPen(wxColour(40, 255, 40), 1, wxPENSTYLE_SOLID);
    m_graph->m_breakPen = wxPen(wxColour(255, 180, 180), 1, wxPENSTYLE_SOLID);
    m_graph2->m_breakPen = wxPen(wxColour(180, 255, 180), 1, wxPENSTYLE_SOLID);
    m_graph->m_showDate = false;
    // Both graphs always show the same time interval: one scale object.
    m_graph2->SetTimeScale(m_graph->GetTimeScale());
    // One time column per pair of lists: both graphs plot the same times.
    m_samples2 = std::make_unique<kvrsgpSampleArray>();
    m_samples2->ShareTimesWith(*m_samples);
    m_loadingSamples2 = std::make_unique<kvrsgpSampleArray>();
    m_loadingSamples2->ShareTimesWith(*m_loadingSamples);
}

void kvrsgpTwoGraphs::SwapSampleLists() {
    std::swap(m_samples2, m_loadingSamples2);
    ClearSamples(m_loadingSamples2.get());
    std::swap(m_samples, m_loadingSamples);
    ClearSamples(m_loadingSamples.get());
    SwapFurtherLists();
    m_graph2->SetData(ShownList(1));
    m_graph->SetData(ShownList(0));
    TakeComparedLoads();
}

void kvrsgpTwoGraphs::MergeAppended(size_t keep) {
    // All room first: once a list has changed, nothing may fail any more.
    m_samples->ReserveAppend(keep, *m_loadingSamples, true);
    m_samples2->ReserveAppend(keep, *m_loadingSamples2, false);
    ReserveFurtherAppended(keep);
    m_samples2->Truncate(keep);
    m_samples->Truncate(keep);
    m_samples->AppendSamples(*m_loadingSamples, true);
    m_samples2->AppendSamples(*m_loadingSamples2, false);
    AppendFurther(keep);
    m_loadingSamples->ClearSamples();
    ClearSamples(m_loadingSamples2.get());
    m_graph->SetDataAppended(ShownList(0), keep);
    m_graph2->SetDataAppended(ShownList(1), keep);
}

void kvrsgpTwoGraphs::InvalidateGraphs() {
    if (m_graph2) m_graph2->MarkDirty();
    kvrsgpBase::InvalidateGraphs();
}

void kvrsgpTwoGraphs::OpenFile(const wxString& path) {
    TakeKindOf({path});
    m_graph2->m_zoomedAxes = m_graph2->m_lockedAxes;
    SetFileName(path);
}

void kvrsgpTwoGraphs::OpenSpan(const std::vector<wxString>& paths) {
    TakeKindOf(paths);
    kvrsgpSpanOrder order;
    if (paths.size() > 1)
        order = kvrsgpOrderSpanFiles(paths, kvrsgpGetSeriesKind(GetSeriesKind()));
    else
        order.paths = paths;
    const std::vector<wxString>& ordered = order.paths;
    if (ordered.empty()) {
        // Every file is gone: the first of them says so on the error screen.
        if (!paths.empty()) OpenFile(paths.front());
        return;
    }
    OpenFile(ordered.back());
    m_olderFiles.assign(ordered.begin(), ordered.end() - 1);
    m_liveName = order.live;
    m_missingFiles = order.missing;
    if (!m_olderFiles.empty()) {
        m_spanEstimate = order.estimatedLines;
        m_spanKept = std::move(order.kept);
    }
}

bool kvrsgpTwoGraphs::FollowLiveName(bool rewritten) {
    if (m_liveName.empty() || !m_readEnd.stamp.ok) return false;
    const kvrsgpFileStamp live = kvrsgpStampOfPath(m_liveName);
    if (!live.ok) return false;
    // The same file as read, unless rotated under it: a new file that got
    // the old one's inode number, or a copy and truncate in place.
    if (live.SameFile(m_readEnd.stamp) && !rewritten) return false;
    // Right after midnight the new day's file may be there before the name
    // has moved to it: the name still names a day the span holds.
    for (const wxString& older : m_olderFiles)
        if (live.SameFile(kvrsgpStampOfPath(older))) return false;
    // The daemon has moved on (midnight, or a rotation): the days read so far
    // keep their places under the names they have now, and the new one is
    // followed. The names may all have moved on, the span's first time not.
    std::vector<wxString> files = m_olderFiles;
    files.push_back(m_fileName);
    files.push_back(m_liveName);
    std::optional<int64_t> from;
    if (m_samples && !m_samples->empty()) from = m_samples->Time(0);
    kvrsgpSpanOrder order = kvrsgpOrderSpanFiles(files, kvrsgpGetSeriesKind(GetSeriesKind()), from);
    if (order.paths.empty()) return false;
    m_fileName = order.paths.back();
    m_olderFiles.assign(order.paths.begin(), order.paths.end() - 1);
    m_liveName = order.live;
    m_missingFiles = order.missing;
    m_spanEstimate = order.estimatedLines;
    m_spanKept = std::move(order.kept);
    return true;
}

void kvrsgpTwoGraphs::DrawGraphs(wxDC& dc) {
    dc.SetFont(*wxNORMAL_FONT);
    bool ok = true;
    if (!m_dataValid) {
        if (m_fileName.empty()) m_message = BilingualString(kvrTexts::NoFilesFoundSelectManually);
        ok = false;
    } else if (m_graph->m_visibleCount <= 1 || m_graph2->m_visibleCount <= 1) {
        m_message = BilingualString(kvrTexts::FewerThanTwoValues);
        ok = false;
    } else if (m_graph->m_needsLayout || m_graph2->m_needsLayout) {
        const wxSize size = dc.GetSize();
        const int c = dc.GetCharHeight();
        // The room kept above the upper plot is taken from both plots alike.
        const int room =
            m_graph->m_roomAbove ? std::max(0, c + 2 - kvrsgpGraph::kTopMargin) / 2 : 0;
        const int half = size.y / 2 - (c + 3) / 2;
        // Neither layout computes the shared time ticks; AlignGraphs does it
        // once for the aligned width.
        m_graph->GetTimeScale()->m_dirty = false;
        bool failed = false;
        if (m_graph->m_needsLayout && m_graph->Layout(dc, size.x, half + room) != LAYOUT_OK)
            failed = true;
        if (m_graph2->m_needsLayout &&
            m_graph2->Layout(dc, size.x, half + c + 3 - room) != LAYOUT_OK)
            failed = true;
        // A graph that failed would lay itself out over the whole panel when
        // drawn, and a time scale without ticks would keep its old scale:
        // nothing sensible can be shown.
        if (failed || !AlignGraphs(dc)) {
            m_message = BilingualString(kvrTexts::InvalidData);
            ok = false;
        }
    }
    if (!ok) {
        m_messageMode = MESSAGE_ERROR;
        m_displayState = STATE_ERROR;
        m_graphsFailed = true;
        DrawError(dc);
        return;
    }
    DrawBackground(dc);
    m_graph->DrawBase(dc);
    DrawStatsBox(dc, 0);
    m_graph2->DrawBase(dc);
    DrawStatsBox(dc, 1);
    // Last: on a short picture the lower graph's caption reaches up beside
    // the upper plot and would cut into the notice.
    DrawDamageNotice(dc);
    if (m_messageMode == MESSAGE_TEMPORARY) DrawMessage(dc);
    PostNotification(kvrsgpEVT_DISPLAY_STATE, 1);
}

void kvrsgpTwoGraphs::ShowStatistics(bool show) {
    if (show == m_showStatistics) return;
    m_showStatistics = show;
    Redraw();
}

void kvrsgpTwoGraphs::SetIgnoreOutliers(bool on) {
    if (on == m_graph->GetIgnoreOutliers() && on == m_graph2->GetIgnoreOutliers()) return;
    m_graph->SetIgnoreOutliers(on);
    m_graph2->SetIgnoreOutliers(on);
    InvalidateGraphs();
    Redraw();
}

void kvrsgpTwoGraphs::DrawStatsBox(wxDC& dc, int graph) {
    if (!m_showStatistics) return;
    const kvrsgpGraph& g = graph == 0 ? *m_graph : *m_graph2;
    // A new read may leave the columns where they were: its number tells.
    m_statsBoxes[graph].Update(g, m_readNumber);
    m_statsBoxes[graph].Draw(dc, g);
}

bool kvrsgpTwoGraphs::HasOverlays() const {
    return m_graph->HasOverlay() || m_graph2->HasOverlay();
}

void kvrsgpTwoGraphs::DrawOverlays(wxDC& dc) {
    // The same order as a drawing in one go: the upper graph's band and hover
    // box, the message box, then the lower graph's.
    m_graph->DrawOverlay(dc);
    DrawDamageNotice(dc);
    if (m_messageMode == MESSAGE_TEMPORARY) DrawMessage(dc);
    m_graph2->DrawOverlay(dc);
}

bool kvrsgpTwoGraphs::AlignGraphs(wxDC& dc) {
    kvrsgpGraph& g1 = *m_graph;
    kvrsgpGraph& g2 = *m_graph2;
    if (g1.m_leftMargin >= g2.m_leftMargin) {
        g2.m_leftMargin = g1.m_leftMargin;
        g2.m_plotWidth = g1.m_plotWidth;
    } else {
        g1.m_leftMargin = g2.m_leftMargin;
        g1.m_plotWidth = g2.m_plotWidth;
    }
    const int height = std::min(g1.m_plotHeight, g2.m_plotHeight);
    g1.m_plotHeight = g2.m_plotHeight = height;
    // Below the upper graph's time labels; the lower graph's own margin is
    // the usual one whatever room the upper one keeps above its plot.
    g2.m_topMargin =
        g1.m_topMargin + g1.m_plotHeight + kvrsgpGraph::kTopMargin + dc.GetCharHeight() + 3;
    return g1.GetTimeScale()->ComputeTicks(g1, dc);
}

// ---- compared series -------------------------------------------------------------

namespace {

wxString Filled(const kvrTextPair& text, const std::vector<wxString>& args) {
    std::vector<std::string> utf8;
    for (const wxString& a : args) utf8.push_back(a.utf8_string());
    return wxString::FromUTF8(kvrFillText(BilingualString(text).utf8_string(), utf8));
}

}  // namespace

bool kvrsgpTwoGraphs::AddComparedSeries(const std::vector<wxString>& paths) {
    m_compareError.clear();
    if (paths.empty()) return false;
    if (m_compared.size() + 1 >= kvrsgpMAX_SERIES) {
        ShowMessage(Filled(kvrTexts::CompareTooMany, {wxString::Format("%zu", kvrsgpMAX_SERIES)}),
                    MESSAGE_TEMPORARY);
        return false;
    }
    if (m_fileName.empty()) {
        ShowMessage(BilingualString(kvrTexts::CompareNeedsPage), MESSAGE_TEMPORARY);
        return false;
    }
    // A directory gives its files of the kind; a file of the other kind is
    // refused here rather than drawn as nothing.
    const kvrsgpStartFiles sorted = kvrsgpSortStartFiles(paths, 0);
    const int kind = GetSeriesKind();
    int other = -1;
    for (int k = 0; k < kvrsgpKIND_COUNT; ++k)
        if (k != kind && !sorted.byKind[k].empty() && other < 0) other = k;
    if (other >= 0 || sorted.byKind[kind].empty()) {
        const wxString named = other < 0 ? paths.front() : sorted.byKind[other].front();
        ShowMessage(Filled(kvrTexts::CompareOtherKind, {named}), MESSAGE_TEMPORARY);
        return false;
    }
    kvrsgpComparedSeries series;
    series.id = m_nextCompareId++;
    series.paths = paths;
    series.files = sorted.byKind[kind];
    m_compared.push_back(std::move(series));
    StartComparingPending();
    return true;
}

void kvrsgpTwoGraphs::RemoveComparedSeries() {
    // A read under way may still fill loads of these: they are dropped when
    // it ends, as their series are gone.
    m_compared.clear();
    m_graph->ClearSeries();
    m_graph2->ClearSeries();
    InvalidateGraphs();
    Redraw();
}

std::vector<wxString> kvrsgpTwoGraphs::SeriesNames() const {
    std::vector<wxString> where = {m_fileName};
    std::vector<bool> directories = {false};
    for (const kvrsgpComparedSeries& c : m_compared) {
        const bool dir = c.paths.size() == 1 && wxDirExists(c.paths.front());
        where.push_back(dir ? c.paths.front() : c.files.back());
        directories.push_back(dir);
    }
    return kvrsgpSeriesNames(where, directories);
}

void kvrsgpTwoGraphs::AttachComparedSeries() {
    m_graph->ClearSeries();
    m_graph2->ClearSeries();
    const std::vector<wxString> names = SeriesNames();
    m_graph->m_seriesName = m_graph2->m_seriesName = names.front();
    for (size_t k = 0; k < m_compared.size(); ++k) {
        kvrsgpComparedSeries& c = m_compared[k];
        if (!c.data) continue;
        for (int graph = 0; graph < 2; ++graph) {
            const kvrsgpRgb rgb = kvrsgpSeriesColour(graph, k + 1);
            kvrsgpGraph& g = graph == 0 ? *m_graph : *m_graph2;
            g.AddSeries(ComparedList(c, graph), wxColour(rgb.r, rgb.g, rgb.b), names[k + 1]);
        }
    }
    InvalidateGraphs();
}

namespace {

bool IsDirectory(const kvrsgpComparedSeries& series) {
    return series.paths.size() == 1 && wxDirExists(series.paths.front());
}

}  // namespace

kvrsgpCompareLoad kvrsgpTwoGraphs::LoadOf(kvrsgpComparedSeries& series) {
    // A directory's files of the kind are taken anew: a new day's file
    // belongs to the series from now on.
    if (IsDirectory(series)) {
        series.directoryStamp = kvrsgpStampOfPath(series.paths.front());
        std::vector<wxString> files = kvrsgpSortStartFiles(series.paths, 0).byKind[GetSeriesKind()];
        if (!files.empty()) series.files = std::move(files);
    }
    kvrsgpCompareLoad load;
    load.id = series.id;
    series.stamps.clear();
    for (const wxString& f : series.files) {
        load.files.push_back(f.Clone());
        series.stamps.push_back(kvrsgpStampOfPath(f));
    }
    series.stale = false;
    return load;
}

bool kvrsgpTwoGraphs::StartReading() {
    // Called with no loader left: the loads are the GUI thread's here.
    m_compareLoads.clear();
    for (kvrsgpComparedSeries& c : m_compared) m_compareLoads.push_back(LoadOf(c));
    return kvrsgpBase::StartReading();
}

bool kvrsgpTwoGraphs::CheckFile() {
    const bool ok = kvrsgpBase::CheckFile();
    // The page's own file first: a read of it reads the changed compared
    // series after it.
    if (m_timerCheck && ok) {
        MarkChangedCompared();
        StartComparingPending();
    }
    return ok;
}

void kvrsgpTwoGraphs::MarkChangedCompared() {
    for (kvrsgpComparedSeries& c : m_compared) {
        if (!c.data || c.stale) continue;
        bool changed = false, gone = false;
        for (size_t i = 0; i < c.files.size(); ++i) {
            const kvrsgpFileStamp now = kvrsgpStampOfPath(c.files[i]);
            // A file gone for now (in the middle of its rotation) leaves
            // what was read of it shown.
            if (!now.ok) gone = true;
            const kvrsgpFileStamp& then = i < c.stamps.size() ? c.stamps[i] : kvrsgpFileStamp();
            if (!now.SameFile(then) || now.size != then.size || now.mtimeNs != then.mtimeNs)
                changed = true;
        }
        // A file added, renamed or removed changes the directory; only then
        // are its files' first lines read to tell their kind. A directory's
        // series is read again from its files as they are then.
        bool relisted = false;
        if (IsDirectory(c)) {
            const kvrsgpFileStamp now = kvrsgpStampOfPath(c.paths.front());
            if (now.inode != c.directoryStamp.inode || now.mtimeNs != c.directoryStamp.mtimeNs) {
                if (kvrsgpSortStartFiles(c.paths, 0).byKind[GetSeriesKind()] != c.files)
                    relisted = true;
                else
                    c.directoryStamp = now;
            }
        }
        c.stale = relisted || (changed && !gone);
    }
}

void kvrsgpTwoGraphs::StartComparingPending() {
    if (m_readThread || !m_dataValid) return;
    // A cancelled loader may still be at its last line; the loads are its
    // until it has ended.
    WaitForReaderToEnd();
    m_compareLoads.clear();
    for (kvrsgpComparedSeries& c : m_compared)
        if (!c.data || c.stale) m_compareLoads.push_back(LoadOf(c));
    if (m_compareLoads.empty()) return;
    if (!StartReadingCompared()) {
        m_compareLoads.clear();
        ShowMessage(BilingualString(kvrTexts::ReaderThreadNotStarted), MESSAGE_TEMPORARY);
        return;
    }
    m_displayState = STATE_GRAPHS_BUSY;
    Redraw();
}

void kvrsgpTwoGraphs::TakeComparedLoads() {
    m_compareError.clear();
    for (kvrsgpCompareLoad& load : m_compareLoads) {
        auto it = std::find_if(m_compared.begin(), m_compared.end(),
                               [&](const kvrsgpComparedSeries& c) { return c.id == load.id; });
        if (it == m_compared.end()) continue;  // removed while it was read
        if (load.ok && load.data) {
            it->data = std::move(load.data);
            it->poll = kvrsgpSampleArray();
            continue;
        }
        const wxString name = it->paths.size() == 1 ? it->paths.front() : it->files.back();
        m_compareError = Filled(kvrTexts::CompareFailed, {name, load.error});
        // A series shown before keeps what was read of it (until its files
        // change again); one never read goes.
        if (!it->data) m_compared.erase(it);
    }
    m_compareLoads.clear();
    AttachComparedSeries();
}

void kvrsgpTwoGraphs::OnReadDone(wxCommandEvent& event) {
    const bool current =
        static_cast<unsigned long>(event.GetExtraLong()) == m_readNumber && m_readThread;
    if (current && m_compareOnlyRead) {
        m_readThread = nullptr;
        WaitForReaderToEnd();
        if (event.GetInt() == READ_DONE)
            TakeComparedLoads();
        else
            m_compareLoads.clear();
        if (m_displayState == STATE_GRAPHS_BUSY) m_displayState = STATE_GRAPHS;
        m_checkTimer->Start(kvrsgpCHECK_PERIOD_MS, wxTIMER_CONTINUOUS);
        if (m_compareError.empty()) Redraw();
    } else {
        // The page's own read has drawn the screen already.
        m_compareError.clear();
        kvrsgpBase::OnReadDone(event);
        if (!current) return;
        m_compareLoads.clear();
    }
    if (!m_compareError.empty()) ShowMessage(m_compareError, MESSAGE_TEMPORARY);
    StartComparingPending();
}
