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

// "YYYY-MM-DD HH:MM:SS" at p (19 bytes, UTC, proleptic Gregorian) as seconds
// since 1970, by arithmetic alone (no time zone, no locale); false unless
// all 19 bytes are there and every part is in its range (no leap second: a
// daemon that writes through gmtime never writes :60).
bool kvrsgpParseUtcDateTime(const char* p, const char* end, int64_t& time);

// chrony writes a tracking line per clock update: seconds apart while it
// polls fast, up to 2^10 s (its default longest poll) with one source. A
// line breaks the curve when it comes before its predecessor (a back step)
// or later than the larger of kvrsgpCHRONY_GAP_FLOOR and
// kvrsgpCHRONY_GAP_FACTOR times the recent spacing. The recent spacing is a
// decaying maximum of the spacings since the last break (each line's is the
// larger of its own spacing and half the previous one), so that one short
// spacing between two sources' updates does not shrink it at once, and a
// daemon that polls fast again after a restart narrows it within a few
// lines; after a break it is unknown until the next line.
constexpr int64_t kvrsgpCHRONY_GAP_FLOOR = 2048;
constexpr int64_t kvrsgpCHRONY_GAP_FACTOR = 4;
// The spacing (s) a line follows its predecessor with, against the recent
// spacing (0: unknown): true when the line begins a new curve.
bool kvrsgpChronyIsGap(int64_t spacing, int64_t recent);
// The recent spacing after a line that came `spacing` after its predecessor.
int64_t kvrsgpChronyRecentSpacing(int64_t spacing, int64_t recent, bool gap);
// The parse state of a tracking log is one number: the time of the last
// line and the recent spacing, packed (0: no line before). Steps it on by a
// line at `time` and tells whether that line begins a new curve. Times
// before 1970 or after 9999 break the curve and leave no predecessor.
bool kvrsgpChronyStep(int64_t time, int64_t& state);

// One line of chrony's tracking log: date and time (UTC), source address,
// stratum, frequency (ppm), skew (ppm), offset (s), leap status (N, +, -,
// ?), combined sources, offset SD, remaining correction, root delay, root
// dispersion, max error (s). Every field must be there: the columns a graph
// may show come from all of them, and a line cut short is damaged. The
// offset goes into `first` in ms, the frequency into `second` as the file
// states it (positive: the local clock runs fast); the times after it in
// ms. The banner lines (rules of '=' and the column titles) give no sample.
bool kvrsgpParseChronyLine(const char* line, size_t length, kvrsgpSamplePair& pair, int64_t& state);
// A line of '=' only (the line ending aside): the rule above and below the
// titles of chrony's banner.
bool kvrsgpIsBannerRule(const char* piece, size_t length);

// First-line expressions (extended syntax) of the kinds. A tracking log's
// first line comes after its banner.
extern const char* const kvrsgpLoopstatsLineRegex;
extern const char* const kvrsgpRedUdodeLineRegex;
extern const char* const kvrsgpChronyLineRegex;
