#include "panel/kvrsgpBoxFit.h"

#include <wx/arrstr.h>

#include <algorithm>

namespace {

int Width(const wxString& s, const kvrsgpTextMetrics& m) {
    return m.GetTextExtent(s).x;
}

// Splits a word too wide for any line into pieces that fit (at least one
// character each, so that the loop ends however narrow the room).
void BreakWord(const wxString& word, int maxWidth, const kvrsgpTextMetrics& m,
               std::vector<wxString>& lines) {
    wxString piece;
    for (wxUniChar c : word) {
        if (!piece.empty() && Width(piece + c, m) > maxWidth) {
            lines.push_back(piece);
            piece.clear();
        }
        piece += c;
    }
    if (!piece.empty()) lines.push_back(piece);
}

}  // namespace

std::vector<wxString> kvrsgpWrapText(const wxString& text, int maxWidth,
                                     const kvrsgpTextMetrics& metrics) {
    std::vector<wxString> lines;
    for (const wxString& paragraph : wxSplit(text, '\n', '\0')) {
        if (Width(paragraph, metrics) <= maxWidth) {
            lines.push_back(paragraph);
            continue;
        }
        wxString line;
        for (const wxString& word : wxSplit(paragraph, ' ', '\0')) {
            if (word.empty()) continue;
            const wxString joined = line.empty() ? word : line + ' ' + word;
            if (Width(joined, metrics) <= maxWidth) {
                line = joined;
                continue;
            }
            if (!line.empty()) lines.push_back(line);
            line.clear();
            if (Width(word, metrics) <= maxWidth) {
                line = word;
            } else {
                BreakWord(word, maxWidth, metrics, lines);
                // The last piece starts the next line, where more may join it.
                line = lines.back();
                lines.pop_back();
            }
        }
        if (!line.empty()) lines.push_back(line);
    }
    if (text.empty()) lines.clear();
    return lines;
}

int kvrsgpCurveMask::Count(const wxRect& r) const {
    const int x0 = std::max(0, r.x), x1 = std::min(m_width, r.x + r.width);
    const int y0 = std::max(0, r.y), y1 = std::min(m_height, r.y + r.height);
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        const uint8_t* row = m_set.data() + size_t(y) * m_width;
        for (int x = x0; x < x1; ++x) n += row[x];
    }
    return n;
}

namespace {

// The corner of the plot a box of this size hides the fewest curve pixels
// in, in the order top right, top left, bottom right, bottom left; none when
// it does not fit.
kvrsgpStatsPlace BestCorner(const kvrsgpCurveMask& curve, const wxSize& size) {
    kvrsgpStatsPlace best;
    const int in = kvrsgpSTATS_BOX_INSET;
    if (size.x <= 0 || size.y <= 0 || size.x > curve.Width() - 2 * in ||
        size.y > curve.Height() - 2 * in)
        return best;
    const int right = curve.Width() - in - size.x, bottom = curve.Height() - in - size.y;
    const wxPoint corners[] = {{right, in}, {in, in}, {right, bottom}, {in, bottom}};
    for (const wxPoint& c : corners) {
        const wxRect r(c, size);
        const int hidden = curve.Count(r);
        if (!best.shown || hidden < best.hidden) {
            best.shown = true;
            best.box = r;
            best.hidden = hidden;
        }
    }
    return best;
}

}  // namespace

kvrsgpStatsPlace kvrsgpPlaceStatsBox(const kvrsgpCurveMask& curve, const wxSize& full,
                                     const std::vector<wxSize>& lines) {
    const double allowed = kvrsgpSTATS_BOX_TOLERANCE * curve.Count();
    const kvrsgpStatsPlace whole = BestCorner(curve, full);
    if (whole.shown && whole.hidden <= allowed) return whole;
    kvrsgpStatsPlace fewest;
    for (size_t i = 0; i < lines.size(); ++i) {
        kvrsgpStatsPlace p = BestCorner(curve, lines[i]);
        if (!p.shown) continue;
        p.line = static_cast<int>(i);
        if (p.hidden <= allowed) return p;
        if (!fewest.shown || p.hidden < fewest.hidden) fewest = p;
    }
    return fewest;
}
