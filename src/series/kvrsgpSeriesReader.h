// Reading statistics files into the sample columns of a series: one file or
// the days of a span, whole or from where the last read of a growing file
// ended. The window's loader thread and the headless commands both read
// through here; there is no other read loop. Needs no display.
//
// Without a window (command-line reports, pictures made without a display):
//
//     // FILE arguments (files, directories) and --days N, sorted by kind:
//     const kvrsgpStartFiles start = kvrsgpSortStartFiles(args, days);
//     kvrsgpSeries series;
//     wxString error;
//     if (!kvrsgpLoadSeries(start.byKind[kvrsgpKIND_LOOPSTATS], kvrsgpKIND_LOOPSTATS,
//                           series, error)) ...
//     // series.first: time offsets (ms), series.second: frequency (ppm) or tick,
//     // both over the one time column they share.
//
// The files are put in time order first (kvrsgpOrderSpanFiles), then read as
// if they were one file: the parse state runs on across file boundaries, so
// breaks and back steps come out as they would in the concatenated text,
// except that a line repeated at the start of the next file (a rotation
// overlap) is kept once.
#pragma once

#include <wx/string.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "series/kvrsgpFiles.h"
#include "series/kvrsgpFollow.h"
#include "series/kvrsgpLoopColumns.h"
#include "series/kvrsgpSample.h"
#include "series/kvrsgpSpan.h"

// How a read ended.
enum { READ_DONE = 0, READ_CANCELLED = 1, READ_FAILED = 2 };

// Plain files from this size on, read whole and on their own, are parsed on
// two cores.
extern int64_t kvrsgpPartsMinSize;

// What one read covers.
struct kvrsgpReadRequest {
    int kind = kvrsgpKIND_LOOPSTATS;
    // The older files of a span in time order, read whole before the newest
    // file as if the newest continued them (the parse state runs on, the
    // lines a rotation repeats are kept once).
    std::vector<wxString> older;
    // Samples the span's plain files can give; 0 when unknown.
    size_t spanEstimate = 0;
    // The span's files as opened to put them in order (the older ones, then
    // the newest), or none.
    std::shared_ptr<kvrsgpKeptFiles> kept;
    // The newest file: the one a window follows.
    wxString newest;
    int compression = COMPRESSION_NONE;
    int64_t size = -1;       // its size when the read was decided; -1: unknown
    int64_t start = 0;       // > 0: a plain file read from this line start on
    int64_t startState = 0;  // the parse state at `start`
    // A read of the newest file from its start that leaves the older files
    // alone: their end, to drop the lines the newest repeats from it.
    std::shared_ptr<const kvrsgpOverlap> olderTail;
    // A newest file that cannot be opened is skipped like any other file of
    // the span (a report); otherwise the read fails (a followed file).
    bool newestMaySkip = false;
};

// How a read ended and what it met besides its samples.
struct kvrsgpReadResult {
    int status = READ_DONE;
    wxString message;  // READ_FAILED: why, in the current language
    // READ_DONE: where the read of the newest file ended, for the next read
    // of what is appended to it (its stamp is set for plain files only).
    kvrsgpReadEnd end;
    kvrsgpSpanReport report;
};

// Reads what `request` names, appending to `first` and `second` (`second`
// shares the time column of `first`; null: the second values are dropped)
// and, for loopstats with a `second` list, the further fields to `loop`
// (sharing the same times; null: dropped). `stop` is looked at before every
// line. On READ_FAILED the lists are emptied; on READ_CANCELLED what they
// hold is of no use. Never throws.
kvrsgpReadResult kvrsgpReadSeries(const kvrsgpReadRequest& request, kvrsgpSampleArray& first,
                                  kvrsgpSampleArray* second,
                                  const std::atomic<bool>* stop = nullptr,
                                  kvrsgpLoopColumns* loop = nullptr);

// The sample lists of a series: `second` and the loopstats columns share the
// time column of `first`; `loop` stays empty for the service log.
struct kvrsgpSeries {
    kvrsgpSampleArray first;
    kvrsgpSampleArray second;
    kvrsgpLoopColumns loop;
    kvrsgpSeries() {
        second.ShareTimesWith(first);
        loop.ShareTimesWith(first);
    }
    kvrsgpSeries(const kvrsgpSeries&) = delete;
    kvrsgpSeries& operator=(const kvrsgpSeries&) = delete;
};

// Reads the files (one, or several in any order) as one series into `out`
// (emptied first). False, with a message in the current language, when the
// only file (or every file of a span) cannot be opened, two of the files hold
// series that overlap in time (report->overlapping names them), memory runs
// out, or `stop` became true; what was read is then dropped. What else the
// read met goes to `report` (when given).
bool kvrsgpLoadSeries(const std::vector<wxString>& paths, int kind, kvrsgpSeries& out,
                      wxString& error, const std::atomic<bool>* stop = nullptr,
                      kvrsgpSpanReport* report = nullptr);
