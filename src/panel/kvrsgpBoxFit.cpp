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
