// The abstract statistics panel: sample lists, background loader, file
// watching, screens and the virtual interface the two-graph layout and the
// file kinds fill in.
//
// Hosting a panel: create a file kind (new kvrsgpLoopstats(parent, id) or
// kvrsgpRedUdode), call EnableDrawing() once it sits in its place, open files
// with OpenFile(path) followed by Update() (Update() alone re-checks the file,
// as the reload button does), and call SetTitles() after a language switch.
// The panel posts kvrsgpEVT_DISPLAY_STATE and kvrsgpEVT_VIEW_CHANGED with its
// own window id; being command events they travel up to the host. The
// destructor stops and waits for a running read; Destroy() does the same and
// then deletes the window.
#pragma once

#include <wx/arrstr.h>
#include <wx/bitmap.h>
#include <wx/event.h>
#include <wx/font.h>
#include <wx/panel.h>
#include <wx/thread.h>
#include <wx/timer.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "graph/kvrsgpGraph.h"
#include "series/kvrsgpFiles.h"
#include "series/kvrsgpFollow.h"
#include "series/kvrsgpSample.h"
#include "series/kvrsgpSeriesReader.h"

class kvrAutoAnimatedGauge;
class kvrsgpKeptFiles;
class kvrsgpReadThread;
class wxBitmap;
class wxBoxSizer;
class wxDC;

// Posted by a panel with its window id: the integer is 1 after a zoom to a
// selection, a scroll, a zoom out or an unlock, 0 after an auto scale or a lock.
wxDECLARE_EVENT(kvrsgpEVT_VIEW_CHANGED, wxCommandEvent);
// Posted by a panel at the end of drawing: 1 graphs drawn, 0 error screen.
wxDECLARE_EVENT(kvrsgpEVT_DISPLAY_STATE, wxCommandEvent);
// Queued by the loader on its panel (id ID_READ_DONE): integer = READ_*,
// string = failure message, extra long = the number of the read.
wxDECLARE_EVENT(kvrsgpEVT_READ_DONE, wxCommandEvent);

enum { STATE_GRAPHS = 0, STATE_GRAPHS_BUSY = 1, STATE_LOADING = 2, STATE_ERROR = 3 };
enum { MESSAGE_NONE = 0, MESSAGE_TEMPORARY = 2, MESSAGE_ERROR = 3 };
enum { EXPORT_OK = 0, EXPORT_TOO_SMALL = 1, EXPORT_NO_PICTURE = 2, EXPORT_NOT_WRITTEN = 3 };
enum {
    ID_CHECK_TIMER = 25000,
    ID_MESSAGE_TIMER = 25001,
    ID_LOAD_GAUGE = 25002,
    ID_BUSY_GAUGE = 25003,
    ID_READ_DONE = 25004
};

// A series compared with the page's own, as the loader reads it: the GUI
// thread fills in the files before the loader starts and takes the result
// after it has ended.
struct kvrsgpCompareLoad {
    unsigned long id = 0;
    std::vector<wxString> files;  // own copies, not shared with other strings
    std::unique_ptr<kvrsgpSeries> data;
    bool ok = false;
    wxString error;
};

// Files of this size and above show the loading screen while they are read.
constexpr int64_t kvrsgpLOADING_SCREEN_MIN_SIZE = 1048576;
constexpr int kvrsgpCHECK_PERIOD_MS = 10000;
constexpr int kvrsgpRETRY_PERIOD_MS = 5000;
constexpr int kvrsgpMESSAGE_PERIOD_MS = 3000;
// How often a shown hover box checks that the pointer is still there.
constexpr int kvrsgpPOINTER_CHECK_MS = 250;

class kvrsgpBase : public wxPanel {
    friend class kvrsgpReadThread;

public:
    kvrsgpBase() = default;
    ~kvrsgpBase() override;

    // ---- toolkit virtuals ---------------------------------------------------
    // Stops the loader and waits until it has let go of the panel, then has the
    // toolkit destroy the window (owned objects go with the destructors).
    bool Destroy() override;
    // Toolkit Update(), then CheckFile(), then Redraw().
    void Update() override;

