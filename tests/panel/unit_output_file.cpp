// The one output path: what each kind of target gets, that a failure never
// leaves a cut file or a temporary file behind, and which targets would
// harm an input.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "common/fixture_text.h"
#include "panel/kvrsgpOutputFile.h"

namespace {

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Names(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

mode_t Mode(const std::string& path, bool follow = true) {
    struct stat st;
    if ((follow ? stat(path.c_str(), &st) : lstat(path.c_str(), &st)) != 0) return 0;
    return st.st_mode;
}

bool MakeDevice(const std::string& path, unsigned minor) {
    // /dev/null (1,3) and /dev/full (1,7) of our own: the machine's stay untouched.
    return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0;
}

const std::string kData = "time_utc,offset_ms\n2026-12-14T00:00:00Z,0.001\n";

}  // namespace

// Each kind of target: where the data lands, what the target is afterwards,
// and that nothing else is left in its directory.
TEST(OutputFile, EachKindOfTarget) {
    struct Case {
        const char* name;
        // Makes the target in `dir`; returns false to skip (not allowed here).
        std::function<bool(const std::string& dir)> make;
        const char* target;  // written, relative to dir
        bool ok;
        int error;                       // errno when not ok
        const char* contentOf;           // file to read afterwards (nullptr: none)
        const char* content;             // what it must hold
        mode_t type;                     // what `target` is afterwards (lstat)
        std::vector<std::string> names;  // the directory afterwards
    };
    const std::string old = "old content\n";
    const Case cases[] = {
        {"new file",
         [](const std::string&) { return true; },
         "out.csv",
         true,
         0,
         "out.csv",
         kData.c_str(),
         S_IFREG,
         {"out.csv"}},
        {"regular file replaced",
         [&](const std::string& d) {
             WriteText(d + "/out.csv", old);
             return chmod((d + "/out.csv").c_str(), 0640) == 0;
         },
         "out.csv",
         true,
         0,
         "out.csv",
         kData.c_str(),
         S_IFREG,
         {"out.csv"}},
        {"symbolic link written through",
         [&](const std::string& d) {
             WriteText(d + "/real.csv", old);
             return symlink("real.csv", (d + "/link.csv").c_str()) == 0;
         },
         "link.csv",
         true,
         0,
         "real.csv",
         kData.c_str(),
         S_IFLNK,
         {"link.csv", "real.csv"}},
        {"dangling link makes its target",
         [](const std::string& d) { return symlink("made.csv", (d + "/link.csv").c_str()) == 0; },
         "link.csv",
         true,
         0,
         "made.csv",
         kData.c_str(),
         S_IFLNK,
         {"link.csv", "made.csv"}},
        {"link loop",
         [](const std::string& d) { return symlink("loop", (d + "/loop").c_str()) == 0; },
         "loop",
         false,
         ELOOP,
         nullptr,
         nullptr,
         S_IFLNK,
         {"loop"}},
        {"character device like /dev/null",
         [](const std::string& d) { return MakeDevice(d + "/null", 3); },
         "null",
         true,
         0,
         nullptr,
         nullptr,
         S_IFCHR,
         {"null"}},
        {"character device like /dev/full",
         [](const std::string& d) { return MakeDevice(d + "/full", 7); },
         "full",
         false,
         ENOSPC,
         nullptr,
         nullptr,
         S_IFCHR,
         {"full"}},
        {"directory",
         [](const std::string& d) { return mkdir((d + "/sub").c_str(), 0755) == 0; },
         "sub",
         false,
         EISDIR,
         nullptr,
         nullptr,
         S_IFDIR,
         {"sub"}},
        {"socket",
         [](const std::string& d) {
             const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un addr = {};
             addr.sun_family = AF_UNIX;
             const std::string p = d + "/sock";
             if (p.size() >= sizeof addr.sun_path) return false;
             std::memcpy(addr.sun_path, p.c_str(), p.size() + 1);
             const bool ok = bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
             close(fd);
             return ok;
         },
         "sock",
         false,
         EINVAL,
         nullptr,
         nullptr,
         S_IFSOCK,
         {"sock"}},
        {"missing directory",
         [](const std::string&) { return true; },
         "no/such/out.csv",
         false,
         ENOENT,
         nullptr,
         nullptr,
         0,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        if (!c.make(dir.Path())) {
            std::printf("skipped: %s (not allowed here)\n", c.name);
            continue;
        }
        const mode_t before = Mode(dir.File(c.target));
        std::string error;
        EXPECT_EQ(kvrsgpWriteWholeFile(dir.File(c.target), kData, error), c.ok) << error;
        if (!c.ok && c.error != EINVAL) {
            EXPECT_EQ(error, std::strerror(c.error));
        }
        if (c.contentOf) {
            EXPECT_EQ(Read(dir.File(c.contentOf)), c.content);
        }
        if (c.type != 0) {
            EXPECT_EQ(Mode(dir.File(c.target), false) & S_IFMT, c.type);
        }
        // A replaced file keeps its permissions.
        if (c.ok && S_ISREG(before)) {
            EXPECT_EQ(Mode(dir.File(c.target)), before);
        }
        EXPECT_EQ(Names(dir.Path()), c.names);
    }
}

TEST(OutputFile, NewFileGetsTheUmasksMode) {
    ScratchDir dir;
    const mode_t old = umask(027);
    std::string error;
    EXPECT_TRUE(kvrsgpWriteWholeFile(dir.File("out.csv"), kData, error)) << error;
    umask(old);
    EXPECT_EQ(Mode(dir.File("out.csv")) & 07777, 0640u);
}

// A FIFO is written into (a reader gets every byte) and stays a FIFO.
TEST(OutputFile, FifoReaderGetsEverything) {
    ScratchDir dir;
    const std::string fifo = dir.File("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string big;
    for (int i = 0; i < 20000; ++i) big += kData;  // far more than a pipe holds
    std::string got;
    std::thread reader([&] { got = Read(fifo); });
    std::string error;
    EXPECT_TRUE(kvrsgpWriteWholeFile(fifo, big, error)) << error;
    reader.join();
    EXPECT_EQ(got.size(), big.size());
    EXPECT_TRUE(got == big);
    EXPECT_TRUE(S_ISFIFO(Mode(fifo)));
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"pipe"});
}

// "-" with standard output allowed: the data go to descriptor 1.
TEST(OutputFile, DashIsStandardOutputWhenAllowed) {
    ScratchDir dir;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    dup2(fds[1], STDOUT_FILENO);
    close(fds[1]);
    std::string error;
    const bool ok = kvrsgpWriteWholeFile("-", kData, error, true);
    dup2(saved, STDOUT_FILENO);  // also closes our write end of the pipe
    close(saved);
    char buf[256];
    const ssize_t n = read(fds[0], buf, sizeof buf);
    close(fds[0]);
    EXPECT_TRUE(ok) << error;
    EXPECT_EQ(std::string(buf, n > 0 ? size_t(n) : 0), kData);

    // Not allowed: a file of that name, as for any other name.
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    EXPECT_TRUE(kvrsgpWriteWholeFile("-", kData, error, false)) << error;
    EXPECT_EQ(chdir(cwd), 0);
    EXPECT_EQ(Read(dir.File("-")), kData);
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"-"});
}

