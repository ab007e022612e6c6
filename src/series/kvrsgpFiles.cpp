#include "series/kvrsgpFiles.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/regex.h>
#include <wx/strconv.h>

#include <cerrno>
#include <cstring>

#include "series/kvrsgpCompressedHead.h"
#include "series/kvrsgpParse.h"

extern char** environ;

std::string kvrsgpNativePath(const wxString& path) {
    if (path.empty()) return std::string();
    wxCharBuffer buffer = path.fn_str();
    if (buffer.length() == 0) {
        // Not representable in the file-name encoding: UTF-8 is what the
        // system uses for everything else.
        wxScopedCharBuffer utf8 = path.utf8_str();
        return std::string(utf8.data(), utf8.length());
    }
    return std::string(buffer.data(), buffer.length());
}

wxString kvrsgpPathFromNative(const std::string& path) {
    if (path.empty()) return wxString();
    wxString result(path.c_str(), *wxConvFileName);
    if (result.empty()) result = wxString::FromUTF8(path.c_str(), path.size());
    if (result.empty()) result = wxString(path.c_str(), wxConvISO8859_1, path.size());
    return result;
}

int kvrsgpGetCompression(const wxString& path) {
    wxString ext;
    wxFileName::SplitPath(path, nullptr, nullptr, &ext);
    if (ext == "gz") return COMPRESSION_GZIP;
    if (ext == "bz2") return COMPRESSION_BZIP2;
    return COMPRESSION_NONE;
}

