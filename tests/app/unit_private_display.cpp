// The private X server of a run without a display: started, reported and
// ended with its program, however the program ends.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "common/tree_paths.h"
#include "app/kvrPrivateDisplay.h"

extern char** environ;

namespace {

bool Eventually(const std::function<bool()>& pred, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Running, not a zombie left for a careless reaper.
bool Alive(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text)) return false;
    const size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z';
}

// The Xvfb children of a process.
std::vector<pid_t> ServersOf(pid_t parent) {
    std::vector<pid_t> found;
    const std::string children =
        "/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children";
    std::ifstream in(children);
    pid_t pid;
    while (in >> pid) {
        std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
        std::string name;
        if (std::getline(comm, name) && name == "Xvfb") found.push_back(pid);
    }
    return found;
}

TEST(PrivateDisplay, StartsReportsItsDisplayAndStops) {
    kvrPrivateDisplay display;
    std::string error;
    ASSERT_TRUE(display.Start(error)) << error;
    ASSERT_EQ(display.Name().rfind(":", 0), 0u);
    const std::string socket = "/tmp/.X11-unix/X" + display.Name().substr(1);
    struct stat st;
    EXPECT_EQ(stat(socket.c_str(), &st), 0) << socket;  // listening when Start returns
    const ino_t listening = st.st_ino;
    const pid_t pid = display.Pid();
    EXPECT_TRUE(Alive(pid));
    // Only a client with the cookie gets in.
    const std::string authority = display.AuthorityFile();
    EXPECT_EQ(stat(authority.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::string probe = "xdpyinfo -display " + display.Name() + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(("XAUTHORITY=" + authority + " " + probe).c_str()), 0);
    EXPECT_NE(std::system(("XAUTHORITY=/nonexistent-tsv " + probe).c_str()), 0);
    EXPECT_TRUE(display.Start(error));  // a second Start keeps the one server
    EXPECT_EQ(display.Pid(), pid);
    display.Stop();
    EXPECT_EQ(display.Pid(), -1);
    EXPECT_EQ(display.Name(), "");
    EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), -1);  // already reaped
    // Another server (a test beside this one) may take the freed number at
    // once; its socket is a new one.
    EXPECT_TRUE(stat(socket.c_str(), &st) != 0 || st.st_ino != listening)
        << "the server cleaned up after itself";
    EXPECT_NE(stat(authority.c_str(), &st), 0);
}

TEST(PrivateDisplay, MissingServerIsReported) {
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", "/nonexistent-tsv", 1);
    kvrPrivateDisplay display;
    std::string error;
    EXPECT_FALSE(display.Start(error));
    setenv("PATH", oldPath.c_str(), 1);
    EXPECT_EQ(error, "no display, and Xvfb (package xvfb) is not installed");
    EXPECT_EQ(display.Pid(), -1);
}

// The program killed while its server runs, even by SIGKILL, which it cannot
// catch: the server goes with it, and what the program made in the file
// system goes when it can.
TEST(PrivateDisplay, ServerEndsWithAKilledProgram) {
    const std::string program = std::string(TSV_BINARY_DIR) + "/timestats-viewer";
    const std::string file = std::string(TSV_SOURCE_DIR) + "/examples/loopstats.20261214";
    for (int sig : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(sig);
        char tmpl[] = "/tmp/tsv-killed-XXXXXX";
        const std::string dir = mkdtemp(tmpl);
        const std::string out = dir + "/p.png";
        std::vector<std::string> args = {program, "--export", out, file};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (std::string(*e).rfind("DISPLAY=", 0) != 0 &&
                std::string(*e).rfind("WAYLAND_DISPLAY=", 0) != 0)
                env.push_back(*e);
        // The authority file goes into TMPDIR.
        const std::string tmp = dir + "/tmp";
        std::filesystem::create_directory(tmp);
        env.push_back("TMPDIR=" + tmp);
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        pid_t pid = -1;
        ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()),
                  0);
        std::vector<pid_t> servers;
        EXPECT_TRUE(Eventually(
            [&] {
                servers = ServersOf(pid);
                return !servers.empty();
            },
            10000));
        kill(pid, sig);
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status));
        for (pid_t server : servers)
            EXPECT_TRUE(Eventually([&] { return !Alive(server); }, 5000)) << server;
        EXPECT_FALSE(std::filesystem::exists(out));
        // SIGKILL cannot be caught: only the server's own death is certain then.
        if (sig != SIGKILL) {
            EXPECT_TRUE(std::filesystem::is_empty(tmp)) << "the authority file was left";
        }
        std::filesystem::remove_all(tmp);
        EXPECT_TRUE(std::filesystem::is_empty(dir)) << "a temporary picture was left";
        std::system(("rm -rf " + dir).c_str());
    }
}

}  // namespace
