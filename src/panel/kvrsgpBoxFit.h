// Boxes drawn over the graphs, fitted to the room they have: messages wrapped
// to the width at hand, and the statistics box put where it hides the least
// of the curve it describes. Display-free: text is measured through
// kvrsgpTextMetrics and the curve is given as a mask of its pixels.
#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <cstdint>
#include <vector>

#include "graph/kvrsgpTextMetrics.h"

// The lines of `text` no wider than maxWidth, broken at spaces (and at the
// text's own line feeds); a word wider than maxWidth alone is broken between
// characters, so that nothing of it is lost at a window edge. A text that
// fits stays one line; an empty text gives no line.
std::vector<wxString> kvrsgpWrapText(const wxString& text, int maxWidth,
                                     const kvrsgpTextMetrics& metrics);

// Which pixels of a plot area the curve covers, row by row from the top.
class kvrsgpCurveMask {
public:
    kvrsgpCurveMask() = default;
    kvrsgpCurveMask(int width, int height)
        : m_width(width), m_height(height), m_set(size_t(width) * size_t(height), 0) {}
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    void Set(int x, int y) {
        if (x >= 0 && y >= 0 && x < m_width && y < m_height) m_set[size_t(y) * m_width + x] = 1;
    }
    // Curve pixels inside r (plot coordinates, y down); all of them by default.
    int Count(const wxRect& r) const;
    int Count() const { return Count(wxRect(0, 0, m_width, m_height)); }

private:
    int m_width = 0, m_height = 0;
    std::vector<uint8_t> m_set;
};

// Where the statistics box goes in a plot area (coordinates relative to the
// plot's top left corner, y down).
struct kvrsgpStatsPlace {
    bool shown = false;  // false: not even one line fits the plot
    // -1: the whole box; otherwise the one-line form of that index.
    int line = -1;
    wxRect box;
    int hidden = 0;  // curve pixels under it
};

// Distance of the box from the plot's edges.
constexpr int kvrsgpSTATS_BOX_INSET = 3;
// Share of the curve's pixels a box may hide and still count as beside it.
constexpr double kvrsgpSTATS_BOX_TOLERANCE = 0.01;

// The whole box (size `full`) in the corner of the plot where it hides the
// fewest curve pixels (top right first on a tie) when that is within the
// tolerance. Otherwise it collapses to one line: `lines` are the sizes of
// the one-line forms, most cells first, and the first form that has a corner
// within the tolerance is taken, else the form and corner that hide the
// fewest. A form that does not fit inside the plot is not used.
kvrsgpStatsPlace kvrsgpPlaceStatsBox(const kvrsgpCurveMask& curve, const wxSize& full,
                                     const std::vector<wxSize>& lines);
