// The curve of a window of samples as drawing steps, made in one pass.
//
// The rules, each in one place:
// - a value that is no number or infinite has no point: the curve ends
//   before it and starts again after it, as at its own ends (Step);
// - time going back gives a back-step line, a forward jump of the break
//   distance or more a break line; either ends the polyline (Step);
// - a point with a neighbour 20 pixels or more away along x gets a marker,
//   the first point's predecessor and the last point's successor counting as
//   x = -1 (Marker);
// - points far left or right are pulled onto a line a little outside the
//   plot (Step);
// - samples falling into one pixel column of a polyline are cut down to the
//   first, lowest, highest and last (kvrsgpCurveRun), and whole blocks or
//   runs of blocks of one column are taken from their summaries without
//   touching their samples (TakeSummarised);
// - a block whose lines all lie in a box the drawing already shows covered by
//   the curve is passed over (PassOverCoveredBlock): in a dense window whose
//   time keeps going back, that is most of the window.
//
// A template on where the steps go, so that a drawing taking millions of them
// (a window full of back steps) runs its own code inline, not through a
// function object per step.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "graph/kvrsgpCurveSteps.h"
#include "graph/kvrsgpSummaries.h"
#include "series/kvrsgpSample.h"

// What the planning needs of a graph: its window, mapping and curve settings.
struct kvrsgpCurveInput {
    kvrsgpPointCursor data{nullptr, nullptr};  // data[0]: the window's first sample
    size_t base = 0;                           // its index in the list
    size_t count = 0;                          // samples in the window
    kvrsgpPlotMapper map;
    int64_t plotWidth = 0;
    int breakDistance = 20;
    bool reduce = true;
    // Fresh for the list, or none: every sample is walked.
    const kvrsgpSummaries* summaries = nullptr;
    bool summaryRuns = true;  // whole runs of blocks at once, not block by block
};

// Collects the points of one polyline. With reduce, consecutive points in the
// same pixel column are cut down to the first, lowest, highest and last of
// them: a 1-px polyline through points of one column covers exactly the span
// between the lowest and the highest, so the pixels stay those of the full
// run.
class kvrsgpCurveRun {
public:
    kvrsgpCurveRun(std::vector<kvrsgpPlotPoint>& out, bool reduce) : m_out(out), m_reduce(reduce) {}

    void Start() {
        m_start = m_out.size();
        m_raw = 0;
        m_inGroup = false;
    }
    // Appends the point of sample idx (indices increase along the run).
    void Append(const kvrsgpPlotPoint& p, size_t idx) {
        ++m_raw;
        if (!m_reduce) {
            m_out.push_back(p);
            return;
        }
        if (m_inGroup && p.x == m_first.x) {
            m_last = p;
            m_lastIdx = idx;
            if (p.y < m_min.y) m_min = p, m_minIdx = idx;
            if (p.y > m_max.y) m_max = p, m_maxIdx = idx;
            return;
        }
        Flush();
        m_inGroup = true;
        m_first = m_last = m_min = m_max = p;
        m_firstIdx = m_lastIdx = m_minIdx = m_maxIdx = idx;
    }
    // Counts `samples` more samples of the current column whose lowest and
    // highest points are given; the column's last sample follows by Append.
    void AddColumnSamples(const kvrsgpPlotPoint& lo, size_t loIdx, const kvrsgpPlotPoint& hi,
                          size_t hiIdx, size_t samples) {
        m_raw += samples;
        if (lo.y < m_min.y) m_min = lo, m_minIdx = loIdx;
        if (hi.y > m_max.y) m_max = hi, m_maxIdx = hiIdx;
    }
    // Ends the run: returns (first index, points handed out, samples held).
    void Finish(size_t& first, size_t& count, size_t& raw) {
        Flush();
        first = m_start;
        count = m_out.size() - m_start;
        raw = m_raw;
    }
    void Discard() { m_out.resize(m_start), m_raw = 0, m_inGroup = false; }

private:
    void Flush() {
        if (!m_inGroup) return;
        m_inGroup = false;
        m_out.push_back(m_first);
        if (m_lastIdx == m_firstIdx) return;
        // The column's 1-px line covers the span from the lowest to the
        // highest point whatever the order, so go to the nearer extreme
        // first: the shorter path costs the rasteriser less.
        const bool minFirst = (m_first.y - m_min.y) + (m_max.y - m_last.y) <=
                              (m_max.y - m_first.y) + (m_last.y - m_min.y);
        const kvrsgpPlotPoint& e1 = minFirst ? m_min : m_max;
        const kvrsgpPlotPoint& e2 = minFirst ? m_max : m_min;
        if (e1.y != m_first.y) m_out.push_back(e1);
        if (e2.y != e1.y) m_out.push_back(e2);
        m_out.push_back(m_last);
    }

