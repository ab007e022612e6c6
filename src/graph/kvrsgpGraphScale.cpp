#include "graph/kvrsgpGraphScale.h"

#include <wx/dc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "graph/kvrsgpGraph.h"
#include "graph/kvrsgpOutliers.h"
#include "graph/kvrsgpSeriesLook.h"
#include "graph/kvrsgpTimeZone.h"

double kvrsgpChooseValueStep(double pixelsPerUnit, double minStep) {
    double step = 1.0;
    if (pixelsPerUnit >= 100) {
        do {
            step = step / 10;
        } while (pixelsPerUnit * step >= 100);
    }
    double d = pixelsPerUnit * step;
    while (d < 10) {
        step = step * 10;
        d = pixelsPerUnit * step;
    }
    if (d >= 50)
        step = step / 5;
    else if (d >= 20)
        step = step * 0.5;
    if (minStep > 0 && step < minStep) step = minStep;
    return step;
}

kvrsgpValueRange kvrsgpSnapValueRange(double min, double max, double step) {
    // Whole indices, not remainders: a remainder added back with the wrong
    // sign took an all-negative top off the grid.
    double top = std::floor(max / step) + 1;
    if (top * step <= max) top += 1;  // max / step rounded down past a multiple
    double bottom = std::floor(min / step);
    if (bottom * step > min) bottom -= 1;
    if (bottom * step == min && min < step) bottom -= 1;
    return kvrsgpValueRange(bottom * step, top * step);
}

bool kvrsgpComputeValueTickIndices(double min, double max, double step, int64_t maxLines,
                                   kvrsgpValueTickIndices& out) {
    if (!(step > 0) || !std::isfinite(min) || !std::isfinite(max) || max < min) return false;
    const double lo = std::ceil(min / step - 1e-9);
    const double hi = std::floor(max / step + 1e-9);
    // Beyond 2^53 neighbouring indices are no longer distinct doubles.
    constexpr double kExact = 9007199254740992.0;
    if (!(std::fabs(lo) < kExact) || !(std::fabs(hi) < kExact) || hi < lo) return false;
    out.first = static_cast<int64_t>(lo);
    out.last = static_cast<int64_t>(hi);
    out.stride = 1;
    const int64_t count = out.last - out.first + 1;
    if (maxLines < 1) maxLines = 1;
    static const int kMantissas[3] = {1, 2, 5};
    for (int64_t power = 1; count / out.stride > maxLines && power < INT64_MAX / 10; power *= 10)
        for (int m : kMantissas) {
            out.stride = m * power;
            if (count / out.stride <= maxLines) break;
        }
    return true;
}

