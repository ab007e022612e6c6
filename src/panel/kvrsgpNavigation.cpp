// The panel's side of view navigation: mouse handlers, the selection band,
// zoom to selection and the view operations, and the picture export.
#include <wx/bitmap.h>
#include <wx/cursor.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/utils.h>

#include <memory>

#include "panel/kvrsgpBase.h"
#include "panel/kvrsgpNavigationMath.h"
#include "panel/kvrsgpOutputFile.h"
#include "panel/kvrsgpTwoGraphs.h"
#include "series/kvrsgpFiles.h"
#include "ui/kvrLanguage.h"

namespace {

kvrsgpPlotRect PlotRectOf(const kvrsgpGraph& g) {
    return {g.m_leftMargin, g.m_topMargin, g.m_plotWidth, g.m_plotHeight};
}

kvrsgpBand BandFor(const kvrsgpGraph& g, const wxPoint& start) {
    return kvrsgpComputeBand(PlotRectOf(g), start.x, start.y, g.m_mousePos.x, g.m_mousePos.y,
                             (g.m_lockedAxes & AXIS_X) != 0, (g.m_lockedAxes & AXIS_Y) != 0);
}

void SetBand(kvrsgpGraph& g, const kvrsgpBand& b) {
    g.SetSelection(b.left, b.top, b.right, b.bottom);
}

wxString OnlyHorizontalText() {
    return BilingualString(kvrTexts::ZoomedOnlyHorizontally);
}

wxString NoDataText() {
    return BilingualString(kvrTexts::NoDataInZoomRange);
}

}  // namespace

// ---- kvrsgpBase ----------------------------------------------------------------

void kvrsgpBase::EnableMouse(bool enable) {
    m_mouseInPlot = false;
    m_selecting = false;
    SetMousePosition(wxPoint(-1, -1));
    if (enable) {
        Bind(wxEVT_LEFT_DOWN, &kvrsgpBase::OnMouseLeftDown, this);
        Bind(wxEVT_LEFT_UP, &kvrsgpBase::OnMouseLeftUp, this);
        Bind(wxEVT_MOTION, &kvrsgpBase::OnMouseMotion, this);
        Bind(wxEVT_LEAVE_WINDOW, &kvrsgpBase::OnMouseLeave, this);
        // The pointer may arrive with no motion after its entering (moved
        // there in one jump): the hover box shows at once all the same.
        Bind(wxEVT_ENTER_WINDOW, &kvrsgpBase::OnMouseMotion, this);
        if (!m_pointerTimer) {
            m_pointerTimer = std::make_unique<wxTimer>(this);
            Bind(wxEVT_TIMER, &kvrsgpBase::OnPointerTimer, this, m_pointerTimer->GetId());
        }
    } else {
        if (m_pointerTimer) m_pointerTimer->Stop();
        Unbind(wxEVT_LEAVE_WINDOW, &kvrsgpBase::OnMouseLeave, this);
        Unbind(wxEVT_ENTER_WINDOW, &kvrsgpBase::OnMouseMotion, this);
        Unbind(wxEVT_LEFT_DOWN, &kvrsgpBase::OnMouseLeftDown, this);
        Unbind(wxEVT_LEFT_UP, &kvrsgpBase::OnMouseLeftUp, this);
        Unbind(wxEVT_MOTION, &kvrsgpBase::OnMouseMotion, this);
    }
}

void kvrsgpBase::OnMouseMotion(wxMouseEvent& event) {
    if (m_displayState != STATE_GRAPHS) return;
    wxPoint p = event.GetPosition();
    m_mouseInPlot = IsInPlotArea(p);
    if (m_mouseInPlot != s_crossCursor && !m_selecting) {
        s_crossCursor = m_mouseInPlot;
        SetCursor(m_mouseInPlot ? wxCursor(wxCURSOR_CROSS) : wxNullCursor);
    }
    if (!m_mouseInPlot && !m_selecting) p = wxPoint(-1, -1);
    SetMousePosition(p);
    if (m_pointerTimer) {
        if (p == wxPoint(-1, -1))
            m_pointerTimer->Stop();
        else if (!m_pointerTimer->IsRunning())
            m_pointerTimer->Start(kvrsgpPOINTER_CHECK_MS, wxTIMER_CONTINUOUS);
    }
    if (m_selecting) UpdateSelection(nullptr);
    // The hover box and the band are composed at the paint, over the kept
    // picture: a motion costs no drawing of the graphs.
    RefreshOverlays();
}

