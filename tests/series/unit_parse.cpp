// Line parsers, number conversion and first-line expressions of both kinds.
#include <gtest/gtest.h>
#include <wx/regex.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "series/kvrsgpLoopColumns.h"
#include "series/kvrsgpParse.h"

namespace {

// Saturation bounds: cases below expect these wherever a time overflows the 64-bit range instead
// of wrapping.
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
const int64_t kDay = 60123;  // 2023-06-14
// The time the worked line gives: (60123 - 40587) * 86400 + 3600 = 19536 * 86400 + 3600 =
// 1687914000. The seconds field "3600.5" is read as an integer, so its fraction never reaches the
// time.
const int64_t kWorkedTime = (kDay - 40587) * 86400 + 3600;

// Passes the string's bytes and length. next holds the time the following line is expected at; the
// parser reads it to set the gap and then overwrites it.
bool ParseLoop(const std::string& line, kvrsgpSamplePair& pair, int64_t& next) {
    return kvrsgpParseLoopstatsLine(line.c_str(), line.size(), pair, next);
}

// The process never leaves the "C" locale, so the C library is the oracle of
// the conversion rules.
TEST(NumberConversion, DoubleFollowsStrtod) {
    // Leading blanks, hex forms, overflow to infinity, underflow, trailing junk and bare signs or
    // dots, each of which strtod handles in its own way.
    const char* cases[] = {
        "1.5", "-0.000123", "+2", "  3.25", "\t7", "1e3", "1.5E-3", "0x10", "0x1p3", "0x", "0xg",
        "inf", "-Infinity", "1e400", "-1e400", "1e-400", "abc", "", "-", ".5", "5.", ".", "--5",
        "+-5", "1234567890123456789", "0.1234567890123456789", "12.5x", "3600.5 1",
        "000000000000000000012.5", "99999999999999999999999999999999",
        "0.00000000000000000000000000001", "6\r\n", "6\n",
        // Hard decimals: eight fraction digits at once,
        // fifteen and sixteen significant digits, halfway
        // and near-halfway cases, whole numbers.
        "0.12345678", "0.123456789", "-0.000000001", "0.1234567a9", "0.12345678e1",
        "0.1234567890123", "0.12345678901234", "0.123456789012345", "1234567.12345678",
        "1234567.123456789", "123456789012345", "9007199254740993", "0.30000000000000004",
        "0.99999999999999", "2.00000000000000", "-0.00000000", "4503599627370497.5",
        "0.500000000000000166533453693773481063544750213623046875", "2.2250738585072011e-308",
        "86399.999", "12.5000000", "7.00000000"};
    for (const char* text : cases) {
        double expected = std::strtod(text, nullptr);
        double got = kvrsgpToDouble(text, text + std::strlen(text));
        // Bit-for-bit rather than ==, so that a -0.0 against 0.0, or the last ulp of a hard
        // decimal, counts as a difference.
        EXPECT_EQ(std::memcmp(&expected, &got, sizeof got), 0)
            << "'" << text << "' expected " << expected << " got " << got;
    }
    // "nan" is checked apart and only for being NaN, since its bit pattern is not compared.
    const char* nan = "nan";
    EXPECT_TRUE(std::isnan(kvrsgpToDouble(nan, nan + 3)));
}

// Out-of-range texts included: strtoll clamps them to the long long limits, and the conversion
// must clamp the same way.
TEST(NumberConversion, IntegerFollowsStrtoll) {
    const char* cases[] = {"0",
                           "42",
                           "-42",
                           "+7",
                           " 13",
                           "12abc",
                           "3600.5",
                           "abc",
                           "",
                           "-",
                           "060123",
                           "9223372036854775807",
                           "9223372036854775808",
                           "-9223372036854775808",
                           "-9223372036854775809",
                           "99999999999999999999999999",
                           "-99999999999999999999999999"};
    for (const char* text : cases) {
        long long expected = std::strtoll(text, nullptr, 10);
        EXPECT_EQ(kvrsgpToInt64(text, text + std::strlen(text)), expected) << "'" << text << "'";
    }
}

// The end pointer bounds the digits even though the buffer goes on: "12345" cut at two characters
// gives 12, and at three gives 123.0.
TEST(NumberConversion, ConversionStopsAtTheGivenEnd) {
    const char text[] = "12345";
    EXPECT_EQ(kvrsgpToInt64(text, text + 2), 12);
    EXPECT_DOUBLE_EQ(kvrsgpToDouble(text, text + 3), 123.0);
}

// The result is time + 2^exponent, truncated toward zero and clamped: 100 with 6 gives 164; with
// -1 it gives 100 + 0.5, truncated to 100; -100 with -1 gives -99.5, truncated to -99; 1 with 63
// overflows and stays at kMax; NaN gives 0.
TEST(NumberConversion, Pow2SaturatesAndTruncates) {
    struct Case {
        int64_t time;
        double exponent;
        int64_t expected;
    } cases[] = {
        {100, 6, 164},
        {100, 0, 101},
        {100, -1, 100},
        {-100, -1, -99},
        {100, 1e308, kMax},
        {100, -1e308, 100},
        {100, NAN, 0},
        {100, INFINITY, kMax},
        {kMax, 6, kMax},
        {kMin, -1, kMin},
        {0, 62, 4611686018427387904LL},
        {1, 63, kMax},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kvrsgpAddPow2(c.time, c.exponent), c.expected) << c.time << " " << c.exponent;
}

// Only a space ends a field. A tab is part of the field, so "a\tb" has no next field. A newline
// after a space does start one, so "a \n" yields the newline.
TEST(FieldStepping, OnlySpacesSeparate) {
    struct Case {
        const char* text;
        const char* next;  // nullptr: no next field
    } cases[] = {{"a b", "b"},   {"a   b", "b"}, {"a\tb", nullptr}, {"a ", nullptr},
                 {"a", nullptr}, {"a \n", "\n"}, {"", nullptr}};
    for (const Case& c : cases) {
        const char* end = c.text + std::strlen(c.text);
        const char* got = kvrsgpNextField(c.text, end);
        // EXPECT_STREQ compares the rest of the text from the returned pointer, which checks where
        // it lands.
        if (!c.next)
            EXPECT_EQ(got, nullptr) << c.text;
        else
            EXPECT_STREQ(got, c.next) << c.text;
    }
}

// The parser is lenient where the first-line expression is strict: CRLF, doubled spaces, a leading
// zero and poll 0 are all accepted. Text that is not a number converts as 0, so a day of 0 gives
// -40587 * 86400. Day and poll saturate; for instance kMin plus 2^99999 clamps to kMax.
TEST(LoopstatsParse, LinesOfTheTable) {
    // The offset field 0.000123 is scaled by 1000 to 0.123, the frequency -12.5 is kept as is, and
    // poll 6 puts the next line at kWorkedTime + 64.
    const std::string worked = "60123 3600.5 0.000123 -12.5 0.00001 0.002 6\n";
    struct Case {
        std::string line;
        // The expected time left by the line before. The gap is true exactly when it differs from
        // the parsed time, so 0 makes every first line a gap.
        int64_t nextBefore;
        bool ok;
        int64_t time;
        double first, second;
        bool gap;
        int64_t nextAfter;
    } cases[] = {
        {worked, 0, true, kWorkedTime, 0.123, -12.5, true, kWorkedTime + 64},
        {worked, kWorkedTime, true, kWorkedTime, 0.123, -12.5, false, kWorkedTime + 64},
        {"60123 3600.5 0.000123 -12.5 0.00001 0.002 6\r\n", 0, true, kWorkedTime, 0.123, -12.5,
         true, kWorkedTime + 64},
        {"60123  3600.5 0.000123 -12.5  0.00001 0.002 6\n", 0, true, kWorkedTime, 0.123, -12.5,
         true, kWorkedTime + 64},
        {"060123 3600.5 0.000123 -12.5 0.00001 0.002 6\n", 0, true, kWorkedTime, 0.123, -12.5, true,
         kWorkedTime + 64},
        // poll 0 as a first line, and as a later line arriving on time
        {"60123 3600.5 0.000123 -12.5 0.00001 0.002 0\n", 0, true, kWorkedTime, 0.123, -12.5, true,
         kWorkedTime + 1},
        {"60123 3600.5 0.000123 -12.5 0.00001 0.002 0\n", kWorkedTime, true, kWorkedTime, 0.123,
         -12.5, false, kWorkedTime + 1},
        // non-numeric text counts as 0; the line is not rejected
        {"abc def ghi jkl mno pqr stu\n", 5, true, -40587LL * 86400, 0.0, 0.0, true,
         -40587LL * 86400 + 1},
        // a trailing space makes the line feed the poll field: 2^0
        {"60123 3600 0.000123 -12.5 0.00001 0.002 \n", 0, true, kWorkedTime, 0.123, -12.5, true,
         kWorkedTime + 1},
        // huge numbers saturate instead of overflowing
        {"99999999999999999999999 99999999999999999999 1e400 -1e400 0 0 1e308\n", 0, true, kMax,
         INFINITY, -INFINITY, true, kMax},
        {"-99999999999999999999999 0 0 0 0 0 99999\n", 0, true, kMin, 0, 0, true, kMax},
    };
    // A fresh pair each case. next is seeded from the case and must come back as nextAfter.
    for (const Case& c : cases) {
        kvrsgpSamplePair pair;
        int64_t next = c.nextBefore;
        // ASSERT so that a wrongly accepted or rejected line stops before its fields are checked.
        ASSERT_EQ(ParseLoop(c.line, pair, next), c.ok) << c.line;
        EXPECT_EQ(pair.time, c.time) << c.line;
        EXPECT_DOUBLE_EQ(pair.first, c.first) << c.line;
        EXPECT_DOUBLE_EQ(pair.second, c.second) << c.line;
        EXPECT_EQ(pair.gap, c.gap) << c.line;
        EXPECT_EQ(next, c.nextAfter) << c.line;
    }
}

// Fewer than seven space-separated fields, an empty line, or a tab-separated line (which is one
// field) yield nothing. next must keep its sentinel 77, so a failed line cannot move the expected
// time.
TEST(LoopstatsParse, MissingFieldsYieldNothingAndKeepTheExpectedTime) {
    const char* cases[] = {"60123 3600.5 0.000123 -12.5 0.00001 0.002\n",
                           "60123 3600.5 0.000123 -12.5\n",
                           "60123 3600.5 0.000123\n",
                           "60123 3600.5\n",
                           "60123\n",
                           "",
                           "\n",
                           "60123\t3600.5\t0.1\t0.2\t0.3\t0.4\t6\n"};
    for (const char* line : cases) {
        kvrsgpSamplePair pair;
        int64_t next = 77;
        EXPECT_FALSE(kvrsgpParseLoopstatsLine(line, std::strlen(line), pair, next)) << line;
        EXPECT_EQ(next, 77) << line;
    }
    kvrsgpSamplePair pair;
    int64_t next = 0;
    // A null pointer with length 0 is rejected as well.
    EXPECT_FALSE(kvrsgpParseLoopstatsLine(nullptr, 0, pair, next));
}

// Every field of a line, each against the C library's own conversion of its
// text: what real hosts write (nanosecond offsets, microsecond jitter), the
// exponent forms other writers use.
TEST(LoopstatsParse, AllSevenFieldsAsTheCLibraryConvertsThem) {
    // fields is asserted against the split below, so a fixture typo shows up as a miscounted line
    // and not as a conversion failure.
    struct Case {
        const char* line;
        int fields;  // how many of the seven the line has
    } cases[] = {
        {"61023 0.512 0.000012345 -12.345 0.000007812 0.012 6\n", 7},
        {"61023 86399.999 0.000000023 3.141 0.000000011 0.001 4\n", 7},
        {"61023 43200.000 -0.000000001 -0.001 0.000000001 0.000 3\n", 7},
        {"61023 43200 1.5e-08 2.5E+01 7.8e-9 1e-3 10\r\n", 7},
        {"61023 43200 -0.123456789 500.000 0.098765432 0.250 17\n", 7},
        {"61023 43200 0.000012345 -12.345 0.000007812 0.012 6", 7},
    };
    for (const Case& c : cases) {
        // The fields split at spaces, converted by strtod in the "C" locale
        // (the process's locale).
        std::vector<std::string> fields;
        // Splits only at spaces, as the parser does. A trailing "\r\n" stays on the poll field,
        // and strtod stops before it.
        for (const char* p = c.line; *p;) {
            while (*p == ' ') ++p;
            const char* q = p;
            while (*q && *q != ' ') ++q;
            if (q > p) fields.emplace_back(p, q);
            p = q;
        }
        ASSERT_EQ(static_cast<int>(fields.size()), c.fields) << c.line;
        // The C library's conversion of field i, which is what each parsed value must equal
        // exactly.
        auto field = [&](int i) { return std::strtod(fields[i].c_str(), nullptr); };
        kvrsgpSamplePair pair;
        // 5 is never one of the parsed times, so every line here must come out as a gap.
        int64_t next = 5;
        ASSERT_TRUE(kvrsgpParseLoopstatsLine(c.line, std::strlen(c.line), pair, next)) << c.line;
        // The day times 86400 plus the integer part of the seconds. strtoll stops at the '.', so
        // "0.512" adds 0 and "86399.999" adds 86399.
        EXPECT_EQ(pair.time, (61023 - 40587) * 86400 + std::strtoll(fields[1].c_str(), nullptr, 10))
            << c.line;
        // Offset and jitter are scaled by 1000; frequency and wander are kept unscaled.
        EXPECT_EQ(pair.first, field(2) * 1000.0) << c.line;
        EXPECT_EQ(pair.second, field(3)) << c.line;
        EXPECT_EQ(pair.jitter, field(4) * 1000.0) << c.line;
        EXPECT_EQ(pair.wander, field(5)) << c.line;
        // The poll exponent is truncated to an int. The next expected time is then 2^poll seconds
        // on, so poll 17 gives 131072.
        EXPECT_EQ(pair.poll, static_cast<int>(field(6))) << c.line;
        EXPECT_EQ(next, pair.time + (int64_t(1) << pair.poll)) << c.line;
        EXPECT_TRUE(pair.gap) << c.line;
    }
}

// The exponent is truncated toward zero and clamped to [-127, 127]: 17.9 keeps 17, -0.5 keeps 0,
// -200 keeps -127. NaN alone maps to the absent mark, which no clamped exponent can equal.
TEST(LoopstatsParse, PollExponentFitsAByte) {
    struct Case {
        double exponent;
        int kept;
    } cases[] = {
        {6, 6},     {0, 0},       {-3, -3},     {17.9, 17},        {-0.5, 0},
        {127, 127}, {1e308, 127}, {-200, -127}, {-INFINITY, -127}, {NAN, kvrsgpPOLL_ABSENT}};
    for (const Case& c : cases) EXPECT_EQ(kvrsgpPollByte(c.exponent), c.kept) << c.exponent;
    // Seconds for a stored exponent, 2^e: 6 gives 64 and -1 gives 0.5. The absent mark gives NaN.
    EXPECT_EQ(kvrsgpPollSeconds(6), 64.0);
    EXPECT_EQ(kvrsgpPollSeconds(-1), 0.5);
    EXPECT_TRUE(std::isnan(kvrsgpPollSeconds(kvrsgpPOLL_ABSENT)));
}

// The first line, at second 1000 with poll 6, sets the expected time to 1064. Only a second line
// at exactly +64 continues the series. Early (+63), late (+128) or repeated (+0) lines are gaps.
TEST(LoopstatsParse, SpacingDecidesTheGap) {
    struct Case {
        int64_t secondLineAt;
        bool gap;
    } cases[] = {{64, false}, {128, true}, {63, true}, {0, true}};
    for (const Case& c : cases) {
        kvrsgpSamplePair pair;
        // Starting from 0, the first line always differs from the expected time and so is a gap.
        int64_t next = 0;
        std::string a = "60123 1000 0.1 0.2 0.3 0.4 6\n";
        std::string b = "60123 " + std::to_string(1000 + c.secondLineAt) + " 0.1 0.2 0.3 0.4 6\n";
        ASSERT_TRUE(ParseLoop(a, pair, next));
        EXPECT_TRUE(pair.gap);
        ASSERT_TRUE(ParseLoop(b, pair, next));
        EXPECT_EQ(pair.gap, c.gap) << c.secondLineAt;
    }
}

// Twenty bytes cut the line to "60123 3600 0.1 0.2 0", only five fields, so it is rejected.
TEST(LoopstatsParse, TextEndsAtTheGivenLengthOrAtANulByte) {
    std::string line = "60123 3600 0.1 0.2 0.3 0.4 6\n";
    kvrsgpSamplePair pair;
    int64_t next = 0;
    EXPECT_FALSE(kvrsgpParseLoopstatsLine(line.c_str(), 20, pair, next));
    std::string withNul = "60123 3600 0.1 0.2\0 0.3 0.4 6\n";
    withNul[18] = '\0';
    EXPECT_FALSE(kvrsgpParseLoopstatsLine(withNul.c_str(), withNul.size(), pair, next));
    // Twenty-eight bytes is the line without its newline, and all seven fields fit, so the line is
    // accepted with poll 6.
    ASSERT_TRUE(kvrsgpParseLoopstatsLine(line.c_str(), 28, pair, next));
    EXPECT_EQ(pair.poll, 6);
}

// The time is (stamp - 116444736000000000) / 10000000, truncated toward zero. So -10000000 ticks
// give -1, while -5000000 give 0. first is the fourth field divided by 10000 (-12345 gives
// -1.2345), second is the eighth field, and fields past the eighth are ignored.
TEST(RedUdodeParse, LinesOfTheTable) {
    struct Case {
        std::string line;
        bool ok;
        int64_t time;
        double first, second;
    } cases[] = {
        {"116444736000000000 1 2 3 4 5 6 7\n", true, 0, 0.0003, 7},
        {"116444736010000000 1 2 -12345 4 5 6 10001\n", true, 1, -1.2345, 10001},
        {"116444736019999999 1 2 0 4 5 6 -3\n", true, 1, 0, -3},
        {"133485408000000000 0 0 20000 0 0 0 9999 extra fields\r\n", true, 1704067200, 2.0, 9999},
        {"116444736000000000  1 2  3 4 5 6 7\n", true, 0, 0.0003, 7},
        // before 1970 the quotient truncates toward zero
        {"116444735990000000 0 0 0 0 0 0 0\n", true, -1, 0, 0},
        {"116444735995000000 0 0 0 0 0 0 0\n", true, 0, 0, 0},
        {"999999999999999999999999 0 0 0 0 0 0 0\n", true, (kMax - 116444736000000000LL) / 10000000,
         0, 0},
        {"-999999999999999999999999 0 0 0 0 0 0 0\n", true,
         static_cast<int64_t>((static_cast<__int128>(kMin) - 116444736000000000LL) / 10000000), 0,
         0},
        {"garbage a b c d e f g\n", true, -11644473600LL, 0, 0},
    };
    for (const Case& c : cases) {
        kvrsgpSamplePair pair;
        // Preset to true so the check sees the parser clear it: these lines never report a gap.
        pair.gap = true;
        ASSERT_EQ(kvrsgpParseRedUdodeLine(c.line.c_str(), c.line.size(), pair), c.ok) << c.line;
        EXPECT_EQ(pair.time, c.time) << c.line;
        EXPECT_DOUBLE_EQ(pair.first, c.first) << c.line;
        EXPECT_DOUBLE_EQ(pair.second, c.second) << c.line;
        EXPECT_FALSE(pair.gap) << c.line;
    }
}

// A line needs eight space-separated fields. Seven, fewer, empty, or tab-separated lines are
// rejected.
TEST(RedUdodeParse, SevenFieldsYieldNothing) {
    const char* cases[] = {"116444736000000000 1 2 3 4 5 6\n", "116444736000000000 1 2\n", "",
                           "116444736000000000\t1\t2\t3\t4\t5\t6\t7\n"};
    for (const char* line : cases) {
        kvrsgpSamplePair pair;
        EXPECT_FALSE(kvrsgpParseRedUdodeLine(line, std::strlen(line), pair)) << line;
    }
}

// Matches only single spaces, a bare LF ending, a day without a leading zero, exactly seven
// fields, a nonzero poll and a non-negative jitter. Several lines the parser accepts are refused
// here.
TEST(FirstLineExpressions, LoopstatsMatchesOnlyTheStrictForm) {
    // wxRE_EXTENDED selects POSIX extended syntax, the syntax the expression strings are built
    // for.
    wxRegEx regex(kvrsgpLoopstatsLineRegex, wxRE_EXTENDED);
    ASSERT_TRUE(regex.IsValid());
    struct Case {
        const char* line;
        bool matches;
    } cases[] = {
        {"60123 3600.5 0.000123 -12.5 0.00001 0.002 6\n", true},
        {"60123 3600 -0.000123 12 0 0.002 10\n", true},
        {"60123 3600.5 0.000123 -12.5 0.00001 0.002 6\r\n", false},
        {"60123  3600.5 0.000123 -12.5 0.00001 0.002 6\n", false},
        {"60123 3600.5 0.000123 -12.5 0.00001 0.002 0\n", false},
        {"060123 3600.5 0.000123 -12.5 0.00001 0.002 6\n", false},
        {"60123 3600.5 0.000123 -12.5 0.00001 0.002\n", false},
        {"60123 3600.5 0.000123 -12.5 0.00001 0.002 6", false},
        {"60123 3600.5 0.000123 -12.5 -0.00001 0.002 6\n", false},
        {"60123 3600.5 0.000123 -12.5 0.00001 0.002 6 7\n", false},
    };
    for (const Case& c : cases) EXPECT_EQ(regex.Matches(c.line), c.matches) << c.line;
}

// Eight single-space integers from the very first byte. Signs, CRLF and trailing text are allowed;
// decimals, doubled spaces and a leading space are not.
TEST(FirstLineExpressions, RedUdodeNeedsEightIntegersAtTheStart) {
    wxRegEx regex(kvrsgpRedUdodeLineRegex, wxRE_EXTENDED);
    ASSERT_TRUE(regex.IsValid());
    struct Case {
        const char* line;
        bool matches;
    } cases[] = {
        {"133485408000000000 0 0 20000 0 0 0 9999\n", true},
        {"133485408000000000 0 0 -20000 0 0 -1 -9999\r\n", true},
        {"133485408000000000 0 0 20000 0 0 0 9999 whatever follows\n", true},
        {"133485408000000000 0 0 20000 0 0 0\n", false},
        {"133485408000000000 0 0  20000 0 0 0 9999\n", false},
        {"133485408000000000 0 0 2.5 0 0 0 9999\n", false},
        {" 133485408000000000 0 0 20000 0 0 0 9999\n", false},
    };
    for (const Case& c : cases) EXPECT_EQ(regex.Matches(c.line), c.matches) << c.line;
}

}  // namespace

