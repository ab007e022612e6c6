// A file read, then grown, then read on from where the first read left off,
// must give the same samples as one read of the whole file: the follow's
// choice, the resume point, the carried parse state and the kept samples
// all have to agree.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "series/kvrsgpFiles.h"
#include "series/kvrsgpFollow.h"
#include "series/kvrsgpParse.h"

namespace {

struct Reading {
    std::vector<kvrsgpSamplePair> samples;
    kvrsgpReadEnd end;
};

// The loader's loop: every piece parsed, the resume point moved after each
// piece that ends a line.
void ReadFrom(const char* path, bool loopstats, int64_t start, int64_t state, Reading& r) {
    const int fd = kvrsgpOpenRegularFile(path);
    if (fd < 0) abort();
    kvrsgpLineReader reader(fd, loopstats ? 100 : 250, 4096, start);
    r.end.resumeOffset = start;
    r.end.resumeState = state;
    r.end.resumeSamples = 0;
    int64_t position = start;
    const char* piece;
    size_t length;
    while (reader.Next(piece, length)) {
        kvrsgpSamplePair pair;
        if (loopstats ? kvrsgpParseLoopstatsLine(piece, length, pair, state)
                      : kvrsgpParseRedUdodeLine(piece, length, pair))
            r.samples.push_back(pair);
        position += static_cast<int64_t>(length);
        if (piece[length - 1] == '\n') {
            r.end.resumeOffset = position;
            r.end.resumeSamples = r.samples.size();
            r.end.resumeState = state;
        }
    }
    r.end.end = position;
    r.end.stamp = kvrsgpStampOfFd(fd);
    kvrsgpTakeFingerprint(fd, r.end);
    close(fd);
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
    data += 2;
    size -= 2;
    const size_t split = size ? (data[-1] * size) / 255 : 0;

    Reading whole;
    file.Write(data, size);
    ReadFrom(file.Path().c_str(), loopstats, 0, 0, whole);

    Reading first;
    file.Write(data, split);
    ReadFrom(file.Path().c_str(), loopstats, 0, 0, first);
    file.Append(data + split, size - split);

    const kvrsgpFileStamp now = kvrsgpStampOfPath(file.WxPath());
    const std::string fingerprint = kvrsgpReadFingerprintAt(
        file.WxPath(), first.end.stamp, first.end.end, kvrsgpReadEnd::kFingerprint);
    const int choice = kvrsgpChooseFollow(first.end, now, fingerprint);
    if (split == size) return 0;  // nothing appended; the time stamp decides
    if (choice != FOLLOW_APPENDED) abort();

    Reading rest;
    ReadFrom(file.Path().c_str(), loopstats, first.end.resumeOffset, first.end.resumeState, rest);
    std::vector<kvrsgpSamplePair> merged(first.samples.begin(),
                                         first.samples.begin() + first.end.resumeSamples);
    merged.insert(merged.end(), rest.samples.begin(), rest.samples.end());
    if (merged.size() != whole.samples.size()) abort();
    for (size_t i = 0; i < merged.size(); ++i)
        if (!Same(merged[i], whole.samples[i])) abort();
    return 0;
}
