// Statistics as text: the cells of the box over a graph and the table the
// command line prints. Display-free; numbers never follow the process locale.
#pragma once

#include <wx/string.h>

#include <string>
#include <vector>

#include "graph/kvrsgpGraphUnit.h"
#include "graph/kvrsgpStatistics.h"

// A statistic in the unit's current entry, with about four significant
// digits but never fewer decimals than the entry's own; "-" for no number.
std::string kvrsgpFormatStatValue(double baseValue, const kvrsgpGraphUnit& unit);

// One label and its number.
struct kvrsgpStatsCell {
    wxString label;
    std::string value;
};

// The cells of the box, in reading order of its rows of kvrsgpSTATS_BOX_COLUMNS:
// n, mean, sd, rms / min, p1, p5, p50 / p95, p99, max, RMS of successive
// differences.
constexpr int kvrsgpSTATS_BOX_COLUMNS = 4;
std::vector<kvrsgpStatsCell> kvrsgpStatsBoxCells(const kvrsgpStatistics& s,
                                                 const kvrsgpGraphUnit& unit);

// The unit a graph's axis would choose for these statistics when showing
// all of them: a copy of `unit` set for the larger of |min| and |max|.
kvrsgpGraphUnit kvrsgpStatsUnit(const kvrsgpStatistics& s, const kvrsgpGraphUnit& unit);

// One row of the printed table: its caption (with the unit) and numbers.
struct kvrsgpStatsRow {
    wxString caption;
    kvrsgpStatistics stats;
    const kvrsgpGraphUnit* unit = nullptr;  // the entry the numbers are shown in
};

// A header line and one line per row, columns padded with spaces to line up,
// numbers right-aligned; UTF-8, each line ending in a line feed.
std::string kvrsgpFormatStatsTable(const std::vector<kvrsgpStatsRow>& rows);
