// chrony's tracking log: its line parser, the spacing rule of its breaks,
// recognition, spans of rotated files, a growing file, and the log
// directory from chrony's configuration.
#include <gtest/gtest.h>
#include <time.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/fixture_text.h"
#include "series/kvrsgpFiles.h"
#include "series/kvrsgpLoopColumns.h"
#include "series/kvrsgpParse.h"
#include "series/kvrsgpSeriesReader.h"
#include "series/kvrsgpSpan.h"

namespace {

wxString W(const std::string& s) {
    return wxString::FromUTF8(s.c_str());
}

// strtod with no end pointer. The expected values are converted from the same text at check time
// and compared exactly.
double D(const char* text) {
    return std::strtod(text, nullptr);
}

// The line from the manual page, on one line.
const std::string kExample =
    "2017-08-22 13:22:36 203.0.113.15     2     -3.541      0.075 -8.621e-06 N  2  2.940e-03 "
    "-2.084e-04  1.534e-02  3.472e-04  8.304e-03\n";

// The expected values of one line. Fields whose names end in Ms hold the file's number times 1000.
struct Expected {
    int64_t time;
    double offsetMs, frequency, skew, offsetSdMs, rootDelayMs, rootDispersionMs, maxErrorMs;
};

// What a tracking log's text gives, by splitting its lines on white space
// and converting the fields with strtod: the banners and anything without
// fourteen fields left out.
std::vector<Expected> SplitText(const std::string& text) {
    std::vector<Expected> rows;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        std::vector<std::string> f;
        for (std::string w; in >> w;) f.push_back(w);
        // Leaves out lines of other than fourteen words and lines starting with '='. A line of
        // fourteen words has a non-empty first word, so f[0][0] is in range.
        if (f.size() != 14 || f[0][0] == '=') continue;
        struct tm utc = {};
        // strptime rejects a damaged date, and timegm reads the fields as UTC.
        if (!strptime((f[0] + " " + f[1]).c_str(), "%Y-%m-%d %H:%M:%S", &utc)) continue;
        // Word 6 is the offset, 4 the frequency and 5 the skew. Words 9, 11, 12 and 13 are the
        // offset sd, root delay, root dispersion and maximum error. In kExample, -8.621e-06
        // becomes an offset of -8.621e-06 * 1000 ms.
        rows.push_back({static_cast<int64_t>(timegm(&utc)), D(f[6].c_str()) * 1000, D(f[4].c_str()),
                        D(f[5].c_str()), D(f[9].c_str()) * 1000, D(f[11].c_str()) * 1000,
                        D(f[12].c_str()) * 1000, D(f[13].c_str()) * 1000});
    }
    return rows;
}

// Every value is compared exactly, so the loader's conversion and scaling must give the same
// doubles as SplitText. ASSERT stops at the first row that differs.
void ExpectRows(const kvrsgpSeries& got, const std::vector<Expected>& want,
                const std::string& what) {
    ASSERT_EQ(got.first.size(), want.size()) << what;
    ASSERT_EQ(got.loop.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) {
        ASSERT_EQ(got.first.Time(i), want[i].time) << what << " at " << i;
        ASSERT_EQ(got.first.Value(i), want[i].offsetMs) << what << " at " << i;
        ASSERT_EQ(got.second.Value(i), want[i].frequency) << what << " at " << i;
        ASSERT_EQ(got.loop.skew.Value(i), want[i].skew) << what << " at " << i;
        ASSERT_EQ(got.loop.offsetSd.Value(i), want[i].offsetSdMs) << what << " at " << i;
        ASSERT_EQ(got.loop.rootDelay.Value(i), want[i].rootDelayMs) << what << " at " << i;
        ASSERT_EQ(got.loop.rootDispersion.Value(i), want[i].rootDispersionMs)
            << what << " at " << i;
        ASSERT_EQ(got.loop.maxError.Value(i), want[i].maxErrorMs) << what << " at " << i;
    }
}

