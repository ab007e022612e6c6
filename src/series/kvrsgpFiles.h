// File recognition, directory scans and reading of statistics files, plain or
// through a decompressor. Needs no display; the panels are thin over this.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

enum { COMPRESSION_NONE = 0, COMPRESSION_GZIP = 1, COMPRESSION_BZIP2 = 2 };

// What a file kind decides about its files.
struct kvrsgpFileKind {
    wxString pattern;      // wildcard of the names, e.g. "loopstats*"
    wxString defaultName;  // name of the current file, e.g. "loopstats"
    wxString lineRegex;    // extended expression a valid first line matches
    int lineBufferSize;    // a line piece holds at most this many bytes minus one
    // The file may begin with a banner (a rule of '=', a line of column
    // titles, another rule): the first line is the one after it.
    bool banner = false;
};

// Paths go to and come from the system in the toolkit's file-name encoding
// (UTF-8 on current systems), never through the C library's locale.
std::string kvrsgpNativePath(const wxString& path);
wxString kvrsgpPathFromNative(const std::string& path);

// 1 for the extension "gz", 2 for "bz2" (case-sensitive), otherwise 0.
int kvrsgpGetCompression(const wxString& path);
// Size in bytes, -1 when the file cannot be opened or is not a regular file.
// Never blocks: a named pipe or a device is refused before it is opened.
int64_t kvrsgpGetFileSize(const wxString& path);
// A regular file of that name exists.
bool kvrsgpFileExists(const wxString& path);

// What a path names, as far as reading it is concerned.
enum kvrsgpPathKind { PATH_MISSING = 0, PATH_REGULAR = 1, PATH_OTHER = 2 };
kvrsgpPathKind kvrsgpGetPathKind(const wxString& path);
// Opens a regular file for reading (close-on-exec); -1 for anything else.
// Opening a named pipe waits for a writer and a device may have side
// effects, so the path is checked first and the descriptor again afterwards,
// in case the file was replaced in between.
// `info`, when given, receives what the descriptor's file is.
int kvrsgpOpenRegularFile(const std::string& nativePath, struct stat* info = nullptr);

// Splits a byte stream into line pieces with the semantics of reading a line
// into a buffer of `bufferSize` bytes: a piece ends after its line feed or
// after bufferSize - 1 bytes, whichever comes first, and the last piece may
// lack its line feed. Reads through a large block, not one call per line.
class kvrsgpLineReader {
public:
    static constexpr size_t kBlockSize = 1 << 20;

    kvrsgpLineReader(int fd, int bufferSize, size_t blockSize = kBlockSize);
    // Reads the file from byte `offset` (positioned reads, so that two readers
    // can share one descriptor) up to byte `limit` or its end.
    kvrsgpLineReader(int fd, int bufferSize, size_t blockSize, int64_t offset,
                     int64_t limit = INT64_MAX);
    // The next piece; false at the end of the input or on a read error. The
    // piece stays valid until the next call.
    bool Next(const char*& piece, size_t& length);

private:
    bool Fill();

    int m_fd;
    size_t m_maxPiece;
    // Not zero-filled: a large block would otherwise be written twice.
    std::unique_ptr<char[]> m_block;
    size_t m_blockSize;
    size_t m_begin = 0, m_end = 0;
    bool m_eof = false;
    bool m_positioned = false;
    int64_t m_position = 0;
    int64_t m_limit = INT64_MAX;
};

// No line piece shorter than this can give a sample (seven fields of one
// character each, separated by single spaces). Estimates count only pieces
// this long, so that a file of mostly empty lines does not ask for room for
// samples it cannot hold.
constexpr size_t kvrsgpMIN_SAMPLE_PIECE = 13;

