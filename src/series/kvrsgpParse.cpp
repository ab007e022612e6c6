#include "series/kvrsgpParse.h"

#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

inline bool IsCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
inline bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

const char* SkipSpace(const char* p, const char* end) {
    while (p < end && IsCSpace(*p)) ++p;
    return p;
}

int64_t SaturatedAdd(int64_t a, int64_t b) {
    int64_t r;
    if (__builtin_add_overflow(a, b, &r)) return b > 0 ? kMax : kMin;
    return r;
}

int64_t SaturatedMul(int64_t a, int64_t b) {
    int64_t r;
    if (__builtin_mul_overflow(a, b, &r)) return ((a < 0) != (b < 0)) ? kMin : kMax;
    return r;
}

}  // namespace

namespace {

// Inlined into the line parsers: the loader spends most of its time here.
inline __attribute__((always_inline)) int64_t ToInt64(const char* p, const char* end) {
    p = SkipSpace(p, end);
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = (*p++ == '-');
    // Accumulate negatively: the negative range is one larger.
    int64_t value = 0;
    for (; p < end && IsDigit(*p); ++p) {
        int digit = *p - '0';
        if (value < (kMin + digit) / 10) {
            return negative ? kMin : kMax;
        }
        value = value * 10 - digit;
    }
    if (negative) return value;
    return value == kMin ? kMax : -value;
}

double CLibraryToDouble(const char* text, const char* end);

// Eight decimal digits at p (at least eight bytes readable) as their number;
// false when any of the eight bytes is no digit. Byte-parallel in one 64-bit
// word: the loader's fractions run to nine digits, one multiply-add each.
inline bool EightDigits(const char* p, uint64_t& value) {
    uint64_t x;
    std::memcpy(&x, p, sizeof x);
    // Each byte 0x30..0x39: high nibble 3, and adding 6 keeps it there.
    if (((x & 0xF0F0F0F0F0F0F0F0ULL) |
         (((x + 0x0606060606060606ULL) & 0xF0F0F0F0F0F0F0F0ULL) >> 4)) != 0x3333333333333333ULL)
        return false;
    x -= 0x3030303030303030ULL;
    if constexpr (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__) {
        x = (x * 10) + (x >> 8);  // pairs of digits
        x = (((x & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32))) +
             (((x >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32)))) >>
            32;
        value = x;
    } else {
        value = 0;
        for (int i = 0; i < 8; ++i) value = value * 10 + static_cast<uint8_t>(p[i] - '0');
    }
    return true;
}

constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// `resume`, when given, is set to where the next field may be looked for:
// after the number when it started right at `p` (what it consumed holds no
// space then), else `p` itself.
inline __attribute__((always_inline)) double ToDouble(const char* p, const char* end,
                                                      const char** resume = nullptr) {
    const char* const text = p;
    if (resume) *resume = text;
    p = SkipSpace(p, end);
    const bool atField = p == text;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = (*p++ == '-');
    // What statistics files hold: at most 15 significant digits and no
    // exponent. Both the mantissa and the power of ten are exact doubles, so
    // one division gives the correctly rounded result, as the C library's
    // conversion does; measured faster than from_chars for such fields.
    {
        const char* q = p;
        uint64_t mantissa = 0;
        int digits = 0, fraction = 0;
        for (; q < end && IsDigit(*q) && digits <= 15; ++q, ++digits)
            mantissa = mantissa * 10 + (*q - '0');
        if (q < end && *q == '.') {
            ++q;
            uint64_t eight;
            if (digits + 8 <= 15 && end - q >= 8 && EightDigits(q, eight)) {
                mantissa = mantissa * 100000000 + eight;
                q += 8, digits += 8, fraction += 8;
            }
            for (; q < end && IsDigit(*q) && digits <= 15; ++q, ++digits, ++fraction)
                mantissa = mantissa * 10 + (*q - '0');
        }
        const bool plain =
            digits > 0 && digits <= 15 &&
            !(q < end && (IsDigit(*q) || *q == 'e' || *q == 'E' || *q == 'x' || *q == 'X'));
        if (plain) {
            if (resume && atField) *resume = q;
            // Whole numbers need no division (a third of the fields).
            const double m = static_cast<double>(mantissa);
            const double v = fraction == 0 ? m : m / kPow10[fraction];
            return negative ? -v : v;
        }
    }
    // Other decimals go through from_chars: it rounds correctly too and needs
    // no terminated copy. It reads no sign, no hexadecimal and reports no
    // range errors the C library's way; those few go to the C library itself.
    if (p < end && (IsDigit(*p) || *p == '.') &&
        !(end - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))) {
        double value;
        auto [ptr, ec] = std::from_chars(p, end, value, std::chars_format::general);
        (void)ptr;
        if (ec == std::errc()) return negative ? -value : value;
    }
    return CLibraryToDouble(text, end);
}

