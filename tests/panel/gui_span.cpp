// A span of several files shown by a panel: the samples equal a read of the
// joined text, the newest file is followed by reading only what it gained,
// and a span's read ends like any other (cancelled, failed, children reaped).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "common/fixture_text.h"
#include "common/wait_for.h"
#include "panel/kvrsgpLoopstats.h"
#include "series/kvrsgpParse.h"
#include "series/kvrsgpSeriesReader.h"

namespace {

wxString W(const std::string& s) {
    return wxString::FromUTF8(s.c_str());
}

struct Panel {
    wxFrame* frame;
    kvrsgpTwoGraphs* panel;

    Panel() {
        frame = new wxFrame(nullptr, wxID_ANY, "span", wxPoint(0, 0), wxSize(600, 400));
        panel = new kvrsgpLoopstats(frame, 10005);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(panel, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
    }
    ~Panel() {
        frame->Destroy();
        WaitFor([] { return wxTopLevelWindows.empty(); }, 3000);
    }
    bool Open(const std::vector<std::string>& paths) {
        std::vector<wxString> files;
        for (const std::string& p : paths) files.push_back(W(p));
        panel->OpenSpan(files);
        panel->Update();
        return WaitFor([&] { return !panel->IsReading(); }, 20000);
    }
    bool Check() {
        panel->GetCheckTimer()->Notify();
        return WaitFor([&] { return !panel->IsReading(); }, 20000);
    }
};

// "time value1 value2 gap" per sample of `text` read as one file.
std::string Joined(const std::string& text) {
    std::string out;
    int64_t next = 0;
    size_t at = 0;
    char line[200];
    while (at < text.size()) {
        const size_t nl = text.find('\n', at);
        const size_t end = nl == std::string::npos ? text.size() : nl + 1;
        kvrsgpSamplePair pair;
        if (kvrsgpParseLoopstatsLine(text.data() + at, end - at, pair, next)) {
            std::snprintf(line, sizeof line, "%lld %a %a %d\n", static_cast<long long>(pair.time),
                          pair.first, pair.second, pair.gap ? 1 : 0);
            out += line;
        }
        at = end;
    }
    return out;
}

// The same for two sample lists over one time column.
std::string Listed(const kvrsgpSampleArray& a, const kvrsgpSampleArray& b) {
    std::string out;
    if (a.size() != b.size()) return "lists of different lengths";
    char line[200];
    for (size_t i = 0; i < a.size(); ++i) {
        std::snprintf(line, sizeof line, "%lld %a %a %d\n", static_cast<long long>(a[i].time),
                      a[i].value, b[i].value, a[i].gap ? 1 : 0);
        out += line;
    }
    return out;
}

std::string Shown(const kvrsgpTwoGraphs& panel) {
    return Listed(*panel.GetSamples(), *panel.GetSamples2());
}

// No decompressor outlives a read.
bool NoChildren() {
    return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

}  // namespace

TEST(Span, LiveFileOfASpanIsFollowedByWhatItGained) {
    const std::string d1 = LoopstatsText(1350, 60000), d2 = LoopstatsText(1350, 60001);
    const std::string lastOfD2 = d2.substr(d2.rfind('\n', d2.size() - 2) + 1);
    const std::string today = LoopstatsText(300, 60002);
    // The live file as it grows: the repeated line alone, then cut inside
    // a line (caught while the line is written), then whole.
    const std::string liveText = lastOfD2 + today;
    const size_t sizes[] = {lastOfD2.size(), lastOfD2.size() + 5000 + 7, liveText.size()};
    for (bool startEmpty : {true, false}) {
        SCOPED_TRACE(startEmpty ? "live file empty at first" : "live file under way");
        ScratchDir dir;
        Panel p;
        // The days before first: an empty live file written before them
        // would be an old day that lost its lines.
        const std::string older2 = Put(dir, "loopstats.2.gz", d2);
        const std::string older1 = Put(dir, "loopstats.1.bz2", d1);
        const std::string live = dir.File("loopstats");
        size_t have = startEmpty ? 0 : sizes[0];
        WriteText(live, liveText.substr(0, have));
        ASSERT_TRUE(p.Open({live, older2, older1}));
        EXPECT_EQ(p.panel->GetFileName(), W(live));
        EXPECT_EQ(p.panel->GetOlderFiles().size(), 2u);
        EXPECT_EQ(Shown(*p.panel), Joined(d1 + d2));
        for (size_t next : sizes) {
            if (next <= have) continue;
            AppendText(live, liveText.substr(have, next - have));
            have = next;
            ASSERT_TRUE(p.Check());
            EXPECT_EQ(p.panel->GetOlderFiles().size(), 2u);
            EXPECT_EQ(Shown(*p.panel),
                      Joined(d1 + d2 + liveText.substr(lastOfD2.size(), have - lastOfD2.size())))
                << "after " << have << " bytes";
        }
        // Only the live file was read again, from where its last read stopped.
        EXPECT_GT(p.panel->GetLastReadStart(), 0);
        EXPECT_TRUE(NoChildren());
    }
}

// A day that lost its lines (empty after a crash, a damaged archive) is
// older than the live file: the live file is still the one followed.
TEST(Span, AnOldDayWithoutSamplesDoesNotTakeTheLiveFilesPlace) {
    ScratchDir dir;
    Panel p;
    const auto aged = [](const std::string& path, time_t ago) {
        const time_t when = time(nullptr) - ago;
        const timespec times[2] = {{when, 0}, {when, 0}};
        EXPECT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
        return path;
    };
    const std::string d1 = LoopstatsText(1350, 60000), today = LoopstatsText(300, 60002);
    const std::string older = aged(Put(dir, "loopstats.20261214.gz", d1), 2 * 86400);
    const std::string empty = aged(Put(dir, "loopstats.20261215", ""), 86400);
    const std::string live = dir.File("loopstats");
    const size_t half = today.find('\n', today.size() / 2) + 1;
    WriteText(live, today.substr(0, half));
    ASSERT_TRUE(p.Open({live, empty, older}));
    EXPECT_EQ(p.panel->GetFileName(), W(live));
    EXPECT_EQ(Shown(*p.panel), Joined(d1 + today.substr(0, half)));
    AppendText(live, today.substr(half));
    ASSERT_TRUE(p.Check());
    EXPECT_EQ(Shown(*p.panel), Joined(d1 + today));
}

TEST(Span, EndsOfASpanReadAreReported) {
    ScratchDir dir;
    Panel p;
    const std::string big = LoopstatsText(200000, 59000);
    const std::string older = Put(dir, "loopstats.1.gz", big);
    const std::string single = Put(dir, "single", LoopstatsText(50, 61000));
    const std::string live = Put(dir, "loopstats.2", LoopstatsText(20, 61000));

    // A span cancelled while its compressed part is read: the file opened
    // next shows its own samples only.
    std::vector<wxString> span = {W(older), W(live)};
    p.panel->OpenSpan(span);
    p.panel->Update();
    p.panel->OpenFile(W(single));
    p.panel->Update();
    ASSERT_TRUE(WaitFor([&] { return !p.panel->IsReading(); }, 20000));
    EXPECT_TRUE(p.panel->GetOlderFiles().empty());
    EXPECT_EQ(Shown(*p.panel), Joined(LoopstatsText(50, 61000)));
    EXPECT_TRUE(WaitFor([] { return NoChildren(); }, 3000));

    // An older file gone after the span was put in order: the files were
    // opened then, so the first read still shows the whole span; a read of
    // the whole span after that (the live file replaced) shows the rest,
    // and names the file that is missing.
    const std::string gone = dir.File("loopstats.0");
    WriteText(gone, LoopstatsText(10, 58000));
    p.panel->OpenSpan({W(gone), W(live)});
    ASSERT_EQ(unlink(gone.c_str()), 0);
    p.panel->Update();
    ASSERT_TRUE(WaitFor([&] { return !p.panel->IsReading(); }, 20000));
    EXPECT_EQ(Shown(*p.panel), Joined(LoopstatsText(10, 58000) + LoopstatsText(20, 61000)));
    WriteText(live, LoopstatsText(5, 61000));
    wxTimerEvent tick(*p.panel->GetCheckTimer());
    p.panel->OnCheckTimer(tick);
    ASSERT_TRUE(WaitFor([&] { return !p.panel->IsReading(); }, 20000));
    EXPECT_EQ(p.panel->GetDisplayState(), STATE_GRAPHS);
    EXPECT_EQ(Shown(*p.panel), Joined(LoopstatsText(5, 61000)));
    EXPECT_EQ(p.panel->GetSkippedFiles(), std::vector<wxString>{W(gone)});
}

// How NTP daemons and logrotate really lay out the days of a statistics
// directory, and what they do at midnight: each layout is shown by a span
// (and, where nothing moves, read by the headless loader) as one read of its
// days, every day once, in time order.
namespace {

struct HostDay {
    std::string text;
    HostDay(int64_t mjd, int count = 300) : text(LoopstatsText(count, mjd)) {}
};

void Shell(const std::string& dir, const std::string& commands) {
    const std::string cmd = "cd '" + dir + "' && " + commands;
    ASSERT_EQ(std::system(cmd.c_str()), 0) << commands;
}

}  // namespace

TEST(Span, RealHostLayoutsAcrossMidnight) {
    const HostDay d14(60000), d15(60001), d16(60002), d17(60003);
    struct Layout {
        const char* name;
        // The files as the daemon left them, the names given to the span,
        // and what the daemon or logrotate does at the next midnight.
        std::function<void(const std::string&)> make;
        std::vector<std::string> given;
        std::string shown;  // before midnight
        std::function<void(const std::string&)> midnight;
        std::string after;
        const char* followed;  // the name followed after midnight
    };
    auto put = [](const std::string& dir, const char* name, const HostDay& day) {
        WriteText(dir + "/" + name, day.text);
    };
    const std::vector<Layout> layouts = {
        {"live name a hard link of the day",
         [&](const std::string& d) {
             put(d, "loopstats.20261214", d14);
             put(d, "loopstats.20261215", d15);
             Shell(d, "ln loopstats.20261215 loopstats");
         },
         {"loopstats", "loopstats.20261214", "loopstats.20261215"},
         d14.text + d15.text,
         [&](const std::string& d) {
             put(d, "loopstats.20261216", d16);
             Shell(d, "ln loopstats.20261216 .next && mv .next loopstats");
         },
         d14.text + d15.text + d16.text,
         "loopstats.20261216"},
        {"live name a symbolic link",
         [&](const std::string& d) {
             put(d, "loopstats.20261214", d14);
             put(d, "loopstats.20261215", d15);
             Shell(d, "ln -s loopstats.20261215 loopstats");
         },
         {"loopstats", "loopstats.20261214", "loopstats.20261215"},
         d14.text + d15.text,
         [&](const std::string& d) {
             put(d, "loopstats.20261216", d16);
             Shell(d, "ln -s loopstats.20261216 .next && mv .next loopstats");
         },
         d14.text + d15.text + d16.text,
         "loopstats.20261216"},
        {"move and recreate, older days compressed",
         [&](const std::string& d) {
             put(d, "loopstats.1", d14);
             Shell(d, "gzip loopstats.1");
             put(d, "loopstats", d15);
         },
         {"loopstats.1.gz", "loopstats"},
         d14.text + d15.text,
         [&](const std::string& d) {
             Shell(d,
                   "mv loopstats.1.gz loopstats.2.gz && mv loopstats loopstats.1 && gzip "
                   "loopstats.1");
             put(d, "loopstats", d16);
         },
         d14.text + d15.text + d16.text,
         "loopstats"},
        // logrotate with delaycompress: yesterday stays plain for a day.
        {"move and recreate, compressed a day late",
         [&](const std::string& d) {
             put(d, "loopstats.2", d14);
             Shell(d, "gzip loopstats.2");
             put(d, "loopstats.1", d15);
             put(d, "loopstats", d16);
         },
         {"loopstats.2.gz", "loopstats.1", "loopstats"},
         d14.text + d15.text + d16.text,
         [&](const std::string& d) {
             Shell(d,
                   "mv loopstats.2.gz loopstats.3.gz && gzip loopstats.1 && mv loopstats.1.gz "
                   "loopstats.2.gz && mv loopstats loopstats.1");
             put(d, "loopstats", d17);
         },
         d14.text + d15.text + d16.text + d17.text,
         "loopstats"},
        {"copy and truncate",
         [&](const std::string& d) {
             put(d, "loopstats.1", d14);
             put(d, "loopstats", d15);
         },
         {"loopstats.1", "loopstats"},
         d14.text + d15.text,
         [&](const std::string& d) {
             Shell(d, "mv loopstats.1 loopstats.2 && cp loopstats loopstats.1 && : >loopstats");
             AppendText(d + "/loopstats", d16.text);
         },
         d14.text + d15.text + d16.text,
         "loopstats"},
        {"a day beside its gzip -k copy, and a copy of it",
         [&](const std::string& d) {
             put(d, "loopstats.20261214", d14);
             Shell(d, "gzip -k loopstats.20261214 && cp loopstats.20261214 loopstats.20261214.bak");
             put(d, "loopstats.20261215", d15);
             Shell(d, "ln loopstats.20261215 loopstats");
         },
         {"loopstats", "loopstats.20261214", "loopstats.20261214.bak", "loopstats.20261214.gz",
          "loopstats.20261215"},
         d14.text + d15.text,
         nullptr,
         "",
         nullptr},
        // A span kept in the history since: the link moved on twice, the
        // first day was compressed, and the span still shows every day.
        {"a span from the history, days later",
         [&](const std::string& d) {
             put(d, "loopstats.20261214", d14);
             Shell(d, "gzip loopstats.20261214");
             put(d, "loopstats.20261215", d15);
             put(d, "loopstats.20261216", d16);
             put(d, "loopstats.20261217", d17);
             Shell(d, "ln loopstats.20261217 loopstats");
         },
         {"loopstats.20261214", "loopstats.20261215", "loopstats"},
         d14.text + d15.text + d16.text + d17.text,
         nullptr,
         "",
         nullptr},
    };
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.name);
        ScratchDir dir;
        l.make(dir.Path());
        std::vector<std::string> given;
        for (const std::string& name : l.given) given.push_back(dir.File(name));

