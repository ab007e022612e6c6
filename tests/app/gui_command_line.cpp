// `timestats-viewer FILE`: the file opens at start on the page whose kind
// accepts it, as if chosen in that page's open dialog.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/fileconf.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "common/tree_paths.h"
#include "app/divuduruvevivaFrame.h"
#include "control/kvrsgpHistory.h"
#include "control/kvrsgpTwoGraphsControl.h"
#include "panel/kvrsgpTwoGraphs.h"

// posix_spawn below passes this environment, with the HOME set by TempHome, to the started
// program.
extern char** environ;

namespace {

// Points HOME at a fresh directory for the test's lifetime, so the history stores read by
// StoredEntry0 start empty and land there; the destructor puts the old HOME back and removes the
// directory.
struct TempHome {
    std::string path, old;
    TempHome() {
        char tmpl[] = "/tmp/tsv-cmdline-XXXXXX";
        path = mkdtemp(tmpl);
        // With HOME unset, old stays empty and the destructor sets HOME to an empty value.
        if (const char* h = std::getenv("HOME")) old = h;
        setenv("HOME", path.c_str(), 1);
    }
    ~TempHome() {
        setenv("HOME", old.c_str(), 1);
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string File(const std::string& name, const std::string& text) const {
        const std::string p = path + "/" + name;
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
};

std::string Loopstats(int n) {
    std::string t;
    char buf[128];
    for (int i = 0; i < n; ++i) {
        std::snprintf(buf, sizeof buf, "61388 %d.000 0.0000%02d123 -12.%03d 0.000005 0.001 6\n",
                      64 * i, i % 50, i % 1000);
        t += buf;
    }
    return t;
}

// n service log lines; i = 0 gives "134417016000000000 0 0 100 5 0 1 156250", each later line
// adding 10 before the zeros, with the last field cycling through 156250 to 156252.
std::string ServiceLog(int n) {
    std::string t;
    char buf[160];
    for (int i = 0; i < n; ++i) {
        std::snprintf(buf, sizeof buf, "%lld0000000 %d 0 %d 5 0 1 %d\n", 13441701600LL + 10 * i, i,
                      100 - i, 156250 + i % 3);
        t += buf;
    }
    return t;
}

// Reads the first history entry from the store of the given page under the current HOME; empty
// when none is kept.
wxString StoredEntry0(int page) {
    wxFileConfig store(wxString::Format("VivizudIzuzaRevedAduru-%d", page), "Kelvaro", "", "",
                       wxCONFIG_USE_LOCAL_FILE);
    return store.Read(kvrsgpHistory::KeyName(0), "");
}

// Runs pending events and yields every 5 ms until pred holds; false once ms have passed.
bool Pump(const std::function<bool()>& pred, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        wxTheApp->ProcessPendingEvents();
        wxYield();
        wxMilliSleep(5);
    }
    return true;
}

}  // namespace

TEST(CommandLine, FileOpensOnThePageOfItsKind) {
    TempHome home;
    const std::string loop = home.File("loopstats.20261214", Loopstats(100));
    const std::string log = home.File("redudode.log", ServiceLog(100));
    const std::string neither = home.File("notes.txt", "hello\n");

    auto* frame = new divuduruvevivaFrame(nullptr);
    frame->Show();
    std::vector<wxString> questions;
    // Every question is recorded and answered No, so no dialog blocks the test.
    for (kvrsgpTwoGraphsControl* c : {frame->loopstatsControl, frame->adjtmControl})
        c->m_dialogs.messageBox = [&](const wxString& text, const wxString&, int) {
            questions.push_back(text);
            return wxNO;
        };

    // The service log goes to page 1 and selects it, without a question.
    EXPECT_EQ(frame->OpenFileAtStart(wxString::FromUTF8(log.c_str())), 1);
    EXPECT_EQ(frame->notebook->GetSelection(), 1);
    EXPECT_EQ(frame->adjtmControl->m_statsPanel->GetFileName(), wxString::FromUTF8(log.c_str()));

    EXPECT_EQ(frame->OpenFileAtStart(wxString::FromUTF8(loop.c_str())), 0);
    EXPECT_EQ(frame->notebook->GetSelection(), 0);
    EXPECT_EQ(frame->loopstatsControl->m_statsPanel->GetFileName(),
              wxString::FromUTF8(loop.c_str()));
    EXPECT_TRUE(questions.empty());

    // neither kind: the loopstats page asks; declined, nothing changes
    EXPECT_EQ(frame->OpenFileAtStart(wxString::FromUTF8(neither.c_str())), -1);
    // Only the loopstats page asks about a file of neither kind; declining keeps the file shown
    // before.
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_TRUE(questions[0].Contains("invalid Loopstats file"));
    EXPECT_EQ(frame->notebook->GetSelection(), 0);
    EXPECT_EQ(frame->loopstatsControl->m_statsPanel->GetFileName(),
              wxString::FromUTF8(loop.c_str()));

    // relative names are taken from the working directory
    const std::string cwd = std::filesystem::current_path();
    // The relative name is resolved against HOME; the working directory is put back before the
    // checks.
    std::filesystem::current_path(home.path);
    EXPECT_EQ(frame->OpenFileAtStart("redudode.log"), 1);
    std::filesystem::current_path(cwd);
    // The stored name is the absolute path.
    EXPECT_EQ(frame->adjtmControl->m_statsPanel->GetFileName(), wxString::FromUTF8(log.c_str()));

    frame->Destroy();
    // Destroy only schedules deletion, so events are run until the frame is gone; a timeout is not
    // checked.
    Pump([] { return wxTopLevelWindows.empty(); }, 3000);
}

TEST(CommandLine, SeveralFilesAndADirectoryOpenAsSpans) {
    TempHome home;
    std::filesystem::create_directories(home.path + "/stats");
    // Days of MJD 61386..61388, each with lines 64 s apart; named against
    // their order in time.
    std::vector<wxString> days;
    // Named c, b, a for days 0, 1, 2, so name order is the reverse of time order and the span must
    // be sorted by time.
    for (int d = 0; d < 3; ++d) {
        std::string t;
        char buf[128];
        for (int i = 0; i < 20; ++i) {
            std::snprintf(buf, sizeof buf, "%d %d.000 0.000001 -12.5 0.000005 0.001 6\n", 61386 + d,
                          64 * i);
            t += buf;
        }
        days.push_back(wxString::FromUTF8(
            home.File("stats/loopstats." + std::string(1, char('c' - d)), t).c_str()));
    }
    const wxString log = wxString::FromUTF8(home.File("redudode.log", ServiceLog(30)).c_str());

    auto* frame = new divuduruvevivaFrame(nullptr);
    frame->Show();
    const kvrsgpTwoGraphs* loop = frame->loopstatsControl->m_statsPanel;
    const kvrsgpTwoGraphs* service = frame->adjtmControl->m_statsPanel;

    // Files given out of order with the log among them: the loopstats days form one span on page 0
    // and the log opens alone on page 1.
    EXPECT_EQ(frame->OpenFilesAtStart({days[2], log, days[0], days[1]}, 0), 0);
    EXPECT_EQ(frame->notebook->GetSelection(), 0);
    EXPECT_EQ(loop->GetSpanFiles(), days);
    EXPECT_EQ(service->GetFileName(), log);
    EXPECT_TRUE(service->GetOlderFiles().empty());
    // The newest day heads the stored history.
    EXPECT_EQ(StoredEntry0(0), days[2]);

    // A statistics directory: its last two days.
    EXPECT_EQ(frame->OpenFilesAtStart({wxString::FromUTF8((home.path + "/stats").c_str())}, 2), 0);
    // The directory with 2 yields its last two days, 20 lines each, hence 40 samples below.
    EXPECT_EQ(loop->GetSpanFiles(), (std::vector<wxString>{days[1], days[2]}));
    EXPECT_TRUE(Pump([&] { return loop->IsDataValid() && !loop->IsReading(); }, 10000));
    EXPECT_EQ(loop->GetSamples()->size(), 40u);

    frame->Destroy();
    Pump([] { return wxTopLevelWindows.empty(); }, 3000);
}

TEST(CommandLine, PathsThatNameNoFileAreShownWithoutQuestionAndNotKept) {
    TempHome home;
    const std::string odd = home.path + "/odd";
    std::filesystem::create_directories(odd + "/loopstats.d");
    // A named pipe exists but is no regular file, so it must be refused without being read.
    ASSERT_EQ(mkfifo((odd + "/loopstats.p").c_str(), 0600), 0);
    auto* frame = new divuduruvevivaFrame(nullptr);
    frame->Show();
    std::vector<wxString> questions;
    for (kvrsgpTwoGraphsControl* c : {frame->loopstatsControl, frame->adjtmControl})
        c->m_dialogs.messageBox = [&](const wxString& text, const wxString&, int) {
            questions.push_back(text);
            return wxYES;
        };
    const struct {
        const char* name;
        const char* message;
    } cases[] = {{"loopstats.missing", "The file does not exist!"},
                 {"loopstats.d", "Not a regular file!"},
                 {"loopstats.p", "Not a regular file!"}};
    for (const auto& c : cases) {
        const wxString path = wxString::FromUTF8((odd + "/" + c.name).c_str());
        // Each path stays on page 0 in the error state with its message and is not added to the
        // history.
        EXPECT_EQ(frame->OpenFileAtStart(path), 0) << c.name;
        const kvrsgpTwoGraphs* panel = frame->loopstatsControl->m_statsPanel;
        EXPECT_EQ(panel->GetFileName(), path);
        EXPECT_EQ(panel->GetDisplayState(), STATE_ERROR) << c.name;
        EXPECT_EQ(panel->GetMessage(), c.message) << c.name;
        EXPECT_TRUE(frame->loopstatsControl->m_history->Empty()) << c.name;
    }
    EXPECT_TRUE(questions.empty());
    // Nothing reached the stored history.
    EXPECT_EQ(StoredEntry0(0), "");
    frame->Destroy();
    Pump([] { return wxTopLevelWindows.empty(); }, 3000);
}

// The program itself, started with a file: the page's history store shows what
// it opened.
TEST(CommandLine, ProgramStartedWithAFile) {
    struct Case {
        const char* name;
        bool loopstats;
        int page;
    };
    // One case per kind, each expected on its own page's store.
    const Case cases[] = {{"loopstats.1", true, 0}, {"redudode.log.1", false, 1}};
    for (const Case& k : cases) {
        // A fresh HOME per case, so the previous run's store cannot satisfy the poll.
        TempHome home;
        struct {
            std::string file;
            int page;
        } c{home.File(k.name, k.loopstats ? Loopstats(50) : ServiceLog(50)), k.page};
        std::string path = std::string(TSV_BINARY_DIR) + "/timestats-viewer";
        std::string file = c.file;
        // posix_spawn takes non-const argument strings, hence the mutable copies.
        char* argv[] = {path.data(), file.data(), nullptr};
        pid_t pid = -1;
        ASSERT_EQ(posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ), 0);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        bool seen = false;
        // Polls every 50 ms, for up to 20 s, until the started program has stored the file as its
        // page's first history entry.
        while (!seen && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            seen = StoredEntry0(c.page) == wxString::FromUTF8(c.file.c_str());
        }
        // The child is ended and reaped before the other page's store is checked.
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        EXPECT_TRUE(seen) << c.file;
        // A file opens on one page only; the other page's store stays empty.
        EXPECT_TRUE(StoredEntry0(1 - c.page).empty()) << c.file;
    }
}