// The C library's own conversion in the "C" locale, whatever the process
// locale is, over a terminated copy of the text.
__attribute__((noinline)) double CLibraryToDouble(const char* text, const char* end) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    const size_t length = static_cast<size_t>(end - text);
    char small[128];
    std::string large;
    char* copy = small;
    if (length >= sizeof small) {
        large.assign(text, length);
        copy = large.data();
    } else {
        std::memcpy(small, text, length);
        small[length] = '\0';
    }
    return strtod_l(copy, nullptr, cLocale);
}

// ToInt64 for the line parsers: a field of at most 18 plain digits (which
// cannot overflow) is read without the checks, and `resume` is set after its
// digits; anything else goes the general way with `resume` at `p`.
inline __attribute__((always_inline)) int64_t ToInt64At(const char* p, const char* end,
                                                        const char*& resume) {
    resume = p;
    if (p < end && IsDigit(*p)) {
        const char* q = p;
        const char* const stop = end - p > 18 ? p + 18 : end;
        uint64_t value = 0;
        for (; q < stop && IsDigit(*q); ++q) value = value * 10 + static_cast<unsigned>(*q - '0');
        if (q == end || !IsDigit(*q)) {
            resume = q;
            return static_cast<int64_t>(value);
        }
    }
    return ToInt64(p, end);
}

// kvrsgpNextField from a point that lies before the field's end and after no
// space of it: the fields are a few bytes long, shorter than a call to memchr
// is worth.
inline __attribute__((always_inline)) const char* NextFieldFrom(const char* p, const char* end) {
    while (p < end && *p != ' ') ++p;
    if (p == end) return nullptr;
    while (p < end && *p == ' ') ++p;
    return p < end ? p : nullptr;
}

__attribute__((noinline)) int64_t AddPow2Slow(int64_t time, double exponent) {
    double sum = static_cast<double>(time) + std::exp2(exponent);
    if (std::isnan(sum)) return 0;
    // 2^63 is exact as a double; anything at or beyond it saturates.
    if (sum >= 9223372036854775808.0) return kMax;
    if (sum < -9223372036854775808.0) return kMin;
    return static_cast<int64_t>(sum);
}

inline __attribute__((always_inline)) int64_t AddPow2(int64_t time, double exponent) {
    // Whole exponents and ordinary times: exact in integers, and the same
    // result the floating-point sum gives, without the cost of exp2.
    constexpr int64_t kExact = int64_t(1) << 52;
    if (exponent >= 0 && exponent <= 52 && time > -kExact && time < kExact &&
        exponent == static_cast<double>(static_cast<int>(exponent)))
        return time + (int64_t(1) << static_cast<int>(exponent));
    return AddPow2Slow(time, exponent);
}

}  // namespace

int64_t kvrsgpToInt64(const char* p, const char* end) {
    return ToInt64(p, end);
}
double kvrsgpToDouble(const char* p, const char* end) {
    return ToDouble(p, end);
}

const char* kvrsgpNextField(const char* p, const char* end) {
    const char* space = static_cast<const char*>(std::memchr(p, ' ', end - p));
    if (!space) return nullptr;
    p = space;
    while (p < end && *p == ' ') ++p;
    return p < end ? p : nullptr;
}

int64_t kvrsgpAddPow2(int64_t time, double exponent) {
    return AddPow2(time, exponent);
}

