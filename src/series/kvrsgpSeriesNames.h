// Names of the series of a page that shows several hosts' files side by
// side: what the legend, the hover box, the statistics and the tables call
// each series. Display-free.
#pragma once

#include <wx/string.h>

#include <vector>

// At most this many series on a page: the first and the ones compared with it.
constexpr size_t kvrsgpMAX_SERIES = 8;

// One name per path (a file, the newest file of a span, or a directory, as
// `directories` tells; none given: all files), in the same order: the
// directory (a file's, or the directory itself) where those differ, as
// hosts' copies do (hostA/loopstats and hostB are "hostA" and "hostB");
// otherwise the file names where those differ (the days of one host);
// otherwise as many of the last components as tell them apart, and the
// whole paths where nothing does. Trailing separators are ignored; a single
// path gets its last component.
std::vector<wxString> kvrsgpSeriesNames(const std::vector<wxString>& paths,
                                        const std::vector<bool>& directories = {});
