#include "series/kvrsgpSeriesReader.h"

#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "series/kvrsgpGapFlags.h"
#include "ui/kvrLanguage.h"

int64_t kvrsgpPartsMinSize = 8 << 20;

namespace {

// One read: the request, the lists it fills and what it has met so far.
class SeriesRead {
public:
    SeriesRead(const kvrsgpReadRequest& request, kvrsgpSampleArray& first,
               kvrsgpSampleArray* second, kvrsgpLoopColumns* loop, const std::atomic<bool>* stop)
        : m_request(request),
          m_kind(kvrsgpGetSeriesKind(request.kind)),
          m_first(first),
          m_second(second),
          m_loop(second && kvrsgpIsLoopstatsPageKind(request.kind) ? loop : nullptr),
          m_stop(stop) {
        if (m_loop) m_loop->chrony = request.kind == kvrsgpKIND_CHRONY;
    }

    void Run(kvrsgpReadResult& result);

private:
    bool Stopped() const { return m_stop && m_stop->load(std::memory_order_relaxed); }
    size_t Count() const { return m_first.size(); }
    // Only a hint: when the room cannot be had, the lists grow as they go.
    void Reserve(size_t lines) {
        try {
            m_first.reserve(lines);
            if (m_second) m_second->ValueColumn().reserve(lines);
            if (m_loop) m_loop->reserve(lines);
        } catch (const std::bad_alloc&) {
        }
    }
    void Add(const char* piece, size_t length) {
        kvrsgpSamplePair pair;
        if (!m_kind.parse(piece, length, pair, m_state)) return;
        m_first.Add(pair.time, pair.first, pair.gap);
        if (m_second) m_second->AddValue(pair.second);
        if (m_loop) m_loop->Add(pair);
    }
    int ReadOlderFiles(kvrsgpOverlap& overlap, kvrsgpReadResult& result);
    bool ReadLines(int fd, kvrsgpOverlap* overlap, kvrsgpReadEnd& end);
    bool ReadInTwoParts(int fd, bool& cancelled, kvrsgpReadEnd& end);
    bool CheckSeam(size_t before, const wxString& path, kvrsgpReadResult& result);
    void NoteIfDamaged(kvrsgpInput& input, const wxString& path, kvrsgpReadResult& result) {
        // Read to its end: the decompressor's exit tells whether that was
        // the end of the file.
        input.Close();
        if (input.Damaged()) result.report.damaged.push_back(path);
    }