        // Without a window.
        if (!l.midnight) {
            std::vector<wxString> paths;
            for (const std::string& p : given) paths.push_back(W(p));
            kvrsgpSeries series;
            wxString error;
            kvrsgpSpanReport report;
            ASSERT_TRUE(
                kvrsgpLoadSeries(paths, kvrsgpKIND_LOOPSTATS, series, error, nullptr, &report))
                << error;
            EXPECT_EQ(Listed(series.first, series.second), Joined(l.shown)) << "without a window";
            EXPECT_TRUE(report.skipped.empty());
        }

        Panel p;
        ASSERT_TRUE(p.Open(given));
        EXPECT_EQ(p.panel->GetDisplayState(), STATE_GRAPHS) << p.panel->GetMessage();
        EXPECT_TRUE(Shown(*p.panel) == Joined(l.shown)) << "before midnight";
        EXPECT_TRUE(p.panel->GetSkippedFiles().empty());
        if (!l.midnight) continue;
        l.midnight(dir.Path());
        ASSERT_TRUE(p.Check());
        EXPECT_TRUE(Shown(*p.panel) == Joined(l.after))
            << "after midnight: " << p.panel->GetSamples()->size() << " samples, "
            << p.panel->GetOlderFiles().size() << " older files, " << p.panel->GetMessage();
        EXPECT_EQ(p.panel->GetFileName(), W(dir.File(l.followed)));
        // The day goes on: only what it gained is read.
        AppendText(dir.File(l.followed), LoopstatsText(3, 60002, 300 * 64));
        ASSERT_TRUE(p.Check());
        EXPECT_TRUE(Shown(*p.panel) == Joined(l.after + LoopstatsText(3, 60002, 300 * 64)));
        EXPECT_GT(p.panel->GetLastReadStart(), 0);
    }
}