namespace {

// Same double, NaN included (with its sign); a difference is shown in hex.
bool SameDouble(double a, double b) {
    // Any two NaNs match if their signs agree, whatever their payload. Every other value must
    // match bit for bit, so -0.0 and 0.0 differ.
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b) && std::signbit(a) == std::signbit(b);
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Text a number parser can trip over: pieces of numbers of every spelling,
// long runs of zeros and digits, signs and white space in odd places.
std::string Garbage(std::mt19937& rng) {
    static const char* const pieces[] = {"0",
                                         "1",
                                         "9",
                                         "5",
                                         "00000000000000000000",
                                         "99999999999999999999",
                                         ".",
                                         "e",
                                         "E",
                                         "p",
                                         "P",
                                         "x",
                                         "X",
                                         "0x",
                                         "+",
                                         "-",
                                         " ",
                                         "\t",
                                         "a",
                                         "f",
                                         "F",
                                         "inf",
                                         "INF",
                                         "infinity",
                                         "in",
                                         "nan",
                                         "NaN",
                                         "nan(12)",
                                         "nan(",
                                         ")",
                                         "e-",
                                         "e+",
                                         "999",
                                         "308",
                                         "309",
                                         "1024",
                                         "1e",
                                         "ap",
                                         "\n",
                                         "\r",
                                         "_",
                                         "i"};
    std::string text;
    // Zero to seven pieces, so the empty text is drawn too.
    const int n = static_cast<int>(rng() % 8);
    for (int i = 0; i < n; ++i) {
        const char* piece = pieces[rng() % (sizeof pieces / sizeof *pieces)];
        // One piece in sixteen is repeated 0 to 39 times, to build long runs of digits or zeros. A
        // repeat of 0 drops the piece.
        const int repeat = rng() % 16 == 0 ? static_cast<int>(rng() % 40) : 1;
        for (int r = 0; r < repeat; ++r) text += piece;
    }
    return text;
}

}  // namespace

