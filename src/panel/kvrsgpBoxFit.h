// Boxes drawn over the graphs, fitted to the room they have: messages wrapped
// to the width at hand. Display-free: text is measured through
// kvrsgpTextMetrics.
#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <vector>

#include "graph/kvrsgpTextMetrics.h"

// The lines of `text` no wider than maxWidth, broken at spaces (and at the
// text's own line feeds); a word wider than maxWidth alone is broken between
// characters, so that nothing of it is lost at a window edge. A text that
// fits stays one line; an empty text gives no line.
std::vector<wxString> kvrsgpWrapText(const wxString& text, int maxWidth,
                                     const kvrsgpTextMetrics& metrics);