std::vector<kvrsgpValueGridLine> kvrsgpPlanValueGrid(double min, double max, double step,
                                                     double pixelsPerUnit, int plotHeight,
                                                     int labelEvery, int labelHeight, int roomAbove,
                                                     double* labelStep) {
    std::vector<kvrsgpValueGridLine> lines;
    if (labelStep) *labelStep = step;
    if (!(step > 0) || !std::isfinite(step) || !std::isfinite(pixelsPerUnit)) return lines;
    // Lines at least 4 pixels apart: a locked axis keeps its step while its
    // range can grow, and a bogus value must not turn the plot into a mesh.
    const int64_t maxLines = static_cast<int64_t>(std::max(plotHeight, 0)) / 4 + 2;
    kvrsgpValueTickIndices ticks;
    if (!kvrsgpComputeValueTickIndices(min, max, step, maxLines, ticks)) return lines;
    const int64_t stride = ticks.stride;
    // The first line at or above the minimum that the stride keeps.
    int64_t k0 = ticks.first;
    const int64_t rem = ((k0 % stride) + stride) % stride;
    if (rem != 0) k0 += stride - rem;
    std::vector<int64_t> index;
    // Each value from its own index (never a running sum), so the top line
    // is not lost to accumulated rounding.
    for (int64_t k = k0; k <= ticks.last; k += stride) {
        kvrsgpValueGridLine line;
        line.value = static_cast<double>(k) * step;
        line.zero = (k == 0);
        const double off = std::max(0.0, line.value - min);
        const double y = off * pixelsPerUnit;
        line.y = y >= 2147483647.0 ? 2147483647 : static_cast<int>(y);
        lines.push_back(line);
        index.push_back(k);
    }
    // A label's rows, from its centre: the text's top half above the line.
    const int h = std::max(labelHeight, 0);
    const int up = h / 2, down = h - h / 2 - 1;
    auto fits = [&](const kvrsgpValueGridLine& l) {
        return l.y - down >= 0 && static_cast<int64_t>(l.y) + up <= int64_t(plotHeight) + roomAbove;
    };
    // Labelled lines for every m-th line counted from zero; false when two
    // labels would share a row.
    auto label = [&](int64_t m, std::vector<size_t>& chosen) {
        chosen.clear();
        const int64_t every = m * stride;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (index[i] % every != 0 || !fits(lines[i])) continue;
            if (!chosen.empty() && lines[i].y - lines[chosen.back()].y < h + 1) return false;
            chosen.push_back(i);
        }
        return true;
    };
    const int64_t every = labelEvery > 0 ? labelEvery : 1;
    std::vector<size_t> best, tried;
    int64_t bestM = 0;
    // 1, 2, 5, 10, ... lines: the first at or above `every` that fits (one
    // that leaves a single label always does).
    bool found = false;
    for (int64_t power = 1; power <= INT64_MAX / 50 / stride && !found; power *= 10)
        for (int64_t mant : {1, 2, 5}) {
            const int64_t m = mant * power;
            if (m < every || !label(m, tried)) continue;
            best = tried;
            bestM = m;
            found = true;
            break;
        }
    // Too few labels that way: every line, where those fit.
    if (best.size() < 3 && every > 1 && label(1, tried) && tried.size() > best.size()) {
        best = tried;
        bestM = 1;
    }
    for (size_t i : best) lines[i].labelled = true;
    if (labelStep && bestM > 0) *labelStep = static_cast<double>(bestM * stride) * step;
    return lines;
}

bool kvrsgpGraphScale::ComputeTicks(const kvrsgpGraph& graph, const wxDC& dc) {
    kvrsgpDCTextMetrics metrics(dc);
    return ComputeTicks(graph, metrics);
}

// ---------------------------------------------------------------- time scale

bool kvrsgpGraphScaleX::ComputeTicks(const kvrsgpGraph& graph, const kvrsgpTextMetrics& metrics) {
    if (!m_visibleRange) return false;
    // The real texts at both ends: digit widths differ in many fonts.
    kvrsgpTimeLabelWidths w;
    for (int64_t t : {m_visibleRange->start, m_visibleRange->end}) {
        auto width = [&](const char* format) {
            return metrics.GetTextExtent(wxString::FromUTF8(kvrsgpFormatZoneTime(t, m_utc, format)))
                .x;
        };
        w.time = std::max({w.time, width("%H:%M:%S"), metrics.GetTextExtent("00:00:00").x});
        w.date = std::max(w.date, width("%Y-%m-%d"));
        w.month = std::max(w.month, width("%Y-%m"));
        w.year = std::max(w.year, width("%Y"));
    }
    // A view across a clock change may label an hour the clocks pass twice,
    // with the zone's name.
    const auto names = kvrsgpZoneNamesIn(m_visibleRange->start, m_visibleRange->end, m_utc);
    if (names.size() > 1)
        for (const std::string& n : names)
            w.timeWithZone = std::max(w.timeWithZone,
                                      metrics.GetTextExtent(wxString::FromUTF8("00:00:00 " + n)).x);
    return ComputeTicksForLabelWidths(graph.m_plotWidth, w);
}

bool kvrsgpGraphScaleX::ComputeTicksForLabelWidth(int plotWidth, int labelWidth) {
    return ComputeTicksForLabelWidths(
        plotWidth, kvrsgpTimeLabelWidths{labelWidth, labelWidth, labelWidth, labelWidth});
}

