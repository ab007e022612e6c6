// Graph model: sample window, searches, layout, mapping and view operations.
// Nothing here needs a display; the drawing is in kvrsgpGraphDraw.cpp.
#include "graph/kvrsgpGraph.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>
#include <string>

#include "graph/kvrsgpCurvePlanner.h"
#include "graph/kvrsgpOutliers.h"
#include "graph/kvrsgpSeriesLook.h"
#include "graph/kvrsgpTimeZone.h"
#include "series/kvrsgpPercentiles.h"

namespace {

// Pixels between the zone's name and the axis; twice that to the first label.
constexpr int kZoneGap = 4;

int TruncToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(v);
}

}  // namespace

wxString kvrsgpFormatLocalTime(int64_t time, const char* format) {
    // localtime_r alone need not notice a changed TZ.
    kvrsgpSyncTimeZone();
    if (!kvrsgpIsShowableTime(time)) return wxString();
    const time_t t = static_cast<time_t>(time);
    struct tm tmv;
    if (!localtime_r(&t, &tmv)) return wxString();
    char buf[64];
    const size_t n = strftime(buf, sizeof buf, format, &tmv);
    return wxString::FromAscii(buf, n);
}

kvrsgpGraph::kvrsgpGraph()
    : m_curvePen(wxColour(255, 40, 40), 1, wxPENSTYLE_SOLID),
      m_gridPen(wxColour(164, 194, 222), 1, wxPENSTYLE_DOT),
      m_zeroLinePen(wxColour(164, 194, 222), 1, wxPENSTYLE_SOLID),
      m_axisPen(wxColour(164, 194, 222), 1, wxPENSTYLE_SOLID),
      m_selectionPen(wxColour(200, 200, 255), 1, wxPENSTYLE_SOLID),
      m_breakPen(wxColour(255, 180, 180), 1, wxPENSTYLE_SOLID),
      m_backStepPen(wxColour(89, 149, 223), 1, wxPENSTYLE_SOLID),
      m_selectionBrush(wxColour(230, 230, 255), wxBRUSHSTYLE_SOLID) {
    m_timeScale = new kvrsgpGraphScaleX;
    m_valueScale = new kvrsgpGraphScaleY;
}

kvrsgpGraph::~kvrsgpGraph() {
    m_series.clear();
    if (m_ownsTimeScale) delete m_timeScale;
    if (m_ownsValueScale) delete m_valueScale;
}

void kvrsgpGraph::SetValueScale(kvrsgpGraphScaleY* scale) {
    if (scale == m_valueScale) return;
    if (m_ownsValueScale) delete m_valueScale;
    m_valueScale = scale;
    m_ownsValueScale = false;
}

void kvrsgpGraph::AddSeries(const kvrsgpSampleArray* samples, const wxColour& colour,
                            const wxString& name) {
    auto g = std::make_unique<kvrsgpGraph>();
    g->SetTimeScale(m_timeScale);
    g->SetValueScale(m_valueScale);
    g->m_curvePen = wxPen(colour, 1, wxPENSTYLE_SOLID);
    // A break in the series' own colour: the pale break colours are the
    // first series', and a pale blue break would pass for a back step.
    g->m_breakPen = g->m_curvePen;
    g->m_backStepPen = m_backStepPen;
    g->m_seriesName = name;
    g->m_samples = samples;
    g->m_summaries.Build(samples);
    g->m_visibleCount = samples ? samples->size() : 0;
    g->m_backSteps = g->FindBackSteps();
    m_series.push_back(std::move(g));
    MarkDirty();
}

void kvrsgpGraph::ClearSeries() {
    if (m_series.empty()) return;
    m_series.clear();
    MarkDirty();
}

void kvrsgpGraph::SyncSeriesWindows() {
    const bool zoomed = (m_zoomedAxes & AXIS_X) && m_timeScale && m_timeScale->m_userRange;
    for (auto& g : m_series) {
        g->m_zoomedAxes = m_zoomedAxes;
        kvrsgpWindow w;
        if (zoomed) {
            // Searched in the whole list: the scale's data range is all
            // series' together, not what this one's window covers.
            g->m_visibleCount = 0;
            w = g->ComputeWindow();
        } else {
            w.count = g->m_samples ? g->m_samples->size() : 0;
        }
        g->m_firstVisible = w.first;
        g->m_visibleCount = w.count;
        g->m_backSteps = g->FindBackSteps();
    }
}