    // ---- own virtual interface ------------------------------------------------
    virtual bool Create(wxWindow* parent, wxWindowID id = wxID_ANY,
                        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                        long style = wxTAB_TRAVERSAL, const wxString& name = wxPanelNameStr);
    virtual void CreateControls();
    virtual void Init();
    virtual bool IsValidFile(const wxString& path);
    virtual int GetCompression(const wxString& path);
    virtual int64_t GetFileSize(const wxString& path);
    virtual bool FileExists(const wxString& path);
    virtual wxArrayString FindFiles(const wxString& dir);
    virtual bool IsValidDir(const wxString& dir);
    virtual bool CheckFile();
    // A span that follows the daemon's live name: when the name has moved on
    // to another file since the last read, or the newest file was rewritten
    // (`rewritten`: rotated by renaming, or copied and truncated), the span is
    // put together again (the days read stay under the names they have now,
    // the new one is followed) and true returned; the caller then reads it
    // whole.
    virtual bool FollowLiveName(bool /*rewritten*/) { return false; }
    virtual void SwapSampleLists();
    virtual bool StartReading();
    // Starts the loader for what was appended since the last read.
    bool StartReadingAppended();
    virtual void StopReading();
    virtual void ClearSamples(kvrsgpSampleArray* list);
    virtual wxArrayString GetStatsDirs() = 0;
    // What the file kind decides about its files (names, first line).
    kvrsgpFileKind GetFileKind() const { return kvrsgpGetSeriesKind(GetSeriesKind()).files; }
    // kvrsgpKIND_*: the line format, for the reading library.
    virtual int GetSeriesKind() const { return kvrsgpKIND_LOOPSTATS; }
    virtual void InvalidateGraphs();
    virtual bool SetFileName(const wxString& path);
    virtual void OnCheckTimer(wxTimerEvent& event);
    virtual void OnMessageTimer(wxTimerEvent& event);
    virtual void OnSize(wxSizeEvent& event);
    virtual void OnReadDone(wxCommandEvent& event);
    virtual void EnableMouse(bool enable);
    virtual void OnMouseMotion(wxMouseEvent& event);
    virtual void OnMouseLeftDown(wxMouseEvent& event);
    virtual void OnMouseLeftUp(wxMouseEvent& event);
    // The pointer has left the panel: the hover box goes (not during a drag).
    void OnMouseLeave(wxMouseEvent& event);
    virtual void ZoomToSelection();
    virtual bool IsInPlotArea(const wxPoint& p);
    virtual void SetMousePosition(const wxPoint& p);
    virtual void UpdateSelection(kvrsgpGraph* graph);
    virtual void Draw(wxDC& dc);
    virtual void DrawBackground(wxDC& dc);
    virtual void DrawMessage(wxDC& dc);
    virtual void DrawError(wxDC& dc);
    virtual void DrawLoading(wxDC& dc);
    virtual void DrawGraphs(wxDC& dc);
    // The hover marker and box and the selection band, composed over a copy
    // of the kept picture at every paint; they never enter the picture.
    virtual void DrawOverlays(wxDC& dc);
    virtual bool HasOverlays() const;
    virtual void AutoScale(int axes);
    virtual void ZoomOut(int axes);
    virtual void Scroll(int directions);
    virtual void LockAxes(int axes);
    virtual void UnlockAxes(int axes);

