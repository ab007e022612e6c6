#include "panel/kvrsgpOutputFile.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "panel/kvrSignalCleanup.h"
#include "series/kvrsgpFiles.h"
#include "series/kvrsgpSpan.h"

namespace {

std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return std::string();
    return path.substr(0, slash + 1);
}

// The file a write to `target` really lands in: symbolic links followed to
// the end (a dangling one to where it points), so that the rename replaces
// the link's target and the link stays. ELOOP when there is no end.
bool FollowLinks(const std::string& target, std::string& final, int& error) {
    final = target;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (lstat(final.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        std::vector<char> text(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
        const ssize_t n = readlink(final.c_str(), text.data(), text.size());
        if (n < 0 || static_cast<size_t>(n) >= text.size()) {
            error = n < 0 ? errno : ENAMETOOLONG;
            return false;
        }
        const std::string link(text.data(), static_cast<size_t>(n));
        final = !link.empty() && link[0] == '/' ? link : DirectoryOf(final) + link;
    }
    error = ELOOP;
    return false;
}

mode_t NewFileMode() {
    // The umask can only be read by setting it; put back at once.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Six letters or digits that another process is unlikely to pick at once.
std::string RandomSuffix() {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char bytes[6];
    if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        unsigned long mix = static_cast<unsigned long>(now.tv_nsec) ^ (getpid() * 2654435761ul);
        for (unsigned char& b : bytes) b = static_cast<unsigned char>(mix >>= 5);
    }
    std::string suffix;
    for (unsigned char b : bytes) suffix += kLetters[b % (sizeof kLetters - 1)];
    return suffix;
}

bool IsStreamTarget(const struct stat& st) {
    return S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode);
}

// The reason a special file is not written to, or 0 when it is one that is
// written into.
int RefusedSpecialFile(const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (IsStreamTarget(st)) return 0;
    // A block device would be overwritten from its first byte, a socket
    // cannot be opened: neither is a place for a picture or a table.
    return EINVAL;
}

std::string Reason(int error) {
    if (error == EINVAL) return "not a regular file, FIFO or character device";
    return std::strerror(error);
}

}  // namespace

bool kvrsgpOutputFile::Fail(int error) {
    if (m_errno == 0) {
        m_errno = error != 0 ? error : EIO;
        m_error = Reason(m_errno);
    }
    Discard();
    return false;
}

void kvrsgpOutputFile::Close() {
    if (m_fd >= 0 && m_ownFd) close(m_fd);
    m_fd = -1;
    m_ownFd = false;
}

bool kvrsgpOutputFile::Open(const std::string& target, bool standardOutput) {
    Discard();
    m_errno = 0;
    m_error.clear();
    if (target.empty()) return Fail(ENOENT);
    if (standardOutput && target == "-") {
        m_fd = STDOUT_FILENO;
        m_ownFd = false;
        m_stream = true;
        return true;
    }
    int error = 0;
    if (!FollowLinks(target, m_final, error)) return Fail(error);

    struct stat st;
    if (stat(m_final.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (const int refused = RefusedSpecialFile(st)) return Fail(refused);
        // Written into as it stands: O_TRUNC means nothing to a FIFO or a
        // device, and O_NOFOLLOW keeps a link slipped in meanwhile out.
        const int fd = open(m_final.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
        if (fd < 0) return Fail(errno);
        struct stat opened;
        if (fstat(fd, &opened) != 0) {
            const int e = errno;
            close(fd);
            return Fail(e);
        }
        if (!IsStreamTarget(opened)) {
            // Replaced by something else since the look above.
            close(fd);
            return Fail(EAGAIN);
        }
        m_fd = fd;
        m_ownFd = true;
        m_stream = true;
        return true;
    }
    const bool existed = stat(m_final.c_str(), &st) == 0;
    // A file its owner made read-only is not ours to replace, as a shell's
    // redirection would not write into it either.
    if (existed && access(m_final.c_str(), W_OK) != 0) return Fail(errno);
    m_mode = existed ? (st.st_mode & 07777) : NewFileMode();

    const std::string dir = DirectoryOf(m_final);
    const std::string stem = dir + "." + m_final.substr(dir.size()) + ".";
    if (stem.size() + 8 >= PATH_MAX) return Fail(ENAMETOOLONG);
    // The name is guarded before the file exists: a signal between making
    // the file and guarding it would leave it behind.
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        const std::string name = stem + RandomSuffix();
        m_cleanupSlot = kvrTakeOutputCleanupSlot(name);
        fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0) {
            m_temp = name;
            break;
        }
        const int e = errno;
        kvrReleaseCleanupSlot(m_cleanupSlot);
        m_cleanupSlot = -1;
        if (e != EEXIST) return Fail(e);
    }
    if (fd < 0) return Fail(EEXIST);
    m_fd = fd;
    m_ownFd = true;
    m_stream = false;
    // Root writing a user's file leaves it the user's.
    if (existed && geteuid() == 0 && fchown(fd, st.st_uid, st.st_gid) != 0) {
        // Not worth failing the write for.
    }
    return true;
}

