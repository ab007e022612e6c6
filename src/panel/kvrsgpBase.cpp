#include "panel/kvrsgpBase.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/sizer.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "panel/kvrsgpBoxFit.h"
#include "panel/kvrsgpReadThread.h"
#include "ui/kvrAutoAnimatedGauge.h"
#include "ui/kvrLanguage.h"

wxDEFINE_EVENT(kvrsgpEVT_VIEW_CHANGED, wxCommandEvent);
wxDEFINE_EVENT(kvrsgpEVT_DISPLAY_STATE, wxCommandEvent);
wxDEFINE_EVENT(kvrsgpEVT_READ_DONE, wxCommandEvent);

wxIMPLEMENT_ABSTRACT_CLASS(kvrsgpBase, wxPanel);

wxBEGIN_EVENT_TABLE(kvrsgpBase, wxPanel)
    EVT_TIMER(ID_CHECK_TIMER, kvrsgpBase::OnCheckTimer)
    EVT_TIMER(ID_MESSAGE_TIMER, kvrsgpBase::OnMessageTimer)
    EVT_PAINT(kvrsgpBase::OnPaint)
    EVT_SIZE(kvrsgpBase::OnSize)
    EVT_COMMAND(ID_READ_DONE, kvrsgpEVT_READ_DONE, kvrsgpBase::OnReadDone)
wxEND_EVENT_TABLE()

kvrsgpBase::~kvrsgpBase() {
    m_ready = false;
    ReleaseReader();
    if (m_checkTimer) m_checkTimer->Stop();
    if (m_messageTimer) m_messageTimer->Stop();
}

bool kvrsgpBase::Destroy() {
    // The toolkit does not call this when a parent destroys its children; the
    // destructors do the same release then.
    m_ready = false;
    if (m_checkTimer) m_checkTimer->Stop();
    if (m_messageTimer) m_messageTimer->Stop();
    ReleaseReader();
    return wxPanel::Destroy();
}

void kvrsgpBase::Update() {
    wxPanel::Update();
    CheckFile();
    Redraw();
}

bool kvrsgpBase::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                        long style, const wxString& name) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);  // the panel paints every pixel itself
    if (!wxPanel::Create(parent, id, pos, size, style, name)) return false;
    SetBackgroundColour(*wxWHITE);
    Init();
    CreateControls();
    EnableMouse(true);
    return true;
}

void kvrsgpBase::CreateControls() {
    m_sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(m_sizer);
    auto* inner = new wxBoxSizer(wxHORIZONTAL);
    m_sizer->Add(inner, 1, wxEXPAND | wxALL, 0);
    m_busyGauge = new kvrAutoAnimatedGauge(this, ID_BUSY_GAUGE, wxDefaultPosition, wxSize(20, 20),
                                           wxGA_VERTICAL, wxDefaultValidator, "Gauge");
    m_busyGauge->Hide();
    m_sizer->Add(m_busyGauge, 0, wxALIGN_RIGHT | wxALL, 0);
    m_loadGauge = new kvrAutoAnimatedGauge(this, ID_LOAD_GAUGE, wxDefaultPosition, wxSize(150, 20),
                                           wxGA_HORIZONTAL, wxDefaultValidator, "Gauge");
    m_loadGauge->Hide();
    // The spacers keep the inner sizer in the layout while the load gauge is
    // hidden; otherwise it collapses and the busy gauge rises to the top.
    inner->AddStretchSpacer(1);
    inner->Add(m_loadGauge, 0, wxALIGN_CENTER_VERTICAL | wxALL, 0);
    inner->AddStretchSpacer(1);
    Layout();
}

void kvrsgpBase::Init() {
    m_graph = std::make_unique<kvrsgpGraph>();
    m_dataValid = false;
    m_samples = std::make_unique<kvrsgpSampleArray>();
    m_loadingSamples = std::make_unique<kvrsgpSampleArray>();
    m_mutex = std::make_unique<wxMutex>();
    m_readThread = nullptr;
    m_displayState = STATE_GRAPHS;
    m_fileSize = 0;
    m_fileName.clear();
    m_forceReload = true;
    m_checkTimer = std::make_unique<wxTimer>(this, ID_CHECK_TIMER);
    m_messageTimer = std::make_unique<wxTimer>(this, ID_MESSAGE_TIMER);
    wxFont font = *wxNORMAL_FONT;
    font.SetWeight(wxFONTWEIGHT_BOLD);
    font.SetUnderlined(false);
    m_font = std::make_unique<wxFont>(font);
    m_message.clear();
    m_messageMode = MESSAGE_NONE;
    m_mapMode = 1;
    InvalidateGraphs();
    m_ready = false;
    m_selecting = false;
}

