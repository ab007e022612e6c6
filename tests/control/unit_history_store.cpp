// The history's store as the program reads and writes it: garbled lines that
// once raised the toolkit's assert dialog or lost entries, the limits of the
// store reader, and several windows of the program writing the store.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/fileconf.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "control/bad_store_lines.h"
#include "control/kvrsgpHistory.h"
#include "control/kvrsgpHistoryStore.h"
#include "control/kvrsgpStoreFile.h"

namespace {

using Clock = std::chrono::steady_clock;

// No system-wide file of the program's own names is read.
const char* const kApp = "tsv-test-history-store";

wxString W(const std::string& s) {
    return wxString::FromUTF8(s);
}

struct StoreDir {
    std::string path;
    std::string store;
    StoreDir() {
        char tmpl[] = "/tmp/tsv-history-store-XXXXXX";
        path = mkdtemp(tmpl);
        store = path + "/.store";
    }
    ~StoreDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    void Write(const std::string& text) const { std::ofstream(store, std::ios::binary) << text; }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(path))
            names.push_back(e.path().filename().string());
        return names;
    }
};

kvrsgpHistory Read(const std::string& store) {
    kvrsgpHistory h;
    h.Load(*kvrsgpOpenHistoryStore(kApp, W(store)));
    return h;
}

std::vector<wxString> Entries(const std::string& store) {
    return Read(store).Entries();
}

const std::string kOne = "/d/\xc3\xbc-one";

class GarbledHistoryStore : public ::testing::TestWithParam<BadStoreLine> {};

TEST_P(GarbledHistoryStore, KeepsItsGoodEntriesWithoutAssertAndWritesThemBackWhole) {
    StoreDir dir;
    dir.Write("HISTORY_ENTRY_0=/d/zero\n" + GetParam().line + "\nHISTORY_ENTRY_1=" + kOne + "\n");
    CheckRecorder checks;

    const auto start = Clock::now();
    kvrsgpHistory h = Read(dir.store);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
    ASSERT_EQ(h.Entries(), (std::vector<wxString>{"/d/zero", W(kOne)}));
    EXPECT_EQ(h.Files(0), std::vector<wxString>{"/d/zero"});

    h.MoveToFront("/d/new");
    ASSERT_TRUE(kvrsgpAddToHistoryStore(kApp, W(dir.store), {"/d/new"}, h));
    const std::string text = StoreText(dir.store);
    EXPECT_TRUE(WholeLines(text)) << text.substr(0, 200);
    EXPECT_EQ(Entries(dir.store), (std::vector<wxString>{"/d/new", "/d/zero", W(kOne)}));
    EXPECT_TRUE(checks.Checks().empty()) << CheckRecorder::First();
}

INSTANTIATE_TEST_SUITE_P(Lines, GarbledHistoryStore, ::testing::ValuesIn(BadStoreLines()),
                         [](const ::testing::TestParamInfo<BadStoreLine>& info) {
                             return std::string(info.param.name);
                         });

// The file is read in blocks; a line is whole only when its pieces from two
// blocks are joined, characters cut in two included.
TEST(HistoryStoreReader, LinesAcrossReadBlocksComeBackWhole) {
    StoreDir dir;
    std::string text;
    for (int i = 0; i < 8; ++i) text += "; " + std::string(7997, 'c') + "\n";
    std::string path = "/d/";
    for (int i = 0; i < 1000; ++i) path += "\xe2\x82\xac";
    text += "HISTORY_ENTRY_0=" + path + "\nHISTORY_ENTRY_1=/d/one\n";
    ASSERT_LT(text.find("HISTORY_ENTRY_0"), 65536u);
    ASSERT_GT(text.find("HISTORY_ENTRY_1"), 65536u);
    dir.Write(text);
    EXPECT_EQ(Entries(dir.store), (std::vector<wxString>{W(path), "/d/one"}));
}