    std::vector<kvrsgpPlotPoint>& m_out;
    bool m_reduce;
    size_t m_start = 0;
    size_t m_raw = 0;
    bool m_inGroup = false;
    kvrsgpPlotPoint m_first, m_last, m_min, m_max;
    size_t m_firstIdx = 0, m_lastIdx = 0, m_minIdx = 0, m_maxIdx = 0;
};

// Moves a to the point of segment a-b at x = xLine (truncated). A vertical
// segment has no such point; a keeps its height.
inline void kvrsgpPullOnto(kvrsgpPlotPoint& a, const kvrsgpPlotPoint& b, int64_t xLine) {
    if (b.x != a.x)
        a.y = kvrsgpTruncToInt64(static_cast<double>(a.y) + static_cast<double>(xLine - a.x) *
                                                                static_cast<double>(b.y - a.y) /
                                                                static_cast<double>(b.x - a.x));
    a.x = xLine;
}

// For a plan that is kept: no drawing to ask.
struct kvrsgpNothingCovered {
    bool operator()(int64_t, int64_t, int64_t, int64_t) const { return false; }
};

// Hands each step to sink(step, points) as it is made; a POLYLINE step's
// points start at points + step.first. With keepPoints the polylines' points
// stay in `points` (a stored plan); without, each run's points are given back
// once the sink has had them. covered(x0, x1, y0, y1) tells whether the
// drawing fed by the sink already shows every pixel of that box of plot
// points in the curve's colour, where no line can change it any more.
template <class Sink, class Covered>
class kvrsgpCurvePlanner {
public:
    kvrsgpCurvePlanner(const kvrsgpCurveInput& in, std::vector<kvrsgpPlotPoint>& points, Sink& sink,
                       bool keepPoints, const Covered& covered)
        : m_in(in),
          m_points(points),
          m_sink(sink),
          m_keepPoints(keepPoints),
          m_covered(covered),
          m_run(points, in.reduce) {}

    // Samples whose lines were passed over as covered.
    size_t PassedOver() const { return m_passedOver; }

    void Plan() {
        if (m_in.count == 0) return;
        m_run.Start();
        m_q = Map(0);
        if (m_in.count == 1) return;  // a single sample: no line, no marker
        m_predX = -1;                 // the first point's predecessor counts as x = -1
        m_qFinite = std::isfinite(m_in.data[0].value);
        for (m_i = 1; m_i < m_in.count; ++m_i) {
            if (m_in.summaries && TakeSummarised()) continue;
            Step();
        }
        if (m_qFinite) {
            m_run.Append(m_q, m_in.base + m_in.count - 1);
            Marker(m_q, m_predX, -1);  // the last point's successor counts as x = -1
        }
        EndRun();
    }

private:
    static constexpr int64_t kMarkerDistance = 20;
    // Points beyond the plot are pulled onto lines this far outside it.
    static constexpr int64_t kPull = 25;
    static constexpr size_t kBlock = kvrsgpSUMMARY_BLOCK;

    int64_t RightLine() const { return m_in.plotWidth + kPull; }
    kvrsgpPlotPoint Map(size_t i) const {
        const kvrsgpPoint s = m_in.data[i];
        return m_in.map(s.time, s.value);
    }
    size_t ListIndex(size_t i) const { return m_in.base + i; }

    void Emit(const kvrsgpCurveStep& st) { m_sink(st, m_points.data()); }

    void EndRun() {
        kvrsgpCurveStep st;
        st.kind = kvrsgpCurveStep::POLYLINE;
        m_run.Finish(st.first, st.count, st.rawCount);
        if (st.rawCount >= 2) {
            Emit(st);
            if (!m_keepPoints) m_run.Discard();
        } else {
            m_run.Discard();
        }
        m_run.Start();
    }

    void Marker(const kvrsgpPlotPoint& q, int64_t predX, int64_t succX) {
        if (succX - q.x < kMarkerDistance && q.x - predX < kMarkerDistance) return;
        kvrsgpCurveStep st;
        st.kind = kvrsgpCurveStep::MARKER;
        st.p = q;
        Emit(st);
    }