    // ---- non-virtual members ----------------------------------------------------
    // Renders the current screen into the kept picture and asks for a paint.
    void Redraw();
    // Only copies the kept picture (plus the overlays) into the window; the
    // picture is rendered here only when it is missing or of another size.
    void OnPaint(wxPaintEvent& event);
    // Asks for a paint after the hover position or the band has changed.
    void RefreshOverlays();
    // mode MESSAGE_TEMPORARY: a box over the graphs for 3 s; MESSAGE_ERROR: the
    // error screen.
    void ShowMessage(const wxString& text, int mode);
    // After a language switch: the message shown (error screen or notice)
    // in the new language, and the screen drawn again.
    void RelabelScreen();
    void PostNotification(wxEventType type, int value);
    // Drawing stays suppressed until the host has put the panel in place; a
    // paint that came before is made up for.
    void EnableDrawing() {
        m_ready = true;
        Redraw();
        Refresh(false);
    }
    // Time labels, grid and hover box in UTC rather than local time, from the
    // next drawing on (the window's and the pictures'); the view is kept.
    void SetTimeInUtc(bool utc);
    bool IsTimeInUtc() const { return m_graph && m_graph->GetTimeScale()->m_utc; }
    // Draws the panel into a picture of width x height pixels, laid out for
    // that size; the window keeps its own screen and layout. EXPORT_TOO_SMALL
    // when the graphs shown in the window cannot be laid out in that size.
    int MakePicture(int width, int height, wxBitmap& picture);
    // MakePicture, then the picture written to path as PNG. EXPORT_*; the
    // toolkit's own reports of a failure are kept from the user, who hears
    // of it from the caller (with the system's reason in `error` when given).
    int ExportPicture(const wxString& path, int width, int height, std::string* error = nullptr);
    // The picture encoded as PNG in memory; false when the encoder fails.
    static bool EncodePicture(const wxBitmap& picture, std::string& png);
    // Encodes the picture and writes it through the program's checked output
    // path ("-" is standard output when `standardOutput` allows it),
    // silently; false with the reason in `error` (English) on failure, and
    // the target as it was.
    static bool WritePicture(const wxBitmap& picture, const std::string& nativePath,
                             std::string* error = nullptr, bool standardOutput = false);

