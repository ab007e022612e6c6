// What happens to a page when its file goes wrong under it: each fault is done
// to the file shown (or to what reads it), then the page is checked as a user
// and a watcher of the process would: the window still answers, the screen
// says what happened, no loader thread or decompressor is left behind, and
// the page's history is what it was.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/fileconf.h>
#include <wx/frame.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "control/kvrsgpHistory.h"
#include "control/kvrsgpTwoGraphsControl.h"
#include "panel/kvrsgpTwoGraphs.h"
#include "support_control.h"

namespace {

using Clock = std::chrono::steady_clock;

wxString W(const std::string& s) {
    return wxString::FromUTF8(s.c_str());
}

int ThreadCount() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/task")) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') ++n;
        closedir(d);
    }
    return n;
}

// Children of this process in any state, zombies included; looked up without
// reaping them, which would hide a zombie.
std::vector<std::string> Children() {
    std::vector<std::string> found;
    const std::string self = std::to_string(getpid());
    DIR* d = opendir("/proc");
    if (!d) return found;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
        std::ifstream stat(std::string("/proc/") + e->d_name + "/stat");
        std::string line;
        std::getline(stat, line);
        // pid (comm) state ppid ...: the name may hold spaces, so parse after ')'
        const size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        long ppid = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %ld", &state, &ppid) == 2 &&
            std::to_string(ppid) == self)
            found.push_back(line.substr(0, close + 1) + " " + state);
    }
    closedir(d);
    return found;
}