// Two hosts' days given together are two series: not interleaved into one
// curve, but refused with a message naming both files.
TEST(Span, TwoHostsAreNotDrawnAsOneSeries) {
    ScratchDir dir;
    ASSERT_EQ(mkdir(dir.File("a").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.File("b").c_str(), 0755), 0);
    const std::string a = dir.File("a/loopstats.20261214");
    const std::string b = dir.File("b/loopstats.20261214");
    WriteText(a, LoopstatsText(300, 60000));
    WriteText(b, LoopstatsText(300, 60000, 17));
    const std::vector<wxString> paths = {W(a), W(b)};

    kvrsgpSeries series;
    wxString error;
    kvrsgpSpanReport report;
    EXPECT_FALSE(kvrsgpLoadSeries(paths, kvrsgpKIND_LOOPSTATS, series, error, nullptr, &report));
    EXPECT_EQ(report.overlapping, paths);
    EXPECT_NE(error.Find(W(a)), wxNOT_FOUND);
    EXPECT_NE(error.Find(W(b)), wxNOT_FOUND);
    EXPECT_TRUE(series.first.empty());

    Panel p;
    ASSERT_TRUE(p.Open({b, a}));
    EXPECT_EQ(p.panel->GetDisplayState(), STATE_ERROR);
    EXPECT_EQ(p.panel->GetOverlappingFiles(), paths);
    EXPECT_NE(p.panel->GetMessage().Find("overlap in time"), wxNOT_FOUND) << p.panel->GetMessage();

    // One host's days go on as one series.
    const std::string next = dir.File("a/loopstats.20261215");
    WriteText(next, LoopstatsText(300, 60001));
    ASSERT_TRUE(p.Open({next, a}));
    EXPECT_EQ(p.panel->GetDisplayState(), STATE_GRAPHS);
    EXPECT_TRUE(p.panel->GetOverlappingFiles().empty());
}