void kvrsgpGraph::SyncSeriesLayout(kvrsgpGraph& g) const {
    g.m_plotWidth = m_plotWidth;
    g.m_plotHeight = m_plotHeight;
    g.m_leftMargin = m_leftMargin;
    g.m_rightMargin = m_rightMargin;
    g.m_topMargin = m_topMargin;
    g.m_breakDistance = m_breakDistance;
    g.m_directDrawSteps = m_directDrawSteps;
    g.m_reduceCurve = m_reduceCurve;
    g.m_summaryRuns = m_summaryRuns;
    g.m_passOverCovered = m_passOverCovered;
    // The value axis is shared: where it is clipped, every series marks its
    // samples beyond it.
    g.m_ignoreOutliers = m_ignoreOutliers;
    g.m_zoomedAxes = m_zoomedAxes;
    g.m_lockedAxes = m_lockedAxes;
    g.m_mousePos = wxPoint(-1, -1);
    g.m_needsLayout = false;
}

void kvrsgpGraph::SetTimeScale(kvrsgpGraphScaleX* scale) {
    if (scale == m_timeScale) return;
    if (m_ownsTimeScale) delete m_timeScale;
    m_timeScale = scale;
    m_ownsTimeScale = false;
}

// ---------------------------------------------------------------- the window

void kvrsgpGraph::SetData(const kvrsgpSampleArray* samples) {
    m_samples = samples;
    m_percentilesKept = false;
    m_summaries.Build(samples);
    MarkDirty();
    if ((m_zoomedAxes & AXIS_X) && m_timeScale && m_timeScale->m_userRange) {
        UpdateWindow();
        return;
    }
    m_firstVisible = 0;
    m_visibleCount = m_samples ? m_samples->size() : 0;
    m_backSteps = FindBackSteps();
}

void kvrsgpGraph::SetDataAppended(const kvrsgpSampleArray* samples, size_t keep) {
    if (!samples || samples != m_samples || keep > m_summaries.Size()) {
        SetData(samples);
        return;
    }
    const size_t oldFirst = m_firstVisible;
    const size_t oldEnd = m_firstVisible + m_visibleCount;
    m_summaries.Extend(*samples, keep);
    // Samples of the window may have been read anew.
    if (keep < oldEnd) m_percentilesKept = false;
    MarkDirty();
    kvrsgpWindow w;
    if ((m_zoomedAxes & AXIS_X) && m_timeScale && m_timeScale->m_userRange)
        w = ComputeWindow();
    else
        w.count = samples->size();
    m_firstVisible = w.first;
    m_visibleCount = w.count;
    // The window's back steps among the kept samples stay: a file with a
    // back step every few lines would otherwise copy them all at each check.
    const size_t end = std::min(w.first + w.count, samples->size());
    const size_t cut = std::min({keep, oldEnd, end});
    if (w.first != oldFirst || cut <= w.first) {
        m_backSteps = FindBackSteps();
        return;
    }
    m_backSteps.erase(
        std::lower_bound(m_backSteps.begin(), m_backSteps.end(), static_cast<int>(cut - w.first)),
        m_backSteps.end());
    const std::vector<size_t>& positions = m_summaries.BackSteps();
    for (auto it = std::lower_bound(positions.begin(), positions.end(), cut);
         it != positions.end() && *it < end; ++it)
        m_backSteps.push_back(static_cast<int>(*it - w.first));
}

bool kvrsgpGraph::WindowValueRange(double& min, double& max) const {
    if (!m_samples || m_visibleCount == 0) return false;
    const size_t first = m_firstVisible;
    const size_t end = std::min(first + m_visibleCount, m_samples->size());
    if (first >= end) return false;
    // Values that are no number or infinite have no place on an axis: they
    // are left out, and the curve breaks around them.
    return m_summaries.ValueRange(*m_samples, first, end, min, max);
}

void kvrsgpGraph::SetIgnoreOutliers(bool on) {
    if (on == m_ignoreOutliers) return;
    m_ignoreOutliers = on;
    MarkDirty();
}

bool kvrsgpGraph::WindowPercentiles(double& low, double& high) {
    if (!m_samples || m_visibleCount == 0) return false;
    const PercentileKey key{m_samples, m_firstVisible,
                            std::min(m_firstVisible + m_visibleCount, m_samples->size())};
    if (key.first >= key.end) return false;
    if (!m_percentilesKept || !(key == m_percentileKey)) {
        // A window of millions of samples costs at least a pass over all of
        // them, which a repaint must not pay again.
        static constexpr double kFractions[2] = {kvrsgpOUTLIER_LOW, kvrsgpOUTLIER_HIGH};
        std::vector<double> scratch;
        m_percentilesFound = kvrsgpPercentiles(
            std::span<const double>(m_samples->Values() + key.first, key.end - key.first),
            kFractions, scratch, m_percentiles);
        m_percentileKey = key;
        m_percentilesKept = true;
        ++m_percentileSelections;
    }
    low = m_percentiles[0];
    high = m_percentiles[1];
    return m_percentilesFound;
}

