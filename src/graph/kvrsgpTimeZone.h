// The local time zone as the C library keeps it.
#pragma once

#include <cstdint>

// Whether t lies in the years 0 to 9999, the times a label can show. The C
// library breaks far later times down in time growing with the year (it
// counts the years since 1970 one by one), and fails beyond 2^31 years.
bool kvrsgpIsShowableTime(int64_t t);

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

// Every instant at which the local clock shows `wall`, earliest first: none
// for a wall time the clocks skip, two for one they pass twice. Written to
// out; returns how many.
int kvrsgpLocalInstants(int64_t wall, int64_t out[2]);