    // From Q (sample m_i - 1) to sample m_i, one sample at a time.
    void Step() {
        kvrsgpPlotPoint p = Map(m_i);
        const bool pFinite = std::isfinite(m_in.data[m_i].value);
        const size_t a = ListIndex(m_i - 1);
        if (!m_qFinite || !pFinite) {
            if (m_qFinite) {
                m_run.Append(m_q, a);
                Marker(m_q, m_predX, -1);
                EndRun();
            }
            m_predX = -1;
            m_q = p;
            m_qFinite = pFinite;
            return;
        }
        if (m_q.x < -kPull) kvrsgpPullOnto(m_q, p, -kPull);
        m_run.Append(m_q, a);
        const bool backStep = m_q.x > p.x;
        if (backStep || p.x - m_q.x >= m_in.breakDistance) {
            EndRun();
            kvrsgpCurveStep st;
            st.kind = backStep ? kvrsgpCurveStep::BACK_STEP_LINE : kvrsgpCurveStep::BREAK_LINE;
            st.p = m_q;
            st.q = p;
            Emit(st);
        }
        Marker(m_q, m_predX, p.x);
        if (p.x > RightLine()) kvrsgpPullOnto(p, m_q, RightLine());
        m_predX = m_q.x;
        m_q = p;
    }

    // A whole block of samples (or an aligned run of blocks) starting at Q,
    // in time order, between the pulling lines, within Q's column or ending
    // in the next one: no break, back step, marker or pulling can happen
    // inside it, so only its ends and extremes matter. False when the
    // samples from Q on are no such block.
    bool TakeSummarised() {
        const size_t a = ListIndex(m_i - 1);
        if (a % kBlock != 0 || m_i - 1 + kBlock > m_in.count || m_q.x < -kPull ||
            m_q.x > RightLine())
            return false;
        // The longest run first: a window of millions of samples then costs
        // what its columns cost.
        const kvrsgpSummaries& sums = *m_in.summaries;
        for (size_t level = m_in.summaryRuns ? sums.RunLevels() : 0; level > 0; --level) {
            const size_t length = kvrsgpSummaries::RunLength(level);
            if (a % length != 0 || m_i - 1 + length > m_in.count) continue;
            if (TakeColumn(sums.Runs(level)[a / length], a, length)) return true;
        }
        const kvrsgpBlockSummary& b = sums.Blocks()[a / kBlock];
        return TakeColumn(b, a, kBlock) || TakeBlockIntoNextColumn(b, a) ||
               PassOverCoveredBlock(b, a);
    }

    // A block, in time order or not, narrower than both the marker and the
    // break distance: inside it no marker or break can happen, only curve
    // and back-step lines, and all of them lie in the box from its earliest
    // time and lowest value to its latest time and highest value. Where the
    // drawing shows that box covered by the curve already, they would change
    // no pixel: the polyline ends at Q and starts again at the block's last
    // sample, whose predecessor lay in its own column as far as markers go.
    bool PassOverCoveredBlock(const kvrsgpBlockSummary& b, size_t a) {
        if (b.hasNaN) return false;
        const kvrsgpPlotMapper& map = m_in.map;
        const kvrsgpPlotPoint lo = map(b.minTime, b.minValue), hi = map(b.maxTime, b.maxValue);
        if (hi.x - lo.x >= std::min<int64_t>(kMarkerDistance, m_in.breakDistance) ||
            !m_covered(lo.x, hi.x, lo.y, hi.y))
            return false;
        OpenSummarised(a);
        EndRun();
        m_q = Map(m_i - 1 + kBlock - 1);
        m_predX = m_q.x;
        m_i += kBlock - 2;
        m_passedOver += kBlock - 2;
        return true;
    }

    // Q's point and its marker, as the first point of a summarised stretch.
    void OpenSummarised(size_t a) {
        m_run.Append(m_q, a);
        Marker(m_q, m_predX, m_q.x);
    }
    // After the stretch [a, a + length): Q is its last sample, whose
    // predecessor lies in column predX.
    void CloseSummarised(size_t a, size_t length, int64_t predX, const kvrsgpPlotPoint& last) {
        m_predX = predX;
        m_q = last;
        m_i += length - 2;
        StepIntoNextBlock(a + length);
    }

    // A block or run (summary s) of `length` samples all in Q's column.
    template <class Summary>
    bool TakeColumn(const Summary& s, size_t a, size_t length) {
        const kvrsgpPlotMapper& map = m_in.map;
        if (!s.ordered || s.hasNaN || map(s.lastTime, 0).x != m_q.x) return false;
        OpenSummarised(a);
        m_run.AddColumnSamples({m_q.x, map(0, s.minValue).y}, a + s.minIndex,
                               {m_q.x, map(0, s.maxValue).y}, a + s.maxIndex, length - 2);
        CloseSummarised(a, length, m_q.x, map(s.lastTime, s.lastValue));
        return true;
    }