// ---- files ---------------------------------------------------------------------

bool kvrsgpBase::IsValidFile(const wxString& path) {
    return kvrsgpIsValidFile(path, GetFileKind());
}
int kvrsgpBase::GetCompression(const wxString& path) {
    return kvrsgpGetCompression(path);
}
int64_t kvrsgpBase::GetFileSize(const wxString& path) {
    return kvrsgpGetFileSize(path);
}
bool kvrsgpBase::FileExists(const wxString& path) {
    return kvrsgpFileExists(path);
}
wxArrayString kvrsgpBase::FindFiles(const wxString& dir) {
    return kvrsgpFindFiles(dir, GetFileKind());
}
bool kvrsgpBase::IsValidDir(const wxString& dir) {
    return kvrsgpIsValidDir(dir, GetFileKind());
}

// ---- samples -------------------------------------------------------------------

void kvrsgpBase::ClearSamples(kvrsgpSampleArray* list) {
    // Give the memory back as well: a re-read fills a fresh list.
    if (list) list->ClearSamples();
}

void kvrsgpBase::SwapSampleLists() {
    std::swap(m_samples, m_loadingSamples);
    ClearSamples(m_loadingSamples.get());
    m_graph->SetData(m_samples.get());
}

void kvrsgpBase::InvalidateGraphs() {
    if (m_graph) m_graph->MarkDirty();
}

// ---- reading -------------------------------------------------------------------

bool kvrsgpBase::SetFileName(const wxString& path) {
    m_fileName = path;
    m_olderFiles.clear();
    m_spanEstimate = 0;
    m_spanKept.reset();
    m_missingFiles.clear();
    m_liveName.clear();
    m_failedStamp = kvrsgpFileStamp();
    StopReading();
    InvalidateGraphs();
    m_messageMode = MESSAGE_NONE;
    m_forceReload = true;
    m_graph->m_zoomedAxes = m_graph->m_lockedAxes;
    return true;
}

bool kvrsgpBase::CheckFile() {
    if (!m_forceReload && m_compression != COMPRESSION_NONE) return true;
    // A read under way is not disturbed; where it ends decides next time.
    if (!m_forceReload && m_readThread) return true;
    int follow = FOLLOW_WHOLE;
    if (!m_forceReload && !m_dataValid && m_timerCheck && m_failedStamp.ok) {
        const kvrsgpFileStamp now = kvrsgpStampOfPath(m_fileName);
        if (now.SameFile(m_failedStamp) && now.size == m_failedStamp.size &&
            now.mtimeNs == m_failedStamp.mtimeNs)
            return true;
    }
    if (!m_forceReload && m_dataValid) {
        const kvrsgpFileStamp now = kvrsgpStampOfPath(m_fileName);
        std::string fingerprint;
        if (now.SameFile(m_readEnd.stamp) && now.size > m_readEnd.end)
            fingerprint = kvrsgpReadFingerprintAt(m_fileName, m_readEnd.stamp, m_readEnd.end,
                                                  m_readEnd.fingerprint.size());
        follow = kvrsgpChooseFollow(m_readEnd, now, fingerprint);
        if (FollowLiveName(follow == FOLLOW_WHOLE))
            follow = FOLLOW_WHOLE;
        else if (follow == FOLLOW_NOTHING)
            return true;
    }
    m_fileSize = GetFileSize(m_fileName);
    m_compression = GetCompression(m_fileName);
    if (m_readThread) return true;
    if (m_forceReload) {
        m_displayState = STATE_LOADING;
        m_forceReload = false;
    } else {
        m_displayState = m_dataValid ? STATE_GRAPHS_BUSY : STATE_LOADING;
    }
    if (m_fileName.empty()) {
        m_message = BilingualString(kvrTexts::NoFilesFoundSelectManually);
    } else if (FileExists(m_fileName)) {
        // A cancelled loader may still be finishing its line; the lists are
        // its until it has ended.
        WaitForReaderToEnd();
        ClearLoadingSamples();
        if (follow == FOLLOW_APPENDED ? StartReadingAppended() : StartReading()) return true;
        m_message = BilingualString(kvrTexts::ReaderThreadNotStarted);
    } else if (kvrsgpGetPathKind(m_fileName) == PATH_OTHER) {
        // A named pipe, a device or a directory: never opened, never waited on.
        m_message = BilingualString(kvrTexts::NotARegularFileMessage);
    } else {
        m_message = BilingualString(kvrTexts::TheFileDoesNotExist);
    }
    m_displayState = STATE_ERROR;
    m_messageMode = MESSAGE_ERROR;
    m_dataValid = false;
    m_checkTimer->Start(kvrsgpRETRY_PERIOD_MS, wxTIMER_CONTINUOUS);
    return false;
}