void kvrsgpBase::OnMouseLeave(wxMouseEvent& event) {
    event.Skip();
    if (!m_selecting) ForgetPointer();
}

void kvrsgpBase::OnPointerTimer(wxTimerEvent&) {
    if (m_selecting) return;
    // Screen coordinates of both: the pointer may be over another window.
    if (IsShownOnScreen() && GetScreenRect().Contains(wxGetMousePosition())) return;
    ForgetPointer();
}

void kvrsgpBase::ForgetPointer() {
    if (m_pointerTimer) m_pointerTimer->Stop();
    m_mouseInPlot = false;
    if (s_crossCursor) {
        s_crossCursor = false;
        SetCursor(wxNullCursor);
    }
    if (m_graph && m_graph->m_mousePos == wxPoint(-1, -1)) return;
    SetMousePosition(wxPoint(-1, -1));
    RefreshOverlays();
}

void kvrsgpBase::OnMouseLeftDown(wxMouseEvent& event) {
    // A click on the graphs makes them the target of the view keys (arrows
    // scroll here, where the tab strip would switch pages).
    SetFocus();
    // No new drag while motion is ignored (busy, loading, error): its band
    // would never be computed and the zoom would use a stale or empty one.
    if (m_selecting || !m_mouseInPlot || m_displayState != STATE_GRAPHS) return;
    m_selecting = true;
    m_dragStart = event.GetPosition();
}

void kvrsgpBase::OnMouseLeftUp(wxMouseEvent& event) {
    if (!m_selecting) return;
    m_selecting = false;
    // A drag that ended outside: the check that was skipped during it.
    if (m_pointerTimer && !m_pointerTimer->IsRunning())
        m_pointerTimer->Start(kvrsgpPOINTER_CHECK_MS, wxTIMER_CONTINUOUS);
    m_dragEnd = event.GetPosition();
    if (m_dragEnd == m_dragStart) return;
    // The release point closes the band: a quick drag may reach us as press
    // and release with no motion in between, and the band would be stale.
    SetMousePosition(m_dragEnd);
    UpdateSelection(nullptr);
    ZoomToSelection();
}

void kvrsgpBase::ZoomToSelection() {
    m_graph->ZoomToSelection();
    const int locked = m_graph->m_lockedAxes;
    const kvrsgpZoomDecision d = kvrsgpDecideZoom(1, m_graph->RangeContent(), locked, 0, 0);
    if (d.freezeTop) m_graph->FreezeRanges(AXIS_Y);
    if (d.apply) m_graph->ApplyUserRanges(0);
    FinishZoom(d);
}

void kvrsgpBase::FinishZoom(const kvrsgpZoomDecision& d) {
    if (!d.apply) {
        ShowMessage(NoDataText(), MESSAGE_TEMPORARY);
        return;
    }
    m_messageMode = MESSAGE_NONE;
    PostNotification(kvrsgpEVT_VIEW_CHANGED, 1);
    if (d.onlyX)
        ShowMessage(OnlyHorizontalText(), MESSAGE_TEMPORARY);
    else
        Redraw();
}

bool kvrsgpBase::IsInPlotArea(const wxPoint& p) {
    return m_graph->IsInPlotArea(p);
}

void kvrsgpBase::SetMousePosition(const wxPoint& p) {
    if (m_graph) m_graph->SetMousePosition(p);
}

void kvrsgpBase::UpdateSelection(kvrsgpGraph* graph) {
    kvrsgpGraph& g = graph ? *graph : *m_graph;
    SetBand(g, BandFor(g, m_dragStart));
}

void kvrsgpBase::AutoScale(int axes) {
    if (!m_dataValid) return;
    m_graph->AutoScale(axes);
    PostNotification(kvrsgpEVT_VIEW_CHANGED, 0);
    Redraw();
}

