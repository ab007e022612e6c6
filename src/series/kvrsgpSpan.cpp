#include "series/kvrsgpSpan.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "series/kvrsgpCompressedHead.h"
#include "series/kvrsgpParse.h"
#include "ui/kvrLanguage.h"

namespace {

bool ParseRedUdode(const char* line, size_t length, kvrsgpSamplePair& pair, int64_t&) {
    return kvrsgpParseRedUdodeLine(line, length, pair);
}

// How many leading pieces of a file may be looked at for its first time: a
// few damaged or header lines do not hide it, a file of garbage is not read
// through.
constexpr int kFirstTimePieces = 64;

}  // namespace

kvrsgpSeriesKind kvrsgpGetSeriesKind(int kind) {
    kvrsgpSeriesKind k;
    if (kind == kvrsgpKIND_REDUDODE) {
        k.files = {"redudode*", "redudode.log", kvrsgpRedUdodeLineRegex, 250};
        k.parse = ParseRedUdode;
    } else if (kind == kvrsgpKIND_CHRONY) {
        // logrotate's names: tracking.log.1, tracking.log.2.gz,
        // tracking.log-20261216.gz. An IPv6 source makes a line some 150
        // bytes long.
        k.files = {"tracking.log*", "tracking.log", kvrsgpChronyLineRegex, 250, true};
        k.parse = kvrsgpParseChronyLine;
        k.stateOfOneLine = false;
    } else {
        k.files = {"loopstats*", "loopstats", kvrsgpLoopstatsLineRegex, 100};
        k.parse = kvrsgpParseLoopstatsLine;
    }
    return k;
}

bool kvrsgpIsLiveName(const wxString& path, const kvrsgpSeriesKind& kind) {
    return path.AfterLast('/') == kind.files.defaultName;
}

bool kvrsgpFilesOverlap(int64_t earlierFirst, int64_t earlierLast, int64_t laterFirst,
                        int64_t laterLast) {
    if (laterFirst >= earlierLast) return false;
    // Wide: a damaged line can give a time anywhere in the 64-bit range.
    using Wide = __int128;
    const Wide shared = Wide(std::min(earlierLast, laterLast)) - laterFirst;
    const Wide shorter = std::min(Wide(earlierLast) - earlierFirst, Wide(laterLast) - laterFirst);
    return shared > 0 && shared > shorter / 2;
}

wxString kvrsgpOverlapMessage(const wxString& earlier, const wxString& later) {
    wxString text = BilingualString(kvrTexts::FilesOverlapInTime);
    text.Replace("%1", earlier);
    text.Replace("%2", later);
    return text;
}

int kvrsgpDetectKind(const wxString& path) {
    for (int kind : {kvrsgpKIND_LOOPSTATS, kvrsgpKIND_CHRONY, kvrsgpKIND_REDUDODE})
        if (kvrsgpIsValidFile(path, kvrsgpGetSeriesKind(kind).files)) return kind;
    return -1;
}

// ---- rotation overlap ------------------------------------------------------------

kvrsgpOverlap::kvrsgpOverlap(int bufferSize)
    : m_pieceSize(bufferSize > 1 ? static_cast<size_t>(bufferSize - 1) : 1),
      m_room(m_pieceSize * kRemembered) {}

bool kvrsgpOverlap::Repeats(const char* piece, size_t length) {
    if (!m_atStart) return false;
    for (size_t i = 0; i < m_count; ++i)
        if (m_lengths[i] == length && std::memcmp(&m_room[i * m_pieceSize], piece, length) == 0)
            return true;
    m_atStart = false;
    return false;
}

void kvrsgpOverlap::Note(const char* piece, size_t length) {
    length = std::min(length, m_pieceSize);
    std::memcpy(&m_room[m_next * m_pieceSize], piece, length);
    m_lengths[m_next] = length;
    m_next = (m_next + 1) % kRemembered;
    if (m_count < kRemembered) ++m_count;
}

