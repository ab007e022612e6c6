/*
 * Clips segments to a rectangle in doubles and keeps per-column bit layers, one bit per row, plus
 * per-pixel marker stamps; AddRun fills the bits and calls NoteTopFull when the top layer changes.
 */
#include "graph/kvrsgpColumnRaster.h"

#include <cmath>

bool kvrsgpClipSegment(double& ax, double& ay, double& bx, double& by, double xmin, double xmax,
                       double ymin, double ymax) {
    // The visible part is the parameter range t0..t1 of a + t(b - a); each edge can only narrow
    // it.
    double t0 = 0, t1 = 1;
    const double dx = bx - ax, dy = by - ay;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {ax - xmin, xmax - ax, ay - ymin, ymax - ay};
    for (int i = 0; i < 4; ++i) {
        // Parallel to this edge: wholly outside when the start is beyond it, otherwise the edge
        // puts no limit on t.
        if (p[i] == 0) {
            if (q[i] < 0) return false;
        } else {
            const double t = q[i] / p[i];
            if (p[i] < 0)
                t0 = std::max(t0, t);
            else
                t1 = std::min(t1, t);
        }
    }
    if (t0 > t1) return false;
    // The new b is taken before a moves, because both use the old a.
    const double nbx = ax + t1 * dx, nby = ay + t1 * dy;
    ax += t0 * dx;
    ay += t0 * dy;
    bx = nbx;
    by = nby;
    return true;
}

namespace kvrsgpColumnRasterDetail {

// The far edges reach just short of half a pixel beyond the box: rounding
// keeps the ends inside.
bool ClipToBox(double& ax, double& ay, double& bx, double& by, const kvrsgpPixelBox& box) {
    return kvrsgpClipSegment(ax, ay, bx, by, box.left, box.right + 0.49, box.top,
                             box.bottom + 0.49);
}

int64_t RoundHalfUpFar(double v) {
    // Floor for negative or huge values, where truncation would round wrongly: -2.5 gives -2.
    return static_cast<int64_t>(std::floor(v + 0.5));
}

}  // namespace kvrsgpColumnRasterDetail

// Words per column round up: a height of 100 gives 2.
kvrsgpColumnLayers::kvrsgpColumnLayers(int width, int height, size_t lineLayers)
    : m_w(std::max(width, 0)),
      m_h(std::max(height, 0)),
      m_layers(lineLayers),
      m_words((static_cast<size_t>(m_h) + 63) / 64),
      m_bits(static_cast<size_t>(m_w) * lineLayers * m_words, 0),
      m_stamps(static_cast<size_t>(m_w) * static_cast<size_t>(m_h), 0),
      m_topFull(static_cast<size_t>(m_w), 0) {}

void kvrsgpColumnLayers::NoteTopFull(int x, const uint64_t* column) {
    if (m_h == 0) return;
    const size_t last = m_words - 1;
    for (size_t k = 0; k < last; ++k)
        if (column[k] != ~uint64_t(0)) return;
    // Only the rows that exist count in the last word: height 100 keeps bits 0 to 35.
    const uint64_t lastMask = ~uint64_t(0) >> (63 - ((m_h - 1) & 63));
    if ((column[last] & lastMask) == lastMask) m_topFull[static_cast<size_t>(x)] = 1;
}

void kvrsgpColumnLayers::Stamp(int x, int y, uint32_t colour) {
    if (x < 0 || y < 0 || x >= m_w || y >= m_h) return;
    m_stamps[static_cast<size_t>(y) * m_w + x] = colour;
}
