// The program started as its own process with a given environment, as a
// user's session starts it: the window title tells the language chosen, and
// "Quit" ends the program. The de_DE locale need not exist on the machine:
// every German case also runs with an empty locale directory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "common/tree_paths.h"
#include "control/bad_store_lines.h"

extern char** environ;

namespace {

const std::string kEnglishTitle = "Zozovez Udezizerav Evizar";
const std::string kGermanTitle = "Dozudov Eredevavezo Rureririvo";

std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[512];
        while (fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    return out;
}

// One viewer process, killed when the test is done with it. `vars` replace
// the test's own variables of the same names; `errPath`, when given, takes
// the program's standard error.
class Viewer {
public:
    explicit Viewer(const std::vector<std::string>& vars, const std::string& errPath = {}) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string s = *e;
            const bool locale = s.rfind("LC_", 0) == 0 || s.rfind("LANG=", 0) == 0 ||
                                s.rfind("LANGUAGE=", 0) == 0 || s.rfind("LOCPATH=", 0) == 0;
            bool replaced = false;
            for (const std::string& var : vars)
                replaced = replaced || s.rfind(var.substr(0, var.find('=') + 1), 0) == 0;
            if (!locale && !replaced) env.push_back(s);
        }
        env.insert(env.end(), vars.begin(), vars.end());
        std::vector<char*> envp;
        for (auto& s : env) envp.push_back(s.data());
        envp.push_back(nullptr);
        std::string path = std::string(TSV_BINARY_DIR) + "/timestats-viewer";
        char* argv[] = {path.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (!errPath.empty())
            posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv, envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Viewer() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    pid_t Pid() const { return pid_; }

    // The title of the program's frame, read from the X server; empty when no
    // titled window appeared within the time.
    std::string WaitForTitle(std::string* window = nullptr) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < end) {
            const std::string ids =
                Shell("xdotool search --pid " + std::to_string(pid_) + " 2>/dev/null");
            size_t pos = 0;
            while (pos < ids.size()) {
                const size_t nl = ids.find('\n', pos);
                const std::string id = ids.substr(pos, nl - pos);
                pos = nl == std::string::npos ? ids.size() : nl + 1;
                if (id.empty()) continue;
                std::string name = Shell("xdotool getwindowname " + id + " 2>/dev/null");
                while (!name.empty() && name.back() == '\n') name.pop_back();
                if (name == kEnglishTitle || name == kGermanTitle) {
                    if (window) *window = id;
                    return name;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return {};
    }

    // Waits for the process to end; returns its wait status or -1 on timeout.
    int WaitForExit(int seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                return status;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }

private:
    pid_t pid_ = -1;
    bool exited_ = false;
};

struct StartCase {
    std::vector<std::string> env;
    const std::string* title;
};

// Shown in test names and failure messages.
void PrintTo(const StartCase& c, std::ostream* os) {
    if (c.env.empty()) *os << "no variables";
    for (size_t i = 0; i < c.env.size(); ++i) *os << (i ? " " : "") << c.env[i];
}

class StartUpProcess : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartUpProcess, TitleIsInTheLanguageOfTheEnvironment) {
    for (bool withoutLocales : {false, true}) {
        std::vector<std::string> env = GetParam().env;
        if (withoutLocales) env.push_back("LOCPATH=/nonexistent-locales");
        SCOPED_TRACE(withoutLocales ? "no locales available" : "system locales");
        Viewer viewer(env);
        ASSERT_GT(viewer.Pid(), 0);
        EXPECT_EQ(viewer.WaitForTitle(), *GetParam().title);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Environments, StartUpProcess,
    ::testing::Values(StartCase{{"LANG=de_DE.UTF-8"}, &kGermanTitle},
                      StartCase{{"LANG=de_DE.ISO-8859-1"}, &kGermanTitle},
                      StartCase{{"LANG=de_DE@euro"}, &kGermanTitle},
                      StartCase{{"LC_MESSAGES=de_DE.UTF-8", "LANG=en_US.UTF-8"}, &kGermanTitle},
                      StartCase{{"LANG=de_AT.UTF-8"}, &kEnglishTitle},
                      StartCase{{"LANG=de_CH.UTF-8"}, &kEnglishTitle},
                      StartCase{{"LC_ALL=en_US.UTF-8", "LANG=de_DE.UTF-8"}, &kEnglishTitle},
                      StartCase{{"LANG=C"}, &kEnglishTitle}, StartCase{{}, &kEnglishTitle}),
    [](const ::testing::TestParamInfo<StartCase>& info) {
        std::string name;
        for (const std::string& var : info.param.env) {
            for (char c : var) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
            name += "__";
        }
        return name.empty() ? std::string("NoVariables") : name.substr(0, name.size() - 2);
    });

// Ctrl+Q is the toolkit's accelerator for the Quit item: the program ends at
// once, without a question, and successfully.
TEST(StartUpProcessQuit, QuitEndsTheProgram) {
    Viewer viewer({"LANG=de_DE.UTF-8"});
    ASSERT_GT(viewer.Pid(), 0);
    std::string window;
    ASSERT_EQ(viewer.WaitForTitle(&window), kGermanTitle);
    int status = -1;
    for (int attempt = 0; attempt < 5 && status == -1; ++attempt) {
        Shell("xdotool windowfocus --sync " + window + " key ctrl+q 2>/dev/null");
        status = viewer.WaitForExit(3);
    }
    ASSERT_NE(status, -1) << "still running";
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The about box opened from the menu under a Latin-1 locale: its caption
// carries the umlaut of "über" intact.
TEST(StartUpProcessAbout, AboutCaptionKeepsItsUmlautUnderLatin1) {
    Viewer viewer({"LC_ALL=de_DE.ISO-8859-1"});
    ASSERT_GT(viewer.Pid(), 0);
    std::string window;
    ASSERT_EQ(viewer.WaitForTitle(&window), kGermanTitle);
    // Without a window manager the frame has no decorations: the menu bar is
    // its first row. Open "Datei", then click "Über", its ninth row (after
    // the six page commands, a separator and "Sprache").
    const std::string geometry = Shell("xdotool getwindowgeometry --shell " + window);
    int x = 0, y = 0;
    sscanf(geometry.c_str() + geometry.find("X="), "X=%d", &x);
    sscanf(geometry.c_str() + geometry.find("Y="), "Y=%d", &y);
    const std::string expected =
        "Informationen \xC3\xBC"
        "ber " +
        kGermanTitle;
    std::string found;
    for (int attempt = 0; attempt < 3 && found.empty(); ++attempt) {
        Shell("xdotool mousemove --sync " + std::to_string(x + 20) + " " + std::to_string(y + 11) +
              " click 1; sleep 0.6; xdotool mousemove --sync " + std::to_string(x + 40) + " " +
              std::to_string(y + 212) + " click 1");
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (found.empty() && std::chrono::steady_clock::now() < end) {
            const std::string ids = Shell("xdotool search --all --pid " +
                                          std::to_string(viewer.Pid()) + " --name Information");
            if (!ids.empty()) {
                found = Shell("xdotool getwindowname " + ids.substr(0, ids.find('\n')));
                while (!found.empty() && found.back() == '\n') found.pop_back();
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        }
    }
    EXPECT_EQ(found, expected);
}

// Garbled lines in all three stores of a fresh home: the window comes up,
// no assert dialog stands before it, nothing of the toolkit's checks is
// reported, and the program ends normally when asked (no SIGTRAP).
class StartUpGarbledStores : public ::testing::TestWithParam<BadStoreLine> {};

TEST_P(StartUpGarbledStores, WindowComesUpWithoutAssertDialog) {
    char tmpl[] = "/tmp/tsv-start-stores-XXXXXX";
    const std::string home = mkdtemp(tmpl);
    const std::string bad = GetParam().line + "\n";
    for (const char* page : {"0", "1"})
        std::ofstream(home + "/.VivizudIzuzaRevedAduru-" + page, std::ios::binary)
            << "HISTORY_ENTRY_0=/d/zero\n"
            << bad << "HISTORY_ENTRY_1=/d/one\n";
    std::ofstream(home + "/.VivizudIzuzaRevedAduru-window", std::ios::binary)
        << "[Window]\nGeometry=10,20,700,500,0\n"
        << bad << "[View]\nTimeInUtc=1\n";
    const std::string err = home + "/stderr";
    {
        Viewer viewer({"HOME=" + home, "LANG=C"}, err);
        ASSERT_GT(viewer.Pid(), 0);
        std::string window;
        EXPECT_EQ(viewer.WaitForTitle(&window), kEnglishTitle);
        EXPECT_EQ(Shell("xdotool search --all --pid " + std::to_string(viewer.Pid()) +
                        " --name '[Aa]ssert' 2>/dev/null"),
                  "");
        int status = -1;
        for (int attempt = 0; attempt < 5 && status == -1 && !window.empty(); ++attempt) {
            Shell("xdotool windowfocus --sync " + window + " key ctrl+q 2>/dev/null");
            status = viewer.WaitForExit(3);
        }
        ASSERT_NE(status, -1) << "still running";
        EXPECT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    std::ifstream in(err);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("toolkit check failed"), std::string::npos) << text;
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
}

std::vector<BadStoreLine> StartLines() {
    std::vector<BadStoreLine> lines;
    for (const BadStoreLine& line : BadStoreLines()) {
        const std::string name = line.name;
        if (name == "EmptyKey" || name == "SignedEscape" || name == "EscapedNul" ||
            name == "ThreeMegabytePath" || name == "NotUtf8")
            lines.push_back(line);
    }
    return lines;
}

INSTANTIATE_TEST_SUITE_P(Lines, StartUpGarbledStores, ::testing::ValuesIn(StartLines()),
                         [](const ::testing::TestParamInfo<BadStoreLine>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