// Extreme and damaged numbers: the same result as the C library for every
// text, whichever path the conversion takes.
TEST(NumberConversion, GarbageConvertsAsTheCLibraryDoes) {
    // Hand-picked edges: exponents far past the limits, values around the smallest subnormal and
    // the largest double, hex and NaN spellings, half-finished words and mantissas hundreds of
    // digits long.
    const std::string fixed[] = {
        "0xap1024",
        "1" + std::string(309, '0') + "..e-999",
        "0." + std::string(400, '0') + "1e999",
        "0xinf",
        "0xnan",
        "-0xinfinity",
        "4.9406564584124654e-324",
        "2.4703282292062327e-324",
        "2.4703282292062328e-324",
        "1.7976931348623158e308",
        "1.7976931348623159e308",
        "0x1.fffffffffffffp1023",
        "0x1p-1075",
        "0x1.8p-1074",
        "1e-320",
        "-nan",
        "nan(abc)x",
        "infinit",
        "0x.8p1",
        "0x.p1",
        ".e1",
        "1" + std::string(800, '0') + "e-800",
    };
    // A fixed seed, so the same 200000 texts come up on every run and any failure repeats.
    std::mt19937 rng(2026);
    std::vector<std::string> texts(std::begin(fixed), std::end(fixed));
    for (int i = 0; i < 200000; ++i) texts.push_back(Garbage(rng));
    // Only the first ten failures of each kind are printed to keep the output short. The totals
    // are still checked at the end.
    int wrongDouble = 0, wrongInt = 0;
    for (const std::string& text : texts) {
        const char* p = text.c_str();
        const double expected = std::strtod(p, nullptr);
        const double got = kvrsgpToDouble(p, p + text.size());
        if (!SameDouble(got, expected) && ++wrongDouble <= 10)
            ADD_FAILURE() << "'" << text << "': " << std::hexfloat << got << " instead of "
                          << expected;
        // The same text also goes through the integer conversion, against strtoll.
        const long long expectedInt = std::strtoll(p, nullptr, 10);
        const int64_t gotInt = kvrsgpToInt64(p, p + text.size());
        if (gotInt != expectedInt && ++wrongInt <= 10)
            ADD_FAILURE() << "'" << text << "': " << gotInt << " instead of " << expectedInt;
    }
    EXPECT_EQ(wrongDouble, 0);
    EXPECT_EQ(wrongInt, 0);
}