TEST(HistoryStoreReader, FiltersWhatTheParserMustNotSee) {
    struct Case {
        const char* what;
        std::string text;
        std::string kept;
    };
    const std::string longest(kvrsgpStoreLineLimit("K") - 2, 'v');
    const Case cases[] = {
        {"comments, groups, spaces around '='", "; c\n# c\n\n[Window]\n  K = v\n",
         "; c\n# c\n\n[Window]\n  K = v\n"},
        {"CRLF ends, a byte order mark, a last line without its end", "\xEF\xBB\xBFK=v\r\nL=w",
         "K=v\nL=w\n"},
        {"group names", "[]\n[..]\n[a/../b]\n[/a]\n[a b]\n[a]x\n[a/b] ; c\n", "[a/b] ; c\n"},
        {"keys", "=x\n!=x\n!K=v\nK Y=v\nK\\Y=v\nK/Y=v\nKEY\n\xc3\xbc=v\nK(1)=v\n", "K(1)=v\n"},
        {"control characters", "K=a\tb\nK=a\x7f\nK=\xc2\x85\nK=a\rb\nK=ok\n", "K=ok\n"},
        {"UTF-8: overlong, surrogate, beyond U+10FFFF, cut",
         "K=\xc0\xaf\nK=\xed\xa0\x80\nK=\xf4\x90\x80\x80\nK=\xe2\x82\nK=\xe2\x82\xac\n",
         "K=\xe2\x82\xac\n"},
        {"a group's second header, with its lines",
         "[View]\na=1\n[Window]\nb=2\n[view]\nc=3\n[Other]\nd=4\n[OTHER]\n",
         "[View]\na=1\n[Window]\nb=2\n[Other]\nd=4\n"},
        {"a line at its key's limit and one over it", "K=" + longest + "\nK=" + longest + "v\n",
         "K=" + longest + "\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kvrsgpFilterStoreText(c.text), c.kept) << c.what;
        CheckRecorder checks;
        kvrsgpParseStore(kvrsgpFilterStoreText(c.text));
        EXPECT_TRUE(checks.Checks().empty()) << c.what << ": " << CheckRecorder::First();
    }

    // Lines beyond the count kept are as if not there.
    std::string many;
    for (size_t i = 0; i < kvrsgpSTORE_KEEP_LINES + 5; ++i)
        many += "K" + std::to_string(i) + "=v\n";
    const std::string kept = kvrsgpFilterStoreText(many);
    EXPECT_EQ(static_cast<size_t>(std::count(kept.begin(), kept.end(), '\n')),
              kvrsgpSTORE_KEEP_LINES);
    EXPECT_EQ(kept, many.substr(0, kept.size()));
}

TEST(HistoryStoreReader, ReadsNoMoreThanItsLimitAndWaitsForNoPipe) {
    StoreDir dir;
    // A line too long for any key is skipped, and what follows it is read,
    // but only up to the read limit.
    dir.Write("HISTORY_ENTRY_0=/d/zero\n; " + std::string(kvrsgpSTORE_READ_LIMIT, 'f') +
              "\nHISTORY_ENTRY_1=/d/one\n");
    const auto start = Clock::now();
    EXPECT_EQ(Entries(dir.store), std::vector<wxString>{"/d/zero"});
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));

    // A named pipe or a directory in the store's place: no store, at once.
    for (const char* what : {"fifo", "directory"}) {
        std::filesystem::remove(dir.store);
        ASSERT_EQ(what[0] == 'f' ? mkfifo(dir.store.c_str(), 0600) : mkdir(dir.store.c_str(), 0700),
                  0);
        const kvrsgpStoreText text = kvrsgpReadStoreText(dir.store);
        EXPECT_FALSE(text.found) << what;
        EXPECT_TRUE(text.text.empty()) << what;
        std::filesystem::remove(dir.store);
    }
}

// The widest span the store takes is written and read back whole; one file
// more, and it is no span the store keeps.
TEST(HistoryStoreReader, TheWidestSpanComesBackWhole) {
    std::vector<wxString> wide;
    for (int i = 0; wide.size() < 2 || kvrsgpHistory::IsStorable(wide); ++i)
        wide.push_back(wxString::Format("/var/log/ntpstats/loopstats.%08d", i));
    EXPECT_GT(kvrsgpHistory::EncodeSpan(wide).utf8_string().size(), kvrsgpHistory::MaxSpanText);
    wide.pop_back();
    StoreDir dir;
    kvrsgpHistory h;
    h.MoveToFront(wide);
    ASSERT_TRUE(kvrsgpAddToHistoryStore(kApp, W(dir.store), wide, h));
    EXPECT_EQ(Read(dir.store).Files(0), wide);
}

// ---- several windows --------------------------------------------------------------

TEST(HistoryStoreMerge, AnEntryIsAddedToWhatTheStoreHoldsNow) {
    struct Case {
        const char* what;
        const char* before;     // the store when this window read it, or null
        const char* meanwhile;  // what another window added since, or null
        bool removed;           // the store gone since
        std::vector<wxString> after;
    };
    const Case cases[] = {
        {"another window's entry stays", "/d/a", "/d/b", false, {"/d/new", "/d/b", "/d/a"}},
        {"the same entry moves, not doubled", "/d/a", "/d/new", false, {"/d/new", "/d/a"}},
        {"a first store", nullptr, nullptr, false, {"/d/new"}},
        {"a store removed meanwhile gets this window's list",
         "/d/a",
         nullptr,
         true,
         {"/d/new", "/d/a"}},
    };
    for (const Case& c : cases) {
        StoreDir dir;
        kvrsgpHistory mine;
        if (c.before) {
            kvrsgpHistory h;
            h.MoveToFront(c.before);
            ASSERT_TRUE(kvrsgpAddToHistoryStore(kApp, W(dir.store), h.Files(0), h)) << c.what;
            mine = Read(dir.store);
        }
        if (c.meanwhile) {
            kvrsgpHistory other = Read(dir.store);
            other.MoveToFront(c.meanwhile);
            ASSERT_TRUE(kvrsgpAddToHistoryStore(kApp, W(dir.store), {c.meanwhile}, other));
        }
        if (c.removed) std::filesystem::remove(dir.store);
        mine.MoveToFront("/d/new");
        ASSERT_TRUE(kvrsgpAddToHistoryStore(kApp, W(dir.store), {"/d/new"}, mine)) << c.what;
        EXPECT_EQ(mine.Entries(), c.after) << c.what;
        EXPECT_EQ(Entries(dir.store), c.after) << c.what;
        EXPECT_EQ(dir.Names(), std::vector<std::string>{".store"}) << c.what;
    }
}

