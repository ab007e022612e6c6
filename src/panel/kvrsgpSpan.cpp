#include "panel/kvrsgpSpan.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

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

// The first `limit` bytes of a gzip file's text, inflated in the process
// into an anonymous memory file that the line reader reads like any other;
// -1 when none came out. Ordering a month of rotated days would otherwise
// start a decompressor per file (tens of milliseconds each) for a few lines.
// Members follow each other as the decompressor would join them; what a
// damaged stream gave before the damage is kept, as its output would be.
int GzipHeadFd(const wxString& path, size_t limit) {
    const std::string native = kvrsgpNativePath(path);
    const int in = native.empty() ? -1 : kvrsgpOpenRegularFile(native);
    if (in < 0) return -1;
    z_stream z{};
    if (inflateInit2(&z, 15 + 16) != Z_OK) {
        close(in);
        return -1;
    }
    std::vector<unsigned char> packed(16384), text(limit);
    z.next_out = text.data();
    z.avail_out = static_cast<uInt>(limit);
    while (z.avail_out > 0) {
        if (z.avail_in == 0) {
            ssize_t n;
            do n = read(in, packed.data(), packed.size());
            while (n < 0 && errno == EINTR);
            if (n <= 0) break;
            z.next_in = packed.data();
            z.avail_in = static_cast<uInt>(n);
        }
        const int rc = inflate(&z, Z_NO_FLUSH);
        if (rc == Z_STREAM_END) {
            if (inflateReset(&z) != Z_OK) break;
        } else if (rc != Z_OK) {
            break;
        }
    }
    const size_t produced = limit - z.avail_out;
    inflateEnd(&z);
    close(in);
    if (produced == 0) return -1;
    const int fd = memfd_create("first-lines", MFD_CLOEXEC);
    if (fd < 0) return -1;
    size_t done = 0;
    while (done < produced) {
        const ssize_t n = write(fd, text.data() + done, produced - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            close(fd);
            return -1;
        }
        done += static_cast<size_t>(n);
    }
    if (lseek(fd, 0, SEEK_SET) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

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

bool kvrsgpFirstSampleTime(const wxString& path, const kvrsgpSeriesKind& kind, int64_t& time) {
    kvrsgpInput input;
    int fd = -1;
    const int compression = kvrsgpGetCompression(path);
    if (compression == COMPRESSION_GZIP) {
        // Enough text for every piece looked at below.
        fd = GzipHeadFd(path, size_t(kFirstTimePieces) * size_t(kind.files.lineBufferSize));
        if (fd < 0) return false;
    } else {
        if (!input.Open(path, compression)) return false;
    }
    struct CloseHead {
        int fd;
        ~CloseHead() {
            if (fd >= 0) close(fd);
        }
    } head{fd};
    kvrsgpLineReader reader(fd >= 0 ? fd : input.Fd(), kind.files.lineBufferSize, 8192);
    const char* piece;
    size_t length;
    for (int i = 0; i < kFirstTimePieces && reader.Next(piece, length); ++i) {
        kvrsgpSamplePair pair;
        int64_t state = 0;
        if (kind.parse(piece, length, pair, state)) {
            time = pair.time;
            return true;
        }
    }
    return false;
}

namespace {

struct SpanEntry {
    wxString path;
    bool timed;
    int64_t time;
};

std::vector<SpanEntry> OrderedEntries(const std::vector<wxString>& paths,
                                      const kvrsgpSeriesKind& kind) {
    std::vector<SpanEntry> entries;
    std::vector<std::pair<dev_t, ino_t>> seen;
    for (const wxString& path : paths) {
        struct stat st;
        const std::string native = kvrsgpNativePath(path);
        if (!native.empty() && stat(native.c_str(), &st) == 0) {
            const std::pair<dev_t, ino_t> id(st.st_dev, st.st_ino);
            if (std::find(seen.begin(), seen.end(), id) != seen.end()) continue;
            seen.push_back(id);
        }
        SpanEntry e{path, false, 0};
        e.timed = kvrsgpFirstSampleTime(path, kind, e.time);
        entries.push_back(std::move(e));
    }
    std::stable_sort(entries.begin(), entries.end(), [](const SpanEntry& a, const SpanEntry& b) {
        if (a.timed != b.timed) return a.timed;
        if (a.timed && a.time != b.time) return a.time < b.time;
        return a.path < b.path;
    });
    return entries;
}

// Days start at 00:00 UTC; times before 1970 round down too.
int64_t DayOf(int64_t time) {
    return time >= 0 ? time / 86400 : -((-time + 86399) / 86400);
}

}  // namespace

std::vector<wxString> kvrsgpOrderSpan(const std::vector<wxString>& paths,
                                      const kvrsgpSeriesKind& kind) {
    std::vector<wxString> ordered;
    for (SpanEntry& e : OrderedEntries(paths, kind)) ordered.push_back(std::move(e.path));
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
    const std::vector<SpanEntry> entries = OrderedEntries(paths, kvrsgpGetSeriesKind(kind));
    int64_t newest = 0;
    bool any = false;
    for (const SpanEntry& e : entries)
        if (e.timed) newest = e.time, any = true;
    const int64_t firstDay = DayOf(newest) - (days - 1);
    std::vector<wxString> kept;
    for (const SpanEntry& e : entries)
        if (days <= 0 || !any || !e.timed || DayOf(e.time) >= firstDay) kept.push_back(e.path);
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

bool kvrsgpReadSpanFile(int fd, size_t blockSize, const kvrsgpSeriesKind& kind,
                        kvrsgpOverlap& overlap, int64_t& state, kvrsgpSeries& out,
                        const std::atomic<bool>* stop) {
    kvrsgpLineReader reader(fd, kind.files.lineBufferSize, blockSize);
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
                      wxString& error, const std::atomic<bool>* stop) {
    const kvrsgpSeriesKind kind = kvrsgpGetSeriesKind(kindId);
    out.first.ClearSamples();
    out.second.ClearSamples();
    error.clear();
    const std::vector<wxString> ordered = paths.size() > 1 ? kvrsgpOrderSpan(paths, kind) : paths;
    try {
        // Room for what the plain files hold, taken once; compressed files
        // grow the columns as they go (a large column grows without a copy).
        const size_t estimate = kvrsgpEstimateSpanLines(ordered);
        if (estimate > 0) {
            out.first.reserve(estimate);
            out.second.ValueColumn().reserve(estimate);
        }
        kvrsgpOverlap overlap(kind.files.lineBufferSize);
        int64_t state = 0;
        for (const wxString& path : ordered) {
            kvrsgpInput input;
            if (!input.Open(path, kvrsgpGetCompression(path))) {
                error = BilingualString("The file could not be opened!",
                                        "Die Datei konnte nicht ge\xF6"
                                        "ffnet werden");
                break;
            }
            if (!kvrsgpReadSpanFile(input.Fd(), kvrsgpSpanBlockSize(input.Fd()), kind, overlap,
                                    state, out, stop)) {
                error = BilingualString("Cancelled", "Abgebrochen");
                break;
            }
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