    const kvrsgpReadRequest& m_request;
    const kvrsgpSeriesKind m_kind;
    kvrsgpSampleArray& m_first;
    kvrsgpSampleArray* m_second;  // none for a kind of one value per line
    kvrsgpLoopColumns* m_loop;    // the loopstats page's further fields, when wanted
    const std::atomic<bool>* m_stop;
    int64_t m_state = 0;                   // the parse state the kind carries from line to line
    size_t m_opened = 0;                   // files of the span that could be opened
    const wxString* m_lastFile = nullptr;  // the last file that gave samples
    int64_t m_lastFileFirst = 0;           // the time of its first sample
};

wxString CannotOpenMessage() {
    return BilingualString(kvrTexts::TheFileCouldNotBeOpened);
}

int SeriesRead::ReadOlderFiles(kvrsgpOverlap& overlap, kvrsgpReadResult& result) {
    // Room for the whole span at once, as far as its plain files told when
    // it was put in order.
    if (m_request.spanEstimate > 0) Reserve(Count() + m_request.spanEstimate);
    const std::vector<wxString>& files = m_request.older;
    const char* piece;
    size_t length;
    for (size_t i = 0; i < files.size(); ++i) {
        kvrsgpInput input;
        bool positioned = false;
        if (!kvrsgpOpenSpanFile(files[i], m_request.kept.get(), i, input, positioned)) {
            // Gone since the span was listed (logrotate's oldest day): the
            // rest is still worth showing, with a notice naming it.
            result.report.skipped.push_back(files[i]);
            continue;
        }
        ++m_opened;
        const size_t before = Count();
        const size_t block = kvrsgpSpanBlockSize(input.Fd());
        kvrsgpLineReader reader =
            positioned ? kvrsgpLineReader(input.Fd(), m_kind.files.lineBufferSize, block, 0)
                       : kvrsgpLineReader(input.Fd(), m_kind.files.lineBufferSize, block);
        overlap.StartFile();
        while (reader.Next(piece, length)) {
            if (Stopped()) return READ_CANCELLED;
            if (overlap.Repeats(piece, length)) continue;
            overlap.Note(piece, length);
            Add(piece, length);
        }
        NoteIfDamaged(input, files[i], result);
        if (!CheckSeam(before, files[i], result)) return READ_FAILED;
    }
    overlap.StartFile();
    return READ_DONE;
}

bool SeriesRead::CheckSeam(size_t before, const wxString& path, kvrsgpReadResult& result) {
    const size_t after = Count();
    if (after == before) return true;
    if (m_lastFile && before > 0 &&
        kvrsgpFilesOverlap(m_lastFileFirst, m_first.Time(before - 1), m_first.Time(before),
                           m_first.Time(after - 1))) {
        result.report.overlapping = {*m_lastFile, path};
        result.message = kvrsgpOverlapMessage(*m_lastFile, path);
        return false;
    }
    m_lastFile = &path;
    m_lastFileFirst = m_first.Time(before);
    return true;
}

bool SeriesRead::ReadLines(int fd, kvrsgpOverlap* overlap, kvrsgpReadEnd& end) {
    const bool plain = m_request.compression == COMPRESSION_NONE;
    const int64_t start = m_request.start;
    // Plain files are read with positioned reads from the start offset.
    kvrsgpLineReader reader = plain ? kvrsgpLineReader(fd, m_kind.files.lineBufferSize,
                                                       kvrsgpLineReader::kBlockSize, start)
                                    : kvrsgpLineReader(fd, m_kind.files.lineBufferSize);
    const char* piece;
    size_t length;
    // The lines of a statistics file are about equally long; a compressed
    // file's size says nothing about its lines.
    kvrsgpLineEstimate estimate(plain ? m_request.size - start : -1);
    if (plain && start == 0) {
        if (size_t n = kvrsgpEstimateLines(fd, m_request.size)) {
            Reserve(Count() + n);
            estimate = kvrsgpLineEstimate(-1);  // settled
        }
    }
    int64_t position = start;
    end.resumeOffset = start;
    // The older files of a span stay when the file grows before its first
    // complete line.
    end.resumeSamples = Count();
    end.resumeState = m_state;
    for (;;) {
        if (Stopped()) return true;
        if (!reader.Next(piece, length)) break;
        if (size_t n = estimate.Feed(length)) Reserve(Count() + n);
        // A line the previous file of a span ended with is read only once.
        if (!overlap || !overlap->Repeats(piece, length)) Add(piece, length);
        position += static_cast<int64_t>(length);
        if (piece[length - 1] == '\n') {
            end.resumeOffset = position;
            end.resumeSamples = Count();
            end.resumeState = m_state;
        }
    }
    end.end = position;
    return false;
}

// One half of a file parsed on its own: where its samples went and how it
// ended.
struct Part {
    size_t count = 0;
    kvrsgpGapFlags gaps;    // relative to the part's first sample
    int64_t state = 0;      // parse state after its last parsed line
    std::string firstLine;  // its first parsed line, parsed again at the seam
    kvrsgpReadEnd end;      // resume point relative to the part's samples
    bool stopped = false;
    bool overflow = false;  // more samples than its room
    std::exception_ptr error;
};

bool SeriesRead::ReadInTwoParts(int fd, bool& cancelled, kvrsgpReadEnd& end) {
    // Only into empty lists: both parts write the columns from their start.
    const int64_t size = m_request.size;
    if (!m_second || Count() > 0 || size < kvrsgpPartsMinSize || size <= 0 ||
        !m_kind.stateOfOneLine)
        return false;
    // The second part starts at a line start, where a line piece starts in a
    // read from the beginning as well: both parts see the same pieces.
    const int64_t split = kvrsgpFindLineStart(fd, size / 2, size);
    if (split <= 0) return false;
    const size_t total = kvrsgpEstimateLines(fd, size);
    if (total == 0) return false;
    const int bufferSize = m_kind.files.lineBufferSize;
    const kvrsgpLineParser parseLine = m_kind.parse;

    // Both parts write straight into the columns: the first from the start,
    // the second after the room estimated for the first. Joining then only
    // closes the small hole the estimate left between them.
    const double share = static_cast<double>(split) / static_cast<double>(size);
    const size_t headRoom = static_cast<size_t>(static_cast<double>(total) * share * 1.02) + 64;
    const size_t tailRoom =
        static_cast<size_t>(static_cast<double>(total) * (1.0 - share) * 1.02) + 64;
    kvrsgpTimeColumn& timeColumn = m_first.TimeColumn();
    kvrsgpColumn<int64_t>& times = timeColumn.times;
    kvrsgpColumn<double>& values1 = m_first.ValueColumn();
    kvrsgpColumn<double>& values2 = m_second->ValueColumn();
    times.SetSize(headRoom + tailRoom);
    values1.SetSize(headRoom + tailRoom);
    values2.SetSize(headRoom + tailRoom);
    if (m_loop) m_loop->SetSize(headRoom + tailRoom);
    double* const jitter = m_loop ? m_loop->jitter.ValueColumn().data() : nullptr;
    double* const wander = m_loop ? m_loop->wander.ValueColumn().data() : nullptr;
    int8_t* const poll = m_loop ? m_loop->poll.data() : nullptr;
    // Sizes every column of the read, the further ones too.
    auto setSize = [&](size_t n) {
        times.SetSize(n), values1.SetSize(n), values2.SetSize(n);
        if (m_loop) m_loop->SetSize(n);
    };

    auto parse = [&](int64_t from, int64_t limit, size_t at, size_t room, Part& part) {
        kvrsgpLineReader lines(fd, bufferSize, kvrsgpLineReader::kBlockSize, from, limit);
        int64_t* t = times.data() + at;
        double* a = values1.data() + at;
        double* b = values2.data() + at;
        const char* piece;
        size_t length;
        kvrsgpSamplePair pair;
        int64_t position = from;
        part.end.resumeOffset = from;
        while (lines.Next(piece, length)) {
            if (Stopped()) {
                part.stopped = true;
                return;
            }
            position += static_cast<int64_t>(length);
            if (parseLine(piece, length, pair, part.state)) {
                if (part.count == room) {
                    part.overflow = true;
                    return;
                }
                if (part.count == 0) part.firstLine.assign(piece, length);
                t[part.count] = pair.time;
                a[part.count] = pair.first;
                b[part.count] = pair.second;
                if (poll) {
                    jitter[at + part.count] = pair.jitter;
                    wander[at + part.count] = pair.wander;
                    poll[at + part.count] = pair.poll;
                }
                if (pair.gap) part.gaps.Mark(part.count);
                ++part.count;
            }
            if (piece[length - 1] == '\n') {
                part.end.resumeOffset = position;
                part.end.resumeSamples = part.count;
                part.end.resumeState = part.state;
            }
        }
        part.end.end = position;
    };

    Part head, tail;
    std::thread worker;
    try {
        worker = std::thread([&] {
            // Nothing may leave a thread: it would end the program.
            try {
                parse(split, INT64_MAX, headRoom, tailRoom, tail);
            } catch (...) {
                tail.error = std::current_exception();
            }
        });
    } catch (const std::system_error&) {
        setSize(0);
        return false;  // no second thread: the caller reads line by line
    }
    // The second thread is joined whatever happens to this one.
    struct Joiner {
        std::thread& thread;
        ~Joiner() {
            if (thread.joinable()) thread.join();
        }
    } joiner{worker};
    parse(0, split, 0, headRoom, head);
    worker.join();
    if (tail.error) std::rethrow_exception(tail.error);
    if (head.stopped || tail.stopped) {
        cancelled = true;
        return true;
    }
    if (head.overflow || tail.overflow) {
        // The estimate fell short: the caller reads the file in one go.
        setSize(0);
        return false;
    }

    if (tail.count > 0) {
        // The state after a line depends on that line alone, so only the
        // first sample of the second part can differ from a read in one go:
        // its gap depends on the line before the seam.
        kvrsgpSamplePair pair;
        int64_t state = head.state;
        parseLine(tail.firstLine.data(), tail.firstLine.size(), pair, state);
        if (pair.gap) head.gaps.Mark(head.count);
        head.gaps.Append(tail.gaps, 1, tail.count, head.count);
        if (head.count < headRoom) {
            const size_t n = tail.count;
            std::memmove(times.data() + head.count, times.data() + headRoom, n * sizeof(int64_t));
            std::memmove(values1.data() + head.count, values1.data() + headRoom,
                         n * sizeof(double));
            std::memmove(values2.data() + head.count, values2.data() + headRoom,
                         n * sizeof(double));
            if (poll) {
                std::memmove(jitter + head.count, jitter + headRoom, n * sizeof(double));
                std::memmove(wander + head.count, wander + headRoom, n * sizeof(double));
                std::memmove(poll + head.count, poll + headRoom, n);
            }
        }
    }
    const size_t count = head.count + tail.count;
    setSize(count);
    timeColumn.gaps = std::move(head.gaps);
    m_state = tail.count > 0 ? tail.state : head.state;

    end.end = tail.end.end;
    if (tail.end.resumeOffset > split) {
        end.resumeOffset = tail.end.resumeOffset;
        end.resumeSamples = head.count + tail.end.resumeSamples;
        end.resumeState = tail.end.resumeSamples > 0 ? tail.end.resumeState : head.state;
    } else {
        end.resumeOffset = split;
        end.resumeSamples = head.count;
        end.resumeState = head.state;
    }
    return true;
}

void SeriesRead::Run(kvrsgpReadResult& result) {
    kvrsgpReadEnd& end = result.end;
    const kvrsgpReadRequest& rq = m_request;
    const bool span = rq.start == 0 && !rq.older.empty();
    const bool plain = rq.compression == COMPRESSION_NONE;
    std::unique_ptr<kvrsgpOverlap> overlap;
    if (span) {
        overlap = std::make_unique<kvrsgpOverlap>(m_kind.files.lineBufferSize);
        result.status = ReadOlderFiles(*overlap, result);
        if (result.status != READ_DONE) return;
        end.olderTail = std::make_shared<kvrsgpOverlap>(*overlap);
    } else {
        m_state = rq.startState;
        if (rq.olderTail && rq.start == 0) overlap = std::make_unique<kvrsgpOverlap>(*rq.olderTail);
        end.olderTail = rq.olderTail;
    }
    kvrsgpInput input;
    // Plain files are read with positioned reads: a kept descriptor's offset
    // does not matter.
    const int kept = span && rq.kept && plain ? rq.kept->Take(rq.older.size()) : -1;
    if (kept >= 0) input.Adopt(kept);
    if (kept < 0 && !input.Open(rq.newest, rq.compression)) {
        if (rq.newestMaySkip && span && m_opened > 0) {
            result.report.skipped.push_back(rq.newest);
            return;
        }
        result.status = READ_FAILED;
        result.message = CannotOpenMessage();
        return;
    }
    const size_t newestFrom = Count();
    bool cancelled = false;
    // The two-part read fills the lists from their start: only for a file
    // read on its own.
    if (overlap || !plain || rq.start > 0 || !ReadInTwoParts(input.Fd(), cancelled, end))
        cancelled = ReadLines(input.Fd(), overlap.get(), end);
    if (cancelled) {
        result.status = READ_CANCELLED;
        return;
    }
    if (span && !CheckSeam(newestFrom, rq.newest, result)) {
        result.status = READ_FAILED;
        return;
    }
    if (plain) {
        end.stamp = kvrsgpStampOfFd(input.Fd());
        kvrsgpTakeFingerprint(input.Fd(), end);
    } else {
        NoteIfDamaged(input, rq.newest, result);
    }
    // Room a wrong estimate left unused goes back; shrinking never moves
    // the columns.
    if (m_first.capacity() > m_first.size()) m_first.shrink_to_fit();
    if (m_second && m_second->capacity() > m_second->size()) m_second->shrink_to_fit();
    if (m_loop) m_loop->shrink_to_fit();
    // The input is closed and a decompressor reaped before the caller hears
    // of the end, so no child outlives a completed read.
}

}  // namespace