bool kvrsgpGraphScaleX::ComputeTicksForLabelWidths(int plotWidth,
                                                   const kvrsgpTimeLabelWidths& widths) {
    if (!m_visibleRange) return false;
    kvrsgpTimeRange& v = *m_visibleRange;
    v.span = kvrsgpSubTime(v.end, v.start);
    if (v.span <= 0) return false;
    m_pixelsPerUnit = static_cast<double>(plotWidth) / static_cast<double>(v.span);
    if (!(m_pixelsPerUnit > 0)) return false;
    // An instant the calendar cannot show (a day number far beyond any
    // four-digit year) has no label: the axis cannot be drawn.
    const std::string startDate = kvrsgpFormatZoneTime(v.start, m_utc, "%Y-%m-%d");
    const std::string endDate = kvrsgpFormatZoneTime(v.end, m_utc, "%Y-%m-%d");
    if (startDate.empty() || endDate.empty()) return false;
    const bool crossesDay = startDate != endDate;
    // Across a clock change the labelled lines lie closer than the step
    // says (an hour the clocks pass twice): the step must fit them as laid.
    auto fits = [&](const kvrsgpTimeStep& step, int labelWidth) {
        if (widths.timeWithZone <= 0 ||
            kvrsgpLabelledStep(step, m_labelEvery).kind != kvrsgpTimeStep::SECONDS)
            return true;
        const size_t maxTicks = static_cast<size_t>(std::max(plotWidth, 0)) / 2 + 2;
        const auto ticks =
            kvrsgpComputeTimeTicks(v.start, v.end, step, m_labelEvery, m_utc, maxTicks);
        int64_t previous = 0;
        bool any = false;
        for (const kvrsgpTimeTick& t : ticks) {
            if (!t.labelled) continue;
            if (any && static_cast<double>(t.time - previous) * m_pixelsPerUnit <= labelWidth + 10)
                return false;
            previous = t.time;
            any = true;
        }
        return true;
    };
    m_calendarStep =
        kvrsgpChooseCalendarStep(m_pixelsPerUnit, m_labelEvery, widths, crossesDay, fits);
    const int64_t nominal = m_calendarStep.NominalSeconds();
    m_step = static_cast<int>(std::min<int64_t>(nominal, INT32_MAX));
    m_dirty = false;
    return true;
}

void kvrsgpGraphScaleX::UpdateRange(kvrsgpGraph& graph) {
    if (!graph.m_samples || graph.m_visibleCount == 0) {
        // Nothing to show: keep whatever was there, but never read samples.
        if (!m_dataRange) m_dataRange = kvrsgpTimeRange(0, 0);
        if (!m_visibleRange) m_visibleRange = m_dataRange;
        return;
    }
    m_dataRange = kvrsgpCoveringTimeRange(graph);
    for (size_t k = 1; k < graph.GetSeriesCount(); ++k) {
        const kvrsgpGraph& g = graph.GetSeries(k);
        if (!g.m_samples || g.m_visibleCount == 0) continue;
        const kvrsgpTimeRange r = kvrsgpCoveringTimeRange(g);
        kvrsgpWidenTimeRange(m_dataRange, r.start, r.end);
    }
    if ((graph.m_zoomedAxes & AXIS_X) && (graph.m_applyUserRange & AXIS_X) && m_userRange) {
        m_visibleRange = *m_userRange;
        if (m_visibleRange->span < m_minSpan) {
            const int64_t h = static_cast<int64_t>(m_minSpan * 0.5 + 0.5);
            m_visibleRange = kvrsgpTimeRange(kvrsgpSubTime(m_visibleRange->start, h),
                                             kvrsgpAddTime(m_visibleRange->end, h));
            graph.m_applyUserRange &= ~AXIS_X;
        }
    } else {
        m_visibleRange = m_dataRange;
    }
}

