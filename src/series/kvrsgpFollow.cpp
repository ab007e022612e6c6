/*
 * Identifies a plain file by device and inode, and keeps a fingerprint: the last bytes before
 * where a read ended. The periodic check compares a fresh stamp and those bytes with what the last
 * read left, to choose between nothing, only the appended part, or the whole file. Bytes are read
 * with pread, so a shared descriptor's offset is not moved.
 */
#include "series/kvrsgpFollow.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "series/kvrsgpFiles.h"

namespace {

kvrsgpFileStamp FromStat(const struct stat& st) {
    kvrsgpFileStamp s;
    // A file that is not regular gets ok false, so SameFile never matches it and the check always
    // chooses a whole read.
    s.ok = S_ISREG(st.st_mode);
    s.device = static_cast<uint64_t>(st.st_dev);
    s.inode = static_cast<uint64_t>(st.st_ino);
    s.size = static_cast<int64_t>(st.st_size);
    s.mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return s;
}

// Retries after EINTR and stops at end of file or on an error, so the result may be shorter than
// `length`.
std::string ReadAt(int fd, int64_t from, size_t length) {
    std::string bytes(length, '\0');
    size_t got = 0;
    while (got < length) {
        ssize_t n = pread(fd, bytes.data() + got, length - got, from + static_cast<int64_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

}  // namespace

kvrsgpFileStamp kvrsgpStampOfPath(const wxString& path) {
    const std::string native = kvrsgpNativePath(path);
    struct stat st;
    if (native.empty() || stat(native.c_str(), &st) != 0) return kvrsgpFileStamp();
    return FromStat(st);
}

kvrsgpFileStamp kvrsgpStampOfFd(int fd) {
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) return kvrsgpFileStamp();
    return FromStat(st);
}

void kvrsgpTakeFingerprint(int fd, kvrsgpReadEnd& out) {
    // With end 10, length is 10 and the bytes [0, 10) are taken; with end 1000, the bytes [936,
    // 1000).
    const int64_t length = std::min<int64_t>(out.end, kvrsgpReadEnd::kFingerprint);
    out.fingerprint = ReadAt(fd, out.end - length, static_cast<size_t>(length));
}

int kvrsgpChooseFollow(const kvrsgpReadEnd& last, const kvrsgpFileStamp& now,
                       const std::string& fingerprintNow) {
    if (!now.SameFile(last.stamp) || now.size < last.end) return FOLLOW_WHOLE;
    if (now.size == last.end)
        // Same length: unchanged, unless it was written again in place.
        return now.mtimeNs == last.stamp.mtimeNs ? FOLLOW_NOTHING : FOLLOW_WHOLE;
    // The file grew: if the bytes before the old end are unchanged, only the rest needs reading.
    return fingerprintNow == last.fingerprint ? FOLLOW_APPENDED : FOLLOW_WHOLE;
}

std::string kvrsgpReadFingerprintAt(const wxString& path, const kvrsgpFileStamp& expected,
                                    int64_t end, size_t length) {
    const std::string native = kvrsgpNativePath(path);
    if (native.empty()) return std::string();
    // Non-blocking: if the name has become a pipe meanwhile, open must not wait.
    int fd = open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::string();
    std::string bytes;
    // Checked on the opened descriptor, so a file replaced after the stamp was taken gives no
    // bytes.
    if (kvrsgpStampOfFd(fd).SameFile(expected)) {
        const int64_t n = std::min<int64_t>(end, static_cast<int64_t>(length));
        bytes = ReadAt(fd, end - n, static_cast<size_t>(n));
    }
    close(fd);
    return bytes;
}
