// Several statistics files of one kind read as one series (a span: the days
// of a statistics directory, rotated and compressed or not): file kinds,
// finding, ordering and telling apart the files of a span. Reading them is
// kvrsgpSeriesReader's. Needs no display.
#pragma once

#include <wx/string.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "series/kvrsgpFiles.h"
#include "series/kvrsgpSample.h"

// chrony's tracking log is shown on the loopstats page (time offset over
// frequency), with its own further columns.
enum { kvrsgpKIND_LOOPSTATS = 0, kvrsgpKIND_REDUDODE = 1, kvrsgpKIND_CHRONY = 2 };
constexpr int kvrsgpKIND_COUNT = 3;

// One line piece parsed with the state a kind carries from line to line (the
// expected time of the next loopstats line; unused by the service log).
using kvrsgpLineParser = bool (*)(const char* line, size_t length, kvrsgpSamplePair& pair,
                                  int64_t& state);

struct kvrsgpSeriesKind {
    kvrsgpFileKind files;
    kvrsgpLineParser parse = nullptr;
    // The state after a line depends on that line alone (loopstats: the time
    // the next is expected at), so that a file can be parsed in two halves
    // and joined by parsing the second half's first line again. Not so for
    // the tracking log, whose spacing rule looks further back.
    bool stateOfOneLine = true;
};

// A kvrsgpKIND_*; anything else is loopstats.
kvrsgpSeriesKind kvrsgpGetSeriesKind(int kind);
// The kind whose first line the file matches (loopstats, then the tracking
// log, then the service log), -1 for none.
int kvrsgpDetectKind(const wxString& path);
// The kinds the loopstats page shows.
inline bool kvrsgpIsLoopstatsPageKind(int kind) {
    return kind == kvrsgpKIND_LOOPSTATS || kind == kvrsgpKIND_CHRONY;
}

// Recognises the lines a rotated file repeats from the end of its
// predecessor. Remembers the last few pieces of each file; at the start of
// the next file, leading pieces equal to one of them are repeats. No
// allocation per line: the pieces go into room taken once.
class kvrsgpOverlap {
public:
    static constexpr size_t kRemembered = 4;

    explicit kvrsgpOverlap(int bufferSize);
    // A new file begins.
    void StartFile() { m_atStart = m_count > 0; }
    // The piece repeats the end of the previous file (only while the new
    // file's leading pieces all do).
    bool Repeats(const char* piece, size_t length);
    // A piece that was kept.
    void Note(const char* piece, size_t length);

private:
    size_t m_pieceSize;
    std::vector<char> m_room;
    size_t m_lengths[kRemembered] = {};
    size_t m_next = 0;   // slot the next noted piece goes into
    size_t m_count = 0;  // slots in use
    bool m_atStart = false;
};

// The time of the first sample the file holds (through its decompressor),
// looking at its first lines only; false when none of them gives one.
bool kvrsgpFirstSampleTime(const wxString& path, const kvrsgpSeriesKind& kind, int64_t& time);

// The files in time order: by the time of their first sample, equal times by
// path. A file without one (empty, or a live file just started) goes last, so
// that the file being written stays the newest, unless a file with samples
// was modified after it: such an old file goes first.
//
// Files are told apart by what they are, not by their names:
// - Names of one file (the daemon's live name as a hard or symbolic link of
//   the day's file) are kept once, under the most specific name: the dated
//   one rather than the live name, which moves on at midnight.
// - A file whose first lines are those of another (a plain day beside its
//   `gzip -k` copy, the same day copied twice) is the same day: kept once,
//   the plain one when there is one.
// - A given file that exists no more but whose compressed copy does (the
//   daily job compressed it since) is read from the copy; one that is gone
//   altogether is left out and listed as missing.
// - When the live name is among the files, the span follows it: every file
//   of the kind in its directory from the span's first day on belongs to
//   the span (days rotated, renamed or compressed since, and the new day
//   the live name moved to).
std::vector<wxString> kvrsgpOrderSpan(const std::vector<wxString>& paths,
                                      const kvrsgpSeriesKind& kind);
// The name under which a daemon keeps its current file ("loopstats",
// "redudode.log"): it names another file every day.
bool kvrsgpIsLiveName(const wxString& path, const kvrsgpSeriesKind& kind);