void kvrsgpGraph::MarkDirty() {
    m_needsLayout = true;
    if (m_timeScale) m_timeScale->m_dirty = true;
    if (m_valueScale) m_valueScale->m_dirty = true;
}

std::vector<int> kvrsgpGraph::FindBackSteps() const {
    std::vector<int> steps;
    if (!m_samples || m_visibleCount == 0) return steps;
    const size_t first = m_firstVisible;
    const size_t end = std::min(first + m_visibleCount, m_samples->size());
    if (first >= end) return steps;
    // The window's first sample is compared with time 0, not with the sample
    // before the window.
    if ((*m_samples)[first].time < 0) steps.push_back(0);
    if (m_summaries.IsFreshFor(m_samples)) {
        const std::vector<size_t>& positions = m_summaries.BackSteps();
        auto from = std::upper_bound(positions.begin(), positions.end(), first);
        auto to = std::lower_bound(from, positions.end(), end);
        steps.reserve(steps.size() + static_cast<size_t>(to - from));
        for (auto it = from; it != to; ++it) steps.push_back(static_cast<int>(*it - first));
        return steps;
    }
    // A list changed since it was attached: walk the window.
    for (size_t i = first + 1; i < end; ++i)
        if ((*m_samples)[i].time < (*m_samples)[i - 1].time)
            steps.push_back(static_cast<int>(i - first));
    return steps;
}

void kvrsgpGraph::UpdateWindow() {
    const kvrsgpWindow w = ComputeWindow();
    m_firstVisible = w.first;
    m_visibleCount = w.count;
    m_backSteps = FindBackSteps();
    MarkDirty();
}

int kvrsgpGraph::FindSampleIndex(int64_t t, bool wholeList, bool nearest) const {
    if (!m_samples) return -1;
    const kvrsgpSampleArray& s = *m_samples;
    int64_t base, last;
    if (wholeList) {
        base = 0;
        last = static_cast<int64_t>(s.size()) - 1;
    } else {
        base = static_cast<int64_t>(m_firstVisible);
        last = base + static_cast<int64_t>(m_visibleCount) - 1;
        // A window left over from a longer list must not be read past the end.
        last = std::min(last, static_cast<int64_t>(s.size()) - 1);
    }
    if (last < base) return -1;  // an empty run holds no sample to name

    int64_t mid = (base + last) / 2;
    if (mid == base || mid == last) return static_cast<int>(mid - base);
    int64_t lo = base, hi = last;
    for (;;) {
        const int64_t m = s[mid].time;
        if (m == t) return static_cast<int>(mid - base);
        if (m > t)
            hi = mid - 1;
        else
            lo = mid + 1;
        if (lo > hi) break;
        mid = (lo + hi) / 2;
        if (mid == base || mid == last) return static_cast<int>(mid - base);
    }
    // Here base < lo <= last: both lo and lo - 1 name samples of the run.
    if (!nearest) return static_cast<int>(lo - 1 - base);
    const __int128 d1 = static_cast<__int128>(s[lo].time) - t;
    const __int128 d2 = static_cast<__int128>(t) - s[lo - 1].time;
    return static_cast<int>((d1 < d2 ? lo : lo - 1) - base);
}

kvrsgpWindow kvrsgpGraph::ComputeWindow() const {
    kvrsgpWindow w;
    if (!m_samples || m_samples->empty() || !m_timeScale || !m_timeScale->m_userRange) {
        w.count = m_samples ? m_samples->size() : 0;
        return w;
    }
    const kvrsgpSampleArray& s = *m_samples;
    const int64_t n = static_cast<int64_t>(s.size());
    const int64_t a = m_timeScale->m_userRange->start;
    const int64_t b = m_timeScale->m_userRange->end;
    bool whole = !m_timeScale->m_dataRange || a < m_timeScale->m_dataRange->start ||
                 b > m_timeScale->m_dataRange->end;
    // The current window may come from a list longer than this one, or be
    // empty: then only the whole list is a sound place to search.
    if (m_visibleCount == 0 || m_firstVisible + m_visibleCount > s.size()) whole = true;
    const int64_t offset = whole ? 0 : static_cast<int64_t>(m_firstVisible);

    int64_t i = FindSampleIndex(a, whole, false) + offset;
    i = std::clamp<int64_t>(i, 0, n - 1);
    while (i > 0 && s[i].time >= a) --i;

    int64_t j = FindSampleIndex(b, whole, false) + offset;
    int64_t k = std::min(n, j + 2);
    if (k < 1) k = 1;
    if (s[k - 1].time <= b) {
        while (k < n) {
            ++k;
            if (s[k - 1].time > b) break;
        }
    }
    w.first = static_cast<size_t>(i);
    w.count = k > i ? static_cast<size_t>(k - i) : 0;
    return w;
}

