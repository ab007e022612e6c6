// Several files read as one series: order, rotation overlap, compression, and
// equality with reading the joined text.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/fixture_text.h"
#include "series/kvrsgpParse.h"
#include "series/kvrsgpSeriesReader.h"
#include "series/kvrsgpSpan.h"

namespace {

wxString W(const std::string& s) {
    return wxString::FromUTF8(s.c_str());
}

// What reading `text` as one file gives, parsed line by line here.
void ParseJoined(const std::string& text, kvrsgpSeries& out) {
    int64_t state = 0;
    size_t at = 0;
    while (at < text.size()) {
        size_t nl = text.find('\n', at);
        size_t end = nl == std::string::npos ? text.size() : nl + 1;
        kvrsgpSamplePair pair;
        if (kvrsgpParseLoopstatsLine(text.data() + at, end - at, pair, state)) {
            out.first.Add(pair.time, pair.first, pair.gap);
            out.second.AddValue(pair.second);
            out.loop.Add(pair);
        }
        at = end;
    }
}

void ExpectSameSeries(const kvrsgpSeries& got, const kvrsgpSeries& want, const std::string& what) {
    ASSERT_EQ(got.first.size(), want.first.size()) << what;
    ASSERT_EQ(got.second.size(), want.first.size()) << what;
    ASSERT_EQ(got.loop.size(), want.loop.size()) << what;
    for (size_t i = 0; i < want.first.size(); ++i) {
        ASSERT_EQ(got.first[i].time, want.first[i].time) << what << " at " << i;
        ASSERT_EQ(got.first[i].gap, want.first[i].gap) << what << " at " << i;
        ASSERT_EQ(got.first.Value(i), want.first.Value(i)) << what << " at " << i;
        ASSERT_EQ(got.second.Value(i), want.second.Value(i)) << what << " at " << i;
        if (want.loop.size() == 0) continue;  // the service log keeps no more
        ASSERT_EQ(got.loop.jitter.Value(i), want.loop.jitter.Value(i)) << what << " at " << i;
        ASSERT_EQ(got.loop.wander.Value(i), want.loop.wander.Value(i)) << what << " at " << i;
        ASSERT_EQ(got.loop.poll[i], want.loop.poll[i]) << what << " at " << i;
    }
}

// One day of loopstats lines from `second` on, 64 s apart.
std::string Day(int64_t mjd, int count, int64_t second = 0) {
    return LoopstatsText(count, mjd, second);
}

}  // namespace

TEST(Span, JoinsFilesAsTheirTextInTimeOrder) {
    const std::string d1 = Day(60000, 1350), d2 = Day(60001, 1350), d3 = Day(60002, 700);
    // The last line of a day repeated as the first of the next (a rotation).
    const std::string lastOfD1 = d1.substr(d1.rfind('\n', d1.size() - 2) + 1);
    // The daemon restarted shortly before midnight: a gap, then lines whose
    // spacing is off the poll interval, going on into the next day.
    const std::string beforeRestart = Day(60000, 1300);
    const std::string afterRestart = LoopstatsLine(60000, 86390, 0.001, -12.0, 6) +
                                     LoopstatsLine(60000, 86399, 0.002, -12.1, 6) +
                                     Day(60001, 20, 30);
    const std::string nextDay = Day(60001, 50, 30 + 20 * 64);

    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;  // name, text (in given order)
        std::string joined;
    };
    const std::vector<Case> cases = {
        {"days in order",
         {{"loopstats.a", d1}, {"loopstats.b", d2}, {"loopstats.c", d3}},
         d1 + d2 + d3},
        // Names sort against time: the content decides.
        {"days out of order",
         {{"loopstats.a", d3}, {"loopstats.b", d1}, {"loopstats.c", d2}},
         d1 + d2 + d3},
        {"mixed compression",
         {{"loopstats.3.bz2", d2}, {"loopstats", d3}, {"loopstats.1.gz", d1}},
         d1 + d2 + d3},
        {"overlap line at a rotation",
         {{"loopstats.1", d1}, {"loopstats.2.gz", lastOfD1 + d2}},
         d1 + d2},
        {"restart across midnight",
         {{"loopstats.2", afterRestart + nextDay}, {"loopstats.1", beforeRestart}},
         beforeRestart + afterRestart + nextDay},
        // The writer died mid-line: the file's end ends that line, which
        // must not swallow the next file's first sample.
        {"a day cut short mid-line",
         {{"loopstats.1", d1 + "60001 12.5 0.0"}, {"loopstats.2", d2}},
         d1 + d2},
        // A clock stepped back across the boundary: both files' lines stay,
        // the back step shows as in the joined text.
        {"back step at the boundary",
         {{"loopstats.1", Day(60000, 100)}, {"loopstats.2", Day(60000, 10, 100 * 64 - 300)}},
         Day(60000, 100) + Day(60000, 10, 100 * 64 - 300)},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        std::vector<wxString> paths;
        for (const auto& [name, text] : c.files) paths.push_back(W(Put(dir, name, text)));
        kvrsgpSeries got, want;
        wxString error;
        ASSERT_TRUE(kvrsgpLoadSeries(paths, kvrsgpKIND_LOOPSTATS, got, error)) << c.what;
        EXPECT_TRUE(error.empty());
        EXPECT_TRUE(got.second.SharesTimesWith(got.first));
        ParseJoined(c.joined, want);
        ExpectSameSeries(got, want, c.what);
    }
}