// ---- order -----------------------------------------------------------------------

namespace {

// What putting a file in order learns of it.
struct FileHead {
    bool timed = false;
    int64_t time = 0;    // of its first sample, when timed
    bool known = false;  // the file could be looked at: its identity below
    dev_t device = 0;
    ino_t inode = 0;
    int64_t plainSize = -1;  // bytes of a file that is not compressed
    int plainFd = -1;        // its descriptor, left open for the reading
    timespec modified{0, 0};
    uint64_t firstHash = 0;  // of the line that gave the first sample
};

// FNV-1a: enough to tell two days' first lines apart.
uint64_t HashOf(const char* data, size_t length) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < length; ++i)
        h = (h ^ static_cast<unsigned char>(data[i])) * 1099511628211ull;
    return h;
}

// How many plain files of a span stay open from their order to their
// reading; beyond that they are opened again (descriptors are limited).
constexpr size_t kKeptFilesMost = 256;

// `keep`: a plain file's descriptor stays open in the result.
FileHead ReadHead(const wxString& path, const kvrsgpSeriesKind& kind, bool keep) {
    FileHead head;
    kvrsgpInput input;
    struct stat st;
    const int compression = kvrsgpGetCompression(path);
    if (compression == COMPRESSION_NONE) {
        // The descriptor tells what the file is: no second walk of the path.
        const int plain = kvrsgpOpenRegularFile(kvrsgpNativePath(path), &st);
        if (plain < 0) return head;
        input.Adopt(plain);
        head.known = true;
        head.device = st.st_dev;
        head.inode = st.st_ino;
        head.plainSize = st.st_size;
        head.modified = st.st_mtim;
    } else {
        const std::string native = kvrsgpNativePath(path);
        if (!native.empty() && stat(native.c_str(), &st) == 0) {
            head.known = true;
            head.device = st.st_dev;
            head.inode = st.st_ino;
            head.modified = st.st_mtim;
        }
        // Enough text for every piece looked at below.
        const int text = kvrsgpCompressedHeadFd(
            native, compression, size_t(kFirstTimePieces) * size_t(kind.files.lineBufferSize));
        if (text < 0) return head;
        input.Adopt(text);
    }
    // A first line is short: a small block is read first, more only when
    // the first lines give no time.
    kvrsgpLineReader reader(input.Fd(), kind.files.lineBufferSize, 2048);
    const char* piece;
    size_t length;
    for (int i = 0; i < kFirstTimePieces && reader.Next(piece, length); ++i) {
        kvrsgpSamplePair pair;
        int64_t state = 0;
        if (kind.parse(piece, length, pair, state)) {
            head.timed = true;
            head.time = pair.time;
            head.firstHash = HashOf(piece, length);
            break;
        }
    }
    if (keep && compression == COMPRESSION_NONE) {
        head.plainFd = input.Release();
    }
    return head;
}

}  // namespace

bool kvrsgpFirstSampleTime(const wxString& path, const kvrsgpSeriesKind& kind, int64_t& time) {
    const FileHead head = ReadHead(path, kind, false);
    if (head.timed) time = head.time;
    return head.timed;
}

