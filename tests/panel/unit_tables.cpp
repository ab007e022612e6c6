// Times and numbers of the CSV export and the statistics table as text.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>

#include "common/fixture_text.h"
#include "panel/kvrsgpCsv.h"
#include "panel/kvrsgpStatsText.h"
#include "series/kvrsgpSeriesReader.h"
#include "series/kvrsgpSubSeconds.h"
#include "ui/kvrLanguage.h"

// Each case gives whole seconds, a fraction and the exact text expected. An empty {} fraction
// prints none; otherwise the first "digits" digits of the nine-digit nanos follow the point, so
// {22107400, 7} reads 022107400 and prints .0221074. Negative times and years past 9999 are
// printed as they come.
TEST(CsvTimes, IsoUtcWithTheFileDigits) {
    struct Case {
        int64_t seconds;
        kvrsgpSubSecond sub;
        const char* text;
    };
    const Case cases[] = {
        {0, {}, "1970-01-01T00:00:00Z"},
        {-1, {}, "1969-12-31T23:59:59Z"},
        {951782400, {}, "2000-02-29T00:00:00Z"},  // a leap day of a century year
        {4107542399, {}, "2100-02-28T23:59:59Z"},
        {4107542400, {}, "2100-03-01T00:00:00Z"},  // 2100 is no leap year
        {1797206437, {412000000, 3}, "2026-12-14T00:00:37.412Z"},
        {1797206437, {500000000, 1}, "2026-12-14T00:00:37.5Z"},
        {1797228000, {22107400, 7}, "2026-12-14T06:00:00.0221074Z"},
        {4294967296, {}, "2106-02-07T06:28:16Z"},  // past 32 bits
        {253402300799, {999999999, 9}, "9999-12-31T23:59:59.999999999Z"},
        {253402300800, {}, "10000-01-01T00:00:00Z"},  // five-digit years as printed
        {-62167219200, {}, "0000-01-01T00:00:00Z"},
        {-62167219201, {}, "-001-12-31T23:59:59Z"},
    };
    for (const Case& c : cases) EXPECT_EQ(kvrsgpFormatUtc(c.seconds, c.sub), c.text) << c.seconds;
    // Against the C library's calendar over four centuries and more.
    std::mt19937_64 random(3);
    // A fixed seed makes the 100000 draws the same on every run, so a failure repeats with the
    // same time.
    std::uniform_int_distribution<int64_t> when(-2208988800, 16725225600);  // 1900 .. 2500
    for (int i = 0; i < 100000; ++i) {
        const time_t t = static_cast<time_t>(when(random));
        std::tm tm{};
        // gmtime_r and strftime give the reference text. The one-argument call must print no
        // fraction, since this format has none.
        gmtime_r(&t, &tm);
        char expected[32];
        std::strftime(expected, sizeof expected, "%Y-%m-%dT%H:%M:%SZ", &tm);
        ASSERT_EQ(kvrsgpFormatUtc(t), expected) << t;
    }
}

// The second field of a loopstats line is read for its fraction: the digits after the point become
// nanos and "digits" counts them, so 37.5 gives 500000000 and 1. More than nine digits keep only
// the first nine. No point gives zero digits, and so does a line with only its first field.
TEST(CsvTimes, SubSecondsAsTheLinesWriteThem) {
    struct Case {
        const char* line;
        uint32_t nanos;
        int digits;
    };
    const Case loopstats[] = {
        {"61388 37.412 -0.0000039 -12.346 0.0000094 0.002184 6\n", 412000000, 3},
        {"61388 37.5 0 0 0 0 6\n", 500000000, 1},
        {"61388 37 0 0 0 0 6\n", 0, 0},
        {"61388 37.123456789123 0 0 0 0 6\n", 123456789, 9},  // at most 9 kept
        {"61388", 0, 0},
    };
    for (const Case& c : loopstats) {
        // The length is passed on its own, and the last case has no line feed, so the reader must
        // stop at the end of the given bytes.
        const kvrsgpSubSecond s = kvrsgpLoopstatsSubSecond(c.line, std::strlen(c.line));
        EXPECT_EQ(s.nanos, c.nanos) << c.line;
        EXPECT_EQ(s.digits, c.digits) << c.line;
    }
    const char* service = "134417016000221074 0 0 195 -48 0 1 156254\n";
    // The first field of the service line ends in 0221074. Read as seven digits of 100-ns units,
    // that is 22107400 ns, written with 7 digits.
    const kvrsgpSubSecond s = kvrsgpRedUdodeSubSecond(service, std::strlen(service));
    EXPECT_EQ(s.nanos, 22107400u);
    EXPECT_EQ(s.digits, 7);
}

