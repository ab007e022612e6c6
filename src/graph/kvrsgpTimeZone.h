// The local time zone as the C library keeps it.
#pragma once

#include <cstdint>

// Has the C library take up the TZ variable when its value (or its absence)
// differs from the last call's, and at the first call. tzset itself reads
// the zone's file again every time it is called, and a drawing breaks down
// dozens of instants; a TZ changed at run time (tests do) is still picked up.
void kvrsgpSyncTimeZone();

// How many times kvrsgpSyncTimeZone has had the zone taken up, for tests.
uint64_t kvrsgpTimeZoneLoads();

// The instant at which the local clock shows `wall` (seconds since 1970 on
// the zone's clock), in place of mktime, which reads the zone's file at
// every call. A wall time the clocks pass twice is the earlier instant; one
// they skip is read with the offset before the change, and so lies as far
// after the change as the wall time lies after the skipped hour's start.
// -1 when the local time of the instants around it cannot be had.
int64_t kvrsgpLocalInstant(int64_t wall);