    // ---- state the host and tests read --------------------------------------------
    int GetDisplayState() const { return m_displayState; }
    int GetMessageMode() const { return m_messageMode; }
    const wxString& GetMessage() const { return m_message; }
    const wxString& GetFileName() const { return m_fileName; }
    // The compressed files of the samples shown whose decompressor reported
    // them damaged (the samples are what could be read); empty when none.
    const std::vector<wxString>& GetDamagedFiles() const { return m_damagedFiles; }
    // Files of the span shown that were gone or unreadable when it was read:
    // the rest is shown without them.
    const std::vector<wxString>& GetSkippedFiles() const { return m_skippedFiles; }
    // The two files whose overlapping times failed the last read (two hosts'
    // or two daemons' series); empty otherwise.
    const std::vector<wxString>& GetOverlappingFiles() const { return m_overlappingFiles; }
    // The daemon's live name the span shown follows; empty when none.
    const wxString& GetLiveName() const { return m_liveName; }
    // The older files of the span shown, in time order; empty for one file.
    // The file name is the newest file of the span, the one followed.
    const std::vector<wxString>& GetOlderFiles() const { return m_olderFiles; }
    // Every file shown, oldest first.
    std::vector<wxString> GetSpanFiles() const {
        std::vector<wxString> files = m_olderFiles;
        if (!m_fileName.empty()) files.push_back(m_fileName);
        return files;
    }
    int64_t GetCurrentFileSize() const { return m_fileSize; }
    // Offset the last read started at (0: the whole file), and where the read
    // of the shown samples ended.
    int64_t GetLastReadStart() const { return m_readStart; }
    const kvrsgpReadEnd& GetReadEnd() const { return m_readEnd; }
    bool IsDataValid() const { return m_dataValid; }
    bool IsReading() const { return m_readThread != nullptr; }
    // The kept picture shows graphs (not loading, error or nothing yet).
    bool AreGraphsShown() const { return m_graphsShown; }
    // The picture the window shows, without the overlays.
    const wxBitmap& GetPicture() const { return m_picture; }
    // Paints of the panel (those that only redraw under a pulsing gauge left out).
    unsigned long GetPaintCount() const { return m_paintCount; }
    unsigned long GetRenderCount() const { return m_renderCount; }
    kvrsgpGraph* GetGraph() const { return m_graph.get(); }
    const kvrsgpSampleArray* GetSamples() const { return m_samples.get(); }
    wxTimer* GetCheckTimer() const { return m_checkTimer.get(); }
    wxTimer* GetMessageTimer() const { return m_messageTimer.get(); }
    kvrAutoAnimatedGauge* GetBusyGauge() const { return m_busyGauge; }
    kvrAutoAnimatedGauge* GetLoadGauge() const { return m_loadGauge; }
    // True while a drawing would put the loading screen on (the rule that keeps
    // small files from flashing it).
    bool IsDrawingSuppressed() const;

protected:
    // The common end of a zoom to the selection, once the graphs have taken
    // (or refused) their new ranges: notification and the zoom notices.
    void FinishZoom(const struct kvrsgpZoomDecision& decision);
    // Empties every loading list before a read (a two-graph panel has two).
    virtual void ClearLoadingSamples() { ClearSamples(m_loadingSamples.get()); }
    // The list the loader fills with the second value of each line, when
    // the panel has one.
    virtual kvrsgpSampleArray* SecondLoadingList() { return nullptr; }
    // The columns the loader fills with loopstats' further fields, when the
    // panel keeps them.
    virtual kvrsgpLoopColumns* LoopLoadingColumns() { return nullptr; }
    // Loader thread: the read is over and its end about to be queued; the
    // time from here to the screen is what a user waits for after a read.
    virtual void ReadEnded() {}
    // Over the graphs while damaged files are shown; a temporary message
    // takes its place while it lasts.
    void DrawDamageNotice(wxDC& dc);
    // After a read of what was appended: the shown samples made from the
    // bytes before the read's start stay (the first `keep`), the new ones
    // follow them.
    virtual void MergeAppended(size_t keep) {
        m_samples->ReserveAppend(keep, *m_loadingSamples, true);
        m_samples->Truncate(keep);
        m_samples->AppendSamples(*m_loadingSamples, true);
        m_loadingSamples->ClearSamples();
        m_graph->SetDataAppended(m_samples.get(), keep);
    }
    // Starts the loader for the compared series in m_compareLoads alone (the
    // page's own lists are left as they are).
    bool StartReadingCompared();
    // The series compared with the page's own that the current read reads:
    // after the page's own by a whole read, alone by StartReadingCompared,
    // none by a read of what was appended.
    std::vector<kvrsgpCompareLoad> m_compareLoads;
    bool m_compareOnlyRead = false;

    // Asks a running loader to stop and waits until it has let go of the panel.
    // Every file kind's destructor calls it first: the loader fills the
    // two-graph part's second list, which must not go while it is written.
    void ReleaseReader();

