// Civil dates (proleptic Gregorian) and day counts since 1970-01-01, exact
// for every day an int64 count of seconds can reach. Needs no time zone and
// no C library call, so UTC texts and ISO arguments are exact and cheap.
#pragma once

#include <cstdint>

// Days since 1970-01-01 of year y, month m (1-12), day d (1-31).
int64_t kvrsgpDaysFromCivil(int64_t y, int64_t m, int64_t d);

// The civil date of a day count since 1970-01-01.
void kvrsgpCivilFromDays(int64_t days, int64_t& y, int64_t& m, int64_t& d);
