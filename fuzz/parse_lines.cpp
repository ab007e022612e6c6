// The line parsers over arbitrary bytes, and the number conversions under
// them against the C library's own (which they promise to match).
#include <locale.h>
#include <stdlib.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "fuzz_support.h"
#include "series/kvrsgpParse.h"
#include "series/kvrsgpServiceFields.h"

namespace {

void CheckNumbers(const char* p, const char* end) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    const std::string text(p, end);  // terminated copy for the C library
    const long long expectedInt = strtoll(text.c_str(), nullptr, 10);
    if (kvrsgpToInt64(p, end) != expectedInt) abort();
    const double expected = strtod_l(text.c_str(), nullptr, cLocale);
    if (!SameDouble(kvrsgpToDouble(p, end), expected)) abort();
}

// Jitter, wander and poll of a parsed loopstats line: the fifth to seventh
// fields as the C library converts them, absent exactly when the line ends
// before them (nothing expected next without a poll field).
void CheckFurtherFields(const char* line, size_t size, const kvrsgpSamplePair& pair,
                        int64_t nextTime) {
    const char* end = line + strnlen(line, size);
    const char* field[7] = {line};
    int fields = 1;
    while (fields < 7 && (field[fields] = kvrsgpNextField(field[fields - 1], end))) ++fields;
    if (fields < 4) abort();
    const double absent = std::numeric_limits<double>::quiet_NaN();
    const double jitter = fields > 4 ? kvrsgpToDouble(field[4], end) * 1000.0 : absent;
    const double wander = fields > 5 ? kvrsgpToDouble(field[5], end) : absent;
    if (!SameDouble(pair.jitter, jitter) || !SameDouble(pair.wander, wander)) abort();
    if (fields < 7) {
        if (pair.poll != kvrsgpPOLL_ABSENT || nextTime != 0) abort();
        return;
    }
    const double poll = kvrsgpToDouble(field[6], end);
    if (pair.poll != kvrsgpPollByte(poll) || nextTime != kvrsgpAddPow2(pair.time, poll)) abort();
    if (!std::isnan(poll) && std::fabs(poll) < 127 && pair.poll != static_cast<int>(poll)) abort();
}

// A parsed tracking log line: its fourteen fields, each as the C library
// converts it, in the columns the parser filled; the date and time its
// first 19 bytes. The same line again follows its first reading at once.
void CheckChronyLine(const char* line, size_t size, const kvrsgpSamplePair& pair, int64_t state) {
    const char* end = line + strnlen(line, size);
    const char* field[14] = {line};
    int fields = 1;
    while (fields < 14 && (field[fields] = kvrsgpNextField(field[fields - 1], end))) ++fields;
    if (fields < 14) abort();
    int64_t time = 0;
    if (!kvrsgpParseUtcDateTime(line, end, time) || time != pair.time) abort();
    const char leap = *field[7];
    if (leap != 'N' && leap != '+' && leap != '-' && leap != '?') abort();
    const auto at = [&](int k, double scale) { return kvrsgpToDouble(field[k], end) * scale; };
    if (!SameDouble(pair.first, at(6, 1000.0)) || !SameDouble(pair.second, at(4, 1.0)) ||
        !SameDouble(pair.skew, at(5, 1.0)) || !SameDouble(pair.offsetSd, at(9, 1000.0)) ||
        !SameDouble(pair.rootDelay, at(11, 1000.0)) ||
        !SameDouble(pair.rootDispersion, at(12, 1000.0)) ||
        !SameDouble(pair.maxError, at(13, 1000.0)))
        abort();
    kvrsgpSamplePair again;
    const bool inRange = pair.time >= 0 && pair.time < (int64_t(1) << 38);
    if (!kvrsgpParseChronyLine(line, size, again, state)) abort();
    if (again.gap == inRange) abort();
}

// The service log's further fields: each a whole integer exactly when its
// text up to the next space is a minus sign and digits the C library takes
// without overflow, and then that number; found exactly when the line
// reaches field 7.
void CheckServiceFields(const char* line, size_t size) {
    const char* end = line + strnlen(line, size);
    const char* field[7] = {line};
    int fields = 1;
    while (fields < 7 && (field[fields] = kvrsgpNextField(field[fields - 1], end))) ++fields;
    kvrsgpServiceFields parsed;
    if (kvrsgpParseServiceFields(line, size, parsed) != (fields == 7)) abort();
    if (fields < 7) return;
    for (int k = 0; k < kvrsgpServiceFields::kCount; ++k) {
        const char* p = field[kvrsgpServiceFields::kPosition[k] - 1];
        const char* stop = static_cast<const char*>(std::memchr(p, ' ', end - p));
        const std::string text(p, stop ? stop : end);
        bool integer = !text.empty() && text != "-";
        for (size_t i = text[0] == '-' ? 1 : 0; i < text.size(); ++i)
            integer = integer && text[i] >= '0' && text[i] <= '9';
        errno = 0;
        const long long value = integer ? strtoll(text.c_str(), nullptr, 10) : 0;
        integer = integer && errno == 0;
        if (parsed.Has(k) != integer || (integer && parsed.value[k] != value)) abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* line = reinterpret_cast<const char*>(data);
    const char* end = line + size;

    // Every field the parsers would convert, as they would see it.
    for (const char* p = line; p;) {
        const char* stop = static_cast<const char*>(std::memchr(p, ' ', end - p));
        CheckNumbers(p, stop ? stop : end);
        p = kvrsgpNextField(p, end);
    }

    kvrsgpSamplePair pair;
    int64_t nextTime = 0;
    if (kvrsgpParseLoopstatsLine(line, size, pair, nextTime)) {
        CheckFurtherFields(line, size, pair, nextTime);
        // The same line again: expected exactly where the first one said.
        const int64_t expectedNext = nextTime;
        kvrsgpSamplePair again;
        int64_t next2 = pair.time;
        if (!kvrsgpParseLoopstatsLine(line, size, again, next2)) abort();
        if (again.gap || again.time != pair.time || next2 != expectedNext) abort();
    }
    kvrsgpParseRedUdodeLine(line, size, pair);
    CheckServiceFields(line, size);
    int64_t chronyState = 0;
    if (kvrsgpParseChronyLine(line, size, pair, chronyState))
        CheckChronyLine(line, size, pair, chronyState);

    // The parsers stop at a NUL byte as at the end of the text.
    if (const void* nul = std::memchr(line, '\0', size)) {
        const size_t shorter = static_cast<size_t>(static_cast<const char*>(nul) - line);
        kvrsgpSamplePair a, b;
        int64_t na = 0, nb = 0;
        const bool okA = kvrsgpParseLoopstatsLine(line, size, a, na);
        const bool okB = kvrsgpParseLoopstatsLine(line, shorter, b, nb);
        if (okA != okB || (okA && (a.time != b.time || na != nb))) abort();
        int64_t ca = 0, cb = 0;
        const bool chronyA = kvrsgpParseChronyLine(line, size, a, ca);
        const bool chronyB = kvrsgpParseChronyLine(line, shorter, b, cb);
        if (chronyA != chronyB || (chronyA && (a.time != b.time || ca != cb))) abort();
    }
    (void)kvrsgpAddPow2(size > 8 ? static_cast<int64_t>(data[0]) << 56 : 0,
                        size > 0 ? kvrsgpToDouble(line, end) : 0.0);
    return 0;
}
