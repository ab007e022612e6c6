#include "panel/kvrsgpTwoGraphs.h"

#include <wx/dc.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <string>
#include <system_error>
#include <thread>

#include "panel/kvrsgpReadThread.h"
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

bool kvrsgpTwoGraphs::AddLine(const char* line, size_t length) {
    kvrsgpSamplePair pair;
    if (!ParseLine(line, length, pair)) return false;
    m_loadingSamples->Add(pair.time, pair.first, pair.gap);
    m_loadingSamples2->AddValue(pair.second);
    return true;
}

bool kvrsgpTwoGraphs::ParseSample(const char*, size_t, kvrsgpSample&) {
    return false;
}

void kvrsgpTwoGraphs::SwapSampleLists() {
    std::swap(m_samples2, m_loadingSamples2);
    ClearSamples(m_loadingSamples2.get());
    m_graph2->SetData(m_samples2.get());
    kvrsgpBase::SwapSampleLists();
}

void kvrsgpTwoGraphs::MergeAppended(size_t keep) {
    // All room first: once a list has changed, nothing may fail any more.
    m_samples->ReserveAppend(keep, *m_loadingSamples, true);
    m_samples2->ReserveAppend(keep, *m_loadingSamples2, false);
    m_samples2->Truncate(keep);
    kvrsgpBase::MergeAppended(keep);  // times, gaps and the first values
    m_samples2->AppendSamples(*m_loadingSamples2, false);
    ClearSamples(m_loadingSamples2.get());
    m_graph2->SetDataAppended(m_samples2.get(), keep);
}

void kvrsgpTwoGraphs::InvalidateGraphs() {
    if (m_graph2) m_graph2->MarkDirty();
    kvrsgpBase::InvalidateGraphs();
}

void kvrsgpTwoGraphs::OpenFile(const wxString& path) {
    m_graph2->m_zoomedAxes = m_graph2->m_lockedAxes;
    SetFileName(path);
}

void kvrsgpTwoGraphs::OpenSpan(const std::vector<wxString>& paths) {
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
    kvrsgpSpanOrder order =
        kvrsgpOrderSpanFiles(files, kvrsgpGetSeriesKind(GetSeriesKind()), from);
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
        if (m_fileName.empty())
            m_message =
                BilingualString("No files found, select manually!",
                                "Keine Dateien gefunden, w\xE4hlen Sie eine Datei manuell aus!");
        ok = false;
    } else if (m_graph->m_visibleCount <= 1 || m_graph2->m_visibleCount <= 1) {
        m_message = BilingualString("The data for this range includes less than 2 values!",
                                    "In diesem Bereich liegen weniger als 2 Werte!");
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
            m_message = BilingualString("Invalid Data!", "Ung\xFCltige Daten!");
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
    DrawDamageNotice(dc);
    if (m_messageMode == MESSAGE_TEMPORARY) DrawMessage(dc);
    m_graph2->DrawBase(dc);
    DrawStatsBox(dc, 1);
    PostNotification(kvrsgpEVT_DISPLAY_STATE, 1);
}

void kvrsgpTwoGraphs::ShowStatistics(bool show) {
    if (show == m_showStatistics) return;
    m_showStatistics = show;
    Redraw();
}

