// Following a growing plain file: what a read leaves behind for the next
// check, and the check's choice between nothing, reading only what was
// appended, and reading the whole file again. Needs no display.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class kvrsgpOverlap;

// Identity and state of a file as the system reports them.
struct kvrsgpFileStamp {
    bool ok = false;  // a regular file that could be examined
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = -1;
    int64_t mtimeNs = 0;
    bool SameFile(const kvrsgpFileStamp& o) const {
        return ok && o.ok && device == o.device && inode == o.inode;
    }
};

// Examined through the path without opening it (a pipe would block).
kvrsgpFileStamp kvrsgpStampOfPath(const wxString& path);
// Examined through an open descriptor.
kvrsgpFileStamp kvrsgpStampOfFd(int fd);

// Where a completed read of a plain file ended, so that the next read can
// start where this one would have gone on.
struct kvrsgpReadEnd {
    static constexpr size_t kFingerprint = 64;
    kvrsgpFileStamp stamp;     // of the descriptor, after the last byte was read
    int64_t end = 0;           // file offset after the last byte read
    int64_t resumeOffset = 0;  // start of the line after the last line feed read
    size_t resumeSamples = 0;  // samples made from the bytes before resumeOffset
    int64_t resumeState = 0;   // parse state at resumeOffset
    std::string fingerprint;   // the bytes just before `end` (at most kFingerprint)
    // Of a span: the end of its older files, for a later read of the newest
    // file from its start to recognise the lines it repeats from them.
    std::shared_ptr<const kvrsgpOverlap> olderTail;
};

// Reads the fingerprint bytes of `end` from `fd` into `out`.
void kvrsgpTakeFingerprint(int fd, kvrsgpReadEnd& out);

enum { FOLLOW_NOTHING = 0, FOLLOW_APPENDED = 1, FOLLOW_WHOLE = 2 };

// The choice of the periodic check for a plain file whose last read
// completed. `fingerprintNow` is what the file holds now where the
// fingerprint was taken (only consulted when the file grew).
int kvrsgpChooseFollow(const kvrsgpReadEnd& last, const kvrsgpFileStamp& now,
                       const std::string& fingerprintNow);

// The bytes [end - length, end) of the file at `path` when it is still the
// file `expected` (same device and inode); empty otherwise.
std::string kvrsgpReadFingerprintAt(const wxString& path, const kvrsgpFileStamp& expected,
                                    int64_t end, size_t length);
