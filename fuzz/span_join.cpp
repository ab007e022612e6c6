// Several files read as one span must give what one read of their joined
// text gives. From the input: a text of one kind (valid lines, damaged lines,
// garbage, gaps, times going back, a restart across midnight), cut into one
// to six files at line ends or mid-line, the last lines of a file optionally
// repeated at the start of the next (a rotation), one file compressed;
// the files are handed to the loader in shuffled order and its series is
// compared sample by sample (time, both values bit for bit, gap flag) with
// the series of one file holding the text the join should amount to.
//
// The input's first byte chooses the kind (bit 0: the service log), gzip or
// bzip2 for one of the files (bit 1), names that sort against the cut (bit 2), the rest
// as the text itself or as a recipe for one (bit 3), modification times in
// the order of the cut or in any other (bit 4), and what real hosts add
// without changing the join: the live name as a hard link of one file (bit
// 5), a plain copy of one file (bit 6), a listed file that is gone (bit 7);
// the cut and the order are read from the input's back.
//
// That text is built here from the rules the span keeps, each worked out on
// strings independently of the loader:
// - Files go in the order of their first sample (found among their first 64
//   line pieces), equal times by path. Files without one go last, unless a
//   file with one was modified after them: then they go first. A cut text
//   whose times go back is therefore not always put together in the order it
//   was cut: the join is that of the files as ordered, not of the text as
//   generated. A later file whose first kept sample is older than the last
//   one of the file before it that gave samples stays there as a back step,
//   unless the two share more than half of the shorter one's time: then
//   they are two series (two hosts, two daemons) and the loader refuses the
//   span.
// - A file whose first sample comes from the same line as another file's is
//   the same day again: kept once, a plain one rather than a compressed one,
//   the longer of two plain ones, else the one given first.
// - The leading pieces of a file equal to one of the last four pieces kept
//   before it are rotation repeats and are left out. This also drops a line
//   that merely happens to equal one of those pieces; a repeat of more than
//   four lines is kept whole.
// - The end of a file ends its last line. A rotated file cut mid-line (the
//   writer died) is followed by a file that starts a line of its own; gluing
//   the two halves would merge them into one damaged line and lose the next
//   file's first sample. The joined text therefore ends an unended last line
//   with a NUL and a line feed: the parsers read only up to the NUL, so the
//   line parses as the unended piece does at the end of its file.
#include <bzlib.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "series/kvrsgpParse.h"
#include "series/kvrsgpSeriesReader.h"
#include "series/kvrsgpSpan.h"

namespace {

// Bytes of the input taken one at a time from its front or, for the cut and
// the order, from its back, so that the text can use up everything between;
// zeros once it is used up.
class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : m_data(data), m_end(size) {}
    uint8_t Next() { return m_at < m_end ? m_data[m_at++] : 0; }
    uint8_t Back() { return m_at < m_end ? m_data[--m_end] : 0; }
    unsigned Below(unsigned n) { return n ? Next() % n : 0; }
    unsigned BackBelow(unsigned n) { return n ? Back() % n : 0; }
    unsigned Wide() {
        const unsigned high = Next();
        return (high << 8) | Next();
    }
    unsigned BackWide() {
        const unsigned high = Back();
        return (high << 8) | Back();
    }
    bool Empty() const { return m_at >= m_end; }

private:
    const uint8_t* m_data;
    size_t m_at = 0;
    size_t m_end;
};

constexpr size_t kMaxLines = 300;
constexpr size_t kMaxFiles = 6;
constexpr size_t kMaxRawText = 32768;

// The cut and the order of the files, taken from the back of the input
// before the text is made from the rest.
struct Layout {
    size_t files = 1;
    bool atLineEnd[kMaxFiles] = {};
    unsigned cut[kMaxFiles] = {};     // where, in 1/65536 of the text
    unsigned repeat[kMaxFiles] = {};  // lines repeated at the start of file i
    bool gz[kMaxFiles] = {};
    unsigned order[kMaxFiles] = {};  // for the shuffles
    unsigned names[kMaxFiles] = {};  // name shuffle; bit 3: bzip2; high bits: modification time
};

// ---- the text --------------------------------------------------------------------

