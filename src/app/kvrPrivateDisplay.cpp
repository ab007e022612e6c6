#include "app/kvrPrivateDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/random.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "panel/kvrSignalCleanup.h"

namespace {

// The server's screen only has to exist: pictures are drawn off-screen at any
// size. 24 bits, because the toolkit's bitmaps take the screen's depth.
const char* const kScreen = "640x480x24";

// In the child between fork and exec: only async-signal-safe calls.
[[noreturn]] void ExecServer(const char* path, const char* authFile, int readyFd, pid_t parent) {
    // The server goes when this program goes, however it ends.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(126);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGPIPE, SIG_DFL);
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    signal(SIGHUP, SIG_DFL);
    // Its chatter (keymap warnings and the like) is no message for the user.
    const int devNull = open("/dev/null", O_RDWR);
    if (devNull >= 0) {
        dup2(devNull, STDIN_FILENO);
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
    }
    // The descriptor the server reports on must survive the exec.
    const int flags = fcntl(readyFd, F_GETFD);
    if (flags >= 0) fcntl(readyFd, F_SETFD, flags & ~FD_CLOEXEC);
    char fdText[16];
    int n = readyFd, len = 0;
    char rev[16];
    do {
        rev[len++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0 && len < 15);
    for (int i = 0; i < len; ++i) fdText[i] = rev[len - 1 - i];
    fdText[len] = '\0';
    // -noreset: the server would read the authority file again after its
    // last client left, and that file is gone by then.
    const char* argv[] = {"Xvfb",    "-displayfd", fdText,  "-auth",     authFile, "-noreset",
                          "-screen", "0",          kScreen, "-nolisten", "tcp",    nullptr};
    execv(path, const_cast<char* const*>(argv));
    _exit(127);
}

}  // namespace

std::string kvrPrivateDisplay::FindProgram(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        if (dir.empty()) dir = ".";
        const std::string candidate = dir + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

bool kvrPrivateDisplay::Start(std::string& error, int timeoutMs) {
    if (m_pid > 0) return true;
    const std::string path = FindProgram("Xvfb");
    if (path.empty()) {
        error = "no display, and Xvfb (package xvfb) is not installed";
        return false;
    }
    if (!WriteAuthority(error)) return false;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        error = std::string("cannot start Xvfb: ") + std::strerror(errno);
        RemoveAuthority();
        return false;
    }
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        error = std::string("cannot start Xvfb: ") + std::strerror(errno);
        close(fds[0]);
        close(fds[1]);
        RemoveAuthority();
        return false;
    }
    if (pid == 0) ExecServer(path.c_str(), m_authFile.c_str(), fds[1], parent);
    close(fds[1]);
    m_pid = pid;

    // The server writes its display number and a line feed once it listens;
    // the pipe closes without them when it fails.
    std::string number;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    bool done = false;
    while (!done) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              end - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) break;
        pollfd p = {fds[0], POLLIN, 0};
        const int r = poll(&p, 1, static_cast<int>(left));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        char buf[32];
        const ssize_t got = read(fds[0], buf, sizeof buf);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        for (ssize_t i = 0; i < got && !done; ++i) {
            if (buf[i] == '\n')
                done = true;
            else if (buf[i] >= '0' && buf[i] <= '9' && number.size() < 8)
                number += buf[i];
        }
    }
    close(fds[0]);
    if (!done || number.empty()) {
        Stop();
        error = "Xvfb did not start";
        return false;
    }
    m_name = ":" + number;
    return true;
}

void kvrPrivateDisplay::Stop() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        int status = 0;
        while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    m_pid = -1;
    m_name.clear();
    RemoveAuthority();
}

// One entry in the authority file format (big-endian lengths): any address
// and any display number (family "wild", empty number), since the number is
// known only once the server runs, and a random MIT-MAGIC-COOKIE-1.
bool kvrPrivateDisplay::WriteAuthority(std::string& error) {
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/timestats-viewer-XXXXXX";
    if (!mkdtemp(dir.data())) {
        error = std::string("cannot start Xvfb: ") + std::strerror(errno);
        return false;
    }
    m_authDir = dir;
    m_authFile = dir + "/Xauthority";
    kvrCleanupOnSignal(kvrCLEANUP_AUTHORITY_DIR, m_authDir);
    kvrCleanupOnSignal(kvrCLEANUP_AUTHORITY_FILE, m_authFile);
    unsigned char cookie[16];
    size_t got = 0;
    while (got < sizeof cookie) {
        const ssize_t n = getrandom(cookie + got, sizeof cookie - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    const std::string name = "MIT-MAGIC-COOKIE-1";
    std::vector<unsigned char> entry = {0xFF, 0xFF, 0, 0,
                                        0,    0,    0, static_cast<unsigned char>(name.size())};
    entry.insert(entry.end(), name.begin(), name.end());
    entry.push_back(0);
    entry.push_back(sizeof cookie);
    entry.insert(entry.end(), cookie, cookie + sizeof cookie);
    const int fd = open(m_authFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    const bool written =
        fd >= 0 && got == sizeof cookie &&
        write(fd, entry.data(), entry.size()) == static_cast<ssize_t>(entry.size());
    const int e = errno;
    if (fd >= 0) close(fd);
    if (!written) {
        error = std::string("cannot start Xvfb: ") +
                (got == sizeof cookie ? std::strerror(e) : "no random numbers");
        RemoveAuthority();
        return false;
    }
    return true;
}

void kvrPrivateDisplay::ForgetAuthorityFile() {
    RemoveAuthority();
}

void kvrPrivateDisplay::RemoveAuthority() {
    kvrCleanupOnSignal(kvrCLEANUP_AUTHORITY_FILE, std::string());
    kvrCleanupOnSignal(kvrCLEANUP_AUTHORITY_DIR, std::string());
    if (!m_authFile.empty()) unlink(m_authFile.c_str());
    if (!m_authDir.empty()) rmdir(m_authDir.c_str());
    m_authFile.clear();
    m_authDir.clear();
}
