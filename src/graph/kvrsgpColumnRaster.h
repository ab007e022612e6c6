// Curve lines as runs of pixels per pixel column, and a picture made of such
// runs in a few colour layers. A window full of back steps draws millions of
// steep lines onto a few hundred columns; a line costs a few bit operations per
// column it crosses here, not one write per pixel, and the pixels are set once
// at the end.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// The clip rectangle of a rasterisation (device pixels, right/bottom inside).
struct kvrsgpPixelBox {
    int left = 0, top = 0, right = -1, bottom = -1;
    bool IsEmpty() const { return right < left || bottom < top; }
};

// Clips the segment a-b to the rectangle [xmin, xmax] x [ymin, ymax] in
// doubles (Liang-Barsky), so that the visible slope is kept; false when
// nothing of it is inside.
bool kvrsgpClipSegment(double& ax, double& ay, double& bx, double& by, double xmin, double xmax,
                       double ymin, double ymax);

// Calls run(x, yLow, yHigh) once for every pixel column the 1-px line from
// (ax, ay) to (bx, by) sets inside box, with the rows it sets there (yLow <=
// yHigh). The line is clipped to the box in doubles first, then its ends are
// rounded; it sets one pixel per step along its longer axis, each the nearest
// to the exact line (ties go down/right), so columns of a steep line hold one
// run each and a shallow line one pixel per column.
template <class Run>
void kvrsgpLineColumns(double ax, double ay, double bx, double by, const kvrsgpPixelBox& box,
                       Run&& run);
// The same for ends already rounded and inside the area drawn on (no clipping).
template <class Run>
void kvrsgpLineColumnsBetween(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Run&& run);

// Marks, per colour layer, which pixels of a w x h area runs cover, and
// stamps single pixels of a bottom layer (markers) in order. Compose gives
// each pixel the colour of the last line layer covering it, or else its
// stamp. Where lines of different colours (or a line and a marker) overlap
// the result can therefore differ from drawing them in their own order;
// which pixels are set never differs.
class kvrsgpColumnLayers {
public:
    kvrsgpColumnLayers(int width, int height, size_t lineLayers);
    int Width() const { return m_w; }
    int Height() const { return m_h; }
    // Rows yLow..yHigh of column x (area coordinates), clamped to the area.
    // Called for every line of a curve, so inline.
    void AddRun(size_t layer, int x, int yLow, int yHigh) {
        if (layer >= m_layers || x < 0 || x >= m_w) return;
        yLow = std::max(yLow, 0);
        yHigh = std::min(yHigh, m_h - 1);
        if (yLow > yHigh) return;
        uint64_t* column = m_bits.data() + (static_cast<size_t>(x) * m_layers + layer) * m_words;
        const int wl = yLow >> 6, wh = yHigh >> 6;
        const uint64_t fromLow = ~uint64_t(0) << (yLow & 63);
        const uint64_t toHigh = ~uint64_t(0) >> (63 - (yHigh & 63));
        if (wl == wh) {
            column[wl] |= fromLow & toHigh;
        } else {
            column[wl] |= fromLow;
            for (int k = wl + 1; k < wh; ++k) column[k] = ~uint64_t(0);
            column[wh] |= toHigh;
        }
        if (layer + 1 == m_layers && !m_topFull[static_cast<size_t>(x)]) NoteTopFull(x, column);
    }
    // Whether the top layer covers all of columns x0..x1 (inside the area):
    // nothing drawn there any more can change a pixel.
    bool TopCoversColumns(int x0, int x1) const {
        for (int x = x0; x <= x1; ++x)
            if (!m_topFull[static_cast<size_t>(x)]) return false;
        return true;
    }
    // Whether layer covers every pixel of columns x0..x1, rows yLow..yHigh
    // (inside the area). A line inside that box changes no pixel of the
    // picture when layer is the top one: in a dense window the curve soon
    // covers the band its lines move in, and most lines then cost this test
    // instead of their columns.
    bool Covers(size_t layer, int x0, int x1, int yLow, int yHigh) const {
        if (layer >= m_layers || x0 < 0 || x1 >= m_w || yLow < 0 || yHigh >= m_h || x0 > x1 ||
            yLow > yHigh)
            return false;
        const int wl = yLow >> 6, wh = yHigh >> 6;
        const uint64_t fromLow = ~uint64_t(0) << (yLow & 63);
        const uint64_t toHigh = ~uint64_t(0) >> (63 - (yHigh & 63));
        for (int x = x0; x <= x1; ++x) {
            const uint64_t* column =
                m_bits.data() + (static_cast<size_t>(x) * m_layers + layer) * m_words;
            if (wl == wh) {
                if ((column[wl] & fromLow & toHigh) != (fromLow & toHigh)) return false;
                continue;
            }
            if ((column[wl] & fromLow) != fromLow || (column[wh] & toHigh) != toHigh) return false;
            for (int k = wl + 1; k < wh; ++k)
                if (column[k] != ~uint64_t(0)) return false;
        }
        return true;
    }
    // A pixel of the bottom layer; a later stamp replaces an earlier one.
    void Stamp(int x, int y, uint32_t colour);
    // Calls set(x, y, colour) for every covered pixel; colours[layer] is the
    // colour of each line layer.
    template <class Set>
    void Compose(const std::vector<uint32_t>& colours, Set&& set) const;

private:
    int m_w = 0, m_h = 0;
    size_t m_layers = 0;
    size_t m_words = 0;  // per layer and column: one bit per row
    // A column's layers lie next to each other, and next to the following
    // column's: a line's runs through neighbouring columns stay within a few
    // cache lines, where counters per row had two misses per run.
    std::vector<uint64_t> m_bits;
    std::vector<uint32_t> m_stamps;  // 0 = no stamp
    std::vector<uint8_t> m_topFull;  // per column: the top layer covers all of it