namespace {

// The line rules spelled out with the public field functions, each field
// found from the start of the one before: what the parsers must give.
bool ReferenceLoopstats(const char* line, size_t length, kvrsgpSamplePair& pair,
                        int64_t& nextTime) {
    // The line ends at its length or at the first NUL before it, whichever comes first.
    const char* end = line + strnlen(line, length);
    // The day is read from the line start. Conversion stops at the first character that is not
    // part of the number.
    const int64_t day = kvrsgpToInt64(line, end);
    const char* p = kvrsgpNextField(line, end);
    if (!p) return false;
    const int64_t seconds = kvrsgpToInt64(p, end);
    // In 128 bits, day * 86400 cannot overflow. It is clamped to the int64 range, then clamped
    // again after the seconds are added, so a day near kMax gives kMax.
    __int128 t = (static_cast<__int128>(day) - 40587) * 86400;
    t = std::clamp<__int128>(t, kMin, kMax);
    t = std::clamp<__int128>(t + seconds, kMin, kMax);
    pair.time = static_cast<int64_t>(t);
    // Each further field must exist: losing any one of the seven ends the line with false, after
    // the time has been set.
    if (!(p = kvrsgpNextField(p, end))) return false;
    pair.first = kvrsgpToDouble(p, end) * 1000.0;
    if (!(p = kvrsgpNextField(p, end))) return false;
    pair.second = kvrsgpToDouble(p, end);
    if (!(p = kvrsgpNextField(p, end))) return false;
    pair.jitter = kvrsgpToDouble(p, end) * 1000.0;
    if (!(p = kvrsgpNextField(p, end))) return false;
    pair.wander = kvrsgpToDouble(p, end);
    if (!(p = kvrsgpNextField(p, end))) return false;
    const double poll = kvrsgpToDouble(p, end);
    // Computed before nextTime is overwritten, because the gap compares against the time the
    // previous line expected.
    pair.gap = nextTime != pair.time;
    // The stored exponent is clamped and truncated into a byte, with NaN as the absent mark.
    pair.poll =
        std::isnan(poll) ? kvrsgpPOLL_ABSENT : static_cast<int8_t>(std::clamp(poll, -127.0, 127.0));
    // The next time uses the unclamped double, so a poll of 5.5 goes to kvrsgpAddPow2 as 5.5 and
    // not as the stored 5.
    nextTime = kvrsgpAddPow2(pair.time, poll);
    return true;
}

// The stamp is widened to 128 bits so that subtracting the offset from a stamp near kMin cannot
// overflow. The division then truncates toward zero.
bool ReferenceRedUdode(const char* line, size_t length, kvrsgpSamplePair& pair) {
    const char* end = line + strnlen(line, length);
    const __int128 stamp = kvrsgpToInt64(line, end);
    pair.time = static_cast<int64_t>((stamp - kvrsgpFileTimeUnixEpoch) / 10000000);
    const char* p = line;
    // Three steps lead from the stamp to the fourth field; four more reach the eighth.
    for (int i = 0; i < 3; ++i)
        if (!(p = kvrsgpNextField(p, end))) return false;
    pair.first = kvrsgpToDouble(p, end) / 10000.0;
    for (int i = 0; i < 4; ++i)
        if (!(p = kvrsgpNextField(p, end))) return false;
    pair.second = kvrsgpToDouble(p, end);
    // Service log lines are never marked as gaps.
    pair.gap = false;
    return true;
}

// A line of fields made of number pieces, with spaces, tabs, signs and
// stray bytes where a damaged file has them.
std::string GarbageLine(std::mt19937& rng) {
    static const char* const pieces[] = {"0",
                                         "7",
                                         "60123",
                                         "86399",
                                         "133485408000000000",
                                         "1234567890123456789",
                                         "-",
                                         "+",
                                         ".",
                                         "e5",
                                         "0x1p3",
                                         "inf",
                                         "\t",
                                         "  ",
                                         "a",
                                         "\r",
                                         "" /* a NUL byte */,
                                         "12.5",
                                         "-0.000123",
                                         "99999999999999999999"};
    std::string line;
    // Zero to nine fields, so empty lines and lines of every short length are drawn.
    const int fields = static_cast<int>(rng() % 10);
    for (int f = 0; f < fields; ++f) {
        // Every field after the first is preceded by a separator, and one line in eight also
        // starts with a space. One separator in six is a double space.
        if (f > 0 || rng() % 8 == 0) line += rng() % 6 == 0 ? "  " : " ";
        const int n = 1 + static_cast<int>(rng() % 3);
        for (int i = 0; i < n; ++i) {
            const char* piece = pieces[rng() % (sizeof pieces / sizeof *pieces)];
            // The empty piece is appended as one NUL character, since a std::string built from ""
            // would add nothing.
            line += *piece ? std::string(piece) : std::string(1, '\0');
        }
    }
    // Half of the lines lack a newline, so fields ending at the length are covered.
    if (rng() % 2) line += "\n";
    return line;
}

// Doubles go through SameDouble, so NaN fields in both pairs count as equal.
bool SamePair(const kvrsgpSamplePair& a, const kvrsgpSamplePair& b) {
    return a.time == b.time && a.gap == b.gap && SameDouble(a.first, b.first) &&
           SameDouble(a.second, b.second) && SameDouble(a.jitter, b.jitter) &&
           SameDouble(a.wander, b.wander) && a.poll == b.poll;
}

}  // namespace

