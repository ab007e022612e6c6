// The one way the program writes a file: pictures, CSV and the stores all
// go through here. Display-free.
//
// A regular file (or a name that does not exist yet) is written to a
// temporary file in the same directory with every write, the fsync and the
// close checked, and renamed over the target only when all went well: the
// old file stays whole on any failure, and a reader never sees half a file.
// A target that exists and is not a regular file (a FIFO, a character
// device such as /dev/null) is opened and written into, never replaced; a
// block device, a directory or a socket is refused. A symbolic link is
// written through: its target is replaced, the link stays. "-" may stand
// for standard output. The temporary file is removed on every failure, when
// the object goes uncommitted, and when SIGINT, SIGTERM or SIGHUP end the
// program meanwhile.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class kvrsgpOutputFile {
public:
    kvrsgpOutputFile() = default;
    ~kvrsgpOutputFile() { Discard(); }
    kvrsgpOutputFile(const kvrsgpOutputFile&) = delete;
    kvrsgpOutputFile& operator=(const kvrsgpOutputFile&) = delete;

    // Gets ready to write `target` (a native path). "-" is standard output
    // when `standardOutput` allows it, else a file named "-". False with
    // Error() set when the target cannot be written. A FIFO blocks here
    // until a reader opens it, as a shell's redirection does.
    bool Open(const std::string& target, bool standardOutput = false);
    // Checked writes; false with Error() set (and the file discarded) on the
    // first failure, after which every further call fails too.
    bool Write(const void* data, size_t size);
    bool Write(std::string_view text) { return Write(text.data(), text.size()); }
    // Finishes: a regular file gets the old file's permissions (or those of
    // a new file under the umask), is flushed to disk and renamed into
    // place; a stream is closed. False with Error() set, and the target as
    // it was (a stream may have taken part of the data).
    bool Commit();
    // Drops what was written to a temporary file; a stream is closed.
    void Discard();

    bool IsOpen() const { return m_fd >= 0; }
    // The target is written in place (FIFO, device, standard output).
    bool IsStream() const { return m_stream; }
    // The temporary file while a regular file is being written, else empty.
    const std::string& TempPath() const { return m_temp; }
    // The system's reason for the first failure (English), and its errno.
    const std::string& Error() const { return m_error; }
    int ErrorNumber() const { return m_errno; }

private:
    bool Fail(int error);
    void Close();

    std::string m_final;  // the file the rename replaces (links followed)
    std::string m_temp;
    std::string m_error;
    int m_errno = 0;
    int m_fd = -1;
    int m_cleanupSlot = -1;
    mode_t m_mode = 0;
    bool m_stream = false;
    bool m_ownFd = false;
};

// The whole of `data` to `target` through kvrsgpOutputFile; false with
// `error` set when it could not be written (the target is then as it was).
bool kvrsgpWriteWholeFile(const std::string& target, std::string_view data, std::string& error,
                          bool standardOutput = false);

// Whether `target` can be written at all, asked before slow work: the
// directory of a new or regular file lets a file be made in it, a special
// file is one that is written into. False with `error` (English) set.
bool kvrsgpCheckOutputTarget(const std::string& target, bool standardOutput, std::string& error);

// Why writing `target` would harm a file the program reads: it is one of
// `inputs` (by name, or the same file under another name or through a link:
// device and inode), or an existing file recognised as a loopstats file or
// a service log. Directories among the inputs stand for the files in them.
enum kvrsgpOutputClash { OUTPUT_CLASH_NONE = 0, OUTPUT_CLASH_INPUT, OUTPUT_CLASH_STATISTICS };
kvrsgpOutputClash kvrsgpFindOutputClash(const std::string& target,
                                        const std::vector<std::string>& inputs);