// Loads all paths as one series of the tracking kind; the error text is dropped.
bool Load(const std::vector<std::string>& paths, kvrsgpSeries& series) {
    std::vector<wxString> files;
    for (const std::string& p : paths) files.push_back(W(p));
    wxString error;
    return kvrsgpLoadSeries(files, kvrsgpKIND_CHRONY, series, error);
}

}  // namespace

// The hand values are kept as text and converted with D when checked, so each stands as written in
// the line. The damaged lines replace the first 19 characters of kExample, its date and time, with
// a non-leap February 29, month 13, hour 24, second 60, a 'T' or a one-digit month. The leap-field
// case finds " N " in kExample and shifts its position back by the 19 characters cut.
TEST(ChronyParse, LinesAgainstHandValues) {
    struct Case {
        std::string line;
        bool ok;
        // Defaults, so a failing case can give just its line and false.
        int64_t time = 0;
        const char *offset = "", *frequency = "", *skew = "", *sd = "", *delay = "",
                   *dispersion = "", *maxError = "";
    } cases[] = {
        // The manual's example: 2017-08-22 13:22:36 UTC.
        {kExample, true, 1503408156, "-8.621e-06", "-3.541", "0.075", "2.940e-03", "1.534e-02",
         "3.472e-04", "8.304e-03"},
        // An IPv6 source longer than its column, the other leap codes,
        // positive exponents and a leap day.
        {"2024-02-29 23:59:59 2001:db8:85a3::8a2e:370:7334  3     12.000      1.250  1.000e+00 + "
         " 1  1.000e-09  0.000e+00  2.000e+01  1.000e-07  3.000e-01\n",
         true, 1709251199, "1.000e+00", "12.000", "1.250", "1.000e-09", "2.000e+01", "1.000e-07",
         "3.000e-01"},
        {"1970-01-01 00:00:00 PPS              1      0.000      0.001 -1.234e-07 -  4  "
         "5.000e-08 -1.000e-08  0.000e+00  1.000e-06  2.000e-06\n",
         true, 0, "-1.234e-07", "0.000", "0.001", "5.000e-08", "0.000e+00", "1.000e-06",
         "2.000e-06"},
        {"2026-12-16 08:00:00 0.0.0.0          0    -21.042    100.000  0.000e+00 ?  0  "
         "0.000e+00  0.000e+00  1.000e+00  1.000e+00  1.000e+00\r\n",
         true, 1797408000, "0.000e+00", "-21.042", "100.000", "0.000e+00", "1.000e+00", "1.000e+00",
         "1.000e+00"},
        // The last line of a file being written, before its line feed.
        {kExample.substr(0, kExample.size() - 1), true, 1503408156, "-8.621e-06", "-3.541", "0.075",
         "2.940e-03", "1.534e-02", "3.472e-04", "8.304e-03"},
        // Banner lines, damaged dates, a shifted or unknown leap field.
        {TrackingBanner().substr(0, TrackingBanner().find('\n') + 1), false},
        {TrackingBanner().substr(TrackingBanner().find('\n') + 1), false},
        {"\n", false},
        {"", false},
        {"2017-02-29 13:22:36" + kExample.substr(19), false},
        {"2017-13-22 13:22:36" + kExample.substr(19), false},
        {"2017-08-22 24:00:00" + kExample.substr(19), false},
        {"2017-08-22 13:22:60" + kExample.substr(19), false},
        {"2017-08-22T13:22:36" + kExample.substr(19), false},
        {"2017-8-22 13:22:36 " + kExample.substr(19), false},
        {"2017-08-22 13:22:36" + kExample.substr(19).replace(kExample.find(" N ") - 19, 3, " X "),
         false},
        // The source missing: every field moves one to the left.
        {"2017-08-22 13:22:36     2     -3.541      0.075 -8.621e-06 N  2  2.940e-03 "
         "-2.084e-04  1.534e-02  3.472e-04  8.304e-03\n",
         false},
    };
    for (const Case& c : cases) {
        kvrsgpSamplePair pair;
        int64_t state = 0;
        // state starts at 0 for each case, so every line is a first line and must start a curve. A
        // rejected line must leave state at 0.
        ASSERT_EQ(kvrsgpParseChronyLine(c.line.data(), c.line.size(), pair, state), c.ok) << c.line;
        if (!c.ok) {
            EXPECT_EQ(state, 0) << c.line;
            continue;
        }
        EXPECT_EQ(pair.time, c.time) << c.line;
        EXPECT_EQ(pair.first, D(c.offset) * 1000) << c.line;
        EXPECT_EQ(pair.second, D(c.frequency)) << c.line;
        EXPECT_EQ(pair.skew, D(c.skew)) << c.line;
        EXPECT_EQ(pair.offsetSd, D(c.sd) * 1000) << c.line;
        EXPECT_EQ(pair.rootDelay, D(c.delay) * 1000) << c.line;
        EXPECT_EQ(pair.rootDispersion, D(c.dispersion) * 1000) << c.line;
        EXPECT_EQ(pair.maxError, D(c.maxError) * 1000) << c.line;
        EXPECT_TRUE(pair.gap) << "a first line follows nothing: " << c.line;
    }
}

