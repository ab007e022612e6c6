#include "panel/kvrsgpSpan.h"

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

#include "panel/kvrsgpCompressedHead.h"
#include "panel/kvrsgpParse.h"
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
    } else {
        k.files = {"loopstats*", "loopstats", kvrsgpLoopstatsLineRegex, 100};
        k.parse = kvrsgpParseLoopstatsLine;
    }
    return k;
}

int kvrsgpDetectKind(const wxString& path) {
    for (int kind : {kvrsgpKIND_LOOPSTATS, kvrsgpKIND_REDUDODE})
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
};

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

// `keep`: plain files stay open (up to kKeptFilesMost), their descriptors in
// the entries.
std::vector<SpanEntry> OrderedEntries(const std::vector<wxString>& paths,
                                      const kvrsgpSeriesKind& kind, bool keep) {
    std::vector<SpanEntry> entries;
    entries.reserve(paths.size());
    const bool keepAll = keep && paths.size() <= kKeptFilesMost;
    for (const wxString& path : paths) {
        SpanEntry e{path, ReadHead(path, kind, keepAll)};
        const bool again =
            e.head.known &&
            std::any_of(entries.begin(), entries.end(), [&e](const SpanEntry& other) {
                return other.head.known && other.head.inode == e.head.inode &&
                       other.head.device == e.head.device;
            });
        if (!again)
            entries.push_back(std::move(e));
        else if (e.head.plainFd >= 0)
            close(e.head.plainFd);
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
    return entries;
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
                                     const kvrsgpSeriesKind& kind) {
    std::vector<SpanEntry> entries = OrderedEntries(paths, kind, true);
    EntriesCloser closer{entries};
    kvrsgpSpanOrder order;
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
    for (SpanEntry& e : OrderedEntries(paths, kind, false)) ordered.push_back(std::move(e.path));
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
    const std::vector<SpanEntry> entries = OrderedEntries(paths, kvrsgpGetSeriesKind(kind), false);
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
            std::vector<wxString> files = kvrsgpDirectoryFiles(full, kind);
            if (files.empty()) {
                kind = kvrsgpKIND_REDUDODE;
                files = kvrsgpDirectoryFiles(full, kind);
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
        start.byKind[kind == kvrsgpKIND_REDUDODE ? kind : kvrsgpKIND_LOOPSTATS].push_back(full);
    }
    if (days > 0)
        for (int kind : {kvrsgpKIND_LOOPSTATS, kvrsgpKIND_REDUDODE})
            if (!start.byKind[kind].empty())
                start.byKind[kind] = kvrsgpLastDays(start.byKind[kind], kind, days);
    return start;
}

// ---- loading without a window -----------------------------------------------------

size_t kvrsgpEstimateSpanLines(const std::vector<wxString>& paths) {
    // Sizes from the directory entries: opening every file would cost more
    // than reading a small one.
    int64_t total = 0, largest = 0;
    const wxString* sample = nullptr;
    for (const wxString& path : paths) {
        if (kvrsgpGetCompression(path) != COMPRESSION_NONE) continue;
        struct stat st;
        const std::string native = kvrsgpNativePath(path);
        if (native.empty() || stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        total += st.st_size;
        if (st.st_size > largest) largest = st.st_size, sample = &path;
    }
    if (!sample) return 0;
    const int fd = kvrsgpOpenRegularFile(kvrsgpNativePath(*sample));
    if (fd < 0) return 0;
    const size_t lines = kvrsgpEstimateLines(fd, largest);
    close(fd);
    return static_cast<size_t>(static_cast<double>(lines) * static_cast<double>(total) /
                               static_cast<double>(largest));
}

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

bool kvrsgpReadSpanFile(int fd, bool positioned, size_t blockSize, const kvrsgpSeriesKind& kind,
                        kvrsgpOverlap& overlap, int64_t& state, kvrsgpSeries& out,
                        const std::atomic<bool>* stop) {
    kvrsgpLineReader reader = positioned
                                  ? kvrsgpLineReader(fd, kind.files.lineBufferSize, blockSize, 0)
                                  : kvrsgpLineReader(fd, kind.files.lineBufferSize, blockSize);
    const char* piece;
    size_t length;
    overlap.StartFile();
    kvrsgpSamplePair pair;
    while (reader.Next(piece, length)) {
        if (stop && stop->load(std::memory_order_relaxed)) return false;
        if (overlap.Repeats(piece, length)) continue;
        overlap.Note(piece, length);
        if (!kind.parse(piece, length, pair, state)) continue;
        out.first.Add(pair.time, pair.first, pair.gap);
        out.second.AddValue(pair.second);
    }
    return true;
}

bool kvrsgpLoadSeries(const std::vector<wxString>& paths, int kindId, kvrsgpSeries& out,
                      wxString& error, const std::atomic<bool>* stop,
                      std::vector<wxString>* damaged) {
    const kvrsgpSeriesKind kind = kvrsgpGetSeriesKind(kindId);
    out.first.ClearSamples();
    out.second.ClearSamples();
    error.clear();
    kvrsgpSpanOrder order;
    if (paths.size() > 1)
        order = kvrsgpOrderSpanFiles(paths, kind);
    else
        order.paths = paths, order.estimatedLines = kvrsgpEstimateSpanLines(paths);
    const std::vector<wxString>& ordered = order.paths;
    try {
        // Room for what the plain files hold, taken once; compressed files
        // grow the columns as they go (a large column grows without a copy).
        const size_t estimate = order.estimatedLines;
        if (estimate > 0) {
            out.first.reserve(estimate);
            out.second.ValueColumn().reserve(estimate);
        }
        kvrsgpOverlap overlap(kind.files.lineBufferSize);
        int64_t state = 0;
        for (size_t i = 0; i < ordered.size(); ++i) {
            kvrsgpInput input;
            bool positioned = false;
            if (!kvrsgpOpenSpanFile(ordered[i], order.kept.get(), i, input, positioned)) {
                error = BilingualString("The file could not be opened!",
                                        "Die Datei konnte nicht ge\xF6"
                                        "ffnet werden");
                break;
            }
            if (!kvrsgpReadSpanFile(input.Fd(), positioned, kvrsgpSpanBlockSize(input.Fd()), kind,
                                    overlap, state, out, stop)) {
                error = BilingualString("Cancelled", "Abgebrochen");
                break;
            }
            input.Close();
            if (damaged && input.Damaged()) damaged->push_back(ordered[i]);
        }
    } catch (const std::bad_alloc&) {
        error = BilingualString("Not enough memory to read the file!",
                                "Nicht genug Speicher, um die Datei zu lesen!");
    }
    if (!error.empty()) {
        out.first.ClearSamples();
        out.second.ClearSamples();
        return false;
    }
    out.first.shrink_to_fit();
    out.second.shrink_to_fit();
    return true;
}