// Whatever the bytes, both parsers find the same fields and values as the
// field-by-field rules, and leave the expected time the same way.
TEST(LineParsers, DamagedLinesParseAsTheFieldRulesSay) {
    std::mt19937 rng(912);
    // Hand-picked lines first: a leading space, tabs, signs, stamps near the int64 limit, and
    // service log lines both with and without a tab.
    std::vector<std::string> lines = {
        "60123 3600.000 0.000001234 -12.345 0.000012 0.004 6\n",
        " 60123 3600.000 0.000001234 -12.345 0.000012 0.004 6\n",
        "60123\t3600 1 2 3 4 5 6\n",
        "60123 3600 \t1 2 3 4 5 6\n",
        "+60123 -3600 1e3 2 3 4 5.5\n",
        "123456789012345678 1 2 3 4 5 6\n",
        "1234567890123456789 1 2 3 4 5 6\n",
        "133485408000000000 0 0 -20000 0 0 -1 -9999\r\n",
        "133485408000000000\t0 0 20000 0 0 0 9999\n",
    };
    for (int i = 0; i < 200000; ++i) lines.push_back(GarbageLine(rng));
    int wrong = 0;
    for (const std::string& line : lines) {
        kvrsgpSamplePair got, expected;
        // Both start at 99, so a parser that moves the expected time on a rejected line differs
        // from the field rules.
        int64_t gotNext = 99, expectedNext = 99;
        const bool ok = kvrsgpParseLoopstatsLine(line.data(), line.size(), got, gotNext);
        const bool refOk = ReferenceLoopstats(line.data(), line.size(), expected, expectedNext);
        // next is compared even when both reject. The pair's fields are compared only when the
        // line was accepted.
        if ((ok != refOk || gotNext != expectedNext || (ok && !SamePair(got, expected))) &&
            ++wrong <= 10)
            ADD_FAILURE() << "loopstats '" << line << "'";
        // Every line is also fed to the service log parser, against its own field rules.
        kvrsgpSamplePair gotRed, expectedRed;
        const bool okRed = kvrsgpParseRedUdodeLine(line.data(), line.size(), gotRed);
        const bool refRed = ReferenceRedUdode(line.data(), line.size(), expectedRed);
        if ((okRed != refRed || (okRed && !SamePair(gotRed, expectedRed))) && ++wrong <= 10)
            ADD_FAILURE() << "service log '" << line << "'";
    }
    EXPECT_EQ(wrong, 0);
}