bool kvrsgpBase::RunLoader(kvrsgpReadThread* thread) {
    {
        wxCriticalSectionLocker lock(m_threadCS);
        m_liveThread = thread;
    }
    m_readThread = thread;
    if (thread->Run() != wxTHREAD_NO_ERROR) {
        // Never ran: it has to be deleted here; its destructor forgets it.
        delete thread;
        m_readThread = nullptr;
        return false;
    }
    wxMutexLocker lock(*m_mutex);
    m_checkTimer->Stop();
    return true;
}

kvrsgpReadRequest kvrsgpBase::NewestFileRequest() const {
    kvrsgpReadRequest request;
    request.kind = GetSeriesKind();
    request.newest = m_fileName;
    request.compression = m_compression;
    request.size = m_fileSize;
    return request;
}

bool kvrsgpBase::StartReading() {
    m_compareOnlyRead = false;
    m_readIsAppend = false;
    m_readStart = 0;
    ++m_readNumber;
    kvrsgpReadRequest request = NewestFileRequest();
    request.older = m_olderFiles;
    request.spanEstimate = m_spanEstimate;
    // The descriptors kept from putting the span in order serve its first
    // read; later reads open the files again.
    request.kept = std::move(m_spanKept);
    return RunLoader(new kvrsgpReadThread(this, request, m_readNumber));
}

bool kvrsgpBase::StartReadingCompared() {
    m_compareOnlyRead = true;
    m_readIsAppend = false;
    ++m_readNumber;
    return RunLoader(new kvrsgpReadThread(this, NewestFileRequest(), m_readNumber, false));
}

bool kvrsgpBase::StartReadingAppended() {
    m_compareLoads.clear();
    m_compareOnlyRead = false;
    m_readIsAppend = true;
    m_readStart = m_readEnd.resumeOffset;
    ++m_readNumber;
    kvrsgpReadRequest request = NewestFileRequest();
    request.start = m_readEnd.resumeOffset;
    request.startState = m_readEnd.resumeState;
    request.olderTail = m_readEnd.olderTail;
    return RunLoader(new kvrsgpReadThread(this, request, m_readNumber));
}

void kvrsgpBase::StopReading() {
    if (!m_readThread) return;
    {
        wxCriticalSectionLocker lock(m_threadCS);
        if (m_liveThread) m_liveThread->RequestStop();
    }
    m_readThread = nullptr;
}

void kvrsgpBase::WaitForReaderToEnd() {
    for (;;) {
        {
            wxCriticalSectionLocker lock(m_threadCS);
            if (!m_liveThread) return;
        }
        // No event processing here: this also runs from the destructors.
        wxMilliSleep(1);
    }
}

void kvrsgpBase::ReleaseReader() {
    {
        wxCriticalSectionLocker lock(m_threadCS);
        if (m_liveThread) m_liveThread->RequestStop();
    }
    m_readThread = nullptr;
    WaitForReaderToEnd();
}

void kvrsgpBase::OnCheckTimer(wxTimerEvent&) {
    const unsigned long read = m_readNumber;
    const int state = m_displayState;
    const wxString message = m_message;
    wxPanel::Update();
    m_timerCheck = true;
    CheckFile();
    m_timerCheck = false;
    // A file found unchanged leaves the picture as it is: redrawing a large
    // file every period would keep the window busy for nothing.
    if (read == m_readNumber && state == m_displayState && message == m_message && m_picture.IsOk())
        return;
    // Nor does a read of what was appended until it is done: the graphs
    // shown are still right, and the busy gauge over them tells of the read.
    if (m_readThread && m_readIsAppend && state == STATE_GRAPHS &&
        m_displayState == STATE_GRAPHS_BUSY && message == m_message && m_graphsShown &&
        m_picture.IsOk() && m_picture.GetSize() == GetClientSize()) {
        SyncGauges();
        return;
    }
    Redraw();
}

