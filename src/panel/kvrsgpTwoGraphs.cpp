#include "panel/kvrsgpTwoGraphs.h"

#include <wx/dc.h>

#include <algorithm>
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
    m_samples2 = std::make_unique<kvrsgpSampleArray>();
    m_loadingSamples2 = std::make_unique<kvrsgpSampleArray>();
}

bool kvrsgpTwoGraphs::AddLine(const char* line, size_t length) {
    kvrsgpSamplePair pair;
    if (!ParseLine(line, length, pair)) return false;
    m_loadingSamples->Add(pair.time, pair.first, pair.gap);
    m_loadingSamples2->Add(pair.time, pair.second, pair.gap);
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

void kvrsgpTwoGraphs::InvalidateGraphs() {
    if (m_graph2) m_graph2->MarkDirty();
    kvrsgpBase::InvalidateGraphs();
}

void kvrsgpTwoGraphs::OpenFile(const wxString& path) {
    m_graph2->m_zoomedAxes = m_graph2->m_lockedAxes;
    SetFileName(path);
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
        const int half = size.y / 2 - (c + 3) / 2;
        // Neither layout computes the shared time ticks; AlignGraphs does it
        // once for the aligned width.
        m_graph->GetTimeScale()->m_dirty = false;
        bool failed = false;
        if (m_graph->m_needsLayout && m_graph->Layout(dc, size.x, half) != LAYOUT_OK) failed = true;
        if (m_graph2->m_needsLayout && m_graph2->Layout(dc, size.x, half + c + 3) != LAYOUT_OK)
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
    if (m_messageMode == MESSAGE_TEMPORARY) DrawMessage(dc);
    m_graph2->DrawBase(dc);
    PostNotification(kvrsgpEVT_DISPLAY_STATE, 1);
}

bool kvrsgpTwoGraphs::HasOverlays() const {
    return m_graph->HasOverlay() || m_graph2->HasOverlay();
}

void kvrsgpTwoGraphs::DrawOverlays(wxDC& dc) {
    // The same order as a drawing in one go: the upper graph's band and hover
    // box, the message box, then the lower graph's.
    m_graph->DrawOverlay(dc);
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
    g2.m_topMargin = g1.m_plotHeight + 2 * g1.m_topMargin + dc.GetCharHeight() + 3;
    return g1.GetTimeScale()->ComputeTicks(g1, dc);
}

int64_t kvrsgpTwoGraphs::s_partsMinSize = 8 << 20;

bool kvrsgpTwoGraphs::ReadInTwoParts(int fd, int64_t size, const kvrsgpReadThread& reader,
                                     bool& cancelled) {
    if (!CanParseInParts() || size < s_partsMinSize || size <= 0) return false;
    // The second part starts at a line start, where a line piece starts in a
    // read from the beginning as well: both parts see the same pieces.
    const int64_t split = kvrsgpFindLineStart(fd, size / 2, size);
    if (split <= 0) return false;
    const int bufferSize = GetLineBufferSize();

    // Second part, on the other core, into lists of its own.
    kvrsgpSampleArray tail1, tail2;
    int64_t tailState = 0;
    std::string seamLine;  // its first parsed line, parsed again at the seam
    bool tailCancelled = false;
    auto parseTail = [&] {
        kvrsgpLineReader lines(fd, bufferSize, kvrsgpLineReader::kBlockSize, split);
        const char* piece;
        size_t length;
        kvrsgpSamplePair pair;
        kvrsgpLineEstimate estimate(size - split);
        if (size_t n = kvrsgpEstimateLines(fd, size) / 2) {
            tail1.reserve(n);
            tail2.reserve(n);
            estimate = kvrsgpLineEstimate(-1);  // settled
        }
        while (lines.Next(piece, length)) {
            if (reader.StopRequested()) {
                tailCancelled = true;
                return;
            }
            if (size_t n = estimate.Feed(length)) {
                tail1.reserve(n);
                tail2.reserve(n);
            }
            if (!ParseLineState(piece, length, pair, tailState)) continue;
            if (seamLine.empty()) seamLine.assign(piece, length);
            tail1.Add(pair.time, pair.first, pair.gap);
            tail2.Add(pair.time, pair.second, pair.gap);
        }
    };
    std::thread worker;
    try {
        worker = std::thread(parseTail);
    } catch (const std::system_error&) {
        return false;  // no second thread: the caller reads line by line
    }

    // First part here, through the panel's own lists and parse state.
    {
        kvrsgpLineReader lines(fd, bufferSize, kvrsgpLineReader::kBlockSize, 0, split);
        const char* piece;
        size_t length;
        kvrsgpLineEstimate estimate(size);  // room for both parts at once
        if (size_t n = kvrsgpEstimateLines(fd, size)) {
            ReserveLoadingSamples(n);
            estimate = kvrsgpLineEstimate(-1);  // settled
        }
        while (lines.Next(piece, length)) {
            if (reader.StopRequested()) {
                cancelled = true;
                break;
            }
            if (size_t n = estimate.Feed(length)) ReserveLoadingSamples(n);
            AddLine(piece, length);
        }
    }
    worker.join();
    if (cancelled || tailCancelled) {
        cancelled = true;
        return true;
    }
    if (!seamLine.empty()) {
        // The state after a line depends on that line alone, so only the
        // first line of the second part can differ from a read in one go:
        // its gap depends on the line before the seam.
        kvrsgpSamplePair pair;
        if (ParseLine(seamLine.data(), seamLine.size(), pair)) {
            tail1[0].gap = pair.gap;
            tail2[0].gap = pair.gap;
        }
        SetParseState(tailState);
    }
    m_loadingSamples->insert(m_loadingSamples->end(), tail1.begin(), tail1.end());
    m_loadingSamples2->insert(m_loadingSamples2->end(), tail2.begin(), tail2.end());
    return true;
}