// A loopstats line as the daemon writes it, with times kept in milliseconds so
// that the seconds column carries a fraction.
std::string LoopstatsLine(int64_t ms, int offsetStep, int freqStep, int poll) {
    constexpr int64_t kDayMs = 86400000;
    char line[160];
    snprintf(line, sizeof line, "%lld %lld.%03lld %.9f %.3f %.9f %.6f %d\n",
             static_cast<long long>(61000 + ms / kDayMs),
             static_cast<long long>(ms % kDayMs / 1000), static_cast<long long>(ms % 1000),
             offsetStep * 1e-7, -12.351 + freqStep * 0.001, 3.4e-6 + offsetStep * 1e-8,
             0.0009 + freqStep * 1e-5, poll);
    return line;
}

// A service log line: a FILETIME stamp (100 ns), then eight numbers.
std::string ServiceLine(int64_t ms, int offsetStep, int tickStep) {
    char line[160];
    snprintf(line, sizeof line, "%lld %d 0 %d %d 0 1 %d\n",
             static_cast<long long>(kvrsgpFileTimeUnixEpoch + 17000000000000000LL + ms * 10000),
             offsetStep & 7, offsetStep, -offsetStep / 4, 156254 + tickStep);
    return line;
}

std::string MakeText(Bytes& in, bool loopstats) {
    std::string text;
    int64_t ms = 37412 + int64_t(in.Wide()) * 1000;  // some seconds into a day
    int poll = 6;
    std::string last;
    for (size_t n = 0; n < kMaxLines && !in.Empty(); ++n) {
        const uint8_t op = in.Next();
        const int offsetStep = static_cast<int8_t>(in.Next());
        const int freqStep = static_cast<int8_t>(in.Next());
        std::string line = loopstats ? LoopstatsLine(ms, offsetStep, freqStep, poll)
                                     : ServiceLine(ms, offsetStep, freqStep);
        switch (op % 16) {
            case 9:  // a gap: the daemon was down, or the clock stepped
                ms += int64_t(in.Wide()) * 1000 + in.Next();
                break;
            case 10:  // the clock stepped back
                ms = std::max<int64_t>(0, ms - int64_t(in.Wide()) * 1000 - in.Next());
                break;
            case 11:  // a new poll interval
                poll = 3 + static_cast<int>(in.Below(8));
                break;
            case 12: {  // a line cut short or with a byte changed
                const size_t at = in.Below(static_cast<unsigned>(line.size()));
                if (in.Next() & 1)
                    line.resize(at), line += '\n';
                else
                    line[at] = static_cast<char>(in.Next());
                break;
            }
            case 13: {  // raw bytes, line feeds and NULs included
                const size_t length = in.Below(180);
                line.clear();
                for (size_t i = 0; i < length; ++i) line += static_cast<char>(in.Next());
                break;
            }
            case 14:  // an empty line, or one longer than a line buffer
                if (in.Next() & 1)
                    line = "\n";
                else
                    line.insert(line.size() - 1, in.Below(300), ' ');
                break;
            case 15:  // the same line again
                if (!last.empty()) line = last;
                break;
            default:  // the next line on time
                break;
        }
        text += line;
        last = line;
        if (op % 16 != 13 && op % 16 != 15)
            ms += loopstats ? (int64_t(1000) << poll) + (op >> 7) : 30000 + (op >> 4);
    }
    return text;
}

// ---- files -----------------------------------------------------------------------

Layout ReadLayout(Bytes& in) {
    Layout l;
    l.files = 1 + in.BackBelow(kMaxFiles);
    for (size_t i = 0; i < l.files; ++i) {
        const uint8_t how = in.Back();
        l.atLineEnd[i] = how & 1;
        l.gz[i] = how & 2;
        l.repeat[i] = (how >> 2) % 8;
        l.order[i] = (how >> 5) & 7;
        l.names[i] = in.Back();
        l.cut[i] = in.BackWide();
    }
    return l;
}

