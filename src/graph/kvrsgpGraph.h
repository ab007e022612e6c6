// One graph of a statistics panel: a window onto a sample list, its plot area,
// a time and a value scale, the drawing and the view operations.
//
// Plot coordinates: pixels, origin at the bottom-left corner of the plot area,
// x to the right, y upward. Window point (wx, wy) is plot point
// (wx - m_leftMargin, m_topMargin + m_plotHeight - wy).
//
// Draw() maps plot coordinates to device pixels itself (PlotToWindow). It does
// not rely on a flipped DC, which the toolkit's cairo back end renders
// wrongly (text above its point, mirrored bitmaps, misplaced clipping): for
// the duration of the call it resets the DC's device origin, logical origin,
// user scale and axis orientation and restores them afterwards. A caller may
// therefore set the device origin as it likes; the graph always lands at
// its own window position (m_leftMargin, m_topMargin).
#pragma once

#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/pen.h>
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "graph/kvrsgpCurveSteps.h"
#include "graph/kvrsgpGraphScale.h"
#include "graph/kvrsgpGraphUnit.h"
#include "graph/kvrsgpRange.h"
#include "graph/kvrsgpSummaries.h"
#include "graph/kvrsgpTextMetrics.h"
#include "series/kvrsgpSample.h"

class wxDC;
struct kvrsgpCurveInput;
struct kvrsgpEdgeMarks;

// Layout results.
enum {
    LAYOUT_OK = 0,
    LAYOUT_PLOT_EMPTY = 1,  // the plot area would have no pixels
    LAYOUT_NO_TICKS = 2     // a scale cannot compute its ticks
};

// Bits returned by RangeContent.
enum { RANGE_HAS_TIMES = 1, RANGE_HAS_VALUES = 2 };

// Selection band in plot coordinates (top >= bottom); all -1 = none.
struct kvrsgpSelection {
    int left = -1;
    int top = -1;
    int right = -1;
    int bottom = -1;
    bool IsNone() const { return left == -1 && top == -1 && right == -1 && bottom == -1; }
};

// A run of the sample list.
struct kvrsgpWindow {
    size_t first = 0;
    size_t count = 0;
};

// One vertical time grid line.
struct kvrsgpTimeGridLine {
    int x = 0;
    bool labelled = false;
    int64_t time = 0;   // instant of the label
    wxString timeText;  // the step's format in the shown zone (labelled lines)
    wxString dateText;  // "%Y-%m-%d", only where the date line shows it
};

// The name of the shown time zone at the left end of the time label row,
// plot x from left to right (right - left is the text's width).
struct kvrsgpZoneLabel {
    wxString text;  // "UTC", "CET", or "CET/CEST" when the view crosses a change
    int left = 0;
    int right = 0;
};

// Hover marker and box, plot coordinates.
struct kvrsgpHoverInfo {
    int sampleIndex = -1;  // in the sample list
    int x = 0, y = 0;      // the sample's plot point (marker centre)
    wxString valueText, timeText, dateText;
    int boxX = 0, boxY = 0;  // anchor (bx, by): frame left edge bx, top edge by - 3
    int boxW = 0, boxH = 0;  // W, H
    int hValue = 0, hTime = 0, hDate = 0;
    // With several series: which one the sample is of (0: the graph's own)
    // and its name, a line of its own at the top of the box.
    size_t series = 0;
    wxString seriesText;
    int hSeries = 0;
};

// Formats an instant (seconds since 1970 UTC) in the local time zone.
wxString kvrsgpFormatLocalTime(int64_t time, const char* format);

class kvrsgpGraph {
public:
    kvrsgpGraph();
    virtual ~kvrsgpGraph();
    kvrsgpGraph(const kvrsgpGraph&) = delete;
    kvrsgpGraph& operator=(const kvrsgpGraph&) = delete;

    // ---- data and window ------------------------------------------------
    // Attaches the displayed list (not owned, not null). A zoomed time axis
    // recomputes its window from its user range; otherwise the window is the
    // whole list.
    void SetData(const kvrsgpSampleArray* samples);
    // The attached list again, after its first `keep` samples stayed as they
    // were and others were appended to them (a followed file grew): what was
    // found out about the kept samples is kept, so that this costs what was
    // appended. Any other change of a list needs SetData.
    void SetDataAppended(const kvrsgpSampleArray* samples, size_t keep);
    const kvrsgpSampleArray* GetData() const { return m_samples; }
    virtual void MarkDirty();
    // Window-relative indices where the time goes back; a binary search in
    // the positions found when the list was attached or extended.
    virtual std::vector<int> FindBackSteps() const;
    virtual void UpdateWindow();
    // The window covering the time scale's user range (one sample before and
    // after it included).
    kvrsgpWindow ComputeWindow() const;
    // Binary search on time; relative to the searched run's start.
    int FindSampleIndex(int64_t time, bool wholeList, bool nearest) const;

