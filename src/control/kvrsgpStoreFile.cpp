#include "control/kvrsgpStoreFile.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <set>
#include <thread>

#include "panel/kvrsgpOutputFile.h"
#include "series/kvrsgpFiles.h"

namespace {

// The characters the toolkit itself writes unescaped in a key, but '!': at
// the start of a key it marks the key as one the user's file may not change,
// and is taken off the name ("!" alone leaves none).
bool IsKeyChar(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           (c != '\0' && std::strchr("_-.@*%()", c) != nullptr);
}

// Valid UTF-8 without control characters (C0 including tab and CR, DEL, C1).
bool IsCleanText(std::string_view line) {
    const auto* p = reinterpret_cast<const unsigned char*>(line.data());
    const auto* end = p + line.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            if (c < 0x20 || c == 0x7F) return false;
            ++p;
            continue;
        }
        int length = 0;
        unsigned char low = 0x80, high = 0xBF;  // the second byte's range
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            if (c == 0xC2) low = 0xA0;  // U+0080..U+009F are C1 controls
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0) low = 0xA0;   // overlong
            if (c == 0xED) high = 0x9F;  // surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0) low = 0x90;   // overlong
            if (c == 0xF4) high = 0x8F;  // beyond U+10FFFF
        } else {
            return false;
        }
        if (end - p < length || p[1] < low || p[1] > high) return false;
        for (int i = 2; i < length; ++i)
            if ((p[i] & 0xC0) != 0x80) return false;
        p += length;
    }
    return true;
}

// "a/b" of plain segments; no empty, "." or ".." segment.
bool IsGroupName(std::string_view name) {
    size_t start = 0;
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        if (slash == std::string_view::npos) slash = name.size();
        const std::string_view segment = name.substr(start, slash - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        for (char c : segment)
            if (!IsKeyChar(static_cast<unsigned char>(c))) return false;
        start = slash + 1;
    }
    return true;
}

bool IsSpace(char c) {
    return c == ' ';
}

// Whether the parser may see `line`. `key` is the key of a "KEY=VALUE" line,
// `group` the name of a group line; both are empty for empty and comment
// lines.
bool Classify(std::string_view line, std::string_view& key, std::string_view& group) {
    key = {};
    group = {};
    size_t i = 0;
    while (i < line.size() && IsSpace(line[i])) ++i;
    if (i == line.size() || line[i] == ';' || line[i] == '#') return true;
    if (line[i] == '[') {
        const size_t close = line.find(']', i + 1);
        if (close == std::string_view::npos) return false;
        group = line.substr(i + 1, close - i - 1);
        if (!IsGroupName(group)) return false;
        // Only spaces or a comment after the name.
        size_t j = close + 1;
        while (j < line.size() && IsSpace(line[j])) ++j;
        return j == line.size() || line[j] == ';' || line[j] == '#';
    }
    const size_t start = i;
    while (i < line.size() && IsKeyChar(static_cast<unsigned char>(line[i]))) ++i;
    if (i == start) return false;
    key = line.substr(start, i - start);
    while (i < line.size() && IsSpace(line[i])) ++i;
    return i < line.size() && line[i] == '=';
}

// Collects the lines a store keeps.
class LineFilter {
public:
    explicit LineFilter(kvrsgpLineLimit limit) : m_limit(limit) {}

    void Add(std::string_view line) {
        if (m_first) {
            m_first = false;
            if (line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
        }
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (m_lines >= kvrsgpSTORE_KEEP_LINES || line.size() > kvrsgpSTORE_LONGEST_LINE ||
            !IsCleanText(line))
            return;
        std::string_view key, group;
        if (!Classify(line, key, group) ||
            line.size() > std::min(m_limit(key), kvrsgpSTORE_LONGEST_LINE))
            return;
        if (!group.empty()) {
            // The parser takes a group's second header for a broken file of
            // its own (an assert); its keys would land in the group before
            // it if the header alone went. Names compare as the parser
            // compares them, without regard to case.
            std::string name(group);
            for (char& c : name)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            m_inRepeatedGroup = !m_groups.insert(name).second;
        }
        if (m_inRepeatedGroup) return;
        if (m_text.size() + line.size() + 1 > kvrsgpSTORE_KEEP_BYTES) return;
        m_text.append(line);
        m_text += '\n';
        ++m_lines;
    }
    // A line too long for any key, skipped while it is read: the first line
    // is over all the same.
    void AddSkipped() { m_first = false; }

    std::string Take() { return std::move(m_text); }

private:
    kvrsgpLineLimit m_limit;
    std::string m_text;
    size_t m_lines = 0;
    bool m_first = true;
    std::set<std::string> m_groups;
    bool m_inRepeatedGroup = false;
};

}  // namespace

std::size_t kvrsgpStoreLineLimit(std::string_view) {
    return 256 + 1 + 2 + 2 * static_cast<std::size_t>(PATH_MAX);
}