TEST(Span, OnlyLeadingRepeatsOfTheLastLinesAreDropped) {
    kvrsgpOverlap overlap(100);
    const std::string a = "a\n", b = "b\n", c = "c\n";
    for (const std::string& s : {a, b}) overlap.Note(s.data(), s.size());
    overlap.StartFile();
    EXPECT_TRUE(overlap.Repeats(b.data(), b.size()));
    EXPECT_TRUE(overlap.Repeats(a.data(), a.size()));
    EXPECT_FALSE(overlap.Repeats(c.data(), c.size()));
    // Past the first new line a repeat is data of its own.
    EXPECT_FALSE(overlap.Repeats(b.data(), b.size()));
    // The first file has no predecessor to repeat.
    kvrsgpOverlap fresh(100);
    fresh.StartFile();
    EXPECT_FALSE(fresh.Repeats(a.data(), a.size()));
}

TEST(Span, OrderKeepsTheLiveFileNewestAndOneNamePerFile) {
    ScratchDir dir;
    const kvrsgpSeriesKind kind = kvrsgpGetSeriesKind(kvrsgpKIND_LOOPSTATS);
    const std::string today = Put(dir, "loopstats.20261216", Day(60001, 10));
    const std::string yesterday = Put(dir, "loopstats.20261215.gz", Day(60000, 10));
    // The live name is a second name of today's file.
    const std::string live = dir.File("loopstats");
    ASSERT_EQ(link(today.c_str(), live.c_str()), 0);
    // Just after midnight the new day's file is still empty.
    const std::string empty = Put(dir, "loopstats.20261217", "");
    // The dated name stays: the live name moves on at midnight.
    const kvrsgpSpanOrder order =
        kvrsgpOrderSpanFiles({W(live), W(empty), W(today), W(yesterday)}, kind);
    EXPECT_EQ(order.paths, (std::vector<wxString>{W(yesterday), W(today), W(empty)}));
    EXPECT_EQ(order.live, W(live));
    EXPECT_EQ(kvrsgpOrderSpan({W(today), W(live), W(yesterday)}, kind),
              (std::vector<wxString>{W(yesterday), W(today)}));
    // A symbolic live name alike.
    const std::string symbolic = dir.File("sub/loopstats");
    ASSERT_EQ(mkdir(dir.File("sub").c_str(), 0755), 0);
    ASSERT_EQ(symlink(today.c_str(), symbolic.c_str()), 0);
    EXPECT_EQ(kvrsgpOrderSpan({W(symbolic), W(today), W(yesterday)}, kind),
              (std::vector<wxString>{W(yesterday), W(today)}));
}

