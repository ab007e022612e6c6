// The small stores the program keeps in the user's home (the pages' file
// histories, the window's place), read and written around the toolkit's
// configuration parser. Display-free.
//
// A store is a hidden file anybody can edit, and others of the program write
// it at the same time. The toolkit's parser turns some lines into its own
// modal assert dialog (an empty key), keeps reading megabytes of one line, and
// its writer cuts a value at a NUL together with the line end. So a store's
// text is read here first and only lines the parser takes safely reach it:
//
// - Empty lines, comments (';' or '#'), "[group]" lines with a group name of
//   plain characters, and "KEY=VALUE" lines with a non-empty key of ASCII
//   letters, digits and "_-.@*%()" stay; anything else goes. A group's
//   second header goes with the lines up to the next group.
// - A line that is no valid UTF-8 or holds a control character (NUL, tab, a
//   lone CR, DEL, C1) goes; so does a line longer than its key allows (a path
//   and its escapes, see kvrsgpStoreLineLimit).
// - At most kvrsgpSTORE_READ_LIMIT bytes of a file are read, and at most
//   kvrsgpSTORE_KEEP_LINES lines or kvrsgpSTORE_KEEP_BYTES of text kept: a
//   store is a few kilobytes, and the parser's time grows with the square
//   of its keys. What lies beyond is as if it were not there; a line too
//   long for any key is skipped as it is read, and the lines after it count.
//
// A line that goes takes its key with it: the store reads as if the line had
// never been written. The rest of the file is still read.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class wxFileConfig;

constexpr std::size_t kvrsgpSTORE_READ_LIMIT = std::size_t(16) << 20;
constexpr std::size_t kvrsgpSTORE_KEEP_BYTES = std::size_t(1) << 20;
constexpr std::size_t kvrsgpSTORE_KEEP_LINES = 256;
// No limit may exceed this: a longer line is skipped while it is read.
constexpr std::size_t kvrsgpSTORE_LONGEST_LINE = std::size_t(64) << 10;

// The longest line a store keeps for `key` (the line's key, or empty for
// group and comment lines). Returns at most kvrsgpSTORE_LONGEST_LINE.
using kvrsgpLineLimit = std::size_t (*)(std::string_view key);

// A key and a value that is one path: PATH_MAX bytes, each perhaps written
// as a two-character escape, in quotes, after a key of up to 256 characters.
std::size_t kvrsgpStoreLineLimit(std::string_view key);

// The lines of `text` that a store keeps, each ending with '\n' (CRLF line
// ends become LF, a UTF-8 byte order mark at the start goes).
std::string kvrsgpFilterStoreText(std::string_view text,
                                  kvrsgpLineLimit limit = kvrsgpStoreLineLimit);

// What a store's file held, filtered. `found` is false when there was no
// regular file to read (missing, unreadable, a directory or a FIFO, which is
// never waited for).
struct kvrsgpStoreText {
    std::string text;
    bool found = false;
};
kvrsgpStoreText kvrsgpReadStoreText(const std::string& path,
                                    kvrsgpLineLimit limit = kvrsgpStoreLineLimit);

// The parser over filtered text. "$NAME" in a value stays as written. The
// result is bound to no file: it never writes itself.
std::unique_ptr<wxFileConfig> kvrsgpParseStore(const std::string& filtered);

// kvrsgpParseStore(kvrsgpReadStoreText(path).text).
std::unique_ptr<wxFileConfig> kvrsgpReadStore(const std::string& path,
                                              kvrsgpLineLimit limit = kvrsgpStoreLineLimit);

// What the store holds, as the parser writes it, put into `path` through
// kvrsgpWriteWholeFile. False when it could not be written (the file is then
// as it was); nothing is reported.
bool kvrsgpWriteStore(wxFileConfig& store, const std::string& path);

// The store's lock: flock on "<path>.lock", a file of its own because
// writing the store renames a new file over it. Waits up to `patienceMs`
// for another holder; Held() is false when the lock could not be had (no
// right to make the file, a holder that does not let go), and the caller
// goes on without it. The lock file is removed again by its last holder,
// so that the home holds nothing of it between writes.
class kvrsgpStoreLock {
public:
    explicit kvrsgpStoreLock(const std::string& path, int patienceMs = 3000);
    ~kvrsgpStoreLock();
    kvrsgpStoreLock(const kvrsgpStoreLock&) = delete;
    kvrsgpStoreLock& operator=(const kvrsgpStoreLock&) = delete;
    bool Held() const { return m_fd >= 0; }

private:
    std::string m_path;
    int m_fd = -1;
};

// One change to the store at `path` that keeps what others wrote meanwhile:
// under the lock (or without it, when it cannot be had) the file is read
// again, `change` sets the keys of this change in what was read (`store`,
// parsed from `read`), and the result is written. Nothing is written when
// `change` returns false. False when nothing was written.
using kvrsgpStoreChange = std::function<bool(wxFileConfig& store, const kvrsgpStoreText& read)>;
bool kvrsgpUpdateStore(const std::string& path, const kvrsgpStoreChange& change,
                       kvrsgpLineLimit limit = kvrsgpStoreLineLimit);