void kvrsgpBase::OnReadDone(wxCommandEvent& event) {
    // The completion of a read that was cancelled since, or of a predecessor,
    // must not touch the current read.
    if (static_cast<unsigned long>(event.GetExtraLong()) != m_readNumber || !m_readThread) return;
    m_readThread = nullptr;
    // The loader has ended its work on the lists; wait for its last touch
    // so that a following read starts from a quiet panel.
    WaitForReaderToEnd();
    if (event.GetInt() == READ_DONE && m_readIsAppend) {
        try {
            const size_t keep = m_readEnd.resumeSamples;
            InvalidateGraphs();
            MergeAppended(keep);
            m_loadingEnd.resumeSamples += keep;
        } catch (const std::bad_alloc&) {
            event.SetInt(READ_FAILED);
            event.SetString(BilingualString(kvrTexts::NotEnoughMemoryToRead));
            ClearLoadingSamples();
        }
    } else if (event.GetInt() == READ_DONE) {
        InvalidateGraphs();
        SwapSampleLists();
    }
    m_failedStamp = kvrsgpFileStamp();
    if (event.GetInt() == READ_FAILED) m_failedStamp = kvrsgpStampOfPath(m_fileName);
    if (event.GetInt() == READ_DONE && !m_readIsAppend) {
        m_damagedFiles.swap(m_loadingDamaged);
        m_skippedFiles = m_missingFiles;
        m_skippedFiles.insert(m_skippedFiles.end(), m_loadingSkipped.begin(),
                              m_loadingSkipped.end());
    }
    if (event.GetInt() == READ_FAILED) {
        m_damagedFiles.clear();
        m_skippedFiles.clear();
    }
    if (event.GetInt() != READ_CANCELLED) m_overlappingFiles.swap(m_loadingOverlapping);
    m_loadingDamaged.clear();
    m_loadingSkipped.clear();
    m_loadingOverlapping.clear();
    const bool notice = !m_damagedFiles.empty() || !m_skippedFiles.empty();
    if (m_graph->m_roomAbove != notice) {
        m_graph->m_roomAbove = notice;
        InvalidateGraphs();
    }
    if (event.GetInt() == READ_DONE) {
        m_readEnd = m_loadingEnd;
        m_displayState = STATE_GRAPHS;
        m_dataValid = true;
        m_checkTimer->Start(kvrsgpCHECK_PERIOD_MS, wxTIMER_CONTINUOUS);
        Redraw();
    } else if (event.GetInt() == READ_FAILED) {
        m_message = event.GetString();
        m_checkTimer->Start(kvrsgpRETRY_PERIOD_MS, wxTIMER_CONTINUOUS);
        m_messageMode = MESSAGE_ERROR;
        m_displayState = STATE_ERROR;
        m_dataValid = false;
        Redraw();
    }
}

// ---- screens -------------------------------------------------------------------

bool kvrsgpBase::IsDrawingSuppressed() const {
    return !m_ready ||
           (m_displayState == STATE_LOADING && m_fileSize < kvrsgpLOADING_SCREEN_MIN_SIZE);
}

void kvrsgpBase::Draw(wxDC& dc) {
    if (!m_ready) return;
    // The gauges belong to the window's screen state, not to a drawing: an
    // export draws here too, and SyncGauges follows every Redraw.
    switch (m_displayState) {
        case STATE_GRAPHS:
        case STATE_GRAPHS_BUSY:
            DrawGraphs(dc);
            break;
        case STATE_LOADING:
            DrawLoading(dc);
            break;
        case STATE_ERROR:
            DrawError(dc);
            break;
        default:
            break;
    }
}

void kvrsgpBase::SyncGauges() {
    const bool busy = m_ready && m_displayState == STATE_GRAPHS_BUSY;
    const bool loading = m_ready && m_displayState == STATE_LOADING;
    if (m_busyGauge->IsShown() == busy && m_loadGauge->IsShown() == loading) return;
    m_busyGauge->Show(busy);
    m_loadGauge->Show(loading);
    Layout();
}