    // ---- scales -----------------------------------------------------------
    // Releases the current time scale if this graph owns it and uses the given
    // one, which stays owned by whoever owns it (the upper graph).
    void SetTimeScale(kvrsgpGraphScaleX* scale);
    // The same for the value scale (a further series drawn over this graph).
    void SetValueScale(kvrsgpGraphScaleY* scale);
    kvrsgpGraphScaleX* GetTimeScale() const { return m_timeScale; }
    kvrsgpGraphScaleY* GetValueScale() const { return m_valueScale; }

    // ---- layout -------------------------------------------------------------
    // Plot area for a graph rectangle width x height (-1, -1: the DC's size),
    // both scales updated, display unit chosen. Returns LAYOUT_OK,
    // LAYOUT_PLOT_EMPTY or LAYOUT_NO_TICKS; on failure m_needsLayout stays set.
    int Layout(wxDC& dc, int width = -1, int height = -1);
    int Layout(const kvrsgpTextMetrics& metrics, int width, int height);

    // ---- drawing ------------------------------------------------------------
    // The whole graph; false (nothing drawn) when the layout failed.
    // DrawBase and then DrawOverlay.
    bool Draw(wxDC& dc);
    // Everything but the selection band and the hover marker and box.
    bool DrawBase(wxDC& dc);
    // The selection band and the hover marker and box, over what DrawBase
    // drew; needs the layout DrawBase made.
    void DrawOverlay(wxDC& dc);
    // A band or a pointer position that may show a hover box.
    bool HasOverlay() const { return !m_selection.IsNone() || m_mousePos != wxPoint(-1, -1); }
    void DrawWatermark(wxDC& dc);
    void DrawGridAndLabels(wxDC& dc);
    void DrawCurve(wxDC& dc);
    void DrawSelection(wxDC& dc);
    void DrawHoverInfo(wxDC& dc);
    // Where DrawHoverInfo put the box last (window pixels); empty for none;
    // and the series whose sample it showed (0: the graph's own) with the
    // name it gave (empty with one series).
    wxRect m_hoverBox;
    size_t m_hoverSeries = 0;
    wxString m_hoverSeriesText;
    // Pixels of the curve's colours (line, breaks, back steps) in r; -1
    // when the DC's pixels cannot be read.
    int CurvePixelsIn(wxDC& dc, const wxRect& r) const;

    // Display-free parts of the drawing. reduce: samples falling into one
    // pixel column of a run are cut down to first/min/max/last (same pixels).
    kvrsgpCurvePlan PlanCurve(bool reduce = true);
    // With metrics the zone label is placed too, and a time label that would
    // run into it is left off its line.
    std::vector<kvrsgpTimeGridLine> ComputeTimeGrid(
        const kvrsgpTextMetrics* metrics = nullptr) const;
    // Right-aligned a few pixels left of the axis, but never beyond the
    // graph's left edge. Needs the visible time range (after a layout).
    kvrsgpZoneLabel ComputeZoneLabel(const kvrsgpTextMetrics& metrics) const;
    std::vector<kvrsgpValueGridLine> ComputeValueGrid(const kvrsgpTextMetrics& metrics) const;
    bool ComputeHoverInfo(const kvrsgpTextMetrics& metrics, kvrsgpHoverInfo& info) const;
    // Window rectangles the hover box may take, preferred first: hanging
    // below its sample to the right (where ComputeHoverInfo put it), below
    // to the left, above to the right, above to the left; the drawing takes
    // the first that hides the fewest curve pixels. A place to the left
    // starts inside the plot, a place above lies inside the plot.
    std::vector<wxRect> HoverBoxPlaces(const kvrsgpHoverInfo& info) const;
    // Caption text: m_caption + " [unit]".
    wxString GetCaptionText() const;
    // Draw the curve from every sample (reference for the reduction).
    void SetCurveReduction(bool on) { m_reduceCurve = on; }
    // Take a dense window's blocks one by one instead of whole runs of them
    // (reference for the runs).
    void SetSummaryRuns(bool on) { m_summaryRuns = on; }
    const kvrsgpSummaries& GetSummaries() const { return m_summaries; }
    // Pass over stretches of a window full of back steps whose lines the
    // curve already covers in the picture (reference for that: off).
    void SetPassOverCovered(bool on) { m_passOverCovered = on; }
    // Samples whose lines the last drawing of the curve passed over so.
    size_t CurveSamplesPassedOver() const { return m_curveSamplesPassedOver; }