bool kvrsgpOutputFile::Write(const void* data, size_t size) {
    if (m_fd < 0) return Fail(m_errno != 0 ? m_errno : EBADF);
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = write(m_fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        // A write that takes nothing would loop for ever; the file system
        // is as good as full.
        if (n <= 0) return Fail(n < 0 ? errno : ENOSPC);
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool kvrsgpOutputFile::Commit() {
    if (m_fd < 0) return Fail(m_errno != 0 ? m_errno : EBADF);
    if (m_stream) {
        const bool own = m_ownFd;
        const int fd = m_fd;
        m_fd = -1;
        m_ownFd = false;
        m_stream = false;
        if (own && close(fd) != 0) return Fail(errno);
        return true;
    }
    if (fchmod(m_fd, m_mode) != 0 || fsync(m_fd) != 0) return Fail(errno);
    const int fd = m_fd;
    m_fd = -1;
    m_ownFd = false;
    if (close(fd) != 0) return Fail(errno);
    if (rename(m_temp.c_str(), m_final.c_str()) != 0) return Fail(errno);
    kvrReleaseCleanupSlot(m_cleanupSlot);
    m_cleanupSlot = -1;
    m_temp.clear();
    return true;
}

void kvrsgpOutputFile::Discard() {
    Close();
    m_stream = false;
    if (!m_temp.empty()) unlink(m_temp.c_str());
    m_temp.clear();
    kvrReleaseCleanupSlot(m_cleanupSlot);
    m_cleanupSlot = -1;
}

bool kvrsgpWriteWholeFile(const std::string& target, std::string_view data, std::string& error,
                          bool standardOutput) {
    kvrsgpOutputFile out;
    if (!out.Open(target, standardOutput) || !out.Write(data) || !out.Commit()) {
        error = out.Error();
        return false;
    }
    return true;
}

bool kvrsgpCheckOutputTarget(const std::string& target, bool standardOutput, std::string& error) {
    if (target.empty()) {
        error = std::strerror(ENOENT);
        return false;
    }
    if (standardOutput && target == "-") return true;
    std::string final;
    int e = 0;
    if (!FollowLinks(target, final, e)) {
        error = Reason(e);
        return false;
    }
    struct stat st;
    if (stat(final.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (const int refused = RefusedSpecialFile(st)) {
            error = Reason(refused);
            return false;
        }
        if (access(final.c_str(), W_OK) != 0) {
            error = std::strerror(errno);
            return false;
        }
        return true;
    }
    if (stat(final.c_str(), &st) == 0 && access(final.c_str(), W_OK) != 0) {
        error = std::strerror(errno);
        return false;
    }
    const std::string dir = DirectoryOf(final);
    if (access(dir.empty() ? "." : dir.c_str(), W_OK | X_OK) != 0) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

kvrsgpOutputClash kvrsgpFindOutputClash(const std::string& target,
                                        const std::vector<std::string>& inputs) {
    struct stat out;
    const bool exists = stat(target.c_str(), &out) == 0;
    for (const std::string& input : inputs) {
        if (input == target) return OUTPUT_CLASH_INPUT;
        struct stat in;
        if (!exists || stat(input.c_str(), &in) != 0) continue;
        if (in.st_dev == out.st_dev && in.st_ino == out.st_ino) return OUTPUT_CLASH_INPUT;
    }
    // Only a regular file is read for its kind: a FIFO would be drained.
    if (exists && S_ISREG(out.st_mode) && kvrsgpDetectKind(kvrsgpPathFromNative(target)) >= 0)
        return OUTPUT_CLASH_STATISTICS;
    return OUTPUT_CLASH_NONE;
}