// The parsers step from field to field where each number ended (see
// ToInt64At and ToDouble's resume): the same fields kvrsgpNextField finds
// from the fields' starts, without reading each field twice.
bool kvrsgpParseLoopstatsLine(const char* line, size_t length, kvrsgpSamplePair& pair,
                              int64_t& nextTime) {
    if (!line) return false;
    const char* end = line + strnlen(line, length);
    const char* at;
    int64_t day = ToInt64At(line, end, at);
    const char* p = NextFieldFrom(at, end);
    if (!p) return false;
    int64_t seconds = ToInt64At(p, end, at);
    pair.time = SaturatedAdd(SaturatedMul(SaturatedAdd(day, -kvrsgpMjdUnixEpoch), 86400), seconds);
    if (!(p = NextFieldFrom(at, end))) return false;
    pair.first = ToDouble(p, end, &at) * 1000.0;
    if (!(p = NextFieldFrom(at, end))) return false;
    pair.second = ToDouble(p, end, &at);
    // Every field up to the poll exponent is needed: without it the spacing
    // of the next line, and so its gap, is unknown.
    if (!(p = NextFieldFrom(at, end))) return false;
    const double jitter = ToDouble(p, end, &at) * 1000.0;
    if (!(p = NextFieldFrom(at, end))) return false;
    const double wander = ToDouble(p, end, &at);
    if (!(p = NextFieldFrom(at, end))) return false;
    const double poll = ToDouble(p, end);
    pair.jitter = jitter;
    pair.wander = wander;
    pair.poll = kvrsgpPollByte(poll);
    pair.gap = nextTime != pair.time;
    nextTime = AddPow2(pair.time, poll);
    return true;
}

int8_t kvrsgpPollByte(double exponent) {
    if (std::isnan(exponent)) return kvrsgpPOLL_ABSENT;
    if (exponent >= 127.0) return 127;
    if (exponent <= -127.0) return -127;
    return static_cast<int8_t>(exponent);
}

bool kvrsgpParseRedUdodeLine(const char* line, size_t length, kvrsgpSamplePair& pair) {
    if (!line) return false;
    const char* end = line + strnlen(line, length);
    const char* at;
    __int128 stamp = ToInt64At(line, end, at);
    // Division truncates toward zero; the quotient always fits 64 bits.
    pair.time = static_cast<int64_t>((stamp - kvrsgpFileTimeUnixEpoch) / 10000000);
    const char* p = at;
    for (int i = 0; i < 3; ++i)
        if (!(p = NextFieldFrom(p, end))) return false;
    pair.first = ToDouble(p, end, &at) / 10000.0;
    if (!(p = NextFieldFrom(at, end))) return false;
    for (int i = 0; i < 3; ++i)
        if (!(p = NextFieldFrom(p, end))) return false;
    pair.second = ToDouble(p, end);
    pair.gap = false;
    return true;
}

bool kvrsgpParseUtcDateTime(const char* p, const char* end, int64_t& time) {
    if (end - p < 19) return false;
    // Positions of the digits in "YYYY-MM-DD HH:MM:SS".
    static constexpr char kShape[] = "dddd-dd-dd dd:dd:dd";
    int digits[14];
    int n = 0;
    for (int i = 0; i < 19; ++i) {
        if (kShape[i] == 'd') {
            if (!IsDigit(p[i])) return false;
            digits[n++] = p[i] - '0';
        } else if (p[i] != kShape[i]) {
            return false;
        }
    }
    const int64_t year = digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3];
    const int month = digits[4] * 10 + digits[5];
    const int day = digits[6] * 10 + digits[7];
    const int hour = digits[8] * 10 + digits[9];
    const int minute = digits[10] * 10 + digits[11];
    const int second = digits[12] * 10 + digits[13];
    if (month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 || second > 59) return false;
    const bool leapYear = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    static constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (day > kMonthDays[month - 1] + (month == 2 && leapYear ? 1 : 0)) return false;
    // Days from 1970-01-01 of the civil date: years counted from March, so
    // that the leap day ends a year.
    const int64_t y = year - (month <= 2 ? 1 : 0);
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yearOfEra = y - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    const int64_t days = era * 146097 + dayOfEra - 719468;
    time = days * 86400 + hour * 3600 + minute * 60 + second;
    return true;
}

bool kvrsgpChronyIsGap(int64_t spacing, int64_t recent) {
    if (spacing < 0) return true;
    const int64_t limit = std::max(kvrsgpCHRONY_GAP_FLOOR, kvrsgpCHRONY_GAP_FACTOR * recent);
    return spacing > limit;
}

namespace {
// The packed state: bit 62 says a line came before, bits 38..61 hold the
// recent spacing, bits 0..37 the last time (years 1970..9999 fit).
constexpr int kChronyTimeBits = 38;
constexpr int64_t kChronyTimeLimit = int64_t(1) << kChronyTimeBits;
constexpr int64_t kChronySpacingLimit = (int64_t(1) << 24) - 1;
constexpr int64_t kChronyKnown = int64_t(1) << 62;
}  // namespace