// A full file system, here a file-size limit with SIGXFSZ ignored: the
// write fails, the old file stays whole and no temporary file is left.
TEST(OutputFile, FullFileSystemKeepsTheOldFile) {
    ScratchDir dir;
    const std::string target = dir.File("out.png");
    WriteText(target, "old picture");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit = {4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string error;
        const bool ok = kvrsgpWriteWholeFile(target, std::string(100000, 'x'), error);
        _exit(ok ? 0 : error == std::strerror(EFBIG) ? 1 : 2);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);  // failed, with the system's reason
    EXPECT_EQ(Read(target), "old picture");
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"out.png"});
}

// A signal that ends the program mid-write removes the temporary file; the
// target is as it was.
TEST(OutputFile, SignalRemovesTheTemporaryFile) {
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        ScratchDir dir;
        const std::string target = dir.File("out.csv");
        WriteText(target, "old");
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            kvrsgpOutputFile out;
            if (!out.Open(target) || !out.Write(std::string(50000, 'y'))) _exit(3);
            raise(sig);
            _exit(4);
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig);
        EXPECT_EQ(Read(target), "old");
        EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"out.csv"});
    }
}

// Once a write failed, nothing more goes out and Commit reports it.
TEST(OutputFile, FailureIsFinal) {
    ScratchDir dir;
    if (!MakeDevice(dir.File("full"), 7)) GTEST_SKIP() << "mknod not allowed";
    kvrsgpOutputFile out;
    ASSERT_TRUE(out.Open(dir.File("full")));
    EXPECT_FALSE(out.Write(kData));
    EXPECT_EQ(out.ErrorNumber(), ENOSPC);
    EXPECT_FALSE(out.Write(kData));
    EXPECT_FALSE(out.Commit());
    EXPECT_EQ(out.ErrorNumber(), ENOSPC);
}

// Which targets would harm a file the program reads.
TEST(OutputFile, ClashesWithInputs) {
    ScratchDir dir;
    const std::string day = dir.File("loopstats.20261214");
    WriteText(day, LoopstatsText(5));
    const std::string other = dir.File("loopstats.20261215");
    WriteText(other, LoopstatsText(5, 60001));
    const std::string notes = dir.File("notes.txt");
    WriteText(notes, "hello\n");
    ASSERT_EQ(link(day.c_str(), dir.File("loopstats").c_str()), 0);  // the daemon's live name
    ASSERT_EQ(symlink("loopstats.20261214", dir.File("via-link").c_str()), 0);
    ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
    struct Case {
        std::string target;
        std::vector<std::string> inputs;
        kvrsgpOutputClash clash;
    };
    const Case cases[] = {
        {day, {other, day}, OUTPUT_CLASH_INPUT},                        // by name
        {dir.File("via-link"), {day}, OUTPUT_CLASH_INPUT},              // through a link
        {dir.File("loopstats"), {day}, OUTPUT_CLASH_INPUT},             // a hard link
        {dir.File("./loopstats.20261214"), {day}, OUTPUT_CLASH_INPUT},  // another spelling
        {other, {day}, OUTPUT_CLASH_STATISTICS},                        // not given, but one
        {notes, {day}, OUTPUT_CLASH_NONE},
        {dir.File("new.csv"), {day}, OUTPUT_CLASH_NONE},
        {dir.File("fifo"), {day}, OUTPUT_CLASH_NONE},  // never read for its kind
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(kvrsgpFindOutputClash(c.target, c.inputs), c.clash);
    }
}

TEST(OutputFile, CheckBeforeTheSlowWork) {
    ScratchDir dir;
    ASSERT_EQ(mkdir(dir.File("sub").c_str(), 0755), 0);
    struct Case {
        std::string target;
        bool standardOutput;
        bool ok;
    };
    const Case cases[] = {
        {dir.File("new.png"), false, true}, {dir.File("no/such/new.png"), false, false},
        {dir.File("sub"), false, false},    {"-", true, true},
        {"/dev/null", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        std::string error;
        EXPECT_EQ(kvrsgpCheckOutputTarget(c.target, c.standardOutput, error), c.ok) << error;
        EXPECT_EQ(error.empty(), c.ok);
    }
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"sub"});
}