kvrsgpTimeRange kvrsgpCoveringTimeRange(const kvrsgpGraph& graph) {
    const size_t n = graph.m_visibleCount;
    if (!graph.m_samples || n == 0) return kvrsgpTimeRange(0, 0);
    // Times no calendar shows (a damaged block's garbage) are passed over,
    // as the value range passes over what is no number; only a window of
    // nothing else keeps them, and its axis then fails.
    size_t lo = 0, hi = n - 1;
    while (lo < n && !kvrsgpIsShowableTime(graph.WindowSample(lo).time)) ++lo;
    const bool noneShowable = lo == n;
    if (noneShowable)
        lo = 0;
    else
        while (!kvrsgpIsShowableTime(graph.WindowSample(hi).time)) --hi;
    int64_t first = graph.WindowSample(lo).time;
    int64_t last = graph.WindowSample(hi).time;
    if (last <= first) {
        // A window that ends where it starts, or before: its first and last
        // samples say nothing about where the others lie (a rare case, so
        // the walk costs nothing in the usual one).
        first = last = graph.WindowSample(lo).time;
        for (size_t r = lo + 1; r <= hi; ++r) {
            const int64_t t = graph.WindowSample(r).time;
            if (!noneShowable && !kvrsgpIsShowableTime(t)) continue;
            first = std::min(first, t);
            last = std::max(last, t);
        }
    }
    // No axis can show less than a span: at least one second on either
    // side, as the narrowest zoom gives.
    if (kvrsgpSubTime(last, first) < 1)
        return kvrsgpTimeRange(kvrsgpSubTime(first, 1), kvrsgpAddTime(last, 1));
    return kvrsgpTimeRange(first, last);
}

// --------------------------------------------------------------- value scale

kvrsgpGraphScaleY::kvrsgpGraphScaleY() : m_unit(new kvrsgpGraphUnit(1.0, wxString(), 3)) {}

void kvrsgpGraphScaleY::SetUnit(kvrsgpGraphUnit* unit) {
    if (unit) m_unit.reset(unit);
}

bool kvrsgpGraphScaleY::ComputeTicks(const kvrsgpGraph& graph, const kvrsgpTextMetrics& metrics) {
    return ComputeTicksFor(graph.m_plotHeight, (graph.m_zoomedAxes & AXIS_Y) != 0,
                           metrics.GetCharHeight());
}

namespace {

// The next finer step of the 1, 2, 5 sequence.
double FinerStep(double step) {
    const double power = std::pow(10.0, std::floor(std::log10(step) + 1e-9));
    const double mantissa = step / power;
    if (mantissa > 3.5) return 2 * power;
    if (mantissa > 1.5) return power;
    return 0.5 * power;
}

}  // namespace

bool kvrsgpGraphScaleY::ComputeTicksFor(int plotHeight, bool zoomed, int labelHeight) {
    if (!m_visibleRange) return false;
    kvrsgpValueRange& v = *m_visibleRange;
    // No step finer than the data can differ by: time offsets come in
    // nanoseconds, and whole-number data labelled without decimals would
    // repeat one text at several heights.
    const double resolution = m_unit->DataResolution();
    const double minStep = resolution > 0 && std::isfinite(resolution) ? resolution : m_minStep;
    if (v.min == v.max) {
        v.min = v.min - minStep;
        v.max = v.max + minStep;
    }
    v.span = v.max - v.min;
    const double pixelsPerUnit = plotHeight / v.span;
    // An infinite scale (a span that underflows) would never find a step.
    if (!(pixelsPerUnit > 0) || !std::isfinite(pixelsPerUnit)) return false;
    const kvrsgpValueRange data = v;
    // The range a step gives: a zoomed axis keeps the user's range; an
    // automatic one is snapped outward to whole steps, one step lower where
    // a sample on the bottom would fall on the axis row, which the curve's
    // clip leaves out.
    auto rangeFor = [&](double step, kvrsgpValueRange& out) {
        out = data;
        if (zoomed) return;
        kvrsgpValueRange snapped = kvrsgpSnapValueRange(data.min, data.max, step);
        // Snapping a range near the largest numbers could overflow; the
        // range as it is then does.
        if (!std::isfinite(snapped.span) || !(snapped.span > 0) || !(plotHeight / snapped.span > 0))
            return;
        if ((data.min - snapped.min) * (plotHeight / snapped.span) < 1 && plotHeight >= 2) {
            // The bottom b that leaves the minimum a pixel above it:
            // (min - b) * h / (top - b) >= 1, down to a whole step.
            const double h = plotHeight;
            double b = std::floor((data.min * h - snapped.max) / (h - 1) / step) * step;
            if (!(b < snapped.min)) b = snapped.min - step;
            const kvrsgpValueRange lower(b, snapped.max);
            if (std::isfinite(lower.span) && lower.span > 0) snapped = lower;
        }
        out = snapped;
    };
    double step = kvrsgpChooseValueStep(pixelsPerUnit, minStep);
    if (!(step > 0) || !std::isfinite(step)) return false;
    kvrsgpValueRange range;
    rangeFor(step, range);
    if (labelHeight > 0) {
        auto labels = [&](double s, const kvrsgpValueRange& r) {
            size_t n = 0;
            for (const auto& l :
                 kvrsgpPlanValueGrid(r.min, r.max, s, plotHeight / r.span, plotHeight, m_labelEvery,
                                     labelHeight, kLabelRoomAbove))
                n += l.labelled;
            return n;
        };
        size_t count = labels(step, range);
        // A few finer steps, lines no closer than 4 pixels.
        double candidate = step;
        for (int tries = 0; tries < 3 && count < 3; ++tries) {
            candidate = FinerStep(candidate);
            if (candidate < minStep * (1 - 1e-9) || candidate * pixelsPerUnit < 4) break;
            kvrsgpValueRange r;
            rangeFor(candidate, r);
            const size_t n = labels(candidate, r);
            if (n > count) {
                step = candidate;
                range = r;
                count = n;
            }
        }
    }
    m_step = step;
    v = range;
    v.span = v.max - v.min;
    m_pixelsPerUnit = plotHeight / v.span;
    m_dirty = false;
    return true;
}