    void NoteTopFull(int x, const uint64_t* column);
};

// ---------------------------------------------------------------- inline

namespace kvrsgpColumnRasterDetail {
bool ClipToBox(double& ax, double& ay, double& bx, double& by, const kvrsgpPixelBox& box);
int64_t RoundHalfUpFar(double v);
inline int64_t RoundHalfUp(double v) {
    // Truncation is the floor for the coordinates of a picture: no library
    // call for each of millions of line ends.
    return v >= 0 && v < 1e15 ? static_cast<int64_t>(v + 0.5) : RoundHalfUpFar(v);
}
inline bool InBox(double x, double y, const kvrsgpPixelBox& box) {
    return x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
}
}  // namespace kvrsgpColumnRasterDetail

template <class Run>
void kvrsgpLineColumns(double ax, double ay, double bx, double by, const kvrsgpPixelBox& box,
                       Run&& run) {
    using namespace kvrsgpColumnRasterDetail;
    if (box.IsEmpty()) return;
    // Most lines of a plot lie inside it: no clipping for them.
    if (!(InBox(ax, ay, box) && InBox(bx, by, box)) && !ClipToBox(ax, ay, bx, by, box)) return;
    // Clipped, the ends lie within a picture: 32-bit arithmetic (and its
    // faster division) will do.
    kvrsgpLineColumnsBetween(int32_t(RoundHalfUp(ax)), int32_t(RoundHalfUp(ay)),
                             int32_t(RoundHalfUp(bx)), int32_t(RoundHalfUp(by)),
                             [&](int x, int lo, int hi) {
                                 if (x < box.left || x > box.right) return;
                                 if (lo < box.top) lo = box.top;
                                 if (hi > box.bottom) hi = box.bottom;
                                 if (lo <= hi) run(x, lo, hi);
                             });
}

template <class Run>
void kvrsgpLineColumnsBetween(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Run&& run) {
    auto emit = [&](int32_t x, int32_t lo, int32_t hi) { run(int(x), int(lo), int(hi)); };
    if (x0 > x1) std::swap(x0, x1), std::swap(y0, y1);
    const int32_t dx = x1 - x0, dy = y1 - y0, ady = dy < 0 ? -dy : dy, sign = dy < 0 ? -1 : 1;
    if (dx == 0) {
        emit(x0, std::min(y0, y1), std::max(y0, y1));
    } else if (dx == 1 && ady > 1) {
        // The commonest steep line of a dense plot, as the general case
        // below gives it: the first column up to s = ceil(ady / 2).
        const int32_t half = (ady + 1) / 2;
        const int32_t ya = y0 + sign * (half - 1), yb = y0 + sign * half;
        emit(x0, std::min(y0, ya), std::max(y0, ya));
        emit(x1, std::min(yb, y1), std::max(yb, y1));
    } else if (dx >= ady) {
        // One pixel per column, the row nearest to the line there: offset
        // floor((2 t ady + dx) / (2 dx)) at column x0 + t, kept as quotient
        // and remainder so that no column needs a division.
        const int32_t d = 2 * dx, stepQ = (2 * ady) / d, stepR = (2 * ady) % d;
        int32_t q = 0, r = dx;
        for (int32_t t = 0; t <= dx; ++t) {
            const int32_t y = y0 + sign * q;
            emit(x0 + t, y, y);
            q += stepQ, r += stepR;
            if (r >= d) ++q, r -= d;
        }
    } else {
        // One pixel per row; row y0 + sign * s lies in column x0 + k for s
        // from the start of k to that of k + 1, where column k starts at the
        // first s with floor((2 s dx + ady) / (2 ady)) >= k, i.e. at
        // s = ceil((2k - 1) ady / (2 dx)). Kept as quotient and remainder of
        // ((2k + 1) ady + 2 dx - 1) / (2 dx) for the next column's start.
        const int32_t d = 2 * dx, stepQ = (2 * ady) / d, stepR = (2 * ady) % d;
        const int32_t m = ady + d - 1;
        int32_t q = m / d, r = m % d;
        int32_t s = 0;
        for (int32_t k = 0; k <= dx; ++k) {
            const int32_t next = k == dx ? ady + 1 : q;
            const int32_t ya = y0 + sign * s, yb = y0 + sign * (next - 1);
            emit(x0 + k, std::min(ya, yb), std::max(ya, yb));
            s = next;
            q += stepQ, r += stepR;
            if (r >= d) ++q, r -= d;
        }
    }
}

template <class Set>
void kvrsgpColumnLayers::Compose(const std::vector<uint32_t>& colours, Set&& set) const {
    for (int x = 0; x < m_w; ++x) {
        const uint64_t* column = m_bits.data() + static_cast<size_t>(x) * m_layers * m_words;
        for (int y = 0; y < m_h; ++y) {
            const size_t word = static_cast<size_t>(y >> 6);
            const uint64_t bit = uint64_t(1) << (y & 63);
            uint32_t c = 0;
            for (size_t l = m_layers; l-- > 0;)
                if (column[l * m_words + word] & bit) {
                    c = colours[l];
                    break;
                }
            if (c == 0) c = m_stamps[static_cast<size_t>(y) * m_w + x];
            if (c != 0) set(x, y, c);
        }
    }
}