namespace {

struct SpanEntry {
    wxString path;
    FileHead head;
};

bool Before(const timespec& a, const timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec < b.tv_sec : a.tv_nsec < b.tv_nsec;
}

// Closes the descriptors the entries still hold.
struct EntriesCloser {
    std::vector<SpanEntry>& entries;
    ~EntriesCloser() {
        for (SpanEntry& e : entries)
            if (e.head.plainFd >= 0) close(e.head.plainFd);
    }
};

// The entries of a span in time order, with what putting them in order
// found out about the files given.
struct OrderedSpan {
    std::vector<SpanEntry> entries;
    wxString live;
    std::vector<wxString> missing;
};

bool SameFile(const FileHead& a, const FileHead& b) {
    return a.known && b.known && a.inode == b.inode && a.device == b.device;
}

// Two files whose first sample comes from the same line: one day twice.
bool SameDay(const FileHead& a, const FileHead& b) {
    return a.timed && b.timed && a.time == b.time && a.firstHash == b.firstHash;
}

void CloseKept(FileHead& head) {
    if (head.plainFd >= 0) close(head.plainFd);
    head.plainFd = -1;
}

// Adds a file unless the span has it already, by identity or as the same
// day under another name; keeps the name that says most.
void AddEntry(OrderedSpan& span, SpanEntry e, const kvrsgpSeriesKind& kind) {
    const bool isLive = kvrsgpIsLiveName(e.path, kind);
    std::vector<SpanEntry>& entries = span.entries;
    for (auto other = entries.begin(); other != entries.end(); ++other) {
        if (!SameFile(e.head, other->head)) continue;
        // The dated name stays right after midnight; the live name does not.
        if (isLive) span.live = e.path;
        if (isLive || !kvrsgpIsLiveName(other->path, kind)) {
            CloseKept(e.head);
            return;
        }
        // The file was taken under its live name: it goes in again under its
        // dated one, read the way that name says (a compressed day's name
        // ends in .gz), and is the same day as any other file like it.
        span.live = other->path;
        CloseKept(other->head);
        entries.erase(other);
        break;
    }
    for (SpanEntry& other : entries) {
        if (SameDay(e.head, other.head)) {
            // A plain file reads faster and may still grow: it stands for
            // the day rather than a compressed copy of it, and of two plain
            // ones the longer (the other stopped being copied earlier).
            if (e.head.plainSize > other.head.plainSize) std::swap(other, e);
            CloseKept(e.head);
            return;
        }
    }
    if (isLive) span.live = e.path;
    entries.push_back(std::move(e));
}

// A file that vanished since it was listed may have been compressed since.
wxString CompressedCopy(const wxString& path) {
    for (const char* ending : {".gz", ".bz2"}) {
        const wxString copy = path + ending;
        if (kvrsgpGetPathKind(copy) == PATH_REGULAR) return copy;
    }
    return wxString();
}

wxString DirectoryOf(const wxString& path) {
    const int slash = path.Find('/', true);
    return slash == wxNOT_FOUND ? wxString(".")
                                : path.Left(static_cast<size_t>(slash == 0 ? 1 : slash));
}

// `keep`: plain files stay open (up to kKeptFilesMost), their descriptors in
// the entries.
OrderedSpan OrderedEntries(const std::vector<wxString>& paths, const kvrsgpSeriesKind& kind,
                           bool keep, std::optional<int64_t> from = std::nullopt) {
    OrderedSpan span;
    std::vector<SpanEntry>& entries = span.entries;
    entries.reserve(paths.size());
    const auto keepMore = [&] { return keep && entries.size() < kKeptFilesMost; };
    for (const wxString& path : paths) {
        SpanEntry e{path, ReadHead(path, kind, keepMore())};
        if (!e.head.known && kvrsgpGetPathKind(path) == PATH_MISSING) {
            const wxString copy = CompressedCopy(path);
            if (copy.empty()) {
                span.missing.push_back(path);
                continue;
            }
            e = SpanEntry{copy, ReadHead(copy, kind, false)};
        }
        AddEntry(span, std::move(e), kind);
    }
    // Following the live name: the days of its directory from the span's
    // first day on, whatever they are called by now.
    if (!span.live.empty()) {
        bool anyTimed = false;
        int64_t first = 0;
        timespec newestTimed{0, 0};
        for (const SpanEntry& e : entries) {
            if (!e.head.timed) continue;
            if (!anyTimed || e.head.time < first) first = e.head.time;
            if (Before(newestTimed, e.head.modified)) newestTimed = e.head.modified;
            anyTimed = true;
        }
        if (from) {
            first = anyTimed ? std::min(first, *from) : *from;
            anyTimed = true;
        }
        const wxString dir = DirectoryOf(span.live);
        for (const wxString& name : kvrsgpFindFiles(dir, kind.files)) {
            const wxString path = dir.EndsWith("/") ? dir + name : dir + "/" + name;
            if (std::any_of(entries.begin(), entries.end(),
                            [&](const SpanEntry& e) { return e.path == path; }))
                continue;
            SpanEntry e{path, ReadHead(path, kind, keepMore())};
            const bool belongs =
                e.head.known && (e.head.timed ? !anyTimed || e.head.time >= first
                                              : Before(newestTimed, e.head.modified));
            if (belongs)
                AddEntry(span, std::move(e), kind);
            else
                CloseKept(e.head);
        }
    }
    // A file without a sample may be the live file just started: it goes
    // last, so that it is the one followed, unless a file with samples was
    // written after it. Then it is an old day that lost its lines (a crash,
    // a damaged archive) and goes first, where it cannot take the place of
    // the live file.
    timespec newestTimed{0, 0};
    for (const SpanEntry& e : entries)
        if (e.head.timed && Before(newestTimed, e.head.modified)) newestTimed = e.head.modified;
    const auto rank = [&](const SpanEntry& e) {
        return e.head.timed ? 1 : Before(e.head.modified, newestTimed) ? 0 : 2;
    };
    std::stable_sort(entries.begin(), entries.end(), [&](const SpanEntry& a, const SpanEntry& b) {
        if (rank(a) != rank(b)) return rank(a) < rank(b);
        if (a.head.timed && a.head.time != b.head.time) return a.head.time < b.head.time;
        return a.path < b.path;
    });
    return span;
}

// Samples the plain files can give, judged from a look into the largest of
// them only (the days of a span are much alike).
size_t EstimateLines(const std::vector<SpanEntry>& entries) {
    int64_t total = 0;
    const SpanEntry* largest = nullptr;
    for (const SpanEntry& e : entries) {
        if (e.head.plainSize <= 0) continue;
        total += e.head.plainSize;
        if (!largest || e.head.plainSize > largest->head.plainSize) largest = &e;
    }
    if (!largest) return 0;
    const int fd = kvrsgpOpenRegularFile(kvrsgpNativePath(largest->path));
    if (fd < 0) return 0;
    const size_t lines = kvrsgpEstimateLines(fd, largest->head.plainSize);
    close(fd);
    return static_cast<size_t>(static_cast<double>(lines) * static_cast<double>(total) /
                               static_cast<double>(largest->head.plainSize));
}

// Days start at 00:00 UTC; times before 1970 round down too.
int64_t DayOf(int64_t time) {
    return time >= 0 ? time / 86400 : -((-time + 86399) / 86400);
}

}  // namespace

