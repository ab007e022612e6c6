/*
 * Recovers the sub-second part of sample times by reading the files again. kvrsgpForEachSample
 * walks the same samples as the loaded series and picks a parser by kind; kvrsgpReadSubSeconds
 * lines the calls up by count with a slice of the loaded times and rejects the result when a time
 * there differs or the files end early.
 */
#include "series/kvrsgpSubSeconds.h"

#include <cstring>

#include "series/kvrsgpParse.h"
#include "series/kvrsgpSampleWalk.h"

kvrsgpSubSecond kvrsgpLoopstatsSubSecond(const char* line, size_t length) {
    kvrsgpSubSecond sub;
    if (!line) return sub;
    const char* end = line + strnlen(line, length);
    // The seconds field is the second one; its whole digits are skipped, and only digits after a
    // '.' count.
    const char* p = kvrsgpNextField(line, end);
    if (!p) return sub;
    while (p < end && *p >= '0' && *p <= '9') ++p;
    if (p >= end || *p != '.') return sub;
    ++p;
    // Each digit weighs a tenth of the last: ".25" gives 2·10^8 + 5·10^7 = 250000000 ns, 2 digits;
    // digits past the ninth are read but dropped.
    uint32_t scale = 100000000;  // weight of the first decimal in ns
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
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

bool kvrsgpForEachSample(const std::vector<wxString>& paths, int kind,
                         const kvrsgpSampleVisitor& sample) {
    kvrsgpSampleWalk walk(paths, kind);
    kvrsgpSamplePair pair;
    const char* line;
    size_t length;
    while (walk.Next(pair, line, length)) {
        // The tracking log writes whole seconds.
        sample(pair, kind == kvrsgpKIND_REDUDODE ? kvrsgpRedUdodeSubSecond(line, length)
                     : kind == kvrsgpKIND_CHRONY ? kvrsgpSubSecond{}
                                                 : kvrsgpLoopstatsSubSecond(line, length));
    }
    return !walk.Failed();
}

bool kvrsgpReadSubSeconds(const std::vector<wxString>& paths, int kind, const int64_t* times,
                          size_t begin, size_t count, std::vector<kvrsgpSubSecond>& out) {
    out.assign(count, kvrsgpSubSecond{});
    const size_t end = begin + count;
    size_t index = 0;
    bool same = true;
    const bool read =
        kvrsgpForEachSample(paths, kind, [&](const kvrsgpSamplePair& p, kvrsgpSubSecond sub) {
            // Only the slice is stored, but every sample is counted, so index shows whether the
            // files still reach its end.
            if (index >= begin && index < end) {
                if (p.time != times[index]) same = false;
                out[index - begin] = sub;
            }
            ++index;
        });
    return read && same && index >= end;
}