// Descriptors of a span's plain files, opened while it was put in order and
// handed on to its reading, so that no file of it is opened twice; by the
// index of the ordered paths. Closes what nobody took.
class kvrsgpKeptFiles {
public:
    explicit kvrsgpKeptFiles(size_t count) : m_fds(count, -1) {}
    ~kvrsgpKeptFiles();
    kvrsgpKeptFiles(const kvrsgpKeptFiles&) = delete;
    kvrsgpKeptFiles& operator=(const kvrsgpKeptFiles&) = delete;
    void Keep(size_t index, int fd);
    // The descriptor of file `index`, the caller's from now on; -1 when none
    // was kept.
    int Take(size_t index);

private:
    std::vector<int> m_fds;
};

// The same with what the look into the files gave besides their order.
struct kvrsgpSpanOrder {
    std::vector<wxString> paths;
    size_t estimatedLines = 0;              // samples the plain files can give; 0 when unknown
    std::shared_ptr<kvrsgpKeptFiles> kept;  // the plain files, still open
    // The live name the span follows (a name of its newest file, or a file
    // of that name itself); empty when it follows none.
    wxString live;
    // Given files that are gone, left out.
    std::vector<wxString> missing;
};
// `from`: for a span that follows the live name, the time its first day
// began when it was read before (its files may all have other names by
// now); without it, the first sample of its oldest file.
kvrsgpSpanOrder kvrsgpOrderSpanFiles(const std::vector<wxString>& paths,
                                     const kvrsgpSeriesKind& kind,
                                     std::optional<int64_t> from = std::nullopt);

// The valid files of the kind in `dir`, full paths (empty for a directory
// that cannot be read).
std::vector<wxString> kvrsgpDirectoryFiles(const wxString& dir, int kind);

// The files of the last `days` days, in time order: those whose first sample
// lies at or after 00:00 UTC of the day `days` - 1 days before the day of the
// newest first sample, and those without a sample (a live file just
// started). days <= 0: all of them.
std::vector<wxString> kvrsgpLastDays(const std::vector<wxString>& paths, int kind, int days);

// The files named on a command line, by kind (index kvrsgpKIND_*): a file
// by its first line (no kind: loopstats), a directory by the files of the
// first kind it holds (loopstats, tracking log, service log; none: the
// directory itself, under loopstats, so that opening it says why); relative
// names taken from the working directory. With days > 0 each kind keeps only
// its last `days` days.
struct kvrsgpStartFiles {
    std::vector<wxString> byKind[kvrsgpKIND_COUNT];
};
kvrsgpStartFiles kvrsgpSortStartFiles(const std::vector<wxString>& paths, int days);

// What a read of a span met besides its samples.
struct kvrsgpSpanReport {
    // Compressed files whose decompressor reported them damaged: what could
    // be read of them is in the series.
    std::vector<wxString> damaged;
    // Files of the span that vanished or could not be opened between being
    // listed and being read: the rest of the span is read without them.
    std::vector<wxString> skipped;
    // Two files whose times overlap beyond the lines a rotation repeats:
    // two hosts' or two daemons' series, which must not be drawn as one.
    // Empty unless the read failed for it.
    std::vector<wxString> overlapping;
};

// Two consecutive files of a span (by their first and last samples, the
// lines a rotation repeats already dropped) hold two series rather than
// one: the later one begins before the earlier one ends, and the time they
// share is more than half of the shorter one's. Two hosts' or two daemons'
// days share all of it; a clock stepped back across a rotation shares a
// moment, and stays a back step in one series.
bool kvrsgpFilesOverlap(int64_t earlierFirst, int64_t earlierLast, int64_t laterFirst,
                        int64_t laterLast);

// The failure message for two series in one span, naming both files, in
// lines of their own.
wxString kvrsgpOverlapMessage(const wxString& earlier, const wxString& later);

// Block size for reading one file of a span: a small plain file does not
// need (and fault in) the block of a large one.
size_t kvrsgpSpanBlockSize(int fd);

// Opens file `index` of an ordered span for reading from its start: the kept
// descriptor when there is one (`positioned`: to be read with positioned
// reads, its offset is where the look into it ended), else by its path.
bool kvrsgpOpenSpanFile(const wxString& path, kvrsgpKeptFiles* kept, size_t index,
                        kvrsgpInput& input, bool& positioned);
