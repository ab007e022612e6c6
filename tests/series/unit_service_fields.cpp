// The service log's fields that no graph shows, as the CSV export carries
// them: the integers the lines write, exactly (past the 53 bits a double
// holds), and read again for the samples of a span in the order of its read.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "common/fixture_text.h"
#include "series/kvrsgpSeriesReader.h"
#include "series/kvrsgpServiceFields.h"

namespace {

wxString W(const std::string& s) {
    return wxString::FromUTF8(s.c_str());
}

using Fields = std::vector<std::optional<int64_t>>;

Fields Parsed(const kvrsgpServiceFields& f) {
    Fields out;
    for (int k = 0; k < kvrsgpServiceFields::kCount; ++k)
        out.push_back(f.Has(k) ? std::optional<int64_t>(f.value[k]) : std::nullopt);
    return out;
}

constexpr int64_t kMax = INT64_MAX;
constexpr int64_t kMin = INT64_MIN;
const std::nullopt_t none = std::nullopt;

}  // namespace

TEST(ServiceFields, TheIntegersTheLineWrites) {
    struct Case {
        std::string line;
        bool found;
        Fields fields;  // 2, 3, 5, 6, 7
    };
    const Case cases[] = {
        {"134417016000221074 0 0 195 -48 0 1 156254", true, {0, 0, -48, 0, 1}},
        {"1 -2 3 4 -5 6 -7 8", true, {-2, 3, -5, 6, -7}},
        {"1 007 -0 4 00 0 1 8", true, {7, 0, 0, 0, 1}},
        // The whole 64-bit range, and one past each end.
        {"1 9223372036854775807 -9223372036854775808 4 9007199254740993 0 0 8",
         true,
         {kMax, kMin, 9007199254740993, 0, 0}},
        {"1 9223372036854775808 -9223372036854775809 4 5 6 7 8", true, {none, none, 5, 6, 7}},
        // Text that is no whole integer is left out, not read as far as it goes.
        {"1 12.5 abc 4 + - 1e3 8", true, {none, none, none, none, none}},
        {"1 +5 2 4 5 6 7 8", true, {none, 2, 5, 6, 7}},
        {"1 2\t 3 4 5 6 7 8", true, {none, 3, 5, 6, 7}},
        // Fields are stepped to over any number of spaces.
        {"1  2   3 4 5 6 7 8", true, {2, 3, 5, 6, 7}},
        {"1 2 3 4 5 6 7 8\r", true, {2, 3, 5, 6, 7}},
        {"1 2 3 4 5 6 7", true, {2, 3, 5, 6, 7}},
        {"1 2 3 4 5 6", false, {}},
        {"1 2 3 4 5 6 ", false, {}},
        {std::string("1 2 3 4 5\0 6 7 8", 16), false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        kvrsgpServiceFields f;
        ASSERT_EQ(kvrsgpParseServiceFields(c.line.data(), c.line.size(), f), c.found);
        if (c.found) {
            EXPECT_EQ(Parsed(f), c.fields);
        }
    }
    kvrsgpServiceFields f;
    EXPECT_FALSE(kvrsgpParseServiceFields(nullptr, 10, f));
}

namespace {

// A service log's lines with random further fields over the whole 64-bit
// range, 30 s apart; `fields` gets each line's.
std::vector<std::string> ServiceLines(int count, std::vector<Fields>& fields) {
    std::mt19937_64 random(7919);
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) {
        const int64_t stamp = 134417016000000000LL + int64_t(i) * 300000000LL + i % 9999;
        Fields f;
        std::string cells[5];
        for (int k = 0; k < 5; ++k) {
            // Mostly small numbers as the service writes them, now and then
            // one beyond a double's 53 bits or at the ends of the range.
            int64_t v = static_cast<int64_t>(random() % 2001) - 1000;
            if (random() % 5 == 0) v = static_cast<int64_t>(random());
            if (i % 97 == 3) v = k % 2 ? kMin : kMax;
            f.push_back(v);
            cells[k] = std::to_string(v);
        }
        if (i % 11 == 5) {
            cells[2] = "x7";  // not an integer: no value
            f[2] = none;
        }
        char line[250];
        std::snprintf(line, sizeof line, "%lld %s %s %d %s %s %s %d\n",
                      static_cast<long long>(stamp), cells[0].c_str(), cells[1].c_str(),
                      100 + i % 37, cells[2].c_str(), cells[3].c_str(), cells[4].c_str(),
                      156250 + i % 5);
        lines.push_back(line);
        fields.push_back(f);
    }
    return lines;
}

std::string Joined(const std::vector<std::string>& lines, size_t from, size_t to) {
    std::string text;
    for (size_t i = from; i < to; ++i) text += lines[i];
    return text;
}

}  // namespace

TEST(ServiceFields, ReadAgainForEverySampleOfASpan) {
    ScratchDir dir;
    std::vector<Fields> expected;
    const std::vector<std::string> lines = ServiceLines(500, expected);
    // The rotated day compressed; the live file starts with the last two
    // lines of it again, which the read keeps once.
    const std::string rotated = Put(dir, "redudode.log.1.gz", Joined(lines, 0, 300));
    const std::string live = Put(dir, "redudode.log", Joined(lines, 298, 500));

    kvrsgpSeries series;
    wxString error;
    const std::vector<wxString> files = {W(live), W(rotated)};  // any order
    ASSERT_TRUE(kvrsgpLoadSeries(files, kvrsgpKIND_REDUDODE, series, error)) << error;
    ASSERT_EQ(series.first.size(), expected.size());

    // Sample i as read, or with its time or offset moved.
    const auto at = [&](kvrsgpServiceFieldReader& reader, size_t i, kvrsgpServiceFields& f,
                        int64_t timeShift = 0, double offsetShift = 0) {
        return reader.At(i, series.first.Time(i) + timeShift, series.first.Value(i) + offsetShift,
                         series.second.Value(i), f);
    };
    // Every sample, then every seventh (an export of a window skips rows).
    for (size_t step : {1u, 7u}) {
        SCOPED_TRACE(step);
        kvrsgpServiceFieldReader reader(files);
        for (size_t i = step - 1; i < expected.size(); i += step) {
            kvrsgpServiceFields f;
            ASSERT_TRUE(at(reader, i, f)) << i;
            EXPECT_EQ(Parsed(f), expected[i]) << i;
        }
        kvrsgpServiceFields f;
        EXPECT_FALSE(reader.At(expected.size(), 0, 0, 0, f)) << "past the end";
    }

    // Files that no longer give the samples read: a sample at another time
    // or with another offset, one asked for twice, a file gone. Every later
    // sample is refused too.
    struct Lost {
        const char* what;
        size_t index;
        int64_t timeShift;
        double offsetShift;
    };
    for (const Lost& c : {Lost{"another time", 10, 1, 0}, Lost{"another offset", 10, 0, 0.0001},
                          Lost{"asked twice", 0, 0, 0}}) {
        SCOPED_TRACE(c.what);
        kvrsgpServiceFieldReader reader(files);
        kvrsgpServiceFields f;
        ASSERT_TRUE(at(reader, 0, f));
        EXPECT_FALSE(at(reader, c.index, f, c.timeShift, c.offsetShift));
        EXPECT_FALSE(at(reader, 20, f));
    }
    std::remove(rotated.c_str());
    kvrsgpServiceFieldReader gone(files);
    kvrsgpServiceFields f;
    EXPECT_FALSE(at(gone, 0, f));
}
