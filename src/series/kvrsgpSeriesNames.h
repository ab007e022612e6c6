// Names of the series of a page that shows several hosts' files side by
// side: what the legend, the hover box, the statistics and the tables call
// each series. Display-free.
#pragma once

#include <wx/string.h>

#include <vector>

// At most this many series on a page: the first and the ones compared with it.
constexpr size_t kvrsgpMAX_SERIES = 8;

// One name per path (a file, the newest file of a span, or a directory), in
// the same order: the last component where those differ, otherwise the
// directory holding it where those differ (hostA/loopstats and
// hostB/loopstats are "hostA" and "hostB"), otherwise the two last
// components, and the whole path where nothing shorter tells them apart.
// Trailing separators are ignored; a single path gets its last component.
std::vector<wxString> kvrsgpSeriesNames(const std::vector<wxString>& paths);