// ------------------------------------------------------------------- layout

int kvrsgpGraph::Layout(const kvrsgpTextMetrics& metrics, int width, int height) {
    SyncSeriesWindows();
    m_timeScale->UpdateRange(*this);
    m_valueScale->UpdateRange(*this);

    if (width == -1 && height == -1) {
        const wxSize size = metrics.GetSize();
        width = size.x;
        height = size.y;
    }
    const int h = metrics.GetCharHeight();
    m_topMargin = m_roomAbove ? std::max(kTopMargin, h + 2) : kTopMargin;
    m_plotHeight =
        (m_showDate ? height - 16 - 2 * h : height - 13 - h) - (m_topMargin - kTopMargin);

    // The value ticks need only the height; they come first so that the
    // margin is measured from this range's own labels in its own unit, not
    // from the unit the previous file left behind.
    const bool valueTicks = m_valueScale->m_dirty && !(m_lockedAxes & AXIS_Y);
    if (m_plotHeight >= 1 && valueTicks)
        if (!m_valueScale->ComputeTicks(*this, metrics)) return LAYOUT_NO_TICKS;
    const kvrsgpValueRange& v = *m_valueScale->m_visibleRange;
    kvrsgpGraphUnit& unit = m_valueScale->GetUnit();
    unit.ChooseUnit(std::max(std::fabs(v.min), std::fabs(v.max)));
    // The left margin holds the labels that are drawn, in the decimals
    // their step needs; the right one only the caption standing in it.
    int w = metrics.GetTextExtent("0").x;
    if (m_plotHeight >= 1)
        for (const kvrsgpValueGridLine& line : ComputeValueGrid(metrics))
            if (line.labelled) w = std::max(w, metrics.GetTextExtent(line.text).x);
    m_leftMargin = w + 10;
    const wxString caption = GetCaptionText();
    m_rightMargin = (caption.empty() ? 0 : metrics.GetTextExtent(caption).y) + 4;
    m_plotWidth = width - m_leftMargin - m_rightMargin;
    if (m_plotWidth < 1 || m_plotHeight < 1) {
        // The next layout starts from the data range again and must snap it.
        if (valueTicks) m_valueScale->m_dirty = true;
        return LAYOUT_PLOT_EMPTY;
    }

    if (m_timeScale->m_dirty && !(m_lockedAxes & AXIS_X))
        if (!m_timeScale->ComputeTicks(*this, metrics)) return LAYOUT_NO_TICKS;
    m_needsLayout = false;
    return LAYOUT_OK;
}

// ------------------------------------------------------------------ mapping

namespace {

kvrsgpPlotMapper MapperOf(const kvrsgpGraphScaleX* sx, const kvrsgpGraphScaleY* sy) {
    kvrsgpPlotMapper m;
    if (sx && sx->m_visibleRange) {
        m.start = sx->m_visibleRange->start;
        m.ppx = sx->m_pixelsPerUnit;
    }
    if (sy && sy->m_visibleRange) {
        m.vmin = sy->m_visibleRange->min;
        m.ppy = sy->m_pixelsPerUnit;
    }
    return m;
}

}  // namespace

kvrsgpPlotPoint kvrsgpGraph::SampleToPlot(int64_t time, double value) const {
    return MapperOf(m_timeScale, m_valueScale)(time, value);
}

int64_t kvrsgpGraph::PlotXToTime(int plotX) const {
    if (!m_timeScale->m_visibleRange) return 0;
    return kvrsgpTruncToInt64(plotX / m_timeScale->m_pixelsPerUnit +
                              static_cast<double>(m_timeScale->m_visibleRange->start));
}

int64_t kvrsgpGraph::WindowXToTime(int windowX) const {
    return PlotXToTime(windowX - m_leftMargin);
}

double kvrsgpGraph::PlotYToValue(int plotY) const {
    if (!m_valueScale->m_visibleRange) return 0.0;
    return m_valueScale->m_visibleRange->min + plotY / m_valueScale->m_pixelsPerUnit;
}

// ---------------------------------------------------------------- the curve

