/*
 * Reads statistics files without any display. kvrsgpForEachSample cuts a file into line pieces and
 * hands each parsed sample, with the sub-second part of its time, to a visitor. kvrsgpReadSeries
 * collects those samples into columns.
 */
#include "panel/kvrsgpSeries.h"

#include <cstring>

#include "panel/kvrsgpParse.h"

// The integer digits of the second field are skipped and its decimals are weighted from 1e8 ns
// down; for example, "50000.125" gives 1e8 + 2e7 + 5e6 = 125,000,000 ns with 3 digits.
kvrsgpSubSecond kvrsgpLoopstatsSubSecond(const char* line, size_t length) {
    kvrsgpSubSecond sub;
    if (!line) return sub;
    const char* end = line + strnlen(line, length);
    const char* p = kvrsgpNextField(line, end);
    if (!p) return sub;
    while (p < end && *p >= '0' && *p <= '9') ++p;
    // With no decimal point the time is in whole seconds, so the result stays at 0 ns and 0
    // digits.
    if (p >= end || *p != '.') return sub;
    ++p;
    uint32_t scale = 100000000;  // weight of the first decimal in ns
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        // At the ninth decimal the scale has reached 1; later digits are read past but not
        // counted.
        if (sub.digits < 9) {
            sub.nanos += static_cast<uint32_t>(*p - '0') * scale;
            scale /= 10;
            ++sub.digits;
        }
    }
    return sub;
}

kvrsgpSubSecond kvrsgpRedUdodeSubSecond(const char* line, size_t length) {
    kvrsgpSubSecond sub;
    if (!line) return sub;
    const char* end = line + strnlen(line, length);
    const int64_t stamp = kvrsgpToInt64(line, end);
    // The remainder the whole seconds dropped. Stamps before 1970, which the
    // service does not write, keep its magnitude.
    const int64_t rest = (stamp - kvrsgpFileTimeUnixEpoch) % 10000000;
    sub.digits = 7;
    sub.nanos = static_cast<uint32_t>((rest < 0 ? -rest : rest) * 100);
    return sub;
}

kvrsgpFileKind kvrsgpKindInfo(kvrsgpKindId kind) {
    // Any kind other than the service log falls back to loopstats.
    if (kind == KIND_REDUDODE) return {"redudode*", "redudode.log", kvrsgpRedUdodeLineRegex, 250};
    return {"loopstats*", "loopstats", kvrsgpLoopstatsLineRegex, 100};
}

int kvrsgpDetectKind(const wxString& path) {
    // Loopstats is tried first, so a file that both kinds accept counts as loopstats.
    for (kvrsgpKindId kind : {KIND_LOOPSTATS, KIND_REDUDODE})
        if (kvrsgpIsValidFile(path, kvrsgpKindInfo(kind))) return kind;
    return -1;
}

bool kvrsgpForEachSample(const wxString& path, kvrsgpKindId kind,
                         const kvrsgpSampleVisitor& sample) {
    kvrsgpInput input;
    if (!input.Open(path, kvrsgpGetCompression(path))) return false;
    kvrsgpLineReader reader(input.Fd(), kvrsgpKindInfo(kind).lineBufferSize);
    const char* piece;
    size_t length;
    kvrsgpSamplePair pair;
    // Carries parser state from one loopstats line to the next; the service-log parser takes none.
    int64_t nextTime = 0;
    while (reader.Next(piece, length)) {
        if (kind == KIND_LOOPSTATS) {
            if (kvrsgpParseLoopstatsLine(piece, length, pair, nextTime))
                sample(pair, kvrsgpLoopstatsSubSecond(piece, length));
        } else if (kvrsgpParseRedUdodeLine(piece, length, pair)) {
            sample(pair, kvrsgpRedUdodeSubSecond(piece, length));
        }
    }
    // True even when no line gave a sample.
    return true;
}

bool kvrsgpReadSeries(const wxString& path, kvrsgpKindId kind, kvrsgpSeries& series) {
    series.kind = kind;
    series.first.ClearSamples();
    // The second column shares the first's times, so only values are added to it, and
    // subSeconds[n] belongs to sample n.
    series.second.ShareTimesWith(series.first);
    series.subSeconds.clear();
    return kvrsgpForEachSample(path, kind, [&](const kvrsgpSamplePair& p, kvrsgpSubSecond sub) {
        series.first.Add(p.time, p.first, p.gap);
        series.second.AddValue(p.second);
        series.subSeconds.push_back(sub);
    });
}