    wxBoxSizer* m_sizer = nullptr;
    kvrAutoAnimatedGauge* m_busyGauge = nullptr;
    kvrAutoAnimatedGauge* m_loadGauge = nullptr;
    std::unique_ptr<wxFont> m_font;
    std::unique_ptr<wxMutex> m_mutex;
    std::unique_ptr<kvrsgpGraph> m_graph;
    int m_messageMode = MESSAGE_NONE;
    // The loader of the current read, or none. Only compared, never used to
    // reach the thread: the thread deletes itself.
    kvrsgpReadThread* m_readThread = nullptr;
    int m_mapMode = 1;
    int m_displayState = STATE_GRAPHS;
    wxString m_message;
    std::unique_ptr<wxTimer> m_checkTimer;
    std::unique_ptr<wxTimer> m_messageTimer;
    bool m_ready = false;
    int m_compression = COMPRESSION_NONE;
    std::unique_ptr<kvrsgpSampleArray> m_samples;
    std::unique_ptr<kvrsgpSampleArray> m_loadingSamples;
    bool m_dataValid = false;
    wxString m_fileName;
    std::vector<wxString> m_olderFiles;  // of a span; read before m_fileName
    size_t m_spanEstimate = 0;           // samples the span's plain files can give
    // The span's plain files as opened to put them in order, for its first
    // read only.
    std::shared_ptr<kvrsgpKeptFiles> m_spanKept;
    int64_t m_fileSize = 0;
    bool m_forceReload = true;
    // Where the read of the shown samples ended (a plain file's), and where
    // the current read ends; the loader writes the latter before it reports.
    kvrsgpReadEnd m_readEnd;
    kvrsgpReadEnd m_loadingEnd;
    bool m_readIsAppend = false;  // the current read reads only what was appended
    // Written by the loader before it reports: the damaged compressed files
    // of its read. Taken over by a completed whole read; a read of what was
    // appended (a plain file) keeps the older files' verdict.
    std::vector<wxString> m_loadingDamaged;
    std::vector<wxString> m_damagedFiles;
    // The same for files of a span that could not be opened, and for the two
    // files of a read that failed on overlapping times.
    std::vector<wxString> m_loadingSkipped;
    std::vector<wxString> m_skippedFiles;
    std::vector<wxString> m_loadingOverlapping;
    std::vector<wxString> m_overlappingFiles;
    // Files a span was given that were gone when it was put in order.
    std::vector<wxString> m_missingFiles;
    // The live name the span follows: when it names another file than the
    // newest one read, the daemon has moved on to a new day.
    wxString m_liveName;
    // The file as it was when its read failed: the periodic retry leaves it
    // alone until it changes (a file too large for the memory would be read
    // in vain every few seconds); the reload button still tries.
    kvrsgpFileStamp m_failedStamp;
    bool m_timerCheck = false;
    int64_t m_readStart = 0;
    wxPoint m_dragStart{0, 0};
    wxPoint m_dragEnd{0, 0};
    bool m_selecting = false;
    bool m_mouseInPlot = false;
    // Runs while a hover box shows: GTK does not always report the pointer
    // leaving (a fast move onto another window, a window manager's grab), and
    // the box would stay over the graphs.
    std::unique_ptr<wxTimer> m_pointerTimer;
    void OnPointerTimer(wxTimerEvent& event);
    void ForgetPointer();

    // Loader bookkeeping. At most one loader thread is alive per panel: a
    // successor starts only after a cancelled one has ended (it stops within
    // one line). m_liveThread is cleared by the thread's destructor, its last
    // touch of the panel.
    wxCriticalSection m_threadCS;
    kvrsgpReadThread* m_liveThread = nullptr;  // guarded by m_threadCS
    unsigned long m_readNumber = 0;            // number of the current read

    // Whether the error screen came from graphs that could not be laid out
    // (a window too small): a size change tries the graphs again.
    bool m_graphsFailed = false;

    void WaitForReaderToEnd();

private:
    // Draws the current screen into m_picture, sized to the client area.
    void Render();
    // Shows and hides the gauges for the screen state; lays out only when
    // one of them changes.
    void SyncGauges();

    wxBitmap m_picture;
    wxBitmap m_composed;  // picture plus overlays, reused from paint to paint
    bool m_composedStale = true;
    bool m_graphsShown = false;
    unsigned long m_paintCount = 0;
    unsigned long m_renderCount = 0;
    // Starts `thread` as the current loader; false (and the thread deleted)
    // when it cannot run.
    bool RunLoader(kvrsgpReadThread* thread);
    // A read of the newest file as the panel knows it now.
    kvrsgpReadRequest NewestFileRequest() const;

    wxDECLARE_ABSTRACT_CLASS(kvrsgpBase);
    wxDECLARE_EVENT_TABLE();
};

// The notice over the graphs of damaged files (full paths; the notice names
// the one file, or counts several; `brief`: a short form without either), in
// the current language.
wxString kvrsgpDamageNotice(const std::vector<wxString>& files, bool brief = false);
// The notice over the graphs of span files left out (gone or unreadable).
wxString kvrsgpSkippedNotice(const std::vector<wxString>& files, bool brief = false);

// "Loading  <path>  (<size in MiB, two decimals>MB)" in the current language.
wxString kvrsgpLoadingText(const wxString& fileName, int64_t fileSize);

// The cross cursor is currently set on a panel (one flag for all panels).
extern bool s_crossCursor;