kvrsgpCurveInput kvrsgpGraph::CurveInput(bool reduce) {
    kvrsgpCurveInput in;
    if (!m_samples || m_visibleCount == 0 || !m_timeScale->m_visibleRange ||
        !m_valueScale->m_visibleRange)
        return in;
    const size_t count =
        std::min(m_visibleCount, m_samples->size() - std::min(m_firstVisible, m_samples->size()));
    if (count == 0) return in;
    if (reduce && !m_summaries.IsFreshFor(m_samples)) m_summaries.Build(m_samples);
    in.data = m_samples->Points(m_firstVisible);
    in.base = m_firstVisible;
    in.count = count;
    in.map = MapperOf(m_timeScale, m_valueScale);
    in.plotWidth = m_plotWidth;
    in.breakDistance = m_breakDistance;
    in.reduce = reduce;
    // (A break distance of 0 would break between samples of one column.)
    if (reduce && m_breakDistance > 0 && m_summaries.IsFreshFor(m_samples))
        in.summaries = &m_summaries;
    in.summaryRuns = m_summaryRuns;
    return in;
}

kvrsgpCurvePlan kvrsgpGraph::PlanCurve(bool reduce) {
    kvrsgpCurvePlan plan;
    const kvrsgpCurveInput in = CurveInput(reduce);
    if (in.count == 0) return plan;
    plan.samplesWalked = in.count;
    // Each back step gives a line, the end of a run and often a marker or a
    // break: room for them at once, not by doubling and copying.
    plan.steps.reserve(4 * m_backSteps.size() + 16);
    plan.points.reserve(
        reduce ? std::min<size_t>(in.count, static_cast<size_t>(m_plotWidth + 64) * 4 + 16)
               : in.count);
    kvrsgpPlanCurve(
        in, plan.points,
        [&](const kvrsgpCurveStep& st, const kvrsgpPlotPoint*) { plan.steps.push_back(st); }, true);
    return plan;
}

kvrsgpEdgeMarks kvrsgpGraph::PlanEdgeMarks() {
    const kvrsgpCurveInput in = CurveInput(true);
    if (in.count == 0) return {};
    const kvrsgpValueRange& v = *m_valueScale->m_visibleRange;
    return kvrsgpPlanEdgeMarks(in, v.min, v.max);
}

// ------------------------------------------------------------- grid, labels

kvrsgpZoneLabel kvrsgpGraph::ComputeZoneLabel(const kvrsgpTextMetrics& metrics) const {
    kvrsgpZoneLabel zone;
    const kvrsgpGraphScaleX& sx = *m_timeScale;
    if (!sx.m_visibleRange) return zone;
    // Every zone in force in the view is named, so that no label's zone
    // is left unsaid.
    std::string names;
    for (const std::string& n :
         kvrsgpZoneNamesIn(sx.m_visibleRange->start, sx.m_visibleRange->end, sx.m_utc))
        names += (names.empty() ? "" : "/") + n;
    zone.text = wxString::FromUTF8(names);
    const int width = metrics.GetTextExtent(zone.text).x;
    zone.right = -kZoneGap;
    zone.left = std::max(zone.right - width, 1 - m_leftMargin);
    zone.right = zone.left + width;
    return zone;
}

std::vector<kvrsgpTimeGridLine> kvrsgpGraph::ComputeTimeGrid(
    const kvrsgpTextMetrics* metrics) const {
    std::vector<kvrsgpTimeGridLine> lines;
    const kvrsgpGraphScaleX& sx = *m_timeScale;
    if (!sx.m_visibleRange || sx.m_step <= 0) return lines;
    // Labels start this far right of the zone's name.
    const int freeFrom =
        metrics ? ComputeZoneLabel(*metrics).right + 2 * kZoneGap : std::numeric_limits<int>::min();
    const kvrsgpTimeRange& v = *sx.m_visibleRange;
    // Never more lines than could be told apart on the plot: a locked axis
    // over a grown range must not stall the drawing.
    const size_t maxLines = static_cast<size_t>(std::max(m_plotWidth, 0)) / 2 + 2;
    const kvrsgpTimeStep& step = sx.m_calendarStep;
    const auto ticks =
        kvrsgpComputeTimeTicks(v.start, v.end, step, sx.m_labelEvery, sx.m_utc, maxLines);
    // The text follows the step between labelled lines, not the grid's: a
    // 12-hour grid labelled daily shows dates, not midnight over and over.
    const kvrsgpTimeStep labelled = kvrsgpLabelledStep(step, sx.m_labelEvery);
    const bool timeOfDay = labelled.kind == kvrsgpTimeStep::SECONDS;
    const char* format = kvrsgpTickLabelFormat(labelled);
    // Below a day the time is the label and the date goes on the line below
    // where it changes; from a day up the date is the label itself.
    const bool dateLine = m_showDate && timeOfDay;
    // Nothing reaches past the graph's right edge, and no label runs into
    // the one before it: a view across a clock change or a locked axis can
    // put lines closer than the step was chosen for.
    const int rightEdge = m_plotWidth + m_rightMargin;
    int timeFree = freeFrom, dateFree = std::numeric_limits<int>::min();
    std::string lastDate;
    lines.reserve(ticks.size());
    for (const kvrsgpTimeTick& t : ticks) {
        kvrsgpTimeGridLine line;
        line.x =
            TruncToInt(static_cast<double>(kvrsgpSubTime(t.time, v.start)) * sx.m_pixelsPerUnit);
        if (t.labelled) {
            // In an hour the clocks pass twice the zone tells the two apart.
            line.timeText = wxString::FromUTF8(kvrsgpFormatZoneTime(
                t.time, sx.m_utc, timeOfDay && t.repeated ? "%H:%M:%S %Z" : format));
            if (metrics) {
                const int tw = metrics->GetTextExtent(line.timeText).x;
                const int left = line.x - tw / 2;
                if (left < timeFree || left + tw > rightEdge) {
                    line.timeText.clear();
                    lines.push_back(line);
                    continue;
                }
                timeFree = left + tw + kZoneGap;
            }
            line.labelled = true;
            line.time = t.time;
            if (dateLine) {
                std::string date = kvrsgpFormatZoneTime(t.time, sx.m_utc, "%Y-%m-%d");
                if (date != lastDate) {
                    line.dateText = wxString::FromUTF8(date);
                    bool fits = true;
                    if (metrics) {
                        const int dw = metrics->GetTextExtent(line.dateText).x;
                        const int left = line.x - dw / 2;
                        fits = left >= dateFree && left >= -m_leftMargin && left + dw <= rightEdge;
                        if (fits) dateFree = left + dw + kZoneGap;
                    }
                    // A date with no room waits for the next label.
                    if (fits)
                        lastDate = std::move(date);
                    else
                        line.dateText.clear();
                }
            }
        }
        lines.push_back(line);
    }
    return lines;
}