kvrsgpSpanOrder kvrsgpOrderSpanFiles(const std::vector<wxString>& paths,
                                     const kvrsgpSeriesKind& kind, std::optional<int64_t> from) {
    OrderedSpan span = OrderedEntries(paths, kind, true, from);
    std::vector<SpanEntry>& entries = span.entries;
    EntriesCloser closer{entries};
    kvrsgpSpanOrder order;
    order.live = span.live;
    order.missing = std::move(span.missing);
    order.paths.reserve(entries.size());
    order.kept = std::make_shared<kvrsgpKeptFiles>(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        order.paths.push_back(entries[i].path);
        order.kept->Keep(i, std::exchange(entries[i].head.plainFd, -1));
    }
    order.estimatedLines = EstimateLines(entries);
    return order;
}

std::vector<wxString> kvrsgpOrderSpan(const std::vector<wxString>& paths,
                                      const kvrsgpSeriesKind& kind) {
    std::vector<wxString> ordered;
    for (SpanEntry& e : OrderedEntries(paths, kind, false).entries)
        ordered.push_back(std::move(e.path));
    return ordered;
}

std::vector<wxString> kvrsgpDirectoryFiles(const wxString& dir, int kind) {
    std::vector<wxString> files;
    for (const wxString& name : kvrsgpFindFiles(dir, kvrsgpGetSeriesKind(kind).files)) {
        wxString path = dir;
        if (!path.EndsWith("/")) path += "/";
        files.push_back(path + name);
    }
    return files;
}