int64_t kvrsgpChronyRecentSpacing(int64_t spacing, int64_t recent, bool gap) {
    if (gap) return 0;
    return std::min(std::max(spacing, recent / 2), kChronySpacingLimit);
}

bool kvrsgpChronyStep(int64_t time, int64_t& state) {
    const bool known = (state & kChronyKnown) != 0;
    const int64_t last = state & (kChronyTimeLimit - 1);
    const int64_t recent = (state >> kChronyTimeBits) & kChronySpacingLimit;
    if (time < 0 || time >= kChronyTimeLimit) {
        state = 0;
        return true;
    }
    const int64_t spacing = time - last;
    const bool gap = !known || kvrsgpChronyIsGap(spacing, recent);
    const int64_t next = known ? kvrsgpChronyRecentSpacing(spacing, recent, gap) : 0;
    state = kChronyKnown | (next << kChronyTimeBits) | time;
    return gap;
}

bool kvrsgpIsBannerRule(const char* piece, size_t length) {
    if (!piece) return false;
    size_t n = strnlen(piece, length);
    if (n > 0 && piece[n - 1] == '\n') --n;
    if (n > 0 && piece[n - 1] == '\r') --n;
    if (n == 0) return false;
    for (size_t i = 0; i < n; ++i)
        if (piece[i] != '=') return false;
    return true;
}

bool kvrsgpParseChronyLine(const char* line, size_t length, kvrsgpSamplePair& pair,
                           int64_t& state) {
    if (!line) return false;
    const char* end = line + strnlen(line, length);
    int64_t time;
    // The banner's lines fail here, at their first byte.
    if (!kvrsgpParseUtcDateTime(line, end, time)) return false;
    const char* p = line + 19;
    if (p == end || *p != ' ') return false;
    while (p < end && *p == ' ') ++p;  // the source address: skipped
    if (p == end) return false;
    const char* at;
    if (!(p = NextFieldFrom(p, end))) return false;
    (void)ToInt64At(p, end, at);  // stratum
    if (!(p = NextFieldFrom(at, end))) return false;
    const double frequency = ToDouble(p, end, &at);
    if (!(p = NextFieldFrom(at, end))) return false;
    const double skew = ToDouble(p, end, &at);
    if (!(p = NextFieldFrom(at, end))) return false;
    const double offset = ToDouble(p, end, &at);
    if (!(p = NextFieldFrom(at, end))) return false;
    // The leap status is one of four letters: a line whose fields shifted
    // (one lost in the middle) fails here rather than giving wrong columns.
    if (!(*p == 'N' || *p == '+' || *p == '-' || *p == '?') || p + 1 == end || p[1] != ' ')
        return false;
    if (!(p = NextFieldFrom(p, end))) return false;
    (void)ToInt64At(p, end, at);  // combined sources
    if (!(p = NextFieldFrom(at, end))) return false;
    const double offsetSd = ToDouble(p, end, &at);
    if (!(p = NextFieldFrom(at, end))) return false;
    (void)ToDouble(p, end, &at);  // remaining correction
    if (!(p = NextFieldFrom(at, end))) return false;
    const double rootDelay = ToDouble(p, end, &at);
    if (!(p = NextFieldFrom(at, end))) return false;
    const double rootDispersion = ToDouble(p, end, &at);
    if (!(p = NextFieldFrom(at, end))) return false;
    const double maxError = ToDouble(p, end);
    pair.time = time;
    pair.first = offset * 1000.0;
    pair.second = frequency;
    pair.skew = skew;
    pair.offsetSd = offsetSd * 1000.0;
    pair.rootDelay = rootDelay * 1000.0;
    pair.rootDispersion = rootDispersion * 1000.0;
    pair.maxError = maxError * 1000.0;
    pair.gap = kvrsgpChronyStep(time, state);
    return true;
}

const char* const kvrsgpLoopstatsLineRegex =
    "^[1-9][0-9]* [0-9]+(\\.[0-9]+)? (\\-?[0-9]+(\\.[0-9]+)? ){2}([0-9]+(\\.[0-9]+)? ){2}"
    "[1-9][0-9]*\n$";
const char* const kvrsgpRedUdodeLineRegex = "^(\\-?[0-9]+ ){7}\\-?[0-9]+";
const char* const kvrsgpChronyLineRegex =
    "^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} +[^ ]+ +[0-9]+ +[-+]?[0-9.]";