kvrsgpReadResult kvrsgpReadSeries(const kvrsgpReadRequest& request, kvrsgpSampleArray& first,
                                  kvrsgpSampleArray* second, const std::atomic<bool>* stop,
                                  kvrsgpLoopColumns* loop) {
    kvrsgpReadResult result;
    try {
        SeriesRead(request, first, second, loop, stop).Run(result);
    } catch (const std::bad_alloc&) {
        result.status = READ_FAILED;
        result.message = BilingualString(kvrTexts::NotEnoughMemoryToRead);
    } catch (...) {
        result.status = READ_FAILED;
        result.message = BilingualString(kvrTexts::TheFileCouldNotBeRead);
    }
    if (result.status == READ_FAILED) {
        // What was read so far is of no use; its memory goes back now.
        try {
            first.ClearSamples();
            if (second) second->ClearSamples();
            if (loop) loop->Release();
        } catch (...) {
        }
    }
    return result;
}

bool kvrsgpLoadSeries(const std::vector<wxString>& paths, int kind, kvrsgpSeries& out,
                      wxString& error, const std::atomic<bool>* stop, kvrsgpSpanReport* report) {
    out.first.ClearSamples();
    out.second.ClearSamples();
    out.loop.Release();
    error.clear();
    if (report) *report = kvrsgpSpanReport();
    if (paths.empty()) {
        error = CannotOpenMessage();
        return false;
    }
    kvrsgpSpanOrder order;
    try {
        if (paths.size() > 1)
            order = kvrsgpOrderSpanFiles(paths, kvrsgpGetSeriesKind(kind));
        else
            order.paths = paths;
    } catch (const std::bad_alloc&) {
        error = BilingualString(kvrTexts::NotEnoughMemoryToRead);
        return false;
    }
    kvrsgpReadResult result;
    if (order.paths.empty()) {
        result.status = READ_FAILED;
        result.message = CannotOpenMessage();
    } else {
        kvrsgpReadRequest request;
        request.kind = kind;
        request.newest = order.paths.back();
        request.older.assign(order.paths.begin(), order.paths.end() - 1);
        request.spanEstimate = order.estimatedLines;
        request.kept = order.kept;
        request.compression = kvrsgpGetCompression(request.newest);
        request.size =
            request.compression == COMPRESSION_NONE ? kvrsgpGetFileSize(request.newest) : -1;
        request.newestMaySkip = true;
        result = kvrsgpReadSeries(request, out.first, &out.second, stop, &out.loop);
    }
    std::vector<wxString> skipped = std::move(order.missing);
    skipped.insert(skipped.end(), result.report.skipped.begin(), result.report.skipped.end());
    result.report.skipped = std::move(skipped);
    if (report) *report = result.report;
    if (result.status == READ_CANCELLED) {
        error = BilingualString(kvrTexts::Cancelled);
    } else if (result.status == READ_FAILED) {
        error = result.message;
    }
    if (!error.empty()) {
        out.first.ClearSamples();
        out.second.ClearSamples();
        out.loop.Release();
        return false;
    }
    return true;
}