std::string kvrsgpFilterStoreText(std::string_view text, kvrsgpLineLimit limit) {
    LineFilter filter(limit);
    while (!text.empty()) {
        const size_t nl = text.find('\n');
        filter.Add(text.substr(0, nl));
        if (nl == std::string_view::npos) break;
        text.remove_prefix(nl + 1);
    }
    return filter.Take();
}

kvrsgpStoreText kvrsgpReadStoreText(const std::string& path, kvrsgpLineLimit limit) {
    kvrsgpStoreText result;
    const int fd = kvrsgpOpenRegularFile(path);
    if (fd < 0) return result;
    result.found = true;
    LineFilter filter(limit);
    std::string line;
    bool skipping = false;
    size_t total = 0;
    bool cut = false;
    std::vector<char> block(64 * 1024);
    for (;;) {
        if (total >= kvrsgpSTORE_READ_LIMIT) {
            cut = true;
            break;
        }
        const ssize_t n =
            read(fd, block.data(), std::min(block.size(), kvrsgpSTORE_READ_LIMIT - total));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        total += static_cast<size_t>(n);
        std::string_view rest(block.data(), static_cast<size_t>(n));
        while (!rest.empty()) {
            const size_t nl = rest.find('\n');
            const std::string_view piece = rest.substr(0, nl);
            // Only as much of a line as any key may have is kept in memory.
            if (!skipping && line.size() + piece.size() > kvrsgpSTORE_LONGEST_LINE + 1) {
                skipping = true;
                line.clear();
            }
            if (!skipping) line.append(piece);
            if (nl == std::string_view::npos) break;
            if (skipping)
                filter.AddSkipped();
            else
                filter.Add(line);
            line.clear();
            skipping = false;
            rest.remove_prefix(nl + 1);
        }
    }
    close(fd);
    // A last line without its line end counts, unless the read stopped in it.
    if (!cut && !skipping && !line.empty()) filter.Add(line);
    result.text = filter.Take();
    return result;
}

std::unique_ptr<wxFileConfig> kvrsgpParseStore(const std::string& filtered) {
    wxLogNull quiet;
    wxMemoryInputStream stream(filtered.data(), filtered.size());
    // The text is UTF-8 throughout: no guessing, no fallback that would
    // turn the good lines' characters into others.
    auto store = std::make_unique<wxFileConfig>(stream, wxConvUTF8);
    // Stored paths are file names, and "$HOME" in one is part of the name.
    store->SetExpandEnvVars(false);
    return store;
}

std::unique_ptr<wxFileConfig> kvrsgpReadStore(const std::string& path, kvrsgpLineLimit limit) {
    return kvrsgpParseStore(kvrsgpReadStoreText(path, limit).text);
}

bool kvrsgpWriteStore(wxFileConfig& store, const std::string& path) {
    wxLogNull quiet;
    wxMemoryOutputStream out;
    if (path.empty() || !store.Save(out, wxConvUTF8)) return false;
    const wxStreamBuffer* buffer = out.GetOutputStreamBuffer();
    const std::string_view text(static_cast<const char*>(buffer->GetBufferStart()),
                                static_cast<size_t>(out.GetLength()));
    std::string error;
    return kvrsgpWriteWholeFile(path, text, error);
}

kvrsgpStoreLock::kvrsgpStoreLock(const std::string& path, int patienceMs) : m_path(path + ".lock") {
    if (path.empty()) return;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(patienceMs);
    for (;;) {
        int fd = open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
        // Someone else's lock file in a place we may not write: reading
        // is enough for flock.
        if (fd < 0) fd = open(m_path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
        if (fd < 0) return;
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // The holder before may have removed the file after we opened
            // it: a lock on a file no longer under the name locks nothing.
            struct stat held, named;
            if (fstat(fd, &held) == 0 && lstat(m_path.c_str(), &named) == 0 &&
                held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
                m_fd = fd;
                return;
            }
        } else if (errno != EWOULDBLOCK && errno != EINTR) {
            close(fd);
            return;
        }
        close(fd);
        if (std::chrono::steady_clock::now() >= end) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

kvrsgpStoreLock::~kvrsgpStoreLock() {
    if (m_fd < 0) return;
    // Removed while still held: whoever opened it meanwhile finds it gone
    // once the lock is theirs, and makes a new one.
    unlink(m_path.c_str());
    close(m_fd);
}

bool kvrsgpUpdateStore(const std::string& path, const kvrsgpStoreChange& change,
                       kvrsgpLineLimit limit) {
    if (path.empty()) return false;
    wxLogNull quiet;
    kvrsgpStoreLock lock(path);
    const kvrsgpStoreText text = kvrsgpReadStoreText(path, limit);
    std::unique_ptr<wxFileConfig> store = kvrsgpParseStore(text.text);
    if (!change(*store, text)) return false;
    return kvrsgpWriteStore(*store, path);
}