void kvrsgpBase::DrawBackground(wxDC& dc) {
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    if (GetBackgroundColour() != *wxWHITE) SetBackgroundColour(*wxWHITE);
    dc.SetMapMode(static_cast<wxMappingMode>(m_mapMode));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    // The graphs map plot coordinates to pixels themselves; the DC stays in
    // its natural orientation (a flipped cairo DC misplaces text and bitmaps).
}

// The message box: hangs from the top edge, centred, its top border just
// outside the window; the text wrapped to maxWidth, and the box kept inside
// the window where it is narrower than the window.
static void DrawMessageBox(wxDC& dc, const wxFont& font, const wxString& text,
                           const wxColour& textColour, int centre, int maxWidth) {
    dc.SetFont(font);
    const kvrsgpDCTextMetrics metrics(dc);
    const std::vector<wxString> lines = kvrsgpWrapText(text, std::max(1, maxWidth - 4), metrics);
    int tw = 0;
    for (const wxString& line : lines) tw = std::max(tw, metrics.GetTextExtent(line).x);
    const int lineH = metrics.GetTextExtent("Xg").y;
    const int bw = tw + 4, bh = static_cast<int>(lines.size()) * lineH + 2;
    const int x = std::max(0, std::min(centre - bw / 2, dc.GetSize().x - bw));
    dc.SetBrush(wxBrush(wxColour(255, 252, 228), wxBRUSHSTYLE_SOLID));
    dc.SetPen(wxPen(wxColour(248, 191, 42), 1, wxPENSTYLE_SOLID));
    dc.DrawRectangle(x, -2, bw, bh + 1);
    dc.SetTextForeground(textColour);
    int y = -1;
    for (const wxString& line : lines) {
        dc.DrawText(line, x + 2, y);
        y += lineH;
    }
}

void kvrsgpBase::DrawMessage(wxDC& dc) {
    DrawMessageBox(dc, *m_font, m_message, *wxBLACK, dc.GetSize().x / 2, dc.GetSize().x);
    if (!m_messageTimer->IsRunning())
        m_messageTimer->Start(kvrsgpMESSAGE_PERIOD_MS, wxTIMER_CONTINUOUS);
}

namespace {

// A notice about some files of what is shown: the short form for a narrow
// plot, the file's name alone for one (the folder is in the file list
// above), their number for several.
wxString FilesNotice(const std::vector<wxString>& files, bool brief, const wxString& briefOne,
                     const wxString& briefSeveral, const wxString& one, const wxString& several) {
    if (files.empty()) return wxString();
    if (brief) return files.size() == 1 ? briefOne : briefSeveral;
    if (files.size() == 1) return wxString::Format(one, files.front().AfterLast('/'));
    return wxString::Format(several, static_cast<unsigned>(files.size()));
}

}  // namespace

wxString kvrsgpDamageNotice(const std::vector<wxString>& files, bool brief) {
    const wxString shortForm = BilingualString(kvrTexts::FileDamagedMessage);
    return FilesNotice(files, brief, shortForm, shortForm,
                       BilingualString(kvrTexts::OneFileDamaged),
                       BilingualString(kvrTexts::FilesDamaged));
}

wxString kvrsgpSkippedNotice(const std::vector<wxString>& files, bool brief) {
    return FilesNotice(files, brief, BilingualString(kvrTexts::FileMissingDataIncomplete),
                       BilingualString(kvrTexts::FilesMissingDataIncomplete),
                       BilingualString(kvrTexts::OneFileUnreadable),
                       BilingualString(kvrTexts::FilesUnreadable));
}

void kvrsgpBase::DrawDamageNotice(wxDC& dc) {
    // Stays as long as the samples of the damaged files are shown: a notice
    // that went away after a few seconds would leave the user to take the
    // end of what could be read for the end of the logging. Files left out
    // of a span are the larger hole and are named first.
    if ((m_damagedFiles.empty() && m_skippedFiles.empty()) || m_messageMode == MESSAGE_TEMPORARY)
        return;
    const bool skipped = !m_skippedFiles.empty();
    const auto notice = [&](bool brief) {
        return skipped ? kvrsgpSkippedNotice(m_skippedFiles, brief)
                       : kvrsgpDamageNotice(m_damagedFiles, brief);
    };
    // Over the upper plot, clear of the value caption at its side, which
    // would otherwise lose its first letters for as long as the notice
    // stays; a narrow plot gets the words without the name, on as many
    // lines as they need.
    const wxRect plot = m_graph->GetPlotRect();
    wxString text = notice(false);
    dc.SetFont(*m_font);
    if (dc.GetTextExtent(text).x + 4 > plot.width) text = notice(true);
    DrawMessageBox(dc, *m_font, text, *wxRED, plot.x + plot.width / 2, plot.width);
}

