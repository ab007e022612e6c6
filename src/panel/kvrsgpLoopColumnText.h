// What a loopstats column is called and in which units it is shown.
#pragma once

#include <wx/string.h>

#include "graph/kvrsgpGraphUnit.h"

// The value axis caption of a column (kvrsgpLoopColumnId), short as the
// axes have room for, in the current language.
wxString kvrsgpLoopColumnCaption(int column);
// The column's name in menus, in the current language.
wxString kvrsgpLoopColumnLabel(int column);
// A new unit for the column's value axis (the caller owns it): offsets and
// jitter in s/ms/µs/ns from the time offset's table, frequency in ppm,
// wander in ppm or ppb, the poll interval in seconds.
kvrsgpGraphUnit* kvrsgpNewLoopColumnUnit(int column);

// The same for a column of either kind of the loopstats page (`chrony`:
// kvrsgpChronyColumnId of a tracking log, else kvrsgpLoopColumnId). A
// tracking log's skew is in ppm or ppb as wander is, its offset standard
// deviation, root delay, root dispersion and max error in s/ms/µs/ns.
wxString kvrsgpColumnCaption(bool chrony, int column);
wxString kvrsgpColumnLabel(bool chrony, int column);
kvrsgpGraphUnit* kvrsgpNewColumnUnit(bool chrony, int column);

// Wander's units: ppb and ppm, the data in ppm.
const kvrsgpGraphUnitEntry* kvrsgpWanderUnitTable();
constexpr unsigned kvrsgpWANDER_UNIT_COUNT = 5;
constexpr unsigned kvrsgpWANDER_BASE_INDEX = 1;