// Every cut from 0 up to the space before the last field ends the line early, either at the given
// length or at a NUL, and the line must be rejected.
TEST(ChronyParse, ALineCutBeforeItsLastFieldIsDamaged) {
    const size_t lastField = kExample.rfind(' ') + 1;
    for (size_t cut = 0; cut < lastField; ++cut) {
        kvrsgpSamplePair pair;
        int64_t state = 0;
        EXPECT_FALSE(kvrsgpParseChronyLine(kExample.data(), cut, pair, state)) << cut;
        // A NUL byte ends the text as the end of the piece does.
        std::string nul = kExample;
        nul[cut] = '\0';
        // The length stays that of the whole line, so only the NUL can end the text.
        EXPECT_FALSE(kvrsgpParseChronyLine(nul.data(), nul.size(), pair, state)) << cut;
    }
}

// A fixed seed keeps the draws the same from run to run. The first four times are 0, the 2000 leap
// day, the first second of 2100-03-01 and the last second of 9999.
TEST(ChronyParse, DateTimeAgreesWithTimegm) {
    std::mt19937_64 random(20261217);
    std::uniform_int_distribution<int64_t> seconds(0, 253402300799);  // to 9999-12-31
    for (int i = 0; i < 20000; ++i) {
        const time_t t = static_cast<time_t>(
            i < 4 ? std::vector<int64_t>{0, 951782400, 4107542400, 253402300799}[i]
                  : seconds(random));
        struct tm utc;
        gmtime_r(&t, &utc);
        char text[32];
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
        int64_t got = -1;
        // Exactly the 19 characters of the date and time are given.
        ASSERT_TRUE(kvrsgpParseUtcDateTime(text, text + 19, got)) << text;
        ASSERT_EQ(got, static_cast<int64_t>(t)) << text;
    }
    // Rejected: February 29 of the non-leap 1900, April 31, month 0, day 0, minute 60, a missing
    // seconds field, a one-digit hour and a sign in the year.
    for (const char* bad : {"1900-02-29 00:00:00", "2023-04-31 00:00:00", "2023-00-10 00:00:00",
                            "2023-01-00 00:00:00", "2023-01-01 00:60:00", "2023-01-01 00:00",
                            "2023-01-01 0:00:00 ", "+023-01-01 00:00:00"}) {
        int64_t got;
        EXPECT_FALSE(kvrsgpParseUtcDateTime(bad, bad + std::strlen(bad), got)) << bad;
    }
}