// The text cut into files, with rotation repeats at some boundaries.
std::vector<std::string> Cut(const Layout& l, const std::string& text) {
    std::vector<size_t> cuts;
    for (size_t i = 1; i < l.files; ++i) {
        size_t at = text.size() * l.cut[i] / 65536;
        if (l.atLineEnd[i]) {
            const size_t nl = at == 0 ? std::string::npos : text.find('\n', at - 1);
            at = nl == std::string::npos ? (at == 0 ? 0 : text.size()) : nl + 1;
        }
        cuts.push_back(at);
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.push_back(text.size());
    std::vector<std::string> out;
    size_t from = 0;
    for (size_t to : cuts) {
        std::string piece = text.substr(from, to - from);
        // A rotation writes the last lines again at the start of the new
        // file (up to five: more than the loader remembers).
        const unsigned repeat = l.repeat[out.size()];
        if (!out.empty() && repeat >= 1 && repeat <= 5 && !out.back().empty() &&
            out.back().back() == '\n') {
            const std::string& prev = out.back();
            size_t start = prev.size();
            for (unsigned r = 0; r < repeat && start > 0; ++r) {
                const size_t nl = start >= 2 ? prev.rfind('\n', start - 2) : std::string::npos;
                start = nl == std::string::npos ? 0 : nl + 1;
            }
            piece.insert(0, prev, start, std::string::npos);
        }
        out.push_back(std::move(piece));
        from = to;
    }
    return out;
}

void WriteAll(const std::string& path, const std::string& bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) abort();
    if (!bytes.empty() && fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) abort();
    if (fclose(f) != 0) abort();
}

std::string Bzip2(const std::string& text) {
    std::string out(text.size() + text.size() / 100 + 700, '\0');
    unsigned int length = static_cast<unsigned int>(out.size());
    if (BZ2_bzBuffToBuffCompress(out.data(), &length, const_cast<char*>(text.data()),
                                 static_cast<unsigned int>(text.size()), 1, 0, 0) != BZ_OK)
        abort();
    out.resize(length);
    return out;
}