std::vector<kvrsgpValueGridLine> kvrsgpGraph::ComputeValueGrid(
    const kvrsgpTextMetrics& metrics) const {
    const kvrsgpGraphScaleY& sy = *m_valueScale;
    if (!sy.m_visibleRange) return {};
    const kvrsgpValueRange& v = *sy.m_visibleRange;
    if (!std::isfinite(v.span)) return {};
    double labelStep = sy.m_step;
    std::vector<kvrsgpValueGridLine> lines = kvrsgpPlanValueGrid(
        v.min, v.max, sy.m_step, sy.m_pixelsPerUnit, m_plotHeight, sy.m_labelEvery,
        metrics.GetCharHeight(), kvrsgpGraphScaleY::kLabelRoomAbove, &labelStep);
    for (kvrsgpValueGridLine& line : lines)
        if (line.labelled) line.text = sy.GetUnit().FormatLabel(line.value, labelStep);
    return lines;
}

wxString kvrsgpGraph::GetCaptionText() const {
    return m_valueScale->m_caption + m_valueScale->GetUnit().UnitCaption(true);
}

bool kvrsgpGraph::NearestInPlot(const kvrsgpGraph& g, int64_t t, size_t& index,
                                kvrsgpPlotPoint& p) const {
    if (!g.m_samples || g.m_visibleCount == 0) return false;
    const int r = g.FindSampleIndex(t, false, true);
    if (r < 0) return false;
    index = g.m_firstVisible + static_cast<size_t>(r);
    if (index >= g.m_samples->size()) return false;
    const kvrsgpSample s = (*g.m_samples)[index];
    p = SampleToPlot(s);
    // A sample beyond a clipped axis is marked at the border: its value is
    // what the user points at there.
    if (ClipsOutliers() && std::isfinite(s.value)) p.y = std::clamp<int64_t>(p.y, 1, m_plotHeight);
    return !(p.y > m_plotHeight || p.y < 0 || p.x > m_plotWidth || p.x < 0);
}