// Milliseconds until an event posted now is handled.
long RoundTripMs() {
    bool done = false;
    const auto start = Clock::now();
    wxTheApp->CallAfter([&] { done = true; });
    WaitFor([&] { return done; }, 10000);
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

void ClickReload(kvrsgpTwoGraphsControl& c) {
    wxCommandEvent click(wxEVT_BUTTON, c.m_reloadButton->GetId());
    click.SetEventObject(c.m_reloadButton);
    c.m_reloadButton->GetEventHandler()->ProcessEvent(click);
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Shell(const std::string& command) {
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// Effective user of the process for a scope: root reads everything, so an
// unreadable file needs someone else to fail on it. Back to root at the end.
struct EffectiveUser {
    bool changed = false;
    explicit EffectiveUser(uid_t uid) {
        if (geteuid() == 0) changed = setegid(uid) == 0 && seteuid(uid) == 0;
    }
    ~EffectiveUser() {
        if (changed) {
            (void)seteuid(0);
            (void)setegid(0);
        }
    }
};

constexpr uid_t kNobody = 65534;
constexpr int kLines = 300;

struct Fault {
    const char* name;
    const char* shown;  // name of the file the page shows before the fault
    // Does the fault to the file; may leave something in scope for the check.
    // Returns the file to open instead of reloading the shown one: a
    // compressed file is read once per opening, so its faults come with a
    // file of their own.
    std::function<std::string(const std::string& path, std::optional<EffectiveUser>& user)> apply;
    int state;            // STATE_* afterwards
    const char* message;  // message shown, or nullptr for graphs
    size_t samples;       // samples shown when graphs are (0: not checked)
    bool closeWhileReading = false;
    int reloads = 1;
    // The panel found the file damaged (its notice is drawn over graphs only:
    // a file that gave no sample keeps the error screen).
    bool damaged = false;
};

std::string Reload() {
    return std::string();
}
// A fault done by a system call: reload to see it.
std::string Gone(int rc) {
    EXPECT_EQ(rc, 0) << std::strerror(errno);
    return Reload();
}
std::string Dir(const std::string& path) {
    return path.substr(0, path.rfind('/'));
}
// Another file next to the shown one, to be opened.
std::string Another(const std::string& path, const char* name, const std::string& content) {
    const std::string other = Dir(path) + "/" + name;
    WriteFile(other, content);
    return other;
}

std::string LargeText(size_t bytes) {
    std::string text;
    text.reserve(bytes + 100);
    for (int first = 0; text.size() < bytes; first += 64 * 10000)
        text += LoopstatsLines(10000, first);
    return text;
}

const std::vector<Fault>& Faults() {
    static const std::string pieceOfGarbage = [] {
        std::string g;
        uint32_t x = 12345;
        for (int i = 0; i < 200000; ++i) {
            x = x * 1103515245 + 12345;
            g += static_cast<char>(x >> 24);
        }
        return g;
    }();
    static const std::string emptyDir = [] {
        const std::string dir = std::filesystem::temp_directory_path() / "tsv-no-tools";
        std::filesystem::create_directories(dir);
        return dir;
    }();

    static const std::vector<Fault> faults = {
        {"deleted", "loopstats",
         [](const std::string& p, auto&) { return Gone(unlink(p.c_str())); }, STATE_ERROR,
         "The file does not exist!", 0},
        {"truncated to 0", "loopstats",
         [](const std::string& p, auto&) { return Gone(truncate(p.c_str(), 0)); }, STATE_ERROR,
         "The data for this range includes less than 2 values!", 0},
        {"truncated mid-line", "loopstats",
         [](const std::string& p, auto&) {
             const std::string text = Slurp(p);
             size_t at = 0;
             for (int i = 0; i < 100; ++i) at = text.find('\n', at) + 1;
             // three fields of line 101
             return Gone(truncate(p.c_str(), static_cast<off_t>(at + 12)));
         },
         STATE_GRAPHS, nullptr, 100},
        {"rotated", "loopstats",
         [](const std::string& p, auto&) {
             rename(p.c_str(), (p + ".1").c_str());
             WriteFile(p, LoopstatsLines(40));
             return Reload();
         },
         STATE_GRAPHS, nullptr, 40},
        {"named pipe", "loopstats",
         [](const std::string& p, auto&) {
             unlink(p.c_str());
             return Gone(mkfifo(p.c_str(), 0600));
         },
         STATE_ERROR, "Not a regular file!", 0},
        {"directory", "loopstats",
         [](const std::string& p, auto&) {
             unlink(p.c_str());
             return Gone(mkdir(p.c_str(), 0700));
         },
         STATE_ERROR, "Not a regular file!", 0},
        {"unreadable", "loopstats",
         [](const std::string& p, auto& user) {
             // changed as well, or the check would keep the graphs of the unchanged file
             WriteFile(p, LoopstatsLines(50));
             chmod(p.c_str(), 0);
             user.emplace(kNobody);
             return Reload();
         },
         STATE_ERROR, "The file could not be opened!", 0},
        {"corrupt gzip", "loopstats.gz",
         [](const std::string& p, auto&) {
             return Another(p, "loopstats.1.gz", "\x1f\x8b\x08" + pieceOfGarbage);
         },
         STATE_ERROR, "The data for this range includes less than 2 values!", 0, false, 1, true},
        {"corrupt bzip2", "loopstats.bz2",
         [](const std::string& p, auto&) {
             return Another(p, "loopstats.1.bz2", "BZh9" + pieceOfGarbage);
         },
         STATE_ERROR, "The data for this range includes less than 2 values!", 0, false, 1, true},
        {"gzip cut short", "loopstats.gz",
         [](const std::string& p, auto&) {
             const std::string text = Slurp(p);
             return Another(p, "loopstats.1.gz", text.substr(0, text.size() / 2));
         },
         STATE_GRAPHS, nullptr, 0, false, 1, true},
        {"no decompressor", "loopstats.gz",
         [](const std::string& p, auto&) {
             const std::string other = Dir(p) + "/loopstats.1.gz";
             std::filesystem::copy_file(p, other);
             setenv("PATH", emptyDir.c_str(), 1);
             return other;
         },
         STATE_ERROR, "The file could not be opened!", 0},
        {"binary garbage", "loopstats",
         [](const std::string& p, auto&) {
             WriteFile(p, pieceOfGarbage);
             return Reload();
         },
         STATE_ERROR, "The data for this range includes less than 2 values!", 0},
        {"one 100 MB line", "loopstats",
         [](const std::string& p, auto&) {
             WriteFile(p, std::string(100 << 20, '7'));
             return Reload();
         },
         STATE_ERROR, "The data for this range includes less than 2 values!", 0},
        {"closed during a large read", "loopstats.gz",
         [](const std::string& p, auto&) {
             const std::string raw = Dir(p) + "/loopstats.1";
             WriteFile(raw, LargeText(40 << 20));
             Shell("gzip -1 -f '" + raw + "'");
             return raw + ".gz";
         },
         STATE_LOADING, nullptr, 0, true},
        {"twenty reloads during a large read", "loopstats",
         [](const std::string& p, auto&) {
             WriteFile(p, LargeText(40 << 20));
             return Reload();
         },
         STATE_GRAPHS, nullptr, 0, false, 20},
    };
    return faults;
}

class FaultMatrix : public ::testing::TestWithParam<size_t> {};

}  // namespace

TEST_P(FaultMatrix, PageSurvivesWhatHappensToItsFile) {
    const Fault& f = Faults()[GetParam()];
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    {
        IsolatedHome home;
        const std::string dir = home.Dir("stats");
        chmod(home.Path().c_str(), 0755);  // reachable for the unprivileged case
        chmod(dir.c_str(), 0755);
        const std::string path = dir + "/" + f.shown;
        const size_t dot = path.rfind('.');
        const std::string ext = dot == std::string::npos ? "" : path.substr(dot);
        if (ext == ".gz" || ext == ".bz2") {
            const std::string raw = path.substr(0, path.rfind('.'));
            WriteFile(raw, LoopstatsLines(kLines));
            Shell(std::string(ext == ".gz" ? "gzip" : "bzip2") + " -f '" + raw + "'");
        } else {
            WriteFile(path, LoopstatsLines(kLines));
        }

        std::optional<Page> page(std::in_place, 0);
        kvrsgpTwoGraphsControl& c = *page->control;
        const int threadsBefore = ThreadCount();
        c.SelectPath(W(path));
        ASSERT_TRUE(page->WaitDrawn(20000));
        ASSERT_EQ(page->panel->GetSamples()->size(), static_cast<size_t>(kLines));
        const std::vector<wxString> history = c.m_history->Entries();
        ASSERT_FALSE(history.empty());
        const std::string storePath = c.m_configPath.utf8_string();
        const std::string store = Slurp(storePath);

        std::optional<EffectiveUser> user;
        const std::string opened = f.apply(path, user);
        long slowest = 0;
        if (!opened.empty()) {
            c.SelectPath(W(opened));
        } else {
            for (int i = 0; i < f.reloads; ++i) {
                ClickReload(c);
                slowest = std::max(slowest, RoundTripMs());
            }
        }
        if (f.closeWhileReading) {
            ASSERT_TRUE(WaitFor([&] { return page->panel->IsReading(); }, 2000));
            EXPECT_EQ(page->panel->GetDisplayState(), f.state);
            EXPECT_LT(RoundTripMs(), 1000);
            const auto start = Clock::now();
            page.reset();  // the frame goes while its loader reads
            EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
        } else {
            // Answering all the while the read goes on.
            const auto deadline = Clock::now() + std::chrono::seconds(60);
            while (page->panel->IsReading() && Clock::now() < deadline)
                slowest = std::max(slowest, RoundTripMs());
            EXPECT_FALSE(page->panel->IsReading());
            EXPECT_LT(slowest, 1000) << "the window stopped answering";
            EXPECT_EQ(page->panel->GetDisplayState(), f.state);
            if (f.message)
                EXPECT_EQ(page->panel->GetMessage(), f.message);
            else
                EXPECT_TRUE(page->panel->IsDataValid());
            if (f.samples) {
                EXPECT_EQ(page->panel->GetSamples()->size(), f.samples);
            }
            EXPECT_EQ(page->panel->GetDamagedFiles().empty(), !f.damaged);
            // Unchanged, or the file opened in front of what was there.
            std::vector<wxString> expected = history;
            if (!opened.empty() && c.m_history->Count() > 0 && (*c.m_history)[0] == W(opened))
                expected.insert(expected.begin(), W(opened));
            EXPECT_EQ(c.m_history->Entries(), expected);
        }
        user.reset();
        setenv("PATH", oldPath.c_str(), 1);

        EXPECT_TRUE(WaitFor([&] { return ThreadCount() <= threadsBefore; }, 5000))
            << ThreadCount() << " threads, " << threadsBefore << " before";
        const std::vector<std::string> children = Children();
        EXPECT_TRUE(children.empty()) << children.front();
        page.reset();
        if (opened.empty()) {
            EXPECT_EQ(Slurp(storePath), store) << "the stored history changed";
        }
        chmod(path.c_str(), 0600);
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultMatrix, ::testing::Range<size_t>(0, Faults().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             std::string name = Faults()[info.param].name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });
