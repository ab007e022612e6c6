// The service log's fields that no graph shows (2, 3, 5, 6 and 7 of a
// line's eight), for the CSV export of every field. Their meaning is the
// service's; they are carried over exactly as the integers the line writes.
// Display-free.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "series/kvrsgpSampleWalk.h"

struct kvrsgpServiceFields {
    static constexpr int kCount = 5;
    // The 1-based position of each in the line.
    static constexpr int kPosition[kCount] = {2, 3, 5, 6, 7};

    int64_t value[kCount] = {};
    // Bit k: field kPosition[k] is a whole integer in the signed 64-bit range
    // (an optional minus sign and digits, up to the next space). Anything
    // else is left out rather than written as a number it does not say.
    uint8_t present = 0;
    bool Has(int k) const { return (present >> k) & 1; }
};

// The fields of one line, stepped to as the line parser steps (after the
// next space and any further ones); false when the line ends before field 7.
bool kvrsgpParseServiceFields(const char* line, size_t length, kvrsgpServiceFields& fields);

// The fields of a series' samples read again from its files, asked for in
// increasing sample order, so that an export holds one line at a time.
class kvrsgpServiceFieldReader {
public:
    explicit kvrsgpServiceFieldReader(const std::vector<wxString>& paths);
    // The fields of sample `index`, read as `time`, offset `first` and tick
    // `second`. False when the files no longer give that sample there
    // (replaced or cut since the read, or an index below one asked for
    // before): then for every later sample too.
    bool At(size_t index, int64_t time, double first, double second, kvrsgpServiceFields& fields);

private:
    kvrsgpSampleWalk m_walk;
    size_t m_next = 0;  // index of the sample the walk gives next
    bool m_lost = false;
};