// Each case passes a first line, which starts a gap, and then the listed spacings. A spacing up to
// four times the recent spacing is no break: after 1024, 4096 passes and 4097 breaks. A spacing of
// 16 after 1024 halves the recent spacing to 512, so 2048 = 4 × 512 still passes. Back steps break
// and equal times do not. With 2 s polls it is the floor, not 8 s, that sets the reach.
TEST(ChronyGap, SpacingRule) {
    struct Case {
        const char* what;
        std::vector<int64_t> spacings;  // after a first line, which is a gap
        std::vector<bool> gaps;
    } cases[] = {
        {"steady at the longest default poll", {1024, 1030, 1019, 1024}, {0, 0, 0, 0}},
        {"four spacings are no break, more are", {1024, 4096, 1024, 1024, 4097}, {0, 0, 0, 0, 1}},
        {"fast polls: the floor holds", {2, 2, 2048, 2, 2, 2, 2049}, {0, 0, 0, 0, 0, 0, 1}},
        {"a back step breaks; the next line starts afresh", {64, -5, 2000, 64}, {0, 1, 0, 0}},
        {"one short spacing between two sources halves the reach only",
         {1024, 16, 2048, 16, 16, 16, 16, 2049},
         {0, 0, 0, 0, 0, 0, 0, 1}},
        {"after a break the recent spacing is unknown", {1024, 50000, 3000}, {0, 1, 1}},
        {"a decaying maximum: a long spacing widens the reach at once",
         {1024, 4000, 15000},
         {0, 0, 0}},
        {"equal times are no break", {0, 0, 1}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        int64_t state = 0;
        // t adds up the spacings, so each step is given an absolute time.
        int64_t t = 1781000000;
        EXPECT_TRUE(kvrsgpChronyStep(t, state)) << c.what;
        std::vector<bool> gaps;
        for (int64_t s : c.spacings) gaps.push_back(kvrsgpChronyStep(t += s, state));
        EXPECT_EQ(gaps, c.gaps) << c.what;
    }
    // Times the state cannot hold break the curve and leave no predecessor.
    int64_t state = 0;
    kvrsgpChronyStep(1781000000, state);
    // A negative time breaks and resets state to 0, leaving no predecessor.
    EXPECT_TRUE(kvrsgpChronyStep(-1, state));
    EXPECT_EQ(state, 0);
    EXPECT_TRUE(kvrsgpChronyStep(int64_t(1) << 40, state));
    EXPECT_TRUE(kvrsgpChronyStep(1781000000, state));
    EXPECT_FALSE(kvrsgpChronyStep(1781000064, state));
    // The rule itself, where the step's packing plays no part.
    EXPECT_FALSE(kvrsgpChronyIsGap(kvrsgpCHRONY_GAP_FLOOR, 0));
    EXPECT_TRUE(kvrsgpChronyIsGap(kvrsgpCHRONY_GAP_FLOOR + 1, 0));
    EXPECT_FALSE(kvrsgpChronyIsGap(4 * 100000, 100000));
    // The new recent spacing comes from the new spacing, the old one and whether a break came. A
    // shorter spacing halves the old one (16 after 1024 gives 512), a longer one takes over
    // (2000), and a break clears it to 0.
    EXPECT_EQ(kvrsgpChronyRecentSpacing(16, 1024, false), 512);
    EXPECT_EQ(kvrsgpChronyRecentSpacing(2000, 1024, false), 2000);
    EXPECT_EQ(kvrsgpChronyRecentSpacing(2000, 1024, true), 0);
}

// Detection must give the tracking kind with or without a banner, under a rotated compressed name
// and with CRLF endings. A banner alone, or lines of '=' only, give -1, and the other kinds'
// fixtures give their own kinds.
TEST(ChronyFiles, RecognisedAfterItsBannerOnly) {
    ScratchDir dir;
    struct Case {
        const char* name;
        std::string text;
        int kind;
    } cases[] = {
        {"tracking.log", TrackingText(3), kvrsgpKIND_CHRONY},
        {"no-banner.log", TrackingText(3, 1781000000, 1), kvrsgpKIND_CHRONY},
        {"tracking.log.2.gz", TrackingText(3), kvrsgpKIND_CHRONY},
        {"crlf", TrackingBanner() + kExample.substr(0, kExample.size() - 1) + "\r\n",
         kvrsgpKIND_CHRONY},
        {"banner-only", TrackingBanner(), -1},
        {"rules",
         std::string(40, '=') + "\n" + std::string(40, '=') + "\n" + std::string(40, '=') + "\n" +
             std::string(40, '=') + "\n",
         -1},
        {"loopstats", LoopstatsText(3), kvrsgpKIND_LOOPSTATS},
        {"service", RedUdodeText(3), kvrsgpKIND_REDUDODE},
    };
    for (const Case& c : cases) {
        const std::string path = Put(dir, c.name, c.text);
        EXPECT_EQ(kvrsgpDetectKind(W(path)), c.kind) << c.name;
    }
}

TEST(ChronyFiles, BannersAnywhereAreSkipped) {
    ScratchDir dir;
    // Banners at the start and before lines 32, 64, 96; another written
    // mid-span by a restarted daemon, one cut short at the end.
    const std::string text = TrackingText(100) + TrackingBanner() +
                             TrackingText(5, 1781000000, 100) + TrackingBanner().substr(0, 30);
    const std::string path = Put(dir, "tracking.log", text);
    kvrsgpSeries series;
    ASSERT_TRUE(Load({path}, series));
    // The reference is SplitText over the same text, so the loader must skip every banner,
    // including the one cut short at the end. 105 is the 100 data lines plus the 5.
    const std::vector<Expected> want = SplitText(text);
    ASSERT_EQ(want.size(), 105u);
    ExpectRows(series, want, "one file");
    // The irregular spacing of the fixture (2 s up to some 1030 s) is one
    // curve; only the first line begins one.
    for (size_t i = 0; i < series.first.size(); ++i) EXPECT_EQ(series.first.IsGap(i), i == 0) << i;
}

TEST(ChronyFiles, RotatedFilesReadInTimeOrder) {
    ScratchDir dir;
    // Oldest first: a dateext name, a compressed one, the last rotated one
    // and the live file; each began with its own banner.
    const std::string texts[] = {TrackingText(40, 1781000000, 0), TrackingText(30, 1781000000, 40),
                                 TrackingText(50, 1781000000, 70),
                                 TrackingBanner() + TrackingText(20, 1781000000, 120)};
    const char* names[] = {"tracking.log-20261216.gz", "tracking.log.2.gz", "tracking.log.1",
                           "tracking.log"};
    std::vector<std::string> paths;
    for (int i = 0; i < 4; ++i) paths.push_back(Put(dir, names[i], texts[i]));
    const std::string joined = texts[0] + texts[1] + texts[2] + texts[3];

    // Given in any order, or as their directory.
    kvrsgpSeries series;
    // The files are given out of order, but the expected rows are the texts joined oldest first,
    // so the loader must order the files by time.
    ASSERT_TRUE(Load({paths[3], paths[1], paths[0], paths[2]}, series));
    ExpectRows(series, SplitText(joined), "files");
    // No break where one file ends and the next begins.
    for (size_t i = 0; i < series.first.size(); ++i) EXPECT_EQ(series.first.IsGap(i), i == 0) << i;

    // The directory yields the four tracking files and no loopstats file. They are then loaded
    // again from that list.
    const kvrsgpStartFiles start = kvrsgpSortStartFiles({W(dir.Path())}, 0);
    EXPECT_TRUE(start.byKind[kvrsgpKIND_LOOPSTATS].empty());
    ASSERT_EQ(start.byKind[kvrsgpKIND_CHRONY].size(), 4u);
    std::vector<std::string> listed;
    for (const wxString& f : start.byKind[kvrsgpKIND_CHRONY]) listed.emplace_back(f.utf8_str());
    ASSERT_TRUE(Load(listed, series));
    ExpectRows(series, SplitText(joined), "directory");

    // The span order lists the files oldest first, as named above, and takes the unrotated file as
    // the live one.
    const kvrsgpSpanOrder order = kvrsgpOrderSpanFiles(start.byKind[kvrsgpKIND_CHRONY],
                                                       kvrsgpGetSeriesKind(kvrsgpKIND_CHRONY));
    ASSERT_EQ(order.paths.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(std::string(order.paths[i].utf8_str()), paths[i]);
    EXPECT_EQ(std::string(order.live.utf8_str()), paths[3]);
}

TEST(ChronyFiles, AGrowingFileReadOnFromWhereItEnded) {
    ScratchDir dir;
    const std::string path = dir.File("tracking.log");
    // The first read ends inside a line being written; the daemon then
    // finishes it, writes on and puts its banner in before line 32.
    const std::string whole = TrackingText(45);
    // 40 bytes past the text of the first 20 lines, so the first read ends inside a line.
    const size_t cut = TrackingText(20).size() + 40;
    WriteText(path, whole.substr(0, cut));

    kvrsgpSeries series;
    kvrsgpReadRequest request;
    request.kind = kvrsgpKIND_CHRONY;
    request.newest = W(path);
    request.size = kvrsgpGetFileSize(request.newest);
    kvrsgpReadResult first =
        kvrsgpReadSeries(request, series.first, &series.second, nullptr, &series.loop);
    ASSERT_EQ(first.status, READ_DONE);

    AppendText(path, whole.substr(cut));
    // The second read starts where the first says to resume, and with its spacing state, so the
    // curve goes on as if the file had been read once.
    request.start = first.end.resumeOffset;
    request.startState = first.end.resumeState;
    request.size = kvrsgpGetFileSize(request.newest);
    kvrsgpSeries more;
    kvrsgpReadResult second =
        kvrsgpReadSeries(request, more.first, &more.second, nullptr, &more.loop);
    ASSERT_EQ(second.status, READ_DONE);

    // What a window keeps: the lines before the resume point, then the rest.
    kvrsgpSeries followed;
    // Only the first resumeSamples samples of the first read are kept, in all three series. The
    // second read supplies everything after the resume point.
    const size_t keep = first.end.resumeSamples;
    for (size_t i = 0; i < keep; ++i) {
        followed.first.Add(series.first.Time(i), series.first.Value(i), series.first.IsGap(i));
        followed.second.AddValue(series.second.Value(i));
    }
    series.loop.Truncate(keep);
    followed.loop.chrony = true;
    followed.loop.ReserveAppend(0, series.loop);
    followed.loop.Append(series.loop);
    followed.first.AppendSamples(more.first, true);
    followed.second.AppendSamples(more.second, false);
    followed.loop.ReserveAppend(keep, more.loop);
    followed.loop.Append(more.loop);

    kvrsgpSeries once;
    ASSERT_TRUE(Load({path}, once));
    // The joined series must match the whole text, and its gaps must match those of a single read,
    // so resuming adds no break at the join.
    ExpectRows(followed, SplitText(whole), "followed");
    for (size_t i = 0; i < once.first.size(); ++i)
        EXPECT_EQ(followed.first.IsGap(i), once.first.IsGap(i)) << i;
}

// Each case lists a missing file before chrony.conf, and that file is passed over. The first
// usable logdir wins. Lines under # or ! are comments, and leading blanks, tabs and CRLF are
// allowed. logdirectory is another keyword, and logdir with no path or with / alone is skipped.
// $HOME stays as written, words after the path are dropped, and non-ASCII bytes are kept.
TEST(ChronyFiles, LogDirFromTheConfiguration) {
    struct Case {
        std::string conf;
        std::vector<std::string> dirs;
    } cases[] = {
        {"pool 2.debian.pool.ntp.org iburst\nlogdir /var/log/chrony\nlog tracking\n",
         {"/var/log/chrony"}},
        {"# logdir /commented\n! logdir /also\nlogdir /real\n", {"/real"}},
        {"  logdir\t/indented/and/tab\r\n", {"/indented/and/tab"}},
        {"logdir /first\nlogdir /second\n", {"/first"}},
        {"logdirectory /x\nlogdir\nlogdir /\nlogdir /y\n", {"/y"}},
        {"logdir $HOME/logs\n", {"$HOME/logs"}},
        {"logdir /var/l\xC3\xB6g trailing words\n", {"/var/l\xC3\xB6g"}},
        {"log tracking\n", {}},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        WriteText(dir.File("chrony.conf"), c.conf);
        wxArrayString confs;
        confs.Add(W(dir.File("missing.conf")));
        confs.Add(W(dir.File("chrony.conf")));
        std::vector<std::string> got;
        for (const wxString& d : kvrsgpReadChronyLogDirs(confs)) got.emplace_back(d.utf8_str());
        EXPECT_EQ(got, c.dirs) << c.conf;
    }
}
