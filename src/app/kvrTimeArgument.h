// The time window of the headless options (--from, --to): ISO 8601 times as
// a person types them, and the window they leave with the file's own times.
// Display-free.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "graph/kvrsgpRange.h"

// "2026-12-14", "2026-12-14T10:15", "2026-12-14T10:15:30" (also with a space
// or a lower-case t for the T, and with a fraction of a second, which is
// dropped), followed by nothing (local time), "Z" (UTC) or an offset
// "+01:00", "+0100", "+01". A date alone is its midnight. False, with
// `seconds` untouched, for anything else or a field out of its range.
bool kvrParseIsoTime(const std::string& text, int64_t& seconds);

// The window shown for --from/--to: a missing end is the data's own. None when
// the window left would not be after its start.
std::optional<kvrsgpTimeRange> kvrChooseTimeWindow(std::optional<int64_t> from,
                                                   std::optional<int64_t> to,
                                                   const kvrsgpTimeRange& data);