    // ---- outliers -------------------------------------------------------------
    // The automatic value range from the window's 1st to 99th percentile
    // (kvrsgpClippedValueRange), with marks at the border over the samples
    // beyond it. A value axis the user zoomed or locked keeps its range and
    // shows no marks.
    void SetIgnoreOutliers(bool on);
    bool GetIgnoreOutliers() const { return m_ignoreOutliers; }
    // Whether the value axis is clipped now (on, neither zoomed nor locked).
    // The hover box then shows a sample beyond it at the border.
    bool ClipsOutliers() const {
        return m_ignoreOutliers && !(m_zoomedAxes & AXIS_Y) && !(m_lockedAxes & AXIS_Y);
    }
    // The window's kvrsgpOUTLIER_LOW and _HIGH percentiles of its finite
    // values; false when it has none. Kept until the list or the window
    // changes.
    bool WindowPercentiles(double& low, double& high);
    // How often WindowPercentiles had to select them.
    size_t PercentileSelections() const { return m_percentileSelections; }
    // The columns of the marks at the border (needs a layout).
    kvrsgpEdgeMarks PlanEdgeMarks();
    // ---- further series (hosts compared) --------------------------------------
    // Another list drawn over this graph's scales with the same planning and
    // drawing as the graph's own, in `colour` (its break lines too); the
    // ranges of both axes cover it. Not owned; the graph's view operations
    // and windows carry over to it at every layout.
    void AddSeries(const kvrsgpSampleArray* samples, const wxColour& colour, const wxString& name);
    void ClearSeries();
    // 1 + the series added.
    size_t GetSeriesCount() const { return 1 + m_series.size(); }
    // The graph of series `index` (0: this one).
    const kvrsgpGraph& GetSeries(size_t index) const {
        return index == 0 ? *this : *m_series[index - 1];
    }
    kvrsgpGraph& GetSeries(size_t index) { return index == 0 ? *this : *m_series[index - 1]; }
    // What the legend and the hover box call the graph's own list.
    wxString m_seriesName;
    // Where the legend went last (window pixels); empty for none.
    wxRect m_legendBox;
    // Pixels of any series' curve colours in r (the graph's own break and
    // back-step lines too); -1 when the DC's pixels cannot be read.
    int SeriesPixelsIn(wxDC& dc, const wxRect& r) const;
    void DrawLegend(wxDC& dc);

    // ---- view operations (axes: AXIS_X | AXIS_Y; directions: SCROLL_*) -------
    void FreezeRanges(int axes);
    void ApplyUserRanges(int forceAxes);
    void ZoomToSelection();
    int RangeContent() const;  // RANGE_HAS_TIMES | RANGE_HAS_VALUES
    void Scroll(int directions);
    void ZoomOut(int axes);
    void AutoScale(int axes);
    void LockAxes(int axes) { m_lockedAxes |= axes; }
    void UnlockAxes(int axes) { m_lockedAxes &= ~axes; }

    // ---- what the panel writes ---------------------------------------------
    void SetMousePosition(const wxPoint& windowPos) { m_mousePos = windowPos; }
    void SetSelection(int left, int top, int right, int bottom) {
        m_selection = {left, top, right, bottom};
    }
    void ClearSelection() { m_selection = kvrsgpSelection(); }

    // ---- mapping helpers ------------------------------------------------------
    wxRect GetPlotRect() const {
        return wxRect(m_leftMargin, m_topMargin, m_plotWidth, m_plotHeight);
    }
    // Left/top edges inside, right/bottom edges outside.
    bool IsInPlotArea(const wxPoint& windowPos) const { return GetPlotRect().Contains(windowPos); }
    wxPoint PlotToWindow(int x, int y) const {
        return wxPoint(m_leftMargin + x, m_topMargin + m_plotHeight - y);
    }
    wxPoint WindowToPlot(const wxPoint& w) const {
        return wxPoint(w.x - m_leftMargin, m_topMargin + m_plotHeight - w.y);
    }
    // Needs the visible ranges (after a layout).
    kvrsgpPlotPoint SampleToPlot(int64_t time, double value) const;
    kvrsgpPlotPoint SampleToPlot(const kvrsgpSample& s) const {
        return SampleToPlot(s.time, s.value);
    }
    int64_t WindowXToTime(int windowX) const;
    int64_t PlotXToTime(int plotX) const;
    double PlotYToValue(int plotY) const;