std::vector<wxString> kvrsgpLastDays(const std::vector<wxString>& paths, int kind, int days) {
    const std::vector<SpanEntry> entries =
        OrderedEntries(paths, kvrsgpGetSeriesKind(kind), false).entries;
    int64_t newest = 0;
    bool any = false;
    for (const SpanEntry& e : entries)
        if (e.head.timed) newest = e.head.time, any = true;
    const int64_t firstDay = DayOf(newest) - (days - 1);
    std::vector<wxString> kept;
    for (const SpanEntry& e : entries)
        if (days <= 0 || !any || !e.head.timed || DayOf(e.head.time) >= firstDay)
            kept.push_back(e.path);
    return kept;
}

kvrsgpStartFiles kvrsgpSortStartFiles(const std::vector<wxString>& paths, int days) {
    kvrsgpStartFiles start;
    for (const wxString& path : paths) {
        wxFileName name(path);
        name.MakeAbsolute();
        const wxString full = name.GetFullPath();
        if (wxDirExists(full)) {
            int kind = kvrsgpKIND_LOOPSTATS;
            std::vector<wxString> files;
            for (int k : {kvrsgpKIND_LOOPSTATS, kvrsgpKIND_CHRONY, kvrsgpKIND_REDUDODE}) {
                files = kvrsgpDirectoryFiles(full, k);
                kind = k;
                if (!files.empty()) break;
            }
            if (files.empty()) {
                kind = kvrsgpKIND_LOOPSTATS;
                files.push_back(full);
            }
            std::vector<wxString>& group = start.byKind[kind];
            group.insert(group.end(), files.begin(), files.end());
            continue;
        }
        const int kind = kvrsgpDetectKind(full);
        start.byKind[kind < 0 ? kvrsgpKIND_LOOPSTATS : kind].push_back(full);
    }
    if (days > 0)
        for (int kind : {kvrsgpKIND_LOOPSTATS, kvrsgpKIND_CHRONY, kvrsgpKIND_REDUDODE})
            if (!start.byKind[kind].empty())
                start.byKind[kind] = kvrsgpLastDays(start.byKind[kind], kind, days);
    return start;
}

// ---- opening a span's files -------------------------------------------------------

size_t kvrsgpSpanBlockSize(int fd) {
    constexpr size_t kSmallest = 64 << 10;  // what a pipe holds
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return kSmallest;
    return std::clamp(static_cast<size_t>(st.st_size) + 1, kSmallest, kvrsgpLineReader::kBlockSize);
}

kvrsgpKeptFiles::~kvrsgpKeptFiles() {
    for (int fd : m_fds)
        if (fd >= 0) close(fd);
}

void kvrsgpKeptFiles::Keep(size_t index, int fd) {
    if (index >= m_fds.size()) {
        if (fd >= 0) close(fd);
        return;
    }
    if (m_fds[index] >= 0) close(m_fds[index]);
    m_fds[index] = fd;
}

int kvrsgpKeptFiles::Take(size_t index) {
    return index < m_fds.size() ? std::exchange(m_fds[index], -1) : -1;
}

bool kvrsgpOpenSpanFile(const wxString& path, kvrsgpKeptFiles* kept, size_t index,
                        kvrsgpInput& input, bool& positioned) {
    const int fd = kept ? kept->Take(index) : -1;
    positioned = fd >= 0;
    if (positioned) {
        input.Adopt(fd);
        return true;
    }
    return input.Open(path, kvrsgpGetCompression(path));
}
