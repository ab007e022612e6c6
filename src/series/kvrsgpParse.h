// Number conversion, field stepping and the line parsers of both file kinds.
// Nothing here depends on the process locale: the results are those of the C
// library's "C" rules (atoi, strtoll, strtod) for every text, plain decimals
// converted by from_chars, everything else by the C library under a "C"
// locale object; damaged input saturates instead of running into undefined
// behaviour.
#pragma once

#include <cstddef>
#include <cstdint>

#include "series/kvrsgpSample.h"

// strtoll rules over [p, end): optional white space, optional sign, decimal
// digits; stops at the first non-digit; 0 when there are no digits; saturates
// at the int64 limits.
int64_t kvrsgpToInt64(const char* p, const char* end);

// strtod rules in the "C" locale over [p, end): optional white space, optional
// sign, then a decimal number with optional exponent, a hexadecimal number,
// "inf"/"infinity" or "nan"; 0 when nothing converts; an out-of-range result
// becomes +-HUGE_VAL (too large) or +-0 (too small).
double kvrsgpToDouble(const char* p, const char* end);

// Start of the field after the one at p: skip to the next space, then past all
// spaces. Only the space character separates fields. nullptr when the text ends
// on the way.
const char* kvrsgpNextField(const char* p, const char* end);

// time + 2^exponent in floating point, truncated toward zero and saturated to
// the int64 range; a NaN sum gives 0 (the "nothing expected" time).
int64_t kvrsgpAddPow2(int64_t time, double exponent);

// Day number (Modified Julian Date) of 1970-01-01.
constexpr int64_t kvrsgpMjdUnixEpoch = 40587;
// 100-ns intervals from 1601-01-01 to 1970-01-01.
constexpr int64_t kvrsgpFileTimeUnixEpoch = 116444736000000000LL;

// One loopstats line (text ends at `length` or at a NUL byte). Fills `pair`
// and advances `nextTime` (the time the following line is expected at); false
// when any of the seven fields (day, seconds, offset, frequency, jitter,
// wander, poll) is missing, in which case `pair` is partly filled and unused
// and `nextTime` unchanged. A poll field that holds "nan" is kept as absent
// (kvrsgpPOLL_ABSENT).
bool kvrsgpParseLoopstatsLine(const char* line, size_t length, kvrsgpSamplePair& pair,
                              int64_t& nextTime);

// The poll exponent as kept per line: truncated toward zero into -127..127;
// NaN is absent.
int8_t kvrsgpPollByte(double exponent);

// One line of the time-adjustment service's log.
bool kvrsgpParseRedUdodeLine(const char* line, size_t length, kvrsgpSamplePair& pair);

// First-line expressions (extended syntax) of both kinds.
extern const char* const kvrsgpLoopstatsLineRegex;
extern const char* const kvrsgpRedUdodeLineRegex;