// Two processes started together on one home, each opening a file of its
// own at the same moment: both files are in the store afterwards, every time.
TEST(HistoryStoreMerge, TwoProcessesAtOnceKeepBothEntries) {
    StoreDir dir;
    const int rounds = 20;
    int lost = 0;
    const auto start = Clock::now();
    for (int round = 0; round < rounds; ++round) {
        int go[2];
        ASSERT_EQ(pipe(go), 0);
        pid_t children[2];
        for (int k = 0; k < 2; ++k) {
            children[k] = fork();
            ASSERT_GE(children[k], 0);
            if (children[k] == 0) {
                close(go[1]);
                // Read at start, as a window does, then wait for the moment.
                kvrsgpHistory mine = Read(dir.store);
                char byte;
                if (read(go[0], &byte, 1) != 0) _exit(3);
                const wxString file = wxString::Format("/d/round%d-window%d", round, k);
                mine.MoveToFront(file);
                _exit(kvrsgpAddToHistoryStore(kApp, W(dir.store), {file}, mine) ? 0 : 1);
            }
        }
        close(go[0]);
        close(go[1]);  // both go at once
        for (pid_t child : children) {
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        const std::vector<wxString> entries = Entries(dir.store);
        for (int k = 0; k < 2; ++k) {
            const wxString file = wxString::Format("/d/round%d-window%d", round, k);
            if (std::find(entries.begin(), entries.end(), file) == entries.end()) ++lost;
        }
    }
    EXPECT_EQ(lost, 0) << "entries lost in " << rounds << " rounds";
    EXPECT_EQ(Read(dir.store).Count(), kvrsgpHistory::MaxEntries);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{".store"});
    std::printf("[ measured ] %d rounds of two processes: %.0f ms\n", rounds,
                std::chrono::duration<double, std::milli>(Clock::now() - start).count());
}

// A window whose write is under way (read, not yet written) when another
// window writes: the other waits for it, and both entries are kept.
TEST(HistoryStoreMerge, AWriteWaitsForOneUnderWay) {
    StoreDir dir;
    int started[2];
    ASSERT_EQ(pipe(started), 0);
    const pid_t slow = fork();
    ASSERT_GE(slow, 0);
    if (slow == 0) {
        const bool written = kvrsgpUpdateStore(
            dir.store,
            [&](wxFileConfig& store, const kvrsgpStoreText& read) {
                if (write(started[1], "1", 1) != 1) _exit(1);
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                kvrsgpHistory h;
                h.Load(*kvrsgpParseStore(read.text));
                h.MoveToFront("/d/slow");
                return h.Save(store);
            },
            kvrsgpHistoryLineLimit);
        _exit(written ? 0 : 1);
    }
    char byte = 0;
    ASSERT_EQ(read(started[0], &byte, 1), 1);
    kvrsgpHistory mine;
    mine.MoveToFront("/d/fast");
    const auto start = Clock::now();
    EXPECT_TRUE(kvrsgpAddToHistoryStore(kApp, W(dir.store), {"/d/fast"}, mine));
    EXPECT_GT(Clock::now() - start, std::chrono::milliseconds(100)) << "did not wait";
    int status = 0;
    ASSERT_EQ(waitpid(slow, &status, 0), slow);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    close(started[0]);
    close(started[1]);
    EXPECT_EQ(Entries(dir.store), (std::vector<wxString>{"/d/fast", "/d/slow"}));
}

// A process that holds the lock and does not let go (stopped, say) delays a
// window's write, but does not stop it.
TEST(HistoryStoreMerge, ALockNeverReleasedOnlyDelaysTheWrite) {
    StoreDir dir;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        kvrsgpStoreLock lock(dir.store);
        if (write(ready[1], lock.Held() ? "1" : "0", 1) != 1) _exit(1);
        pause();
        _exit(0);
    }
    char held = 0;
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    ASSERT_EQ(held, '1');
    kvrsgpHistory h;
    h.MoveToFront("/d/new");
    const auto start = Clock::now();
    EXPECT_TRUE(kvrsgpAddToHistoryStore(kApp, W(dir.store), {"/d/new"}, h));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    EXPECT_EQ(Entries(dir.store), std::vector<wxString>{"/d/new"});
}

}  // namespace