int kvrsgpOpenRegularFile(const std::string& nativePath, struct stat* info) {
    struct stat st;
    if (nativePath.empty() || stat(nativePath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    int fd = open(nativePath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return -1;
    }
    // Reads of a regular file never wait anyway; the readers expect the
    // ordinary blocking semantics all the same. O_NONBLOCK is the only status
    // flag it was opened with.
    fcntl(fd, F_SETFL, 0);
    if (info) *info = st;
    return fd;
}

int64_t kvrsgpGetFileSize(const wxString& path) {
    int fd = kvrsgpOpenRegularFile(kvrsgpNativePath(path));
    if (fd < 0) return -1;
    off_t size = lseek(fd, 0, SEEK_END);
    close(fd);
    return size < 0 ? -1 : static_cast<int64_t>(size);
}

kvrsgpPathKind kvrsgpGetPathKind(const wxString& path) {
    std::string native = kvrsgpNativePath(path);
    struct stat st;
    if (native.empty() || stat(native.c_str(), &st) != 0) return PATH_MISSING;
    return S_ISREG(st.st_mode) ? PATH_REGULAR : PATH_OTHER;
}

bool kvrsgpFileExists(const wxString& path) {
    return kvrsgpGetPathKind(path) == PATH_REGULAR;
}

// ---------------------------------------------------------------------------

kvrsgpLineReader::kvrsgpLineReader(int fd, int bufferSize, size_t blockSize)
    : m_fd(fd),
      m_maxPiece(bufferSize > 1 ? static_cast<size_t>(bufferSize - 1) : 1),
      m_blockSize(std::max(blockSize, m_maxPiece + 1)) {
    m_block.reset(new char[m_blockSize]);
}

kvrsgpLineReader::kvrsgpLineReader(int fd, int bufferSize, size_t blockSize, int64_t offset,
                                   int64_t limit)
    : kvrsgpLineReader(fd, bufferSize, blockSize) {
    m_positioned = true;
    m_position = offset;
    m_limit = limit;
}

bool kvrsgpLineReader::Fill() {
    if (m_begin > 0) {
        std::memmove(m_block.get(), m_block.get() + m_begin, m_end - m_begin);
        m_end -= m_begin;
        m_begin = 0;
    }
    for (;;) {
        size_t room = m_blockSize - m_end;
        ssize_t got;
        if (m_positioned) {
            if (m_position >= m_limit) {
                m_eof = true;
                return false;
            }
            room = static_cast<size_t>(std::min<int64_t>(room, m_limit - m_position));
            got = pread(m_fd, m_block.get() + m_end, room, m_position);
            if (got > 0) m_position += got;
        } else {
            got = read(m_fd, m_block.get() + m_end, room);
        }
        if (got > 0) {
            m_end += static_cast<size_t>(got);
            return true;
        }
        if (got < 0 && errno == EINTR) continue;
        m_eof = true;  // end of input, or an error, which ends the input too
        return false;
    }
}

size_t kvrsgpEstimateLines(int fd, int64_t size) {
    if (size <= 0) return 0;
    char block[65536];
    const int64_t at = std::max<int64_t>(0, size / 2 - static_cast<int64_t>(sizeof block) / 2);
    ssize_t got;
    while ((got = pread(fd, block, sizeof block, at)) < 0 && errno == EINTR) {
    }
    if (got <= 0) return 0;
    // Whole lines only: from the first line feed to the last.
    const char* first = static_cast<const char*>(std::memchr(block, '\n', got));
    const char* last = static_cast<const char*>(memrchr(block, '\n', got));
    if (!first || first == last) return 0;
    int64_t lines = 0, usable = 0;
    for (const char* p = first + 1; p <= last;) {
        const char* next = static_cast<const char*>(std::memchr(p, '\n', last - p + 1));
        const size_t length = static_cast<size_t>(next - p) + 1;
        ++lines;
        if (length >= kvrsgpMIN_SAMPLE_PIECE) ++usable;
        p = next + 1;
    }
    if (lines < 16) return 0;
    const double share = static_cast<double>(usable) / static_cast<double>(last - first);
    const double bound = static_cast<double>(size) / kvrsgpMIN_SAMPLE_PIECE;
    return static_cast<size_t>(std::min(static_cast<double>(size) * share * 1.02, bound)) + 64;
}

int64_t kvrsgpFindLineStart(int fd, int64_t from, int64_t limit) {
    if (from <= 0) return limit > 0 ? 0 : -1;
    char block[65536];
    // The byte before `from` decides whether `from` itself starts a line.
    for (int64_t at = from - 1; at < limit;) {
        ssize_t got =
            pread(fd, block, static_cast<size_t>(std::min<int64_t>(sizeof block, limit - at)), at);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return -1;
        const char* newline = static_cast<const char*>(std::memchr(block, '\n', got));
        if (newline) {
            int64_t start = at + (newline - block) + 1;
            return start < limit ? start : -1;
        }
        at += got;
    }
    return -1;
}

bool kvrsgpLineReader::Next(const char*& piece, size_t& length) {
    if (m_fd < 0) return false;
    for (;;) {
        size_t available = m_end - m_begin;
        size_t look = std::min(available, m_maxPiece);
        const char* start = m_block.get() + m_begin;
        const char* newline = static_cast<const char*>(std::memchr(start, '\n', look));
        if (newline) {
            length = static_cast<size_t>(newline - start) + 1;
        } else if (available >= m_maxPiece) {
            length = m_maxPiece;
        } else if (m_eof || !Fill()) {
            if (m_end == m_begin) return false;
            length = m_end - m_begin;
            start = m_block.get() + m_begin;
        } else {
            continue;
        }
        piece = start;
        m_begin += length;
        return true;
    }
}

// ---------------------------------------------------------------------------

bool kvrsgpInput::Open(const wxString& path, int compression) {
    Close();
    m_damaged = false;
    m_compression = compression;
    std::string native = kvrsgpNativePath(path);
    if (native.empty()) return false;
    if (compression != COMPRESSION_GZIP && compression != COMPRESSION_BZIP2) {
        m_fd = kvrsgpOpenRegularFile(native);
        return m_fd >= 0;
    }
    // The decompressor would hang on a named pipe, and Close() with it.
    struct stat st;
    if (stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;

    // An absolute path can never be taken for an option of the decompressor.
    if (native[0] != '/') {
        char* cwd = getcwd(nullptr, 0);
        if (!cwd) return false;
        native = std::string(cwd) + "/" + native;
        free(cwd);
    }
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    // The program writes no log: the decompressor's complaints go nowhere.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // The toolkit ignores SIGPIPE, and a child would inherit that; with the
    // default it ends silently when the reader closes the pipe early.
    sigset_t defaults, none;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    const char* program = compression == COMPRESSION_GZIP ? "zcat" : "bzcat";
    char* argv[] = {const_cast<char*>(program), native.data(), nullptr};
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, program, &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(fds[1]);  // otherwise the end of the stream never comes
    if (rc != 0) {
        close(fds[0]);
        return false;
    }
    m_fd = fds[0];
    m_child = pid;
    return true;
}

bool kvrsgpDecompressorFailed(int compression, int waitStatus) {
    // Killed (out of memory, a crash): the output stopped wherever it was.
    if (!WIFEXITED(waitStatus)) return true;
    const int code = WEXITSTATUS(waitStatus);
    // gzip says 2 for a warning only, after the stream and its check sum
    // were read in full: "trailing garbage ignored" is bytes appended behind
    // a complete file (a second write into a full disk, a copy tool's
    // padding), not a loss of data. bzip2 says 2 for a damaged file and
    // warns about trailing garbage with 0.
    if (compression == COMPRESSION_GZIP) return code != 0 && code != 2;
    return code != 0;
}

// Whether a pipe's writer has closed it and nothing is left unread. Only
// called when the stream is about to be closed: a byte read here is dropped.
static bool AtEndOfStream(int fd) {
    pollfd p{fd, POLLIN, 0};
    int ready;
    while ((ready = poll(&p, 1, 0)) < 0 && errno == EINTR) {
    }
    if (ready <= 0) return false;  // the writer is still at work
    char byte;
    ssize_t got;
    while ((got = read(fd, &byte, 1)) < 0 && errno == EINTR) {
    }
    return got == 0;
}

void kvrsgpInput::Close() {
    // The decompressor's end only tells about the file when its output was
    // read to the end; closed early, it dies of SIGPIPE or fails to write.
    const bool atEnd = m_child > 0 && m_fd >= 0 && AtEndOfStream(m_fd);
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
    if (m_child > 0) {
        int status = 0;
        pid_t got;
        while ((got = waitpid(m_child, &status, 0)) < 0 && errno == EINTR) {
        }
        m_damaged = atEnd && got == m_child && kvrsgpDecompressorFailed(m_compression, status);
        m_child = -1;
    }
}

// ---------------------------------------------------------------------------

bool kvrsgpIsValidFile(const wxString& path, const kvrsgpFileKind& kind) {
    if (path.empty() || !kvrsgpFileExists(path)) return false;
    const int compression = kvrsgpGetCompression(path);
    kvrsgpInput input;
    if (compression == COMPRESSION_NONE) {
        if (!input.Open(path, compression)) return false;
    } else {
        // A statistics directory holds a month of compressed days: their
        // first lines come from the process, not from a decompressor each.
        // A banner's three lines come before the first one.
        const size_t lines = kind.banner ? 4 : 1;
        const int head = kvrsgpCompressedHeadFd(kvrsgpNativePath(path), compression,
                                                lines * static_cast<size_t>(kind.lineBufferSize));
        if (head < 0) return false;
        input.Adopt(head);
    }
    kvrsgpLineReader reader(input.Fd(), kind.lineBufferSize, 4096);
    const char* piece;
    size_t length;
    if (!reader.Next(piece, length)) return false;
    if (kind.banner && kvrsgpIsBannerRule(piece, length)) {
        // Titles, the closing rule, then the first line.
        if (!reader.Next(piece, length) || !reader.Next(piece, length) ||
            !kvrsgpIsBannerRule(piece, length) || !reader.Next(piece, length))
            return false;
    }
    wxRegEx regex(kind.lineRegex, wxRE_EXTENDED);
    if (!regex.IsValid()) return false;
    // The expression only looks at ASCII; a byte-exact decoding keeps every
    // other byte as one character, whatever the locale.
    wxString line = wxString::From8BitData(piece, strnlen(piece, length));
    return regex.Matches(line);
}

wxArrayString kvrsgpFindFiles(const wxString& dir, const kvrsgpFileKind& kind) {
    wxArrayString result;
    if (!wxDir::Exists(dir)) return result;
    wxLogNull noLog;
    wxDir listing(dir);
    if (!listing.IsOpened()) return result;
    wxString base = dir;
    if (!base.EndsWith(wxFILE_SEP_PATH)) base += wxFILE_SEP_PATH;
    bool haveDefault = false;
    wxString name;
    for (bool more = listing.GetFirst(&name, kind.pattern, wxDIR_FILES); more;
         more = listing.GetNext(&name)) {
        if (!kvrsgpIsValidFile(base + name, kind)) continue;
        if (name == kind.defaultName)
            haveDefault = true;
        else
            result.Add(name);
    }
    result.Sort(true);
    if (haveDefault) result.Insert(kind.defaultName, 0);
    return result;
}

bool kvrsgpIsValidDir(const wxString& dir, const kvrsgpFileKind& kind) {
    if (!wxDir::Exists(dir)) return false;
    wxLogNull noLog;
    wxDir listing(dir);
    if (!listing.IsOpened()) return false;
    wxString base = dir;
    if (!base.EndsWith(wxFILE_SEP_PATH)) base += wxFILE_SEP_PATH;
    wxString name;
    for (bool more = listing.GetFirst(&name, kind.pattern, wxDIR_FILES); more;
         more = listing.GetNext(&name)) {
        if (kvrsgpFileExists(base + name)) return kvrsgpIsValidFile(base + name, kind);
    }
    return false;
}

wxArrayString kvrsgpReadChronyLogDirs(const wxArrayString& confFiles) {
    static const char kKey[] = "logdir";
    wxArrayString result;
    for (const wxString& conf : confFiles) {
        if (!kvrsgpFileExists(conf)) continue;
        kvrsgpInput input;
        if (!input.Open(conf, COMPRESSION_NONE)) continue;
        kvrsgpLineReader reader(input.Fd(), 1024, 4096);
        const char* piece;
        size_t length;
        while (reader.Next(piece, length)) {
            const char* p = piece;
            const char* end = piece + strnlen(piece, length);
            const auto blank = [](char c) { return c == ' ' || c == '\t'; };
            while (p < end && blank(*p)) ++p;
            const size_t keyLength = sizeof(kKey) - 1;
            if (static_cast<size_t>(end - p) <= keyLength || std::memcmp(p, kKey, keyLength) != 0 ||
                !blank(p[keyLength]))
                continue;
            p += keyLength;
            while (p < end && blank(*p)) ++p;
            const char* value = p;
            while (p < end && !blank(*p) && *p != '\r' && *p != '\n') ++p;
            if (p - value < 2) continue;
            wxString dir = wxString::FromUTF8(value, static_cast<size_t>(p - value));
            if (dir.empty()) dir = wxString(value, wxConvISO8859_1, static_cast<size_t>(p - value));
            result.Add(dir);
            break;
        }
    }
    return result;
}

wxArrayString kvrsgpReadStatsDirs(const wxArrayString& confFiles) {
    static const char kKey[] = "statsdir ";
    wxArrayString result;
    for (const wxString& conf : confFiles) {
        if (!kvrsgpFileExists(conf)) continue;
        kvrsgpInput input;
        if (!input.Open(conf, COMPRESSION_NONE)) continue;
        kvrsgpLineReader reader(input.Fd(), 200, 4096);
        const char* piece;
        size_t length;
        while (reader.Next(piece, length)) {
            std::string line(piece, strnlen(piece, length));
            if (!line.empty() && line[0] == '#') continue;
            size_t at = line.find(kKey);
            if (at == std::string::npos) continue;
            size_t p = at + sizeof(kKey) - 1;
            if (p < line.size() && line[p] == '"') ++p;
            std::string value;
            for (; p < line.size() && value.size() < 49; ++p) {
                char c = line[p];
                if (c == '"' || c == ',' || c == '\r' || c == '\n' || c == '\t') break;
                value += c;
            }
            if (value.size() < 2) continue;
            // Current systems write UTF-8; older files may be ISO-8859-1.
            wxString dir = wxString::FromUTF8(value.c_str(), value.size());
            if (dir.empty()) dir = wxString(value.c_str(), wxConvISO8859_1, value.size());
            result.Add(dir);
            break;
        }
    }
    return result;
}