// The target is a directory, which the export cannot replace, so the write must fail and set an
// error text. Afterwards the scratch directory must hold only that directory, so nothing the
// failed export created may remain.
TEST(CsvFile, AFailedWriteLeavesNothingBehind) {
    char tmpl[] = "/tmp/tsv-csv-XXXXXX";
    // mkdtemp fills in the XXXXXX of tmpl in place, so tmpl must be a writable array and not a
    // string literal.
    const std::string dir = mkdtemp(tmpl);
    const std::string target = dir + "/taken";
    ASSERT_EQ(mkdir(target.c_str(), 0755), 0);  // a directory cannot be replaced by a file
    const int64_t times[] = {0, 1};
    const double values[] = {1.5, 2.5};
    kvrsgpCsvRows rows;
    rows.times = times;
    rows.first = rows.second = values;
    rows.count = 2;
    std::string error;
    EXPECT_FALSE(kvrsgpWriteCsv(target, rows, error));
    EXPECT_FALSE(error.empty());
    size_t entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) entries += e.exists();
    EXPECT_EQ(entries, 1u);  // no temporary file left
    // A plain target is replaced whole.
    const std::string file = dir + "/out.csv";
    // The temporary stream closes at the end of this statement, so the older, longer text is on
    // disk before the export. A write that did not replace the file whole would leave its tail
    // behind.
    std::ofstream(file) << "old and longer than what comes\n";
    EXPECT_TRUE(kvrsgpWriteCsv(file, rows, error));
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(),
              "time_utc,offset_ms,frequency_ppm\n1970-01-01T00:00:00Z,1.5,1.5\n"
              "1970-01-01T00:00:01Z,2.5,2.5\n");
    std::filesystem::remove_all(dir);
}

namespace {

// Splits a CSV row on commas. getline gives no cell after a trailing comma, so one is added: "a,,"
// gives "a" and "" from getline, then a third, empty cell. An empty row gives no cells.
std::vector<std::string> Cells(const std::string& row) {
    std::vector<std::string> cells;
    std::stringstream in(row);
    std::string cell;
    while (std::getline(in, cell, ',')) cells.push_back(cell);
    if (!row.empty() && row.back() == ',') cells.push_back("");
    return cells;
}

}  // namespace