std::string Gzip(const std::string& text) {
    z_stream z{};
    if (deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) abort();
    std::string out(deflateBound(&z, text.size()) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END) abort();
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// A folder of this process's own, in memory where the system offers one.
class ScratchDir {
public:
    ScratchDir() {
        struct stat st;
        const char* tmp = getenv("TMPDIR");
        std::string base = stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm"
                           : tmp && *tmp                                     ? tmp
                                                                             : "/tmp";
        std::string templ = base + "/tsv-fuzz-span-XXXXXX";
        if (!mkdtemp(templ.data())) abort();
        m_dir = templ;
    }
    ~ScratchDir() { rmdir(m_dir.c_str()); }
    std::string File(const std::string& name) const { return m_dir + "/" + name; }

private:
    std::string m_dir;
};

// ---- what the join should give ---------------------------------------------------

// Line pieces as a line buffer of `bufferSize` bytes reads them.
std::vector<std::string_view> Pieces(const std::string& text, size_t bufferSize) {
    const size_t most = bufferSize - 1;
    std::vector<std::string_view> pieces;
    for (size_t at = 0; at < text.size();) {
        const size_t nl = text.find('\n', at);
        size_t length = nl == std::string::npos ? text.size() - at : nl + 1 - at;
        length = std::min(length, most);
        pieces.emplace_back(text.data() + at, length);
        at += length;
    }
    return pieces;
}

struct SpanFile {
    std::string path;
    std::string text;  // as the decompressor gives it
    time_t modified = 0;
    bool packed = false;
    bool timed = false;
    int64_t time = 0;
    std::string firstPiece;  // the one that gave the first sample
};

// What the loader should make of the files: the join, or a refusal because
// two of them hold samples that run into each other's time.
struct Expected {
    std::string joined;
    bool overlap = false;
};

// `files` in the order the loader is given them.
Expected ExpectedJoin(const std::vector<SpanFile>& given, const kvrsgpSeriesKind& kind) {
    const size_t bufferSize = static_cast<size_t>(kind.files.lineBufferSize);
    // A file whose first sample comes from the same line as another's is
    // that day again: kept once, a plain one rather than a compressed one,
    // the longer of two plain ones, else the one given first.
    std::vector<SpanFile> files;
    for (SpanFile f : given) {
        const std::vector<std::string_view> pieces = Pieces(f.text, bufferSize);
        for (size_t i = 0; i < pieces.size() && i < 64 && !f.timed; ++i) {
            kvrsgpSamplePair pair;
            int64_t state = 0;
            if (kind.parse(pieces[i].data(), pieces[i].size(), pair, state))
                f.timed = true, f.time = pair.time, f.firstPiece = std::string(pieces[i]);
        }
        auto same = std::find_if(files.begin(), files.end(), [&](const SpanFile& o) {
            return f.timed && o.timed && o.time == f.time && o.firstPiece == f.firstPiece;
        });
        if (same == files.end())
            files.push_back(std::move(f));
        else if (!f.packed && (same->packed || f.text.size() > same->text.size()))
            *same = std::move(f);
    }
    time_t newestTimed = 0;
    for (const SpanFile& f : files)
        if (f.timed) newestTimed = std::max(newestTimed, f.modified);
    const auto rank = [&](const SpanFile& f) {
        return f.timed ? 1 : f.modified < newestTimed ? 0 : 2;
    };
    std::sort(files.begin(), files.end(), [&](const SpanFile& a, const SpanFile& b) {
        if (rank(a) != rank(b)) return rank(a) < rank(b);
        if (a.timed && a.time != b.time) return a.time < b.time;
        return a.path < b.path;
    });
    Expected expected;
    std::string& joined = expected.joined;
    std::deque<std::string_view> kept;  // the last four pieces kept
    bool anySample = false;
    int64_t previousFirst = 0, previousLast = 0;  // of the last file that gave samples
    for (const SpanFile& f : files) {
        bool leading = !kept.empty();
        std::string_view last;
        bool first = true;
        int64_t firstTime = 0, lastTime = 0;
        for (std::string_view piece : Pieces(f.text, bufferSize)) {
            if (leading && std::find(kept.begin(), kept.end(), piece) != kept.end()) continue;
            leading = false;
            joined.append(piece);
            kept.push_back(piece);
            if (kept.size() > 4) kept.pop_front();
            last = piece;
            kvrsgpSamplePair pair;
            int64_t state = 0;
            if (!kind.parse(piece.data(), piece.size(), pair, state)) continue;
            if (first) firstTime = pair.time;
            first = false;
            lastTime = pair.time;
        }
        if (!first) {
            // A file that begins before the one before it ends, and shares
            // more than half of the shorter one's time with it: two series.
            if (anySample && firstTime < previousLast) {
                using Wide = __int128;  // times of damaged lines span the whole range
                const Wide shared = Wide(std::min(previousLast, lastTime)) - firstTime;
                const Wide shorter =
                    std::min(Wide(previousLast) - previousFirst, Wide(lastTime) - firstTime);
                if (shared > 0 && shared > shorter / 2) expected.overlap = true;
            }
            anySample = true;
            previousFirst = firstTime;
            previousLast = lastTime;
        }
        if (!last.empty() && last.back() != '\n' && last.size() < bufferSize - 1)
            joined.append("\0\n", 2);
    }
    return expected;
}

wxString Wx(const std::string& s) {
    return wxString::FromUTF8(s.c_str());
}

bool Load(const std::vector<std::string>& paths, int kind, kvrsgpSeries& out) {
    std::vector<wxString> wx;
    for (const std::string& p : paths) wx.push_back(Wx(p));
    wxString error;
    return kvrsgpLoadSeries(wx, kind, out, error);
}

}  // namespace