void kvrsgpBase::DrawError(wxDC& dc) {
    if (m_message.empty()) m_message = BilingualString(kvrTexts::UnknownError);
    if (!dc.IsOk() || dc.GetSize().x <= 0 || dc.GetSize().y <= 0) {
        // Nowhere to draw: the text goes to the error stream instead.
        wxScopedCharBuffer text = m_message.utf8_str();
        std::fprintf(stderr, "%s\n", text.data());
        PostNotification(kvrsgpEVT_DISPLAY_STATE, 0);
        return;
    }
    dc.SetFont(*m_font);
    dc.SetTextForeground(*wxRED);
    if (GetBackgroundColour() != *wxWHITE) SetBackgroundColour(*wxWHITE);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    // Centred in what is drawn on (the window, or an exported picture), line
    // by line: a message that names files is too wide for one line.
    const wxSize area = dc.GetSize();
    // Wrapped where the window is narrower than a line.
    const std::vector<wxString> lines =
        kvrsgpWrapText(m_message, std::max(1, area.x - 8), kvrsgpDCTextMetrics(dc));
    wxCoord lineHeight = 0;
    dc.GetTextExtent("Xg", nullptr, &lineHeight);
    int y = area.y / 2 - static_cast<int>(lines.size()) * lineHeight / 2;
    for (const wxString& line : lines) {
        wxCoord tw = 0;
        dc.GetTextExtent(line, &tw, nullptr);
        dc.DrawText(line, area.x / 2 - tw / 2, y);
        y += lineHeight;
    }
    PostNotification(kvrsgpEVT_DISPLAY_STATE, 0);
}

wxString kvrsgpLoadingText(const wxString& fileName, int64_t fileSize) {
    return BilingualString(kvrTexts::Loading) + "  " + fileName + "  (" +
           wxString::FromCDouble(static_cast<double>(fileSize) / 1048576.0, 2) + "MB)";
}

void kvrsgpBase::DrawLoading(wxDC& dc) {
    if (GetBackgroundColour() != *wxWHITE) SetBackgroundColour(*wxWHITE);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    const wxSize size = dc.GetSize();
    const int gh = m_loadGauge->GetClientSize().y;
    dc.SetFont(*wxNORMAL_FONT);
    dc.SetTextForeground(*wxBLACK);
    const wxString text = kvrsgpLoadingText(m_fileName, m_fileSize);
    // A long path in a narrow window goes on as many lines as it needs.
    const kvrsgpDCTextMetrics metrics(dc);
    int y = size.y / 2 + gh / 2 + 5;
    for (const wxString& line : kvrsgpWrapText(text, std::max(1, size.x - 8), metrics)) {
        const wxSize extent = metrics.GetTextExtent(line);
        dc.DrawText(line, size.x / 2 - extent.x / 2, y);
        y += extent.y;
    }
}

void kvrsgpBase::DrawGraphs(wxDC& dc) {
    DrawBackground(dc);
    m_graph->DrawBase(dc);
    DrawDamageNotice(dc);
    if (m_messageMode == MESSAGE_TEMPORARY) DrawMessage(dc);
}

bool kvrsgpBase::HasOverlays() const {
    return m_graph->HasOverlay();
}

void kvrsgpBase::DrawOverlays(wxDC& dc) {
    m_graph->DrawOverlay(dc);
    // The message box stays above the band and the hover box.
    DrawDamageNotice(dc);
    if (m_messageMode == MESSAGE_TEMPORARY) DrawMessage(dc);
}

void kvrsgpBase::Render() {
    const wxSize size = GetClientSize();
    m_mapMode = 1;
    ++m_renderCount;
    // A failed layout is retried whenever the graphs are drawn again.
    if (m_displayState != STATE_ERROR) m_graphsFailed = false;
    if (size.x <= 0 || size.y <= 0) {
        m_picture = wxBitmap();
        m_graphsShown = false;
        wxMemoryDC none;  // not usable: an error goes to the error stream
        if (m_displayState == STATE_ERROR) DrawError(none);
        return;
    }
    if (!m_picture.IsOk() || m_picture.GetSize() != size) m_picture.Create(size.x, size.y);
    m_composedStale = true;
    if (!m_picture.IsOk()) return;
    wxMemoryDC memory(m_picture);
    if (!memory.IsOk()) return;
    Draw(memory);
    memory.SelectObject(wxNullBitmap);
    const bool graphs = m_displayState == STATE_GRAPHS || m_displayState == STATE_GRAPHS_BUSY;
    // The control panel reads AreGraphsShown() when told; the loading screen
    // tells it too, so that no view operation works on a picture of text.
    if (m_graphsShown && !graphs) PostNotification(kvrsgpEVT_DISPLAY_STATE, 0);
    m_graphsShown = graphs;
}