void kvrsgpTwoGraphs::DrawStatsBox(wxDC& dc, int graph) {
    if (!m_showStatistics) return;
    const kvrsgpGraph& g = graph == 0 ? *m_graph : *m_graph2;
    // A new read may leave the columns where they were: its number tells.
    m_statsBoxes[graph].Update(g, m_readNumber);
    m_statsBoxes[graph].Draw(dc, g, GetDiffName(graph));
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

int64_t kvrsgpTwoGraphs::s_partsMinSize = 8 << 20;

namespace {

// What one part of a two-part read yields besides the samples it wrote.
struct Part {
    size_t count = 0;
    std::vector<size_t> gaps;  // relative to the part's first sample
    int64_t state = 0;         // parse state after its last parsed line
    std::string firstLine;     // its first parsed line, parsed again at the seam
    kvrsgpReadEnd end;         // resume point relative to the part's samples
    bool stopped = false;
    bool overflow = false;  // more samples than its room
    std::exception_ptr error;
};

}  // namespace

bool kvrsgpTwoGraphs::ReadInTwoParts(int fd, int64_t size, const kvrsgpReadThread& reader,
                                     bool& cancelled, kvrsgpReadEnd& end) {
    if (!CanParseInParts() || size < s_partsMinSize || size <= 0) return false;
    // The second part starts at a line start, where a line piece starts in a
    // read from the beginning as well: both parts see the same pieces.
    const int64_t split = kvrsgpFindLineStart(fd, size / 2, size);
    if (split <= 0) return false;
    const size_t total = kvrsgpEstimateLines(fd, size);
    if (total == 0) return false;
    const int bufferSize = GetLineBufferSize();

    // Both parts write straight into the loading columns: the first from the
    // start, the second after the room estimated for the first. Joining
    // then only closes the small hole the estimate left between them.
    const double share = static_cast<double>(split) / static_cast<double>(size);
    const size_t headRoom = static_cast<size_t>(static_cast<double>(total) * share * 1.02) + 64;
    const size_t tailRoom =
        static_cast<size_t>(static_cast<double>(total) * (1.0 - share) * 1.02) + 64;
    kvrsgpTimeColumn& timeColumn = m_loadingSamples->TimeColumn();
    kvrsgpColumn<int64_t>& times = timeColumn.times;
    kvrsgpColumn<double>& values1 = m_loadingSamples->ValueColumn();
    kvrsgpColumn<double>& values2 = m_loadingSamples2->ValueColumn();
    times.SetSize(headRoom + tailRoom);
    values1.SetSize(headRoom + tailRoom);
    values2.SetSize(headRoom + tailRoom);

    auto parse = [&](int64_t from, int64_t limit, size_t at, size_t room, Part& part) {
        kvrsgpLineReader lines(fd, bufferSize, kvrsgpLineReader::kBlockSize, from, limit);
        int64_t* t = times.data() + at;
        double* a = values1.data() + at;
        double* b = values2.data() + at;
        const char* piece;
        size_t length;
        kvrsgpSamplePair pair;
        int64_t position = from;
        part.end.resumeOffset = from;
        while (lines.Next(piece, length)) {
            if (reader.StopRequested()) {
                part.stopped = true;
                return;
            }
            position += static_cast<int64_t>(length);
            if (ParseLineState(piece, length, pair, part.state)) {
                if (part.count == room) {
                    part.overflow = true;
                    return;
                }
                if (part.count == 0) part.firstLine.assign(piece, length);
                t[part.count] = pair.time;
                a[part.count] = pair.first;
                b[part.count] = pair.second;
                if (pair.gap) part.gaps.push_back(part.count);
                ++part.count;
            }
            if (piece[length - 1] == '\n') {
                part.end.resumeOffset = position;
                part.end.resumeSamples = part.count;
                part.end.resumeState = part.state;
            }
        }
        part.end.end = position;
    };

    Part head, tail;
    std::thread worker;
    try {
        worker = std::thread([&] {
            // Nothing may leave a thread: it would end the program.
            try {
                parse(split, INT64_MAX, headRoom, tailRoom, tail);
            } catch (...) {
                tail.error = std::current_exception();
            }
        });
    } catch (const std::system_error&) {
        times.SetSize(0), values1.SetSize(0), values2.SetSize(0);
        return false;  // no second thread: the caller reads line by line
    }
    // The second thread is joined whatever happens to this one.
    struct Joiner {
        std::thread& thread;
        ~Joiner() {
            if (thread.joinable()) thread.join();
        }
    } joiner{worker};
    parse(0, split, 0, headRoom, head);
    worker.join();
    if (tail.error) std::rethrow_exception(tail.error);
    if (head.stopped || tail.stopped) {
        cancelled = true;
        return true;
    }
    if (head.overflow || tail.overflow) {
        // The estimate fell short: the caller reads the file in one go.
        times.SetSize(0), values1.SetSize(0), values2.SetSize(0);
        return false;
    }

    if (tail.count > 0) {
        // The state after a line depends on that line alone, so only the
        // first sample of the second part can differ from a read in one go:
        // its gap depends on the line before the seam.
        kvrsgpSamplePair pair;
        int64_t state = head.state;
        ParseLineState(tail.firstLine.data(), tail.firstLine.size(), pair, state);
        const bool marked = !tail.gaps.empty() && tail.gaps.front() == 0;
        if (marked && !pair.gap) tail.gaps.erase(tail.gaps.begin());
        if (!marked && pair.gap) tail.gaps.insert(tail.gaps.begin(), 0);
        if (head.count < headRoom) {
            const size_t n = tail.count;
            std::memmove(times.data() + head.count, times.data() + headRoom, n * sizeof(int64_t));
            std::memmove(values1.data() + head.count, values1.data() + headRoom,
                         n * sizeof(double));
            std::memmove(values2.data() + head.count, values2.data() + headRoom,
                         n * sizeof(double));
        }
    }
    const size_t count = head.count + tail.count;
    times.SetSize(count);
    values1.SetSize(count);
    values2.SetSize(count);
    timeColumn.gaps = std::move(head.gaps);
    for (size_t g : tail.gaps) timeColumn.gaps.push_back(head.count + g);
    SetParseState(tail.count > 0 ? tail.state : head.state);

    end.end = tail.end.end;
    if (tail.end.resumeOffset > split) {
        end.resumeOffset = tail.end.resumeOffset;
        end.resumeSamples = head.count + tail.end.resumeSamples;
        end.resumeState = tail.end.resumeSamples > 0 ? tail.end.resumeState : head.state;
    } else {
        end.resumeOffset = split;
        end.resumeSamples = head.count;
        end.resumeState = head.state;
    }
    return true;
}