void kvrsgpGraphScaleY::UpdateRange(kvrsgpGraph& graph) {
    if (!graph.m_samples || graph.m_visibleCount == 0) {
        if (!m_dataRange) m_dataRange = kvrsgpValueRange(0, 0);
        if (!m_visibleRange) m_visibleRange = m_dataRange;
        return;
    }
    double min = 0, max = 0;
    const bool own = graph.WindowValueRange(min, max);
    m_dataRange = kvrsgpValueRange(min, max);
    // Every series' values are on the axis; a window without a finite
    // value adds nothing (the graph's own keeps 0..0 only when all lack one).
    bool any = own;
    for (size_t k = 1; k < graph.GetSeriesCount(); ++k) {
        double lo = 0, hi = 0;
        if (!graph.GetSeries(k).WindowValueRange(lo, hi)) continue;
        if (!any) m_dataRange.reset();
        kvrsgpWidenValueRange(m_dataRange, lo, hi);
        any = true;
    }
    if ((graph.m_zoomedAxes & AXIS_Y) && (graph.m_applyUserRange & AXIS_Y) && m_userRange) {
        m_visibleRange = *m_userRange;
        if (m_minSpan > m_visibleRange->span) {
            const double h = m_minSpan * 0.5;
            m_visibleRange = kvrsgpValueRange(m_visibleRange->min - h, m_visibleRange->max + h);
            graph.m_applyUserRange &= ~AXIS_Y;
        }
    } else if (double low = 0, high = 0;
               graph.ClipsOutliers() && graph.WindowPercentiles(low, high)) {
        kvrsgpValueRange clipped = kvrsgpClippedValueRange(low, high, min, max, m_minSpan);
        // Every compared host keeps the bulk of its values on the axis; its
        // outliers are left out like the first series' own.
        for (size_t k = 1; k < graph.GetSeriesCount(); ++k) {
            kvrsgpGraph& series = graph.GetSeries(k);
            double lo = 0, hi = 0, pLow = 0, pHigh = 0;
            if (!series.WindowValueRange(lo, hi) || !series.WindowPercentiles(pLow, pHigh))
                continue;
            const kvrsgpValueRange r = kvrsgpClippedValueRange(pLow, pHigh, lo, hi, m_minSpan);
            clipped = kvrsgpValueRange(std::min(clipped.min, r.min), std::max(clipped.max, r.max));
        }
        m_visibleRange = clipped;
    } else {
        m_visibleRange = m_dataRange;
    }
}