void kvrsgpBase::ZoomOut(int axes) {
    m_graph->ZoomOut(axes);
    PostNotification(kvrsgpEVT_VIEW_CHANGED, 1);
    Redraw();
}

void kvrsgpBase::Scroll(int directions) {
    m_graph->Scroll(directions);
    PostNotification(kvrsgpEVT_VIEW_CHANGED, 1);
    Redraw();
}

void kvrsgpBase::LockAxes(int axes) {
    m_graph->LockAxes(axes);
    PostNotification(kvrsgpEVT_VIEW_CHANGED, 0);
}

void kvrsgpBase::UnlockAxes(int axes) {
    m_graph->UnlockAxes(axes);
    PostNotification(kvrsgpEVT_VIEW_CHANGED, 1);
}

int kvrsgpBase::MakePicture(int width, int height, wxBitmap& picture) {
    if (width <= 0 || height <= 0) return EXPORT_NO_PICTURE;
    {
        wxLogNull quiet;  // a failed allocation is reported by the caller
        picture = wxBitmap(width, height);
    }
    if (!picture.IsOk()) return EXPORT_NO_PICTURE;
    // The pointer's place belongs to the window, not to the picture: a hover
    // box mapped into the picture's layout would point at the wrong sample.
    const wxPoint pointer = m_graph->m_mousePos;
    SetMousePosition(wxPoint(-1, -1));
    // A picture too small for the graphs draws the error screen, and drawing
    // it would leave the window on that screen: the screen state belongs to
    // the window.
    const int displayState = m_displayState;
    const int messageMode = m_messageMode;
    const wxString message = m_message;
    int result = EXPORT_OK;
    {
        wxMemoryDC memory(picture);
        if (!memory.IsOk()) {
            result = EXPORT_NO_PICTURE;
        } else {
            m_mapMode = 1;
            InvalidateGraphs();
            Draw(memory);
            InvalidateGraphs();
            // Graphs in the window but an error screen in the picture: the
            // picture has no room for them.
            const bool graphsShown =
                displayState == STATE_GRAPHS || displayState == STATE_GRAPHS_BUSY;
            if (graphsShown && m_displayState == STATE_ERROR) result = EXPORT_TOO_SMALL;
        }
    }
    m_displayState = displayState;
    m_messageMode = messageMode;
    m_message = message;
    SetMousePosition(pointer);
    // Lay the graphs out for the window again now: mouse hit tests use the
    // plot geometry before the next paint would come.
    Redraw();
    if (result != EXPORT_OK) picture = wxNullBitmap;
    return result;
}

int kvrsgpBase::ExportPicture(const wxString& path, int width, int height, std::string* error) {
    wxBitmap picture;
    const int made = MakePicture(width, height, picture);
    if (made != EXPORT_OK) return made;
    return WritePicture(picture, kvrsgpNativePath(path), error) ? EXPORT_OK : EXPORT_NOT_WRITTEN;
}

bool kvrsgpBase::EncodePicture(const wxBitmap& picture, std::string& png) {
    wxLogNull quiet;
    if (!picture.IsOk()) return false;
    wxMemoryOutputStream stream;
    if (!picture.ConvertToImage().SaveFile(stream, wxBITMAP_TYPE_PNG) || !stream.IsOk())
        return false;
    const wxStreamBuffer* buffer = stream.GetOutputStreamBuffer();
    png.assign(static_cast<const char*>(buffer->GetBufferStart()),
               static_cast<size_t>(stream.GetLength()));
    return !png.empty();
}

bool kvrsgpBase::WritePicture(const wxBitmap& picture, const std::string& nativePath,
                              std::string* error, bool standardOutput) {
    // Encoded first and written by us: the toolkit's file writer reports
    // success for a write that a full disk cut short.
    std::string png;
    if (!EncodePicture(picture, png)) {
        if (error) *error = "the picture could not be encoded as PNG";
        return false;
    }
    std::string reason;
    if (kvrsgpWriteWholeFile(nativePath, png, reason, standardOutput)) return true;
    if (error) *error = reason;
    return false;
}