// Every file read takes a fresh block of 64 KiB; with the default quarantine
// of 256 MiB each comes from untouched pages and the runs spend most of their
// time in page faults (four times slower). 16 MiB still holds what a few
// runs freed, for use-after-free reports.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=16";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzInitToolkit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const ScratchDir dir;
    Bytes in(data, size);
    const uint8_t flags = in.Next();
    const int kindId = (flags & 1) ? kvrsgpKIND_REDUDODE : kvrsgpKIND_LOOPSTATS;
    const bool compress = flags & 2;
    const bool shuffleNames = flags & 4;
    const kvrsgpSeriesKind kind = kvrsgpGetSeriesKind(kindId);

    const Layout layout = ReadLayout(in);
    // The rest of the input is the text itself, or the recipe for one.
    std::string text;
    if (flags & 8)
        while (!in.Empty() && text.size() < kMaxRawText) text += static_cast<char>(in.Next());
    else
        text = MakeText(in, kindId == kvrsgpKIND_LOOPSTATS);
    const std::vector<std::string> texts = Cut(layout, text);

    // Names in time order unless shuffled, so that equal first times are
    // sometimes ordered against the cut.
    std::vector<size_t> names(texts.size());
    for (size_t i = 0; i < names.size(); ++i) names[i] = i;
    if (shuffleNames)
        for (size_t i = names.size(); i > 1; --i)
            std::swap(names[i - 1], names[layout.names[i - 1] % i]);

    std::vector<SpanFile> files;
    bool anyPacked = false;
    for (size_t i = 0; i < texts.size(); ++i) {
        // One compressed file at most, gzip or bzip2: each costs a
        // decompressor process, which would slow the runs down several times.
        const bool packed = compress && layout.gz[i] && !anyPacked;
        const bool bz2 = packed && (layout.names[i] & 8);
        anyPacked = anyPacked || packed;
        SpanFile f;
        f.path = dir.File((kindId == kvrsgpKIND_LOOPSTATS ? "loopstats.2026120" : "redudode.log.") +
                          std::to_string(names[i]) +
                          (bz2      ? ".bz2"
                           : packed ? ".gz"
                                    : ""));
        f.text = texts[i];
        f.packed = packed;
        WriteAll(f.path, bz2 ? Bzip2(f.text) : packed ? Gzip(f.text) : f.text);
        // Written one after the other, unless told otherwise.
        f.modified = 1700000000 + (flags & 16 ? layout.names[i] >> 4 : i);
        const timespec times[2] = {{f.modified, 0}, {f.modified, 0}};
        if (utimensat(AT_FDCWD, f.path.c_str(), times, 0) != 0) abort();
        files.push_back(std::move(f));
    }
    // The loader is given the files in any order.
    std::vector<SpanFile> givenFiles = files;
    for (size_t i = givenFiles.size(); i > 1; --i)
        std::swap(givenFiles[i - 1], givenFiles[layout.order[i - 1] % i]);
    std::vector<std::string> given;
    for (const SpanFile& f : givenFiles) given.push_back(f.path);
    // What real hosts add, none of which may change the join: the daemon's
    // live name as a second name of a file, a plain copy of a day under
    // another name, and a file listed that is gone before it is read.
    const std::string liveName =
        dir.File(kindId == kvrsgpKIND_LOOPSTATS ? "loopstats" : "redudode.log");
    const std::string copyName =
        dir.File(kindId == kvrsgpKIND_LOOPSTATS ? "loopstats.copy" : "redudode.log.copy");
    if ((flags & 32) && !files.empty()) {
        if (link(files[layout.names[0] % files.size()].path.c_str(), liveName.c_str()) != 0)
            abort();
        given.insert(given.begin() + layout.order[0] % (given.size() + 1), liveName);
    }
    if ((flags & 64) && !files.empty()) {
        // A plain copy is a file of its own to the rules (it may stand in for
        // a compressed original, and its name sorts elsewhere), written when
        // the original was.
        SpanFile copy = files[layout.names[1 % kMaxFiles] % files.size()];
        copy.path = copyName;
        copy.packed = false;
        WriteAll(copy.path, copy.text);
        const timespec times[2] = {{copy.modified, 0}, {copy.modified, 0}};
        if (utimensat(AT_FDCWD, copy.path.c_str(), times, 0) != 0) abort();
        given.push_back(copy.path);
        givenFiles.push_back(std::move(copy));
    }
    if (flags & 128) given.insert(given.begin(), dir.File("loopstats.gone"));
    const Expected expected = ExpectedJoin(givenFiles, kind);
    const std::string joinedPath = dir.File("joined");
    WriteAll(joinedPath, expected.joined);

    kvrsgpSeries span, joined;
    const bool spanRead = Load(given, kindId, span);
    const bool joinedRead = Load({joinedPath}, kindId, joined);
    for (const SpanFile& f : files) unlink(f.path.c_str());
    unlink(joinedPath.c_str());
    unlink(liveName.c_str());
    unlink(copyName.c_str());
    if (!joinedRead || spanRead == expected.overlap) abort();
    if (expected.overlap) return 0;

    if (span.first.size() != joined.first.size() || span.second.size() != span.first.size())
        abort();
    for (size_t i = 0; i < joined.first.size(); ++i) {
        if (span.first.Time(i) != joined.first.Time(i) ||
            span.first.IsGap(i) != joined.first.IsGap(i) ||
            !SameDouble(span.first.Value(i), joined.first.Value(i)) ||
            !SameDouble(span.second.Value(i), joined.second.Value(i)))
            abort();
    }
    return 0;
}