// A service log's CSV rows carry every field of their lines: the time with
// the stamp's 100-ns digits, the offset and the tick as the graphs take them,
// and fields 2, 3, 5, 6 and 7 as the integers written, whichever rows the
// export writes. Fields the files no longer give are empty cells.
TEST(CsvFile, ServiceLogRowsCarryEveryField) {
    ScratchDir dir;
    const std::string log = dir.File("redudode.log");
    struct Line {
        std::string stamp, fields[8];
    };
    std::vector<Line> lines;
    std::string text;
    // Forty lines of eight fields. The stamp grows by 300000001 a line, so its last seven digits
    // count up by one: 0221074, 0221075 and so on. Every third line puts 2^53 + 1 in the third
    // field, which a double cannot hold exactly. Line i = 5 puts the smallest int64 in the sixth
    // field, and line i = 6 a decimal in the seventh.
    for (int i = 0; i < 40; ++i) {
        Line l;
        const std::string f[8] = {std::to_string(134417016000221074LL + i * 300000001LL),
                                  std::to_string(i),
                                  i % 3 ? "0" : "9007199254740993",  // 2^53 + 1
                                  std::to_string(100 + 7 * (i % 13) - 50),
                                  std::to_string(-48 - i),
                                  i == 5 ? "-9223372036854775808" : "0",
                                  i == 6 ? "1.5" : "1",  // no integer: an empty cell
                                  std::to_string(156250 + i % 5)};
        for (int k = 0; k < 8; ++k) {
            l.fields[k] = f[k];
            text += f[k] + (k < 7 ? " " : "\n");
        }
        lines.push_back(l);
    }
    WriteText(log, text);
    kvrsgpSeries series;
    wxString error;
    const std::vector<wxString> files = {wxString::FromUTF8(log.c_str())};
    ASSERT_TRUE(kvrsgpLoadSeries(files, kvrsgpKIND_REDUDODE, series, error));
    ASSERT_EQ(series.first.size(), 40u);

    struct Case {
        const char* what;
        size_t begin, count;
        int64_t from, to;
        bool replaced;  // the file rewritten between the read and the export
        size_t firstRow, rows;
    };
    // The window from t10 to t19 must give rows 10 to 19, ten in all, so both ends are included.
    const int64_t t10 = series.first.Time(10), t19 = series.first.Time(19);
    const Case cases[] = {
        {"whole", 0, 40, INT64_MIN, INT64_MAX, false, 0, 40},
        {"a time window", 0, 40, t10, t19, false, 10, 10},
        {"shown samples from 15", 15, 10, INT64_MIN, INT64_MAX, false, 15, 10},
        {"file replaced", 0, 40, INT64_MIN, INT64_MAX, true, 0, 40},
    };
    // The replaced case comes last because it rewrites the log, and any case after it would read
    // the one-line file.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // After the rewrite, every row still takes its offset and tick from the series already
        // loaded. Its time has no fraction, and its integer cells are empty.
        if (c.replaced) WriteText(log, "134417016000221074 0 0 1 2 3 4 5\n");
        kvrsgpServiceFieldReader reader(files);
        kvrsgpCsvRows rows;
        rows.kind = kvrsgpKIND_REDUDODE;
        rows.times = series.first.Times();
        rows.first = series.first.Values();
        rows.second = series.second.Values();
        rows.serviceFields = &reader;
        std::vector<kvrsgpSubSecond> subs;
        if (kvrsgpReadSubSeconds(files, rows.kind, rows.times, c.begin, c.count, subs))
            rows.subSeconds = subs.data();
        rows.begin = c.begin;
        rows.count = c.count;
        rows.from = c.from;
        rows.to = c.to;
        const std::string out = dir.File("out.csv");
        std::string why;
        ASSERT_TRUE(kvrsgpWriteCsv(out, rows, why)) << why;
        std::ifstream in(out);
        std::string row;
        std::getline(in, row);
        EXPECT_EQ(row, "time_utc,offset_ms,tick,field2,field3,field5,field6,field7");
        size_t n = 0;
        for (; std::getline(in, row); ++n) {
            const Line& l = lines[c.firstRow + n];
            const std::vector<std::string> cells = Cells(row);
            ASSERT_EQ(cells.size(), 8u) << row;
            // The stamp's last seven digits are the 100-ns part of the second
            // (whole seconds when the file no longer gives them).
            EXPECT_EQ(cells[0].size(), c.replaced ? 20u : 28u) << row;
            if (!c.replaced) {
                EXPECT_EQ(cells[0].substr(20, 7), l.fields[0].substr(l.fields[0].size() - 7))
                    << row;
            }
            EXPECT_EQ(std::stod(cells[1]), std::stod(l.fields[3]) / 10000) << row;
            EXPECT_EQ(cells[2], l.fields[7]) << row;
            const int positions[] = {2, 3, 5, 6, 7};
            for (int k = 0; k < 5; ++k) {
                const std::string& written = l.fields[positions[k] - 1];
                const bool integer = written.find('.') == std::string::npos;
                EXPECT_EQ(cells[3 + k], c.replaced || !integer ? "" : written) << row;
            }
        }
        EXPECT_EQ(n, c.rows);
    }
}