// A file without a sample is last only while it may be the one being
// written, i.e. when nothing timed was written after it. An older day that
// lost its lines (a crash right after midnight, a damaged archive) must not
// become the span's newest file: that one is followed, and the live file
// would be read once and never again.
TEST(Span, OrderFollowsTheLiveFilePastAnOldFileWithoutSamples) {
    ScratchDir dir;
    const kvrsgpSeriesKind kind = kvrsgpGetSeriesKind(kvrsgpKIND_LOOPSTATS);
    const auto aged = [](const std::string& path, time_t when) {
        const timespec times[2] = {{when, 0}, {when, 0}};
        EXPECT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
        return path;
    };
    const time_t day = 86400, t0 = time(nullptr) - 10 * day;
    const std::string d14 = aged(Put(dir, "loopstats.20261214", Day(60000, 10)), t0);
    const std::string d15 = aged(Put(dir, "loopstats.20261215", "61001 12.0"), t0 + day);
    const std::string d16 = aged(Put(dir, "loopstats.20261216.gz", Day(60002, 10)), t0 + 2 * day);
    WriteText(dir.File("loopstats.20261217.gz"), "not gzip at all");
    const std::string d17 = aged(dir.File("loopstats.20261217.gz"), t0 + 3 * day);
    const std::string live = aged(Put(dir, "loopstats", Day(60004, 10)), t0 + 4 * day + 60);
    const std::string empty = Put(dir, "loopstats.20261219", "");

    struct Case {
        const char* what;
        std::vector<std::string> given;
        std::vector<std::string> want;
    } cases[] = {
        {"old files without samples first", {live, d17, d16, d15, d14}, {d15, d17, d14, d16, live}},
        {"an untimed file newer than all timed ones", {d15, d14}, {d14, d15}},
        // The live name among them: every day of its directory from the
        // span's first on belongs to the span.
        {"a file just started stays newest", {d14, empty, d15, live}, {d15, d14, d16, live, empty}},
        {"nothing timed", {d17, d15}, {d15, d17}},
    };
    for (const Case& c : cases) {
        std::vector<wxString> given, want;
        for (const std::string& p : c.given) given.push_back(W(p));
        for (const std::string& p : c.want) want.push_back(W(p));
        EXPECT_EQ(kvrsgpOrderSpan(given, kind), want) << c.what;
    }
}

