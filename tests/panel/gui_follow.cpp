// Following a file: the periodic check reads only what was appended, and
// gives exactly the samples a read of the whole file would; everything else
// is read whole. Reads that run out of memory end on the error screen.
#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "common/fixture_text.h"
#include "common/wait_for.h"
#include "panel/kvrsgpLoopstats.h"
#include "panel/kvrsgpRedUdode.h"
#include "series/kvrsgpParse.h"

namespace {

// Gives the panel and the reader paths as wxString, decoding the test's byte strings as UTF-8.
wxString W(const std::string& s) {
    return wxString::FromUTF8(s.c_str());
}

// One shown frame with a panel of either kind filling it, typed as kvrsgpTwoGraphs so the tests
// drive both kinds the same way; the panel is the frame's child and goes with it.
struct Panel {
    wxFrame* frame;
    kvrsgpTwoGraphs* panel;
    bool loopstats;

    // The flag picks the panel kind, and stays in the struct after construction.
    explicit Panel(bool isLoopstats) : loopstats(isLoopstats) {
        frame = new wxFrame(nullptr, wxID_ANY, "follow", wxPoint(0, 0), wxSize(600, 400));
        if (loopstats)
            panel = new kvrsgpLoopstats(frame, 10005);
        else
            panel = new kvrsgpRedUdode(frame, 10005);
        // Proportion 1 with wxEXPAND makes the panel take the whole client area of the frame.
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(panel, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        // Drawing stays off: these tests are about the samples, and many
        // checks run in a row.
    }
    // Top-level wx windows are deleted later, at idle time, which is why WaitGone is handed the
    // frame after Destroy.
    ~Panel() {
        frame->Destroy();
        WaitGone(frame);
    }
    // OpenFile names the file and Update starts its read; the result says whether the read ended
    // within the WaitFor limit, so a false one stops the caller's ASSERT before half-read samples
    // are compared.
    bool Open(const std::string& path) {
        panel->OpenFile(W(path));
        panel->Update();
        return WaitFor([&] { return !panel->IsReading(); }, 20000);
    }
    // The ten-second check fires.
    bool Check() {
        // Notify runs the timer's handler at once, so a test need not wait out the period.
        panel->GetCheckTimer()->Notify();
        return WaitFor([&] { return !panel->IsReading(); }, 20000);
    }
};

// "time value1 value2 gap" of every sample a read of the whole file in one go
// gives, with the line reader and the parser alone.
std::string WholeRead(const std::string& path, bool loopstats) {
    // The reference the panel is compared against: it is built from the input, line reader and
    // parsers alone, with no panel, follow state or threads.
    std::string out;
    kvrsgpInput input;
    if (!input.Open(W(path), COMPRESSION_NONE)) return "unreadable";
    kvrsgpLineReader reader(input.Fd(), loopstats ? 100 : 250);
    const char* piece;
    size_t length;
    // next goes by reference into every loopstats parse, so it carries from line to line; it
    // starts at 0 because this read begins at the file's first byte.
    int64_t next = 0;
    kvrsgpSamplePair pair;
    char line[200];
    while (reader.Next(piece, length)) {
        const bool ok = loopstats ? kvrsgpParseLoopstatsLine(piece, length, pair, next)
                                  : kvrsgpParseRedUdodeLine(piece, length, pair);
        // A line the parser rejects gives no sample here, so the panel must drop it as well.
        if (!ok) continue;
        // %a prints each double in exact hexadecimal, so equal text means bit-equal values, and a
        // NaN prints as nan on both sides.
        std::snprintf(line, sizeof line, "%lld %a %a %d", static_cast<long long>(pair.time),
                      pair.first, pair.second, pair.gap ? 1 : 0);
        out += line;
        if (loopstats) {
            std::snprintf(line, sizeof line, " %a %a %g", pair.jitter, pair.wander,
                          kvrsgpPollSeconds(pair.poll));
            out += line;
        }
        out += "\n";
    }
    return out;
}

// The panel's samples in WholeRead's format; a broken agreement between its lists returns a short
// message instead, which then shows in the failing ASSERT_EQ.
std::string Shown(const kvrsgpTwoGraphs& panel) {
    std::string out;
    const kvrsgpSampleArray& a = *panel.GetSamples();
    const kvrsgpSampleArray& b = *panel.GetSamples2();
    const auto* loop = dynamic_cast<const kvrsgpLoopstats*>(&panel);
    if (a.size() != b.size()) return "lists of different lengths";
    char line[200];
    for (size_t i = 0; i < a.size(); ++i) {
        // Both lists must share the time and gap flag at every index; only the value may differ.
        if (a[i].time != b[i].time || a[i].gap != b[i].gap) return "lists disagree";
        std::snprintf(line, sizeof line, "%lld %a %a %d", static_cast<long long>(a[i].time),
                      a[i].value, b[i].value, a[i].gap ? 1 : 0);
        out += line;
        if (loop) {
            const kvrsgpLoopColumns& c = loop->GetLoopColumns();
            // The extra loopstats columns must have one entry per sample, or the per-index reads
            // below would run past their end.
            if (c.size() != a.size() || c.jitter.size() != a.size()) return "columns off the lines";
            std::snprintf(line, sizeof line, " %a %a %g", c.jitter.Value(i), c.wander.Value(i),
                          kvrsgpPollSeconds(c.poll[i]));
            out += line;
            // Graphs set to further columns plot exactly those.
            for (int graph : {0, 1}) {
                const kvrsgpSampleArray* shown =
                    (graph ? panel.GetGraph2() : panel.GetGraph())->GetData();
                const int column = loop->GetShownColumn(graph);
                if (shown->size() != a.size() || shown->Time(i) != a[i].time)
                    return "a graph off the lines";
                // The expected value follows the graph's chosen column: LOOP_JITTER takes jitter,
                // LOOP_POLL the poll in seconds, LOOP_WANDER wander, LOOP_OFFSET the first list,
                // and any other column the second list.
                const double want = column == LOOP_JITTER ? c.jitter.Value(i)
                                    : column == LOOP_POLL ? kvrsgpPollSeconds(c.poll[i])
                                    : column == LOOP_WANDER
                                        ? c.wander.Value(i)
                                        : (column == LOOP_OFFSET ? a : b).Value(i);
                const double got = shown->Value(i);
                // Plain == is false for NaN against NaN, so two NaNs count as a match on their
                // own.
                if (!(got == want || (std::isnan(got) && std::isnan(want))))
                    return "a graph plots other values";
            }
        }
        out += "\n";
    }
    return out;
}

// A file of the kind with everything that makes a seam hard: irregular
// spacing and poll changes (gaps), back steps, damaged, empty and over-long
// lines, CR LF line ends.
std::string MixedText(bool loopstats, unsigned seed, int lines) {
    // A fixed seed makes the same text on every run, so a failure can be repeated.
    std::mt19937 rng(seed);
    std::string text;
    int64_t t = 0;
    for (int i = 0; i < lines; ++i) {
        // kind is 0 to 11: kinds 0 to 2 put a bad line before the real one, 3 steps the clock back
        // 500 s, 4 uses poll 7, 5 ends the line with CR LF, 6 steps 128 s, 7 to 9 cut fields off,
        // and 10 and 11 give plain lines.
        const int kind = static_cast<int>(rng() % 12);
        if (kind == 0) text += "garbage\n";
        if (kind == 1) text += "\n";
        if (kind == 2) text += std::string(180, '7') + " 1 2 3 4 5 6 7 8\n";
        if (kind == 3) t -= 500;  // back step
        const int poll = kind == 4 ? 7 : 6;
        std::string line;
        if (loopstats) {
            // Adding 86400000 keeps the day and second positive after back steps; for t = -500 the
            // sum is 86399500, day 999 second 85900, so the line reads day 59999 second 85900.
            line = LoopstatsLine(60000 + (t + 86400000) / 86400 - 1000, (t + 86400000) % 86400,
                                 0.0001 * i, 0.5 * i, poll);
        } else {
            char buffer[200];
            // One second of t is 10000000 units of the first field, so a step of 64 s adds
            // 640000000.
            std::snprintf(buffer, sizeof buffer, "%lld 1 2 %d 5 6 7 %d\n",
                          116444736000000000LL + (1704067200LL + t) * 10000000LL, 37 * i - 900,
                          10000 + i % 5);
            line = buffer;
        }
        if (kind == 5) line.insert(line.size() - 1, "\r");
        // Lines that end after their frequency, jitter or wander.
        if (loopstats && kind >= 7 && kind <= 9) {
            size_t cut = line.size() - 1;
            // Each rfind moves the cut back to the previous space: kind 7 drops the last three
            // fields, kind 8 two, kind 9 one.
            for (int f = 0; f < 10 - kind; ++f) cut = line.rfind(' ', cut - 1);
            line = line.substr(0, cut) + "\n";
        }
        text += line;
        // The next line is 2^poll seconds later, 64 for poll 6 and 128 for poll 7, while kind 6
        // always steps 128.
        t += kind == 6 ? 128 : (int64_t(1) << poll);
    }
    return text;
}

TEST(Follow, GrowthInRandomPiecesGivesTheSamplesOfAWholeRead) {
    for (bool loopstats : {true, false}) {
        SCOPED_TRACE(loopstats ? "loopstats" : "service log");
        ScratchDir dir;
        Panel p(loopstats);
        // Showing jitter and poll makes Shown check that the graphs plot columns other than the
        // first two lists.
        if (auto* panel = dynamic_cast<kvrsgpLoopstats*>(p.panel)) {
            panel->SetShownColumn(0, LOOP_JITTER);
            panel->SetShownColumn(1, LOOP_POLL);
        }
        const std::string text = MixedText(loopstats, loopstats ? 11 : 12, 200);
        const std::string path = dir.File(loopstats ? "loopstats" : "redudode.log");
        std::mt19937 rng(5);
        // Cut points anywhere, and on purpose between a CR and its LF and one
        // byte into a line.
        size_t at = 0;
        // The file starts empty, so every sample reaches the panel through follow checks.
        WriteText(path, "");
        ASSERT_TRUE(p.Open(path));
        int appendedReads = 0;
        while (at < text.size()) {
            // Each piece is 1 to 800 bytes, capped at the text's end.
            size_t next = std::min(text.size(), at + 1 + rng() % 800);
            const size_t cr = text.find('\r', at + 1);
            // Ending right after a CR leaves its LF for the next piece.
            if (rng() % 3 == 0 && cr != std::string::npos && cr < text.size()) next = cr + 1;
            const size_t nl = text.find('\n', at + 1);
            // nl + 2 ends the piece one byte into the following line.
            if (rng() % 5 == 0 && nl != std::string::npos && nl + 2 < text.size()) next = nl + 2;
            // Makes sure every piece holds at least one byte, so the loop always moves on.
            next = std::max(next, at + 1);
            AppendText(path, text.substr(at, next - at));
            // Uses the old `at`: true once a whole line was already in the file before this piece,
            // when the check must read from a later offset, not from 0.
            const bool hadLine = text.find('\n') < at;
            at = next;
            ASSERT_TRUE(p.Check()) << at;
            ASSERT_EQ(Shown(*p.panel), WholeRead(path, loopstats)) << "after " << at << " bytes";
            if (hadLine) {
                EXPECT_GT(p.panel->GetLastReadStart(), 0) << at;
                ++appendedReads;
            }
        }
        // A run of random pieces must have produced enough appended reads to show that appending
        // is followed.
        EXPECT_GT(appendedReads, 20);
        // After the last check the recorded read end reaches the full length of the text.
        EXPECT_EQ(p.panel->GetReadEnd().end, static_cast<int64_t>(text.size()));
    }
}

TEST(Follow, AnythingButAppendingReadsTheWholeFile) {
    ScratchDir dir;
    const std::string base = LoopstatsText(100);
    // These 30 lines go on 64 × 100 s after base's start, so they follow it in time.
    const std::string more = LoopstatsText(30, 60000, 64 * 100);
    // Same length as `base`, other values.
    const std::string other = LoopstatsText(100, 60000, 3);
    // With equal sizes, only a changed file identity or contents, not a size, can show that the
    // file was replaced.
    ASSERT_EQ(other.size(), base.size());
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> change;
        bool whole;
    } cases[] = {
        {"appended", [&](const std::string& path) { AppendText(path, more); }, false},
        {"shrunk", [&](const std::string& path) { WriteText(path, base.substr(0, 3000)); }, true},
        {"replaced by a larger file",
         [&](const std::string& path) {
             WriteText(path + ".new", other + more);
             ASSERT_EQ(std::rename((path + ".new").c_str(), path.c_str()), 0);
         },
         true},
        {"replaced by a file of the same size",
         [&](const std::string& path) {
             WriteText(path + ".new", other);
             ASSERT_EQ(std::rename((path + ".new").c_str(), path.c_str()), 0);
         },
         true},
        {"rewritten in place, same size", [&](const std::string& path) { WriteText(path, other); },
         true},
        {"last old line rewritten, then grown",
         [&](const std::string& path) {
             std::string text = base;  // "... 0.004567 6\n": the 7 becomes an 8
             ASSERT_EQ(text[text.size() - 4], '7');
             text[text.size() - 4] = '8';
             WriteText(path, text + more);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Panel p(true);
        const std::string path = dir.File("loopstats");
        WriteText(path, base);
        ASSERT_TRUE(p.Open(path));
        WaitFor([] { return false; }, 20);  // a later change gets a later time stamp
        c.change(path);
        ASSERT_TRUE(p.Check());
        EXPECT_EQ(Shown(*p.panel), WholeRead(path, true));
        // A read starting at 0 is a read of the whole file.
        EXPECT_EQ(p.panel->GetLastReadStart() == 0, c.whole);
        EXPECT_EQ(p.panel->GetDisplayState(), STATE_GRAPHS);
    }
}

TEST(Follow, DeletedAndRecreatedFileIsReadWhole) {
    ScratchDir dir;
    Panel p(true);
    const std::string path = dir.File("loopstats");
    WriteText(path, LoopstatsText(100));
    ASSERT_TRUE(p.Open(path));
    // With the file gone, the reload ends on the error screen before the file comes back.
    ASSERT_EQ(unlink(path.c_str()), 0);
    p.panel->Update();
    EXPECT_EQ(p.panel->GetDisplayState(), STATE_ERROR);
    WriteText(path, LoopstatsText(150, 60001));
    ASSERT_TRUE(p.Check());
    // A recreated file at the same path is read from offset 0, not from where the old one ended.
    EXPECT_EQ(p.panel->GetLastReadStart(), 0);
    EXPECT_EQ(Shown(*p.panel), WholeRead(path, true));
}

TEST(Follow, UnchangedFileIsNotReadAgain) {
    ScratchDir dir;
    Panel p(false);
    const std::string path = dir.File("redudode.log");
    WriteText(path, RedUdodeText(50));
    ASSERT_TRUE(p.Open(path));
    // With nothing changed, the check starts no read, so IsReading is false right away.
    p.panel->GetCheckTimer()->Notify();
    EXPECT_FALSE(p.panel->IsReading());
    EXPECT_EQ(p.panel->GetSamples()->size(), 50u);
}

// Restores the column limit however a test ends.
struct ColumnLimit {
    // Saves the global limit on building, sets the new one and puts the old one back on leaving
    // the scope.
    explicit ColumnLimit(size_t bytes) : saved(kvrsgpColumnByteLimit.load()) {
        kvrsgpColumnByteLimit = bytes;
    }
    ~ColumnLimit() { kvrsgpColumnByteLimit = saved; }
    size_t saved;
};

TEST(Follow, ReadThatRunsOutOfMemoryEndsOnTheErrorScreenAndReloadWorks) {
    ScratchDir dir;
    const std::string path = dir.File("loopstats");
    // kvrsgpPartsMinSize is a global; its value is put back after the cases.
    const int64_t savedParts = kvrsgpPartsMinSize;
    struct Case {
        const char* what;
        int64_t partsMinSize;
        int linesBefore;  // read before memory runs short; 0: none
        int linesAfter;   // then appended
    } cases[] = {{"one core", INT64_MAX, 0, 300},
                 {"two cores", 1, 0, 300},
                 {"appended, read", INT64_MAX, 100, 200},
                 {"appended, merged", INT64_MAX, 100, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // INT64_MAX keeps a file in one part, while 1 lets any file be split in two.
        kvrsgpPartsMinSize = c.partsMinSize;
        Panel p(true);
        WriteText(path, LoopstatsText(c.linesBefore));
        if (c.linesBefore) {
            ASSERT_TRUE(p.Open(path));
        }
        // The new lines go on 64 s apart after the earlier ones, with linesBefore lines already
        // there.
        AppendText(path, LoopstatsText(c.linesAfter, 60000, 64 * c.linesBefore));
        {
            // Room for 120 times or values per list, no more.
            ColumnLimit limit(120 * sizeof(double));
            // With room for 120 values, each case needs more: 300 lines, 200 appended, or 100 + 30
            // = 130 once merged.
            ASSERT_TRUE(c.linesBefore ? p.Check() : p.Open(path));
        }
        EXPECT_EQ(p.panel->GetDisplayState(), STATE_ERROR);
        EXPECT_EQ(p.panel->GetMessage(), "Not enough memory to read the file!");
        EXPECT_FALSE(p.panel->IsDataValid());
        // The periodic check keeps running on the error screen, so the file is still followed.
        EXPECT_TRUE(p.panel->GetCheckTimer()->IsRunning());
        // The retry leaves the unchanged file alone; the reload button does not.
        p.panel->GetCheckTimer()->Notify();
        EXPECT_FALSE(p.panel->IsReading());
        p.panel->Update();  // the reload button
        ASSERT_TRUE(WaitFor([&] { return !p.panel->IsReading(); }, 20000));
        EXPECT_EQ(p.panel->GetDisplayState(), STATE_GRAPHS);
        // The reload under the normal limit reads every line, for example 100 + 30 = 130 samples.
        EXPECT_EQ(p.panel->GetSamples()->size(), size_t(c.linesBefore + c.linesAfter));
        EXPECT_EQ(Shown(*p.panel), WholeRead(path, true));
    }
    kvrsgpPartsMinSize = savedParts;
}

TEST(Follow, NearlyEmptyLinesDoNotAskForRoomTheyCannotFill) {
    // Two samples around 4 MB of empty lines: an estimate from the line count
    // would ask for millions of samples.
    ScratchDir dir;
    const std::string path = dir.File("loopstats");
    // 4 << 20 is 4194304 empty lines between the only two samples.
    WriteText(path, LoopstatsLine(60000, 0, 0.001, 1.0, 6) + std::string(4 << 20, '\n') +
                        LoopstatsLine(60000, 64, 0.002, 1.5, 6));
    const int64_t savedParts = kvrsgpPartsMinSize;
    for (int64_t parts : {INT64_MAX, int64_t(1)}) {
        kvrsgpPartsMinSize = parts;
        Panel p(true);
        // 64 << 10 bytes is room for 8192 doubles, far below what a count of the lines would ask
        // for.
        ColumnLimit limit(64 << 10);
        ASSERT_TRUE(p.Open(path));
        EXPECT_TRUE(p.panel->IsDataValid());
        EXPECT_EQ(p.panel->GetSamples()->size(), 2u);
    }
    kvrsgpPartsMinSize = savedParts;
}

}  // namespace

namespace {

TEST(Follow, TwoPartReadWhoseEstimateFallsShortGivesTheSamplesOfAWholeRead) {
    // The middle, where the estimate looks, holds long damaged lines; the
    // rest many short valid ones: more samples than room for them.
    ScratchDir dir;
    const std::string path = dir.File("loopstats");
    // 3000 valid lines, then 800 damaged lines of 200 bytes each, then 3000 valid lines starting
    // on day 60003.
    WriteText(
        path, LoopstatsText(3000) + [] {
            std::string garbage;
            for (int i = 0; i < 800; ++i) garbage += std::string(199, 'x') + "\n";
            return garbage;
        }() + LoopstatsText(3000, 60003));
    const int64_t savedParts = kvrsgpPartsMinSize;
    // A minimum part size of 1 makes this file be read in two parts.
    kvrsgpPartsMinSize = 1;
    Panel p(true);
    ASSERT_TRUE(p.Open(path));
    // Only the 6000 valid lines give samples; the 800 damaged ones give none.
    EXPECT_EQ(p.panel->GetSamples()->size(), 6000u);
    EXPECT_EQ(Shown(*p.panel), WholeRead(path, true));
    kvrsgpPartsMinSize = savedParts;
}

}  // namespace