// Each value prints with at least the unit's decimals and four significant digits, and a NaN
// prints as "-". The tick unit has no decimals, so 156249.4 rounds to 156249, while 0.9775 still
// keeps four significant digits.
TEST(StatsText, NumbersInTheAxisUnit) {
    const kvrsgpGraphUnit ms(kvrsgpTimeOffsetUnitTable(), kvrsgpTIME_OFFSET_BASE_INDEX,
                             kvrsgpTIME_OFFSET_UNIT_COUNT, kvrsgpTIME_OFFSET_MAX_DIGITS);
    const kvrsgpGraphUnit tick(1.0, "", 0);
    struct Case {
        const kvrsgpGraphUnit* unit;
        double value;
        const char* text;
    };
    const Case cases[] = {
        {&ms, 0.04497, "0.04497"},  // four significant digits
        {&ms, 1.8321, "1.832"},     // never fewer than the unit's 3 decimals
        {&ms, 0.0, "0.000"},       {&tick, 156249.4, "156249"},
        {&tick, 0.9775, "0.9775"}, {&tick, std::numeric_limits<double>::quiet_NaN(), "-"},
    };
    for (const Case& c : cases) EXPECT_EQ(kvrsgpFormatStatValue(c.value, *c.unit), c.text);
}

// Country 1 and country 49 choose the language of the labels. In each language the box has 12
// cells: the first is the count n with value 7, and the labels of the second and last cells change
// with the language.
TEST(StatsText, BoxCellsInBothLanguagesNameTheDifferences) {
    const kvrsgpGraphUnit ppm(1.0, "ppm", 3);
    kvrsgpStatistics s;
    s.count = 7;
    struct Case {
        int country;
        const char *mean, *last;
    };
    // Never "jitter" or "wander": those are columns of a loopstats line.
    const Case cases[] = {{1, "mean", "rms succ. diff."},
                          {49, "Mittel", "RMS aufeinanderf. Diff."}};
    for (const Case& c : cases) {
        SetLanguage(c.country);
        const std::vector<kvrsgpStatsCell> cells = kvrsgpStatsBoxCells(s, ppm);
        ASSERT_EQ(cells.size(), 12u);
        EXPECT_EQ(cells[0].label, "n");
        EXPECT_EQ(cells[0].value, "7");
        EXPECT_EQ(cells[1].label, c.mean);
        EXPECT_EQ(cells[11].label, c.last);
    }
    // Restores language 1, so the tests after this one do not run with the other language's
    // labels.
    SetLanguage(1);
}

TEST(StatsText, TableLinesUpAndPicksTheUnitOfItsNumbers) {
    const kvrsgpGraphUnit ms(kvrsgpTimeOffsetUnitTable(), kvrsgpTIME_OFFSET_BASE_INDEX,
                             kvrsgpTIME_OFFSET_UNIT_COUNT, kvrsgpTIME_OFFSET_MAX_DIGITS);
    // The span from -0.02 to 0.03 is too small for the millisecond unit. kvrsgpStatsUnit must pick
    // another unit, in which 0.03 prints starting with "30".
    kvrsgpStatistics small;
    small.count = 3;
    small.min = -0.02;
    small.max = 0.03;  // some tens of microseconds
    const kvrsgpGraphUnit us = kvrsgpStatsUnit(small, ms);
    EXPECT_NE(us.GetCurrent().name, ms.GetCurrent().name);
    EXPECT_EQ(kvrsgpFormatStatValue(0.03, us).substr(0, 2), "30");

    kvrsgpStatistics wide = small;
    wide.count = 1234567;
    wide.max = 250.0;
    const kvrsgpGraphUnit ppm(1.0, "ppm", 3);
    const std::string table =
        kvrsgpFormatStatsTable({{wxString::FromUTF8("Time Offs. [\xC2\xB5s]"), small, &us},
                                {"Freq. Offs. [ppm]", wide, &ppm}});
    std::istringstream lines(table);
    std::string header, one, two;
    std::getline(lines, header);
    std::getline(lines, one);
    std::getline(lines, two);
    EXPECT_EQ(header.find("n"), header.find_first_not_of(' '));
    // Every line as wide, counted in characters (the micro sign is two bytes).
    EXPECT_EQ(header.size(), two.size());
    // Row one holds the label with the two-byte sign, so in bytes it is one longer than row two.
    EXPECT_EQ(one.size(), two.size() + 1);
    EXPECT_NE(two.find("1234567"), std::string::npos);
    EXPECT_EQ(table.back(), '\n');
}