void kvrsgpBase::SetTimeInUtc(bool utc) {
    if (!m_graph || m_graph->GetTimeScale()->m_utc == utc) return;
    // The step is chosen anew (whether the view crosses a day, and the
    // labels' widths, depend on the zone) in a whole new layout, as after a
    // resize: a layout of one scale alone would leave the other unsnapped.
    m_graph->GetTimeScale()->m_utc = utc;
    InvalidateGraphs();
    Redraw();
}

void kvrsgpBase::Redraw() {
    if (IsDrawingSuppressed()) return;
    Render();
    SyncGauges();
    Refresh(false);
}

void kvrsgpBase::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    // The toolkit redraws a pulsing gauge on every frame of its clock, and
    // the panel beneath it with it; such a paint copies only the gauge's
    // few pixels of the picture and is no paint of the panel.
    const wxRect update = GetUpdateRegion().GetBox();
    bool gaugeOnly = false;
    for (const wxWindow* gauge : {m_busyGauge, m_loadGauge})
        if (gauge && gauge->IsShown() && gauge->GetRect().Contains(update)) gaugeOnly = true;
    if (!gaugeOnly) ++m_paintCount;
    if (!m_ready) return;
    const wxSize size = GetClientSize();
    if ((!m_picture.IsOk() || m_picture.GetSize() != size) && !IsDrawingSuppressed()) Render();
    if (!m_picture.IsOk()) {
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        return;
    }
    if (!m_graphsShown || !HasOverlays()) {
        dc.DrawBitmap(m_picture, 0, 0, false);
        return;
    }
    const wxSize ps = m_picture.GetSize();
    if (m_composedStale || !m_composed.IsOk() || m_composed.GetSize() != ps) {
        if (!m_composed.IsOk() || m_composed.GetSize() != ps) m_composed.Create(ps.x, ps.y);
        wxMemoryDC composed(m_composed);
        wxMemoryDC picture(m_picture);
        composed.Blit(0, 0, ps.x, ps.y, &picture, 0, 0, wxCOPY, false);
        picture.SelectObject(wxNullBitmap);
        DrawOverlays(composed);
        m_composedStale = false;
    }
    dc.DrawBitmap(m_composed, 0, 0, false);
}

void kvrsgpBase::RefreshOverlays() {
    m_composedStale = true;
    Refresh(false);
}

void kvrsgpBase::OnSize(wxSizeEvent& event) {
    if (!m_ready) return;
    if (m_graphsFailed && m_displayState == STATE_ERROR) {
        // "Invalid Data!" from a window too small: the graphs may fit now.
        m_displayState = STATE_GRAPHS;
        m_messageMode = MESSAGE_NONE;
    }
    InvalidateGraphs();
    Redraw();
    event.Skip();
}

void kvrsgpBase::ShowMessage(const wxString& text, int mode) {
    m_message = text;
    m_messageMode = mode;
    m_displayState = mode == MESSAGE_ERROR ? STATE_ERROR : STATE_GRAPHS;
    Redraw();
}

void kvrsgpBase::RelabelScreen() {
    m_message = BilingualRetranslate(m_message);
    // Captions and unit names change their widths with the language, and
    // the kept picture holds the old texts.
    InvalidateGraphs();
    Redraw();
}

void kvrsgpBase::OnMessageTimer(wxTimerEvent&) {
    if (m_messageMode == MESSAGE_TEMPORARY) m_messageMode = MESSAGE_NONE;
    m_messageTimer->Stop();
    Redraw();
}

void kvrsgpBase::PostNotification(wxEventType type, int value) {
    wxCommandEvent event(type, GetId());
    event.SetInt(value);
    event.SetEventObject(this);
    GetEventHandler()->AddPendingEvent(event);
}

bool s_crossCursor = false;