// Estimates the number of samples of `size` bytes from the first pieces read,
// so that the sample lists can be sized once instead of growing step by step.
class kvrsgpLineEstimate {
public:
    explicit kvrsgpLineEstimate(int64_t size) : m_size(size) {}
    // Feeds the length of one piece; returns the estimate once, after enough
    // pieces to average over, and 0 otherwise (or for an unknown size).
    size_t Feed(size_t length) {
        if (m_done) return 0;
        m_bytes += static_cast<int64_t>(length);
        if (length >= kvrsgpMIN_SAMPLE_PIECE) ++m_long;
        if (++m_count < kSample) return 0;
        m_done = true;
        if (m_size <= 0 || m_bytes <= 0) return 0;
        return static_cast<size_t>(m_size * m_long / m_bytes) * 21 / 20 + 64;
    }

private:
    static constexpr int64_t kSample = 32;
    int64_t m_size;
    int64_t m_bytes = 0;
    int64_t m_count = 0;
    int64_t m_long = 0;  // pieces long enough for a sample
    bool m_done = false;
};

// Number of samples a plain file of `size` bytes can give, judged from the
// lines long enough for one in a sample from its middle (more typical of the
// whole than its first lines); 0 when the sample holds too few lines to tell.
// Never more than size / kvrsgpMIN_SAMPLE_PIECE.
size_t kvrsgpEstimateLines(int fd, int64_t size);

// Offset of the first line start at or after `from` (the byte after a line
// feed), -1 when there is none before `limit`.
int64_t kvrsgpFindLineStart(int fd, int64_t from, int64_t limit);

// An open statistics file: the file itself, or the standard output of zcat or
// bzcat started without a shell on a close-on-exec pipe.
class kvrsgpInput {
public:
    kvrsgpInput() = default;
    kvrsgpInput(const kvrsgpInput&) = delete;
    kvrsgpInput& operator=(const kvrsgpInput&) = delete;
    ~kvrsgpInput() { Close(); }

    bool Open(const wxString& path, int compression);
    // Takes over the descriptor of a plain file opened elsewhere.
    void Adopt(int fd) {
        Close();
        m_fd = fd;
    }
    // Gives up a plain file's descriptor without closing it.
    int Release() { return std::exchange(m_fd, -1); }
    int Fd() const { return m_fd; }
    pid_t Child() const { return m_child; }
    // Closes the stream first, then reaps the decompressor: a child blocked on
    // a full pipe dies of SIGPIPE instead of keeping the wait hanging.
    void Close();
    // After Close(): the decompressor's whole output was read and it then
    // reported the compressed data broken (or died), so what came out is
    // only part of the file, or wrong. A stream closed before its end never
    // counts: the decompressor's end then tells nothing about the file.
    bool Damaged() const { return m_damaged; }

private:
    int m_fd = -1;
    pid_t m_child = -1;
    int m_compression = COMPRESSION_NONE;
    bool m_damaged = false;
};

// Whether a decompressor's wait status, after all its output was read, means
// that the output is not the whole file. A gzip warning (exit 2: trailing
// garbage after a complete stream) leaves the data complete.
bool kvrsgpDecompressorFailed(int compression, int waitStatus);

// The file opens (through its decompressor) and its first line piece matches
// the kind's expression.
bool kvrsgpIsValidFile(const wxString& path, const kvrsgpFileKind& kind);
// Names of the valid files of the kind in `dir`: the default name first, the
// others in descending order. Empty for a directory that cannot be read.
wxArrayString kvrsgpFindFiles(const wxString& dir, const kvrsgpFileKind& kind);
// The first regular file in `dir` matching the pattern is valid.
bool kvrsgpIsValidDir(const wxString& dir, const kvrsgpFileKind& kind);
// Directories named by the first qualifying "statsdir " line of each readable
// configuration file, in the order of the files.
wxArrayString kvrsgpReadStatsDirs(const wxArrayString& confFiles);
// The same for chrony's configuration files: the directory of the first
// "logdir" directive of each readable file (a word at the start of a line,
// its value the next word, taken as written: no quotes, no variables).
wxArrayString kvrsgpReadChronyLogDirs(const wxArrayString& confFiles);
