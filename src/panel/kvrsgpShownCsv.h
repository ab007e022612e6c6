// The samples a two-graph panel shows, written as CSV.
#pragma once

#include <string>

class kvrsgpTwoGraphs;

// Writes the samples in the time window the panel shows (all of them when
// it is not zoomed), with their times to the sub-second digits of the file:
// the file is read again for those, and when it no longer holds the shown
// samples the times are written in whole seconds. With hosts compared, each
// series' rows in that window follow one another under a first column
// "series" holding the legend's name. False with `error` (the
// system's reason) when nothing could be written; false with an empty error
// when the panel shows no data.
bool kvrsgpWriteShownCsv(const kvrsgpTwoGraphs& panel, const std::string& nativePath,
                         std::string& error);
