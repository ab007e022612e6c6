/*
 * Tests the recently opened list kvrsgpHistory and its store: the order and the cap of ten, the
 * round trip through a wxFileConfig file, and the store writer's permissions and failures. It also
 * covers the path and picture-name helpers, and spans of several files kept as one entry.
 * TempStore and StoreDir give each test its own throwaway file or directory, and LogCatcher checks
 * that failing or garbled stores stay silent.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/log_catcher.h"
#include "control/kvrsgpHistory.h"
#include "control/kvrsgpHistoryStore.h"
#include "control/kvrsgpPictureRules.h"

namespace {

// Adds n distinct paths, oldest first, and returns them in that order. While n is at most ten,
// added[i] ends up at index n - 1 - i, so for ten, added[9] is first.
std::vector<wxString> Fill(kvrsgpHistory& h, int n) {
    std::vector<wxString> added;
    for (int i = 0; i < n; ++i) {
        added.push_back(wxString::Format("/var/log/ntpstats/loopstats.%d", i));
        h.MoveToFront(added.back());
    }
    return added;
}

// A store in its own file, so that nothing of the user's is touched.
struct TempStore {
    wxString path;
    TempStore() {
        path = wxFileName::CreateTempFileName("tsv-history");
        // The temporary file is removed at once, so each test starts with no store at all; the
        // empty-history test relies on the file still being absent after a save.
        std::remove(path.utf8_str());
    }
    ~TempStore() { std::remove(path.utf8_str()); }
    // Each call makes a fresh wxFileConfig over the same file. It writes its changes when flushed
    // or destroyed, so a temporary from Open() used in a save is on disk by the end of that
    // statement.
    std::unique_ptr<wxFileConfig> Open() const {
        return std::make_unique<wxFileConfig>("VivizudIzuzaRevedAduru-0", "Kelvaro", path, "",
                                              wxCONFIG_USE_LOCAL_FILE);
    }
};

void WriteFileText(const std::string& path, const std::string& text) {
    // Binary mode, so the text lands byte for byte; the temporary stream closes the file at the
    // end of the statement.
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

TEST(History, MoveToFrontKeepsTenMostRecentFirst) {
    kvrsgpHistory h;
    auto added = Fill(h, 10);
    ASSERT_EQ(h.Count(), 10u);
    EXPECT_EQ(h[0], added[9]);
    EXPECT_EQ(h[9], added[0]);

    // The eleventh file drops the oldest one, reported as the lost index.
    EXPECT_EQ(h.MoveToFront("/tmp/new"), 9);
    ASSERT_EQ(h.Count(), 10u);
    EXPECT_EQ(h[0], "/tmp/new");
    // added[0] fell off, so the former second-oldest is now last.
    EXPECT_EQ(h[9], added[1]);
}

TEST(History, ReopenMovesToFrontAndCaseMatters) {
    struct Case {
        const char* reopen;
        int removed;
        size_t count;
    };
    // After a, b, c the list reads c, b, a, so the removed index is 1 for b and 2 for a. A result
    // of -1 marks a path not yet present, which grows the list to four.
    const Case cases[] = {
        {"/d/b", 1, 3},   // in the middle
        {"/d/a", 2, 3},   // the oldest
        {"/d/c", 0, 3},   // already first
        {"/d/B", -1, 4},  // differs only in letter case: another file
        {"/d/b/", -1, 4},
    };
    for (const Case& c : cases) {
        kvrsgpHistory h;
        h.MoveToFront("/d/a");
        h.MoveToFront("/d/b");
        h.MoveToFront("/d/c");
        EXPECT_EQ(h.MoveToFront(c.reopen), c.removed) << c.reopen;
        EXPECT_EQ(h.Count(), c.count) << c.reopen;
        EXPECT_EQ(h[0], c.reopen);
        // In every case the reopened path appears exactly once.
        EXPECT_EQ(std::count(h.Entries().begin(), h.Entries().end(), wxString(c.reopen)), 1);
    }
}

TEST(History, SaveAndLoadKeepTheOrder) {
    TempStore store;
    kvrsgpHistory h;
    h.MoveToFront("/z/last-in-text-order");
    h.MoveToFront("/a/first-in-text-order");
    h.MoveToFront(wxString::FromUTF8("/m/\xc3\xbc-umlaut"));  // non-ASCII names survive
    {
        // The inner scope destroys cfg, which writes the file before it is read back.
        auto cfg = store.Open();
        h.Save(*cfg);
    }
    kvrsgpHistory back;
    // A stale entry goes in first, to show that Load replaces the list rather than adding to it.
    back.MoveToFront("/stale");
    back.Load(*store.Open());
    EXPECT_EQ(back.Entries(), h.Entries());
    EXPECT_EQ(back[0], wxString::FromUTF8("/m/\xc3\xbc-umlaut"));
}

TEST(History, SaveWritesKeysZeroToNineAndNothingWhenEmpty) {
    TempStore store;
    kvrsgpHistory h;
    // An empty history writes nothing, so not even the file appears.
    h.Save(*store.Open());
    EXPECT_FALSE(wxFileName::FileExists(store.path));

    Fill(h, 10);
    h.MoveToFront("/tmp/eleventh");
    h.Save(*store.Open());
    auto cfg = store.Open();
    // After eleven files only keys 0 to 9 exist, and key 0 holds the newest.
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(cfg->HasEntry(kvrsgpHistory::KeyName(i))) << i;
    EXPECT_FALSE(cfg->HasEntry("HISTORY_ENTRY_10"));
    EXPECT_EQ(cfg->Read("HISTORY_ENTRY_0", ""), "/tmp/eleventh");
    EXPECT_EQ(cfg->GetNumberOfEntries(), 10u);
}

TEST(History, LoadStopsAtTheFirstMissingKey) {
    TempStore store;
    {
        auto cfg = store.Open();
        cfg->Write("HISTORY_ENTRY_0", "/b");
        cfg->Write("HISTORY_ENTRY_1", "/a");
        // Key 2 is missing, so loading stops after key 1 and /c never arrives.
        cfg->Write("HISTORY_ENTRY_3", "/c");
        cfg->Flush();
    }
    kvrsgpHistory h;
    h.Load(*store.Open());
    ASSERT_EQ(h.Count(), 2u);
    EXPECT_EQ(h[0], "/b");
    EXPECT_EQ(h[1], "/a");
}

TEST(History, MissingStoreGivesEmptyHistory) {
    TempStore store;
    kvrsgpHistory h;
    h.MoveToFront("/x");
    // Loading from an absent file empties the list instead of keeping /x.
    h.Load(*store.Open());
    EXPECT_TRUE(h.Empty());
}

std::vector<std::string> DirEntries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    // Sorted, so comparisons do not depend on the order in which the directory lists its entries.
    std::sort(names.begin(), names.end());
    return names;
}

struct StoreDir {
    std::string path;
    StoreDir() {
        char tmpl[] = "/tmp/tsv-store-XXXXXX";
        // mkdtemp fills in the X's in place and creates the directory.
        path = mkdtemp(tmpl);
    }
    ~StoreDir() {
        std::error_code ec;
        // The error_code overload keeps the destructor from throwing.
        std::filesystem::remove_all(path, ec);
    }
};

TEST(HistoryStore, NamesWithDollarSignsComeBackAsWritten) {
    StoreDir dir;
    const wxString store = dir.path + "/.store";
    kvrsgpHistory h;
    for (const char* name : {"/d/loopstats.$HOME", "/d/${USER}x", "/d/a$", "/d/%PATH%\\$x"})
        h.MoveToFront(name);
    {
        auto config = kvrsgpOpenHistoryStore("VivizudIzuzaRevedAduru-0", store);
        ASSERT_TRUE(h.Save(*config));
        ASSERT_TRUE(kvrsgpWriteHistoryStore(*config, store));
    }
    kvrsgpHistory back;
    back.Load(*kvrsgpOpenHistoryStore("VivizudIzuzaRevedAduru-0", store));
    EXPECT_EQ(back.Entries(), h.Entries());
    std::ifstream in(store.ToStdString());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // wxFileConfig can expand environment variables in values; here both the loaded entries and
    // the raw file text must keep $HOME, ${USER} and %PATH% as written.
    EXPECT_NE(text.find("=/d/loopstats.$HOME\n"), std::string::npos) << text;
}

TEST(HistoryStore, NewFileFollowsTheUmaskAnOldOneKeepsItsPermissions) {
    StoreDir dir;
    const std::string store = dir.path + "/.store";
    auto config = kvrsgpOpenHistoryStore("VivizudIzuzaRevedAduru-0", store);
    config->Write("HISTORY_ENTRY_0", "/a");
    // A umask of 077 while the file is first created should leave it at 0600. The old umask comes
    // back before any assertion can end the test.
    const mode_t old = umask(077);
    const bool written = kvrsgpWriteHistoryStore(*config, store);
    umask(old);
    ASSERT_TRUE(written);
    struct stat st;
    ASSERT_EQ(stat(store.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // A mode set by hand must survive the next write.
    ASSERT_EQ(chmod(store.c_str(), 0640), 0);
    ASSERT_TRUE(kvrsgpWriteHistoryStore(*config, store));
    ASSERT_EQ(stat(store.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // Only the store remains, with no temporary file beside it.
    EXPECT_EQ(DirEntries(dir.path), std::vector<std::string>{".store"});
}

TEST(HistoryStore, FailedWritesAreSilentAndLeaveNoTemporaryFile) {
    StoreDir dir;
    WriteFileText(dir.path + "/plain", "x");
    std::filesystem::create_directory(dir.path + "/.store-dir");
    // Three targets that no file can be written to.
    struct Case {
        const char* name;
        std::string target;
    } cases[] = {
        {"the store's name is a directory", dir.path + "/.store-dir"},
        {"its directory is a file", dir.path + "/plain/.store"},
        {"its directory is missing", dir.path + "/missing/.store"},
    };
    // Snapshot, to prove that no failed write leaves anything behind in the scratch directory.
    const std::vector<std::string> before = DirEntries(dir.path);
    for (const Case& c : cases) {
        LogCatcher log;
        {
            auto config = kvrsgpOpenHistoryStore("VivizudIzuzaRevedAduru-0", c.target);
            kvrsgpHistory h;
            h.MoveToFront("/d/loopstats");
            ASSERT_TRUE(h.Save(*config));
            EXPECT_FALSE(kvrsgpWriteHistoryStore(*config, c.target)) << c.name;
        }  // the store's destructor must not try (and complain) again
        EXPECT_TRUE(log.messages.empty()) << c.name << ": " << log.First();
        EXPECT_EQ(DirEntries(dir.path), before) << c.name;
        // Nothing may appear inside the directory standing where the store should be either.
        EXPECT_TRUE(DirEntries(dir.path + "/.store-dir").empty()) << c.name;
    }
}

TEST(HistoryStore, GarbledStoreStillGivesItsValidKeysSilently) {
    StoreDir dir;
    const std::string store = dir.path + "/.store";
    // Lines the reader cannot make sense of sit between the two valid keys; both keys still load,
    // in order, with nothing logged.
    WriteFileText(store,
                  "HISTORY_ENTRY_0=/a\n"
                  "no equals sign here\n"
                  "[unclosed group\n"
                  "HISTORY_ENTRY_1=/b\n"
                  "[]\n");
    LogCatcher log;
    kvrsgpHistory h;
    h.Load(*kvrsgpOpenHistoryStore("VivizudIzuzaRevedAduru-0", store));
    EXPECT_TRUE(log.messages.empty()) << log.First();
    ASSERT_EQ(h.Count(), 2u);
    EXPECT_EQ(h[0], "/a");
    EXPECT_EQ(h[1], "/b");
}

TEST(Paths, JoinUsesExactlyOneSeparator) {
    struct Case {
        const char* dir;
        const char* name;
        const char* joined;
    };
    // Repeated trailing slashes fold into one, and an empty directory leaves the name alone. A
    // leading slash on the name does not double either: /d and /x give /d/x.
    const Case cases[] = {
        {"/var/log/ntpstats/", "loopstats", "/var/log/ntpstats/loopstats"},
        {"/var/log/ntpstats", "loopstats", "/var/log/ntpstats/loopstats"},
        {"/var/log/ntpstats//", "loopstats", "/var/log/ntpstats/loopstats"},
        {"/", "loopstats", "/loopstats"},
        {"", "/abs/loopstats", "/abs/loopstats"},
        {"/d", "/x", "/d/x"},
        {" /with space", "f", " /with space/f"},
    };
    for (const Case& c : cases) EXPECT_EQ(kvrsgpJoinPath(c.dir, c.name), c.joined) << c.dir;
}

TEST(Paths, SplitAndSameDir) {
    kvrsgpPathParts p = kvrsgpSplitPath("/var/log/ntpstats/loopstats.20261214");
    // The directory part keeps its trailing slash, even when it is just the root.
    EXPECT_EQ(p.dir, "/var/log/ntpstats/");
    EXPECT_EQ(p.name, "loopstats.20261214");
    EXPECT_EQ(kvrsgpSplitPath("/loopstats").dir, "/");

    // Trailing slashes are ignored but letter case is not, and a parent is not the same directory.
    EXPECT_TRUE(kvrsgpSameDir("/var/log/ntpstats", "/var/log/ntpstats/"));
    EXPECT_TRUE(kvrsgpSameDir("/", "/"));
    EXPECT_FALSE(kvrsgpSameDir("/var/log/NTPstats/", "/var/log/ntpstats/"));
    EXPECT_FALSE(kvrsgpSameDir("/var/log", "/var/log/ntpstats"));
}

TEST(Paths, PlanSourceFindsOrAppendsTheDirectory) {
    const std::vector<wxString> sources = {"History", "/var/log/ntpstats", "/data/Stats/"};
    struct Case {
        const char* path;
        int index;
        bool append;
        const char* dir;
    };
    // Gives the index of the source whose directory matches exactly; otherwise one past the end (3
    // here) with append set. Entry 0 is a caption and never matches, so /History/x is appended
    // too.
    const Case cases[] = {
        {"/var/log/ntpstats/loopstats", 1, false, "/var/log/ntpstats/"},
        {"/data/Stats/loopstats.1", 2, false, "/data/Stats/"},
        {"/data/stats/loopstats.1", 3, true, "/data/stats/"},  // letter case differs
        {"/new/dir/x", 3, true, "/new/dir/"},
        {"/History/x", 3, true, "/History/"},  // the caption is no directory
    };
    for (const Case& c : cases) {
        kvrsgpSourcePlan plan = kvrsgpPlanSource(sources, c.path);
        EXPECT_EQ(plan.sourceIndex, c.index) << c.path;
        EXPECT_EQ(plan.appendSource, c.append) << c.path;
        EXPECT_EQ(plan.dir, c.dir) << c.path;
    }
    // With only the caption present, a new directory goes to index 1.
    EXPECT_EQ(kvrsgpPlanSource({"History"}, "/a/b").sourceIndex, 1);
}

TEST(Paths, FindNameIsExact) {
    const std::vector<wxString> files = {"loopstats.1", "loopstats.2", "Loopstats.3"};
    // An exact, case-sensitive match gives the index; -1 means the name is absent or the list is
    // empty.
    EXPECT_EQ(kvrsgpFindName(files, "loopstats.2"), 1);
    EXPECT_EQ(kvrsgpFindName(files, "LOOPSTATS.2"), -1);
    EXPECT_EQ(kvrsgpFindName(files, "Loopstats.3"), 2);
    EXPECT_EQ(kvrsgpFindName({}, "x"), -1);
}

TEST(PictureRules, SmallestPictureIs101By71) {
    struct Case {
        int w, h;
        bool ok;
    };
    // Width must be at least 101 and height at least 71, both together, so 100x500 and 500x70
    // fail.
    const Case cases[] = {{640, 300, true}, {101, 71, true}, {100, 500, false}, {500, 70, false},
                          {100, 70, false}, {0, 0, false},   {2500, 1800, true}};
    for (const Case& c : cases)
        EXPECT_EQ(kvrsgpPictureSizeAllowed(c.w, c.h), c.ok) << c.w << "x" << c.h;
    EXPECT_EQ(kvrsgpDefaultPictureName("/var/log/ntpstats/loopstats.1"),
              "/var/log/ntpstats/loopstats.1.png");
    // The default name just appends .png, even to an empty path.
    EXPECT_EQ(kvrsgpDefaultPictureName(""), ".png");
}

TEST(HistorySpan, ReopensTheSameSpanThroughTheStore) {
    StoreDir dir;
    const wxString store = dir.path + "/.store";
    // Paths with the characters the span text uses itself, and a line feed.
    const std::vector<wxString> span = {"/s/loopstats.1|x", "/s/100%.gz", "/s/a\nb",
                                        wxString::FromUTF8("/s/\xc3\xbc/loopstats")};
    kvrsgpHistory h;
    h.MoveToFront("/single/loopstats");
    // A new span gives -1, like a new single file.
    EXPECT_EQ(h.MoveToFront(span), -1);
    h.MoveToFront("/single/other");
    {
        auto config = kvrsgpOpenHistoryStore("VivizudIzuzaRevedAduru-0", store);
        ASSERT_TRUE(h.Save(*config));
        ASSERT_TRUE(kvrsgpWriteHistoryStore(*config, store));
    }
    kvrsgpHistory back;
    back.Load(*kvrsgpOpenHistoryStore("VivizudIzuzaRevedAduru-0", store));
    ASSERT_EQ(back.Count(), 3u);
    EXPECT_EQ(back.Entries(), h.Entries());
    // Entry 1 is the span with its four files in order, while the single entries hold one file
    // each.
    EXPECT_EQ(back.Files(1), span);
    EXPECT_EQ(back.Files(0), std::vector<wxString>{"/single/other"});
    // A program that knows no spans finds the newest file under the entry key.
    auto config = kvrsgpOpenHistoryStore("VivizudIzuzaRevedAduru-0", store);
    EXPECT_EQ(config->Read(kvrsgpHistory::KeyName(1), ""), span.back());

    // Reopening the span moves it; the same newest file alone is another entry.
    EXPECT_EQ(back.MoveToFront(span), 1);
    EXPECT_EQ(back.MoveToFront(span.back()), -1);
    EXPECT_EQ(back.Count(), 4u);
    EXPECT_EQ(back.Files(1), span);
}

TEST(HistorySpan, SpanKeysThatNoLongerFitTheirEntryAreIgnored) {
    TempStore store;
    kvrsgpHistory h;
    h.MoveToFront(std::vector<wxString>{"/s/loopstats.1", "/s/loopstats"});
    h.MoveToFront("/t/x");
    h.Save(*store.Open());
    {
        // What a program that knows no spans leaves behind after opening a
        // file: the entries shifted, the span key still at its old index.
        auto cfg = store.Open();
        cfg->Write(kvrsgpHistory::KeyName(0), "/u/new");
        cfg->Write(kvrsgpHistory::KeyName(1), "/t/x");
        cfg->Write(kvrsgpHistory::KeyName(2), "/s/loopstats");
        cfg->Flush();
    }
    kvrsgpHistory back;
    back.Load(*store.Open());
    ASSERT_EQ(back.Count(), 3u);
    // The span key left at index 1 no longer fits /t/x, so every entry loads as a single file.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(back.Files(i).size(), 1u) << i;
    EXPECT_EQ(back[2], "/s/loopstats");
    // Saving single entries takes the stale span keys away.
    back.Save(*store.Open());
    EXPECT_FALSE(store.Open()->HasEntry(kvrsgpHistory::SpanKeyName(1)));

    // None of these is a span: empty text, a single file, an empty file between bars, and broken %
    // escapes.
    for (const char* bad : {"", "/one", "/a||/b", "/a|%4", "/a|%zz/b"})
        EXPECT_TRUE(kvrsgpHistory::DecodeSpan(bad).empty()) << bad;
}