bool kvrsgpGraph::ComputeHoverInfo(const kvrsgpTextMetrics& metrics, kvrsgpHoverInfo& info) const {
    if (m_mousePos.x == -1 && m_mousePos.y == -1) return false;
    if (!m_samples || m_visibleCount == 0 || !m_timeScale->m_visibleRange ||
        !m_valueScale->m_visibleRange)
        return false;
    const int64_t t = WindowXToTime(m_mousePos.x);
    // Each series' sample nearest in time; of those, the one nearest to the
    // pointer on the plot (the first series on a tie).
    const wxPoint mouse = WindowToPlot(m_mousePos);
    bool found = false;
    size_t index = 0, series = 0;
    kvrsgpPlotPoint p;
    double best = 0;
    for (size_t k = 0; k < GetSeriesCount(); ++k) {
        size_t i = 0;
        kvrsgpPlotPoint q;
        if (!NearestInPlot(GetSeries(k), t, i, q)) continue;
        const double dx = double(q.x - mouse.x), dy = double(q.y - mouse.y);
        const double d = dx * dx + dy * dy;
        if (found && d >= best) continue;
        found = true;
        best = d;
        index = i;
        series = k;
        p = q;
    }
    if (!found) return false;
    const kvrsgpSample s = (*GetSeries(series).m_samples)[index];
    info.sampleIndex = static_cast<int>(index);
    info.series = series;
    info.x = static_cast<int>(p.x);
    info.y = static_cast<int>(p.y);
    info.valueText = m_valueScale->GetUnit().FormatValue(s.value, true);
    // The axis's zone, so that the box reads like the labels under it.
    const bool utc = m_timeScale->m_utc;
    info.timeText = wxString::FromUTF8(kvrsgpFormatWallTime(s.time, utc));
    info.dateText = wxString::FromUTF8(kvrsgpFormatZoneTime(s.time, utc, "%Y-%m-%d"));
    if (!m_series.empty()) {
        info.seriesText = GetSeries(series).m_seriesName;
        info.hSeries = metrics.GetTextExtent(info.seriesText).y;
    }
    const wxSize eT = metrics.GetTextExtent(info.timeText);
    const wxSize eD = metrics.GetTextExtent(info.dateText);
    const wxSize eV = metrics.GetTextExtent(info.valueText);
    const int ch = metrics.GetCharHeight();
    info.hTime = eT.y;
    info.hDate = eD.y;
    info.hValue = eV.y;
    info.boxW = std::max({eD.x, eT.x, eV.x}) + 4;
    info.boxH = eD.y + eT.y + eV.y + 4;
    if (!info.seriesText.empty()) {
        info.boxW = std::max(info.boxW, metrics.GetTextExtent(info.seriesText).x + 4);
        info.boxH += info.hSeries;
    }
    info.boxX = info.x;
    info.boxY = info.y;
    if (info.boxX + info.boxW > m_plotWidth + m_rightMargin)
        info.boxX = m_plotWidth + m_rightMargin - info.boxW;
    if (info.boxY - info.boxH < -3 - ch) info.boxY = info.boxH - 3 - ch;
    return true;
}

std::vector<wxRect> kvrsgpGraph::HoverBoxPlaces(const kvrsgpHoverInfo& info) const {
    const wxPoint below = PlotToWindow(info.boxX, info.boxY - 3);
    const wxPoint sample = PlotToWindow(info.x, info.y);
    const wxSize size(info.boxW, info.boxH);
    // Clear of the marker circle (3 pixels round the sample).
    const int leftX = std::max(m_leftMargin, sample.x - 4 - info.boxW);
    const int aboveY = sample.y - 4 - info.boxH;
    std::vector<wxRect> places = {wxRect(below, size), wxRect(wxPoint(leftX, below.y), size)};
    if (aboveY >= m_topMargin) {
        places.emplace_back(wxPoint(below.x, aboveY), size);
        places.emplace_back(wxPoint(leftX, aboveY), size);
    }
    return places;
}

// ---------------------------------------------------------- view operations

void kvrsgpGraph::FreezeRanges(int axes) {
    if ((axes & AXIS_X) && m_timeScale->m_visibleRange)
        m_timeScale->m_userRange = *m_timeScale->m_visibleRange;
    if ((axes & AXIS_Y) && m_valueScale->m_visibleRange)
        m_valueScale->m_userRange = *m_valueScale->m_visibleRange;
}

void kvrsgpGraph::ApplyUserRanges(int force) {
    kvrsgpGraphScaleX& sx = *m_timeScale;
    if (sx.m_userRange && ((force & AXIS_X) || !sx.m_visibleRange ||
                           sx.m_userRange->start != sx.m_visibleRange->start ||
                           sx.m_userRange->end != sx.m_visibleRange->end)) {
        UpdateWindow();
        m_zoomedAxes |= AXIS_X;
        m_applyUserRange |= AXIS_X;
        sx.m_dirty = true;
        m_needsLayout = true;
    }
    kvrsgpGraphScaleY& sy = *m_valueScale;
    if (sy.m_userRange &&
        ((force & AXIS_Y) || !sy.m_visibleRange || sy.m_userRange->max != sy.m_visibleRange->max ||
         sy.m_userRange->min != sy.m_visibleRange->min)) {
        m_zoomedAxes |= AXIS_Y;
        m_applyUserRange |= AXIS_Y;
        sy.m_dirty = true;
        m_needsLayout = true;
    }
}