// A file of a span that is gone when it is read (logrotate's oldest day)
// leaves the rest to be shown and is named; a span with nothing left, or a
// single file that is gone, fails and drops what was read.
TEST(Span, GoneFilesAreSkippedAndFailuresDropWhatWasRead) {
    ScratchDir dir;
    const std::string good = Put(dir, "loopstats.1", Day(60000, 10));
    kvrsgpSeries series;
    wxString error;
    kvrsgpSpanReport report;
    EXPECT_TRUE(kvrsgpLoadSeries({W(good), W(dir.File("gone"))}, kvrsgpKIND_LOOPSTATS, series,
                                 error, nullptr, &report))
        << error;
    EXPECT_EQ(series.first.size(), 10u);
    EXPECT_EQ(report.skipped, std::vector<wxString>{W(dir.File("gone"))});

    // Compressed since it was listed: read from the copy, nothing missing.
    const std::string zipped = Put(dir, "loopstats.0", Day(59999, 5));
    Compress(zipped, "gzip");
    EXPECT_TRUE(kvrsgpLoadSeries({W(zipped), W(good)}, kvrsgpKIND_LOOPSTATS, series, error, nullptr,
                                 &report));
    EXPECT_EQ(series.first.size(), 15u);
    EXPECT_TRUE(report.skipped.empty());

    for (const std::vector<wxString>& nothing :
         {std::vector<wxString>{W(dir.File("gone"))},
          std::vector<wxString>{W(dir.File("gone")), W(dir.File("gone too"))}}) {
        EXPECT_FALSE(kvrsgpLoadSeries(nothing, kvrsgpKIND_LOOPSTATS, series, error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(series.first.empty());
        EXPECT_TRUE(series.second.empty());
    }

    std::atomic<bool> stop{true};
    EXPECT_FALSE(kvrsgpLoadSeries({W(good)}, kvrsgpKIND_LOOPSTATS, series, error, &stop));
    EXPECT_TRUE(series.first.empty());
}

// The files stay open from their order to their reading: every descriptor
// is closed again, whether the span was read, failed, or never read, and a
// span of more files than are kept open reads alike.
TEST(Span, FilesOpenedForTheOrderAreAllClosed) {
    auto openFds = [] {
        size_t n = 0;
        for (int fd = 0; fd < 4096; ++fd) n += fcntl(fd, F_GETFD) != -1;
        return n;
    };
    ScratchDir dir;
    std::vector<wxString> days;
    std::string joined;
    for (int d = 0; d < 300; ++d) {
        const std::string text = Day(60000 + d, 3);
        // Named so that the newest sorts first; one in ten compressed.
        const std::string name = "loopstats." + std::to_string(100000 - d) + (d % 10 ? "" : ".gz");
        days.push_back(W(Put(dir, name, text)));
    }
    for (int d = 0; d < 300; ++d) joined += Day(60000 + d, 3);
    kvrsgpSeries want;
    ParseJoined(joined, want);

    const size_t before = openFds();
    for (size_t count : {size_t(30), size_t(300)}) {
        const std::vector<wxString> some(days.begin(), days.begin() + count);
        kvrsgpSeries got;
        wxString error;
        ASSERT_TRUE(kvrsgpLoadSeries(some, kvrsgpKIND_LOOPSTATS, got, error)) << error;
        EXPECT_EQ(openFds(), before) << count << " files read";
        if (count == 300) ExpectSameSeries(got, want, "300 files");
    }
    {
        const kvrsgpSpanOrder order =
            kvrsgpOrderSpanFiles(days, kvrsgpGetSeriesKind(kvrsgpKIND_LOOPSTATS));
        EXPECT_EQ(order.paths.size(), days.size());
    }
    EXPECT_EQ(openFds(), before) << "order dropped unread";
    kvrsgpSeries partly;
    wxString error;
    EXPECT_TRUE(kvrsgpLoadSeries({days[1], days[2], W(dir.File("gone"))}, kvrsgpKIND_LOOPSTATS,
                                 partly, error));
    EXPECT_EQ(openFds(), before) << "a file gone";
}

TEST(Span, DetectsTheKindAndLoadsTheServiceLog) {
    ScratchDir dir;
    const std::string log = Put(dir, "redudode.log", RedUdodeText(30));
    const std::string loop = Put(dir, "loopstats", Day(60000, 3));
    const std::string other = Put(dir, "notes", "hello\n");
    EXPECT_EQ(kvrsgpDetectKind(W(log)), kvrsgpKIND_REDUDODE);
    EXPECT_EQ(kvrsgpDetectKind(W(loop)), kvrsgpKIND_LOOPSTATS);
    EXPECT_EQ(kvrsgpDetectKind(W(other)), -1);
    kvrsgpSeries series;
    wxString error;
    ASSERT_TRUE(kvrsgpLoadSeries({W(log)}, kvrsgpKIND_REDUDODE, series, error));
    EXPECT_EQ(series.first.size(), 30u);
    EXPECT_EQ(series.second.size(), 30u);
    EXPECT_EQ(series.first[1].time - series.first[0].time, 10);
}

TEST(Span, LastDaysOfADirectory) {
    ScratchDir dir;
    // MJD 60000 = 2023-02-25. Daily files, one of them compressed, the live
    // file just started (empty), and a file the pattern does not match.
    Put(dir, "loopstats.20230225", Day(60000, 10));
    Put(dir, "loopstats.20230226.gz", Day(60001, 10));
    Put(dir, "loopstats.20230227", Day(60002, 10, 86400 - 640));  // starts late in the day
    Put(dir, "loopstats.20230228", Day(60003, 10));
    Put(dir, "loopstats", "");
    Put(dir, "other", Day(60003, 10));
    const std::vector<wxString> all = kvrsgpDirectoryFiles(W(dir.Path()), kvrsgpKIND_LOOPSTATS);
    ASSERT_EQ(all.size(), 4u) << "the empty live file is no valid file of the kind";
    std::vector<wxString> withLive = all;
    withLive.push_back(W(dir.File("loopstats")));

    struct Case {
        int days;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {0,
         {"loopstats.20230225", "loopstats.20230226.gz", "loopstats.20230227", "loopstats.20230228",
          "loopstats"}},
        {1, {"loopstats.20230228", "loopstats"}},
        {2, {"loopstats.20230227", "loopstats.20230228", "loopstats"}},
        {4,
         {"loopstats.20230225", "loopstats.20230226.gz", "loopstats.20230227", "loopstats.20230228",
          "loopstats"}},
        {30,
         {"loopstats.20230225", "loopstats.20230226.gz", "loopstats.20230227", "loopstats.20230228",
          "loopstats"}},
    };
    for (const Case& c : cases) {
        std::vector<wxString> want;
        for (const std::string& n : c.names) want.push_back(W(dir.File(n)));
        EXPECT_EQ(kvrsgpLastDays(withLive, kvrsgpKIND_LOOPSTATS, c.days), want) << c.days;
    }
}

TEST(Span, StartFilesSortedByKind) {
    ScratchDir dir;
    ScratchDir empty;
    const std::string loop1 = Put(dir, "loopstats.1", Day(60000, 5));
    const std::string loop2 = Put(dir, "loopstats.2.gz", Day(60001, 5));
    const std::string log = Put(dir, "redudode.log", RedUdodeText(5));
    const std::string notes = Put(dir, "notes", "hello\n");
    ScratchDir logs;
    const std::string log1 = Put(logs, "redudode.log.1", RedUdodeText(5));

    const kvrsgpStartFiles start = kvrsgpSortStartFiles(
        {W(loop2), W(log), W(notes), W(logs.Path()), W(loop1), W(empty.Path())}, 0);
    EXPECT_EQ(start.byKind[kvrsgpKIND_LOOPSTATS],
              (std::vector<wxString>{W(loop2), W(notes), W(loop1), W(empty.Path())}));
    EXPECT_EQ(start.byKind[kvrsgpKIND_REDUDODE], (std::vector<wxString>{W(log), W(log1)}));

    // Relative names are taken from the working directory; --days cuts each kind.
    char* cwd = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    const kvrsgpStartFiles last = kvrsgpSortStartFiles({"loopstats.1", "loopstats.2.gz"}, 1);
    ASSERT_EQ(chdir(cwd), 0);
    free(cwd);
    EXPECT_EQ(last.byKind[kvrsgpKIND_LOOPSTATS], std::vector<wxString>{W(loop2)});
}

// The first time of a compressed file is read in the process, not through
// the decompressor: it must be the one the decompressor's text gives, for
// joined streams, damaged streams and heads of lines that are no samples.
TEST(Span, FirstTimeOfACompressedFileIsTheDecompressorsFirstSample) {
    const kvrsgpSeriesKind kind = kvrsgpGetSeriesKind(kvrsgpKIND_LOOPSTATS);
    const auto bytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    for (const std::string ext : {".gz", ".bz2"}) {
        ScratchDir dir;
        const std::string head = Put(dir, "head" + ext, "no sample here\n");
        const std::string day = Put(dir, "day" + ext, Day(60002, 40, 3000));
        const std::string junk =
            Put(dir, "junk" + ext, std::string(600, 'x') + "\n" + Day(60003, 5));
        WriteText(dir.File("joined" + ext), bytes(head) + bytes(day));  // two streams
        WriteText(dir.File("cut" + ext), bytes(day).substr(0, bytes(day).size() / 2));
        WriteText(dir.File("header-only" + ext), bytes(day).substr(0, 12));
        WriteText(dir.File("not-compressed" + ext), Day(60004, 3));

        for (const char* name :
             {"day", "joined", "junk", "cut", "header-only", "not-compressed", "head", "missing"}) {
            const std::string path = dir.File(name + ext);
            const std::string text = Output((ext == ".gz" ? "gzip" : "bzip2") +
                                            std::string(" -dc '") + path + "' 2>/dev/null");
            kvrsgpSeries want;
            ParseJoined(text, want);
            int64_t time = 0;
            const bool timed = kvrsgpFirstSampleTime(W(path), kind, time);
            ASSERT_EQ(timed, want.first.size() > 0) << name << ext;
            if (timed) {
                EXPECT_EQ(time, want.first[0].time) << name << ext;
            }
        }
    }
}

// One day present twice is read once: the plain file rather than a
// compressed copy, the longer of two plain ones (the other stopped growing
// when it was copied), else the one given first.
TEST(Span, ADayPresentTwiceIsReadOnce) {
    const kvrsgpSeriesKind kind = kvrsgpGetSeriesKind(kvrsgpKIND_LOOPSTATS);
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, int>> files;  // name and lines of one day, given order
        const char* kept;
    };
    const Case cases[] = {
        {"gzip -k copy", {{"loopstats.1.gz", 40}, {"loopstats.1", 40}}, "loopstats.1"},
        {"copy made earlier", {{"loopstats.1.bak", 30}, {"loopstats.1", 40}}, "loopstats.1"},
        {"copy made later", {{"loopstats.1", 30}, {"loopstats.1.bak", 40}}, "loopstats.1.bak"},
        {"two compressed copies",
         {{"loopstats.1.bz2", 40}, {"loopstats.1.gz", 40}},
         "loopstats.1.bz2"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        std::vector<wxString> given;
        for (const auto& [name, lines] : c.files)
            given.push_back(W(Put(dir, name, Day(60000, lines))));
        given.push_back(W(Put(dir, "loopstats.2", Day(60001, 10))));
        EXPECT_EQ(kvrsgpOrderSpan(given, kind),
                  (std::vector<wxString>{W(dir.File(c.kept)), W(dir.File("loopstats.2"))}))
            << c.what;
    }
}