    // A block crossing into the next column only: steps of one pixel decide
    // no break, back step or marker either, so each of the two columns needs
    // only its end points and extremes.
    bool TakeBlockIntoNextColumn(const kvrsgpBlockSummary& b, size_t a) {
        const kvrsgpPlotMapper& map = m_in.map;
        const int64_t xNext = m_q.x + 1;
        if (!b.ordered || b.hasNaN || m_in.breakDistance <= 1 || xNext > RightLine() ||
            map(b.lastTime, 0).x != xNext)
            return false;
        const kvrsgpPointCursor blk = m_in.data + (m_i - 1);  // blk[0] is sample a
        size_t lo = 1, hi = kBlock - 1;                       // first sample of the next column
        while (lo < hi) {
            const size_t mid = (lo + hi) / 2;
            if (map(blk[mid].time, 0).x == xNext)
                hi = mid;
            else
                lo = mid + 1;
        }
        const size_t m = lo;
        auto addExtremes = [&](size_t from, size_t to, int64_t x) {  // [from, to)
            if (from >= to) return;
            size_t iMin = from, iMax = from;
            for (size_t k = from + 1; k < to; ++k) {
                if (blk[k].value < blk[iMin].value) iMin = k;
                if (blk[k].value > blk[iMax].value) iMax = k;
            }
            m_run.AddColumnSamples({x, map(0, blk[iMin].value).y}, a + iMin,
                                   {x, map(0, blk[iMax].value).y}, a + iMax, to - from);
        };
        OpenSummarised(a);
        if (m >= 2) {
            addExtremes(1, m - 1, m_q.x);
            m_run.Append(map(blk[m - 1].time, blk[m - 1].value), a + m - 1);
        }
        if (m <= kBlock - 2) {
            m_run.Append(map(blk[m].time, blk[m].value), a + m);
            addExtremes(m + 1, kBlock - 1, xNext);
        }
        // The x of the block's last sample but one.
        const int64_t predX = (m == kBlock - 1) ? m_q.x : xNext;
        CloseSummarised(a, kBlock, predX, map(b.lastTime, b.lastValue));
        return true;
    }

    // Q is sample e - 1 after a stretch taken from its summary. When sample
    // e, the next block's first, lies in the same or the next column, the
    // step from e - 1 to e decides nothing either: take it from the
    // summaries too, so that the next block's samples stay untouched.
    void StepIntoNextBlock(size_t e) {
        const std::vector<kvrsgpBlockSummary>& blocks = m_in.summaries->Blocks();
        if (e >= m_in.base + m_in.count || e / kBlock >= blocks.size() || m_in.breakDistance <= 1)
            return;
        const kvrsgpBlockSummary& nb = blocks[e / kBlock];
        const kvrsgpPlotPoint next = m_in.map(nb.firstTime, nb.firstValue);
        const int64_t d = next.x - m_q.x;
        if (d < 0 || d > 1 || next.x > RightLine() || !std::isfinite(nb.firstValue)) return;
        m_run.Append(m_q, e - 1);
        m_predX = m_q.x;
        m_q = next;
        ++m_i;
    }

    const kvrsgpCurveInput& m_in;
    std::vector<kvrsgpPlotPoint>& m_points;
    Sink& m_sink;
    bool m_keepPoints;
    const Covered& m_covered;
    kvrsgpCurveRun m_run;
    kvrsgpPlotPoint m_q;  // the point of sample m_i - 1 (pulled, perhaps)
    bool m_qFinite = true;
    int64_t m_predX = -1;  // column of Q's predecessor
    size_t m_i = 0;        // window index of the sample stepped to next
    size_t m_passedOver = 0;
};

// The steps of the curve of `in`, handed to sink in drawing order; returns
// how many samples' lines were passed over as covered.
template <class Sink, class Covered = kvrsgpNothingCovered>
size_t kvrsgpPlanCurve(const kvrsgpCurveInput& in, std::vector<kvrsgpPlotPoint>& points,
                       Sink&& sink, bool keepPoints, const Covered& covered = {}) {
    kvrsgpCurvePlanner<std::remove_reference_t<Sink>, Covered> planner(in, points, sink, keepPoints,
                                                                       covered);
    planner.Plan();
    return planner.PassedOver();
}