void kvrsgpGraph::ZoomToSelection() {
    const kvrsgpGraphScaleX& sx = *m_timeScale;
    const kvrsgpGraphScaleY& sy = *m_valueScale;
    if (sx.m_visibleRange && sy.m_visibleRange) {
        const double start = static_cast<double>(sx.m_visibleRange->start);
        m_timeScale->m_userRange =
            kvrsgpTimeRange(kvrsgpTruncToInt64(m_selection.left / sx.m_pixelsPerUnit + start),
                            kvrsgpTruncToInt64(m_selection.right / sx.m_pixelsPerUnit + start));
        const double vmin = sy.m_visibleRange->min;
        m_valueScale->m_userRange = kvrsgpValueRange(vmin + m_selection.bottom / sy.m_pixelsPerUnit,
                                                     vmin + m_selection.top / sy.m_pixelsPerUnit);
    }
    ClearSelection();
}

int kvrsgpGraph::RangeContent() const {
    if (!m_samples || !m_timeScale->m_userRange || !m_valueScale->m_userRange) return 0;
    const kvrsgpWindow w = ComputeWindow();
    const kvrsgpTimeRange& tr = *m_timeScale->m_userRange;
    const kvrsgpValueRange& vr = *m_valueScale->m_userRange;
    int result = 0;
    for (size_t k = 0; k < w.count && w.first + k < m_samples->size(); ++k) {
        const kvrsgpSample s = (*m_samples)[w.first + k];
        if (!(result & RANGE_HAS_VALUES) && s.value >= vr.min && s.value <= vr.max)
            result |= RANGE_HAS_VALUES;
        if (!(result & RANGE_HAS_TIMES) && s.time >= tr.start && s.time <= tr.end)
            result |= RANGE_HAS_TIMES;
        if (result == (RANGE_HAS_TIMES | RANGE_HAS_VALUES)) break;
        if (s.time > tr.end && (result & RANGE_HAS_VALUES)) break;
    }
    return result;
}

void kvrsgpGraph::Scroll(int directions) {
    kvrsgpGraphScaleX& sx = *m_timeScale;
    kvrsgpGraphScaleY& sy = *m_valueScale;
    if ((directions & (SCROLL_UP | SCROLL_DOWN)) && !(m_lockedAxes & AXIS_Y) && sy.m_visibleRange) {
        const double d = (directions & SCROLL_UP) ? sy.m_step : -sy.m_step;
        sy.m_visibleRange->min += d;
        sy.m_visibleRange->max += d;
    }
    bool timeMoved = false;
    if ((directions & (SCROLL_LEFT | SCROLL_RIGHT)) && !(m_lockedAxes & AXIS_X) &&
        sx.m_visibleRange) {
        const int64_t d = (directions & SCROLL_LEFT) ? -static_cast<int64_t>(sx.m_step) : sx.m_step;
        sx.m_visibleRange->start = kvrsgpAddTime(sx.m_visibleRange->start, d);
        sx.m_visibleRange->end = kvrsgpAddTime(sx.m_visibleRange->end, d);
        timeMoved = true;
    }
    if (sx.m_visibleRange) sx.m_userRange = *sx.m_visibleRange;
    if (sy.m_visibleRange) sy.m_userRange = *sy.m_visibleRange;
    ApplyUserRanges(AXIS_X | AXIS_Y);
    if (timeMoved) UpdateWindow();
}

void kvrsgpGraph::ZoomOut(int axes) {
    kvrsgpGraphScaleX& sx = *m_timeScale;
    kvrsgpGraphScaleY& sy = *m_valueScale;
    if ((axes & AXIS_X) && !(m_lockedAxes & AXIS_X) && sx.m_visibleRange) {
        const kvrsgpTimeRange& v = *sx.m_visibleRange;
        const int64_t d = kvrsgpTruncToInt64(static_cast<double>(v.span) * 0.1);
        sx.m_userRange = kvrsgpTimeRange(kvrsgpSubTime(v.start, d), kvrsgpAddTime(v.end, d));
    }
    if ((axes & AXIS_Y) && !(m_lockedAxes & AXIS_Y) && sy.m_visibleRange) {
        const kvrsgpValueRange& v = *sy.m_visibleRange;
        const double d = v.span * 0.1;
        sy.m_userRange = kvrsgpValueRange(v.min - d, v.max + d);
    }
    ApplyUserRanges(0);
}

void kvrsgpGraph::AutoScale(int axes) {
    if ((axes & AXIS_X) && !(m_lockedAxes & AXIS_X)) {
        m_firstVisible = 0;
        m_visibleCount = m_samples ? m_samples->size() : 0;
        m_backSteps = FindBackSteps();
        m_zoomedAxes &= ~AXIS_X;
        m_needsLayout = true;
        m_timeScale->m_dirty = true;
    }
    if ((axes & AXIS_Y) && !(m_lockedAxes & AXIS_Y)) {
        m_zoomedAxes &= ~AXIS_Y;
        m_needsLayout = true;
        m_valueScale->m_dirty = true;
    }
}