// ---- kvrsgpTwoGraphs -------------------------------------------------------------

bool kvrsgpTwoGraphs::IsInPlotArea(const wxPoint& p) {
    const bool in1 = m_graph->IsInPlotArea(p);
    const bool in2 = m_graph2->IsInPlotArea(p);
    if (in1 && !m_selecting) {
        m_activeGraph = m_graph.get();
        return true;
    }
    if (!m_selecting) m_activeGraph = in2 ? m_graph2.get() : nullptr;
    return in1 || in2;
}

void kvrsgpTwoGraphs::SetMousePosition(const wxPoint& p) {
    if (m_graph) m_graph->SetMousePosition(p);
    if (m_graph2) m_graph2->SetMousePosition(p);
}

void kvrsgpTwoGraphs::UpdateSelection(kvrsgpGraph*) {
    if (m_activeGraph != m_graph.get() && m_activeGraph != m_graph2.get()) return;
    kvrsgpGraph& active = *m_activeGraph;
    kvrsgpGraph& other = m_activeGraph == m_graph.get() ? *m_graph2 : *m_graph;
    const kvrsgpBand band = BandFor(active, m_dragStart);
    SetBand(active, band);
    SetBand(other, kvrsgpFullHeightBand(band, other.m_plotHeight));
}

void kvrsgpTwoGraphs::ZoomToSelection() {
    m_graph->ZoomToSelection();
    m_graph2->ZoomToSelection();
    const int active = m_activeGraph == m_graph.get() ? 1 : m_activeGraph == m_graph2.get() ? 2 : 0;
    const kvrsgpZoomDecision d =
        kvrsgpDecideZoom(active, m_graph->RangeContent(), m_graph->m_lockedAxes,
                         m_graph2->RangeContent(), m_graph2->m_lockedAxes);
    if (d.freezeTop) m_graph->FreezeRanges(AXIS_Y);
    if (d.freezeBottom) m_graph2->FreezeRanges(AXIS_Y);
    if (d.apply) {
        m_graph->ApplyUserRanges(0);
        m_graph2->ApplyUserRanges(0);
    }
    FinishZoom(d);
}

void kvrsgpTwoGraphs::Scroll(int graphs, int directions) {
    if (graphs & GRAPH_TOP) m_graph->Scroll(directions);
    if (graphs & GRAPH_BOTTOM) m_graph2->Scroll(directions & ~(SCROLL_LEFT | SCROLL_RIGHT));
    PostNotification(kvrsgpEVT_VIEW_CHANGED, 1);
    Redraw();
}

void kvrsgpTwoGraphs::ZoomOut(int graphs, int axes) {
    InvalidateGraphs();
    if (graphs & GRAPH_TOP) m_graph->ZoomOut(axes);
    if (graphs & GRAPH_BOTTOM) m_graph2->ZoomOut(axes & ~AXIS_X);
    PostNotification(kvrsgpEVT_VIEW_CHANGED, 1);
    Redraw();
}

void kvrsgpTwoGraphs::AutoScale(int graphs, int axes) {
    if (!m_dataValid && m_messageMode != MESSAGE_ERROR) return;
    InvalidateGraphs();
    if (graphs & GRAPH_TOP) m_graph->AutoScale(axes);
    if (graphs & GRAPH_BOTTOM) m_graph2->AutoScale(axes);
    PostNotification(kvrsgpEVT_VIEW_CHANGED, 0);
    Redraw();
}

void kvrsgpTwoGraphs::LockAxes(int graphs, int axes) {
    if (graphs & GRAPH_BOTTOM) m_graph2->LockAxes(axes);
    if (graphs & GRAPH_TOP) m_graph->LockAxes(axes);
    PostNotification(kvrsgpEVT_VIEW_CHANGED, 0);
}

void kvrsgpTwoGraphs::UnlockAxes(int graphs, int axes) {
    if (graphs & GRAPH_BOTTOM) m_graph2->UnlockAxes(axes);
    if (graphs & GRAPH_TOP) m_graph->UnlockAxes(axes);
    PostNotification(kvrsgpEVT_VIEW_CHANGED, 1);
}