    // ---- state (fields as the panel reads and writes them) ------------------
    wxFont m_labelFont;  // invalid = the toolkit's normal font at drawing time
    bool m_showDate = true;
    // A line of text kept free above the plot, for a lasting notice of the
    // panel that would otherwise cover the plot's top.
    bool m_roomAbove = false;
    // Margin above the plot without that room.
    static constexpr int kTopMargin = 10;
    wxPen m_curvePen;
    wxPen m_gridPen;
    wxPen m_zeroLinePen;
    wxPen m_axisPen;
    wxPen m_selectionPen;
    wxPen m_breakPen;
    wxPen m_backStepPen;
    wxBrush m_selectionBrush;
    int m_breakDistance = 20;
    // Plans of more steps than this are drawn straight into the pixels of a
    // memory DC instead of one toolkit call per step: reduced, as runs per
    // pixel column with each covered pixel set once; unreduced, pixel by
    // pixel in step order.
    size_t m_directDrawSteps = 20000;

    const kvrsgpSampleArray* m_samples = nullptr;  // not owned
    kvrsgpGraphScaleX* m_timeScale = nullptr;      // owned unless borrowed via SetTimeScale
    kvrsgpGraphScaleY* m_valueScale = nullptr;     // owned
    bool m_needsLayout = true;
    size_t m_firstVisible = 0;
    size_t m_visibleCount = 0;
    std::vector<int> m_backSteps;
    int m_backStepStart = -1;    // kept for its meaning; the curve starts at the window start
    wxPoint m_mousePos{-1, -1};  // window pixels, (-1, -1) = none
    kvrsgpSelection m_selection;
    int m_plotWidth = 0;
    int m_plotHeight = 0;
    int m_leftMargin = 0;
    int m_rightMargin = 0;  // room right of the plot: the caption's
    int m_topMargin = 10;
    int m_zoomedAxes = 0;
    int m_lockedAxes = 0;
    int m_applyUserRange = 0;

    // Accessors for the sample window.
    kvrsgpSample WindowSample(size_t r) const { return (*m_samples)[m_firstVisible + r]; }
    // Smallest and largest finite value of the window (no number and the
    // infinities are passed over). False, with both 0, for a window without
    // a finite value.
    bool WindowValueRange(double& min, double& max) const;

private:
    // Made by SetData, extended by SetDataAppended, and made anew by a
    // reduced drawing when the list has changed since.
    kvrsgpSummaries m_summaries;

    // The curve of a very large plan on a memory DC's pixels; false when the
    // DC offers none (nothing drawn then). Where lines of different pens meet,
    // the reduced drawing shows the curve over back-step lines over break
    // lines over markers instead of the step drawn last.
    // With no plan given, the steps are planned straight into the pixels.
    bool DrawCurveDirect(wxDC& dc, const kvrsgpCurvePlan* plan, const wxPen& markerPen);
    // What planning the curve needs (count 0: no curve); with reduce the
    // summaries are brought up to date first.
    kvrsgpCurveInput CurveInput(bool reduce);

    // Marks over the samples beyond the clipped range, in the curve's colour.
    void DrawEdgeMarks(wxDC& dc);

    bool m_ignoreOutliers = false;
    // The window the kept percentiles belong to.
    struct PercentileKey {
        const kvrsgpSampleArray* samples = nullptr;
        size_t first = 0;
        size_t end = 0;
        bool operator==(const PercentileKey&) const = default;
    };
    bool m_percentilesKept = false;
    PercentileKey m_percentileKey;
    bool m_percentilesFound = false;
    double m_percentiles[2] = {0.0, 0.0};
    size_t m_percentileSelections = 0;
    // The further series' windows follow this graph's time window, and
    // their plots its layout.
    void SyncSeriesWindows();
    void SyncSeriesLayout(kvrsgpGraph& series) const;
    // The nearest sample to the pointer of the run of `g`, in plot
    // coordinates; false when none lies inside the plot.
    bool NearestInPlot(const kvrsgpGraph& g, int64_t t, size_t& index, kvrsgpPlotPoint& p) const;

    std::vector<std::unique_ptr<kvrsgpGraph>> m_series;
    bool m_ownsTimeScale = true;
    bool m_ownsValueScale = true;
    wxBitmap m_watermark;  // made from the picture at the first drawing
    bool m_reduceCurve = true;
    bool m_summaryRuns = true;
    bool m_passOverCovered = true;
    size_t m_curveSamplesPassedOver = 0;
};
