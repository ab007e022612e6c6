// A file read, then grown, then read on from where the first read left off,
// must give the same samples as one read of the whole file: the follow's
// choice, the resume point, the carried parse state and the kept samples
// all have to agree, whether the first read was split over two cores or not.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "series/kvrsgpFiles.h"
#include "series/kvrsgpFollow.h"
#include "series/kvrsgpParse.h"
#include "series/kvrsgpSeriesReader.h"

namespace {

struct Reading {
    std::vector<kvrsgpSamplePair> samples;
    kvrsgpReadEnd end;
};

// The read the window's loader and the headless commands make: from a line
// start with the parse state there, on one core or (a whole file, when
// `inParts`) on two.
void ReadFrom(const ScratchFile& file, bool loopstats, int64_t start, int64_t state, bool inParts,
              Reading& r) {
    kvrsgpReadRequest request;
    request.kind = loopstats ? kvrsgpKIND_LOOPSTATS : kvrsgpKIND_REDUDODE;
    request.newest = file.WxPath();
    request.size = kvrsgpGetFileSize(request.newest);
    request.start = start;
    request.startState = state;
    kvrsgpPartsMinSize = inParts ? 1 : INT64_MAX;
    kvrsgpSeries series;
    const kvrsgpReadResult result = kvrsgpReadSeries(request, series.first, &series.second);
    if (result.status != READ_DONE) abort();
    r.end = result.end;
    for (size_t i = 0; i < series.first.size(); ++i) {
        kvrsgpSamplePair pair;
        pair.time = series.first.Time(i);
        pair.first = series.first.Value(i);
        pair.gap = series.first.IsGap(i);
        pair.second = series.second.Value(i);
        r.samples.push_back(pair);
    }
}

bool Same(const kvrsgpSamplePair& a, const kvrsgpSamplePair& b) {
    return a.time == b.time && a.gap == b.gap && SameDouble(a.first, b.first) &&
           SameDouble(a.second, b.second);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzInitToolkit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const ScratchFile file("loopstats");
    if (size < 2) return 0;
    const bool loopstats = (data[0] & 1) == 0;
    const bool inParts = (data[0] & 2) != 0;
    data += 2;
    size -= 2;
    const size_t split = size ? (data[-1] * size) / 255 : 0;

    Reading whole;
    file.Write(data, size);
    ReadFrom(file, loopstats, 0, 0, false, whole);

    Reading first;
    file.Write(data, split);
    ReadFrom(file, loopstats, 0, 0, inParts, first);
    file.Append(data + split, size - split);

    const kvrsgpFileStamp now = kvrsgpStampOfPath(file.WxPath());
    const std::string fingerprint = kvrsgpReadFingerprintAt(
        file.WxPath(), first.end.stamp, first.end.end, kvrsgpReadEnd::kFingerprint);
    const int choice = kvrsgpChooseFollow(first.end, now, fingerprint);
    if (split == size) return 0;  // nothing appended; the time stamp decides
    if (choice != FOLLOW_APPENDED) abort();

    Reading rest;
    ReadFrom(file, loopstats, first.end.resumeOffset, first.end.resumeState, false, rest);
    std::vector<kvrsgpSamplePair> merged(first.samples.begin(),
                                         first.samples.begin() + first.end.resumeSamples);
    merged.insert(merged.end(), rest.samples.begin(), rest.samples.end());
    if (merged.size() != whole.samples.size()) abort();
    for (size_t i = 0; i < merged.size(); ++i)
        if (!Same(merged[i], whole.samples[i])) abort();
    return 0;
}
