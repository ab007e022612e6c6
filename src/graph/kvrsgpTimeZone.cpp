#include "graph/kvrsgpTimeZone.h"

#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string>
#include <utility>

namespace {

// Guarded, so that no caller needs to know which thread it runs on.
std::mutex g_mutex;
bool g_loaded = false;
bool g_hadTz = false;
std::string g_tz;
uint64_t g_loads = 0;

// The zone's offset from UTC at instant t.
bool OffsetAt(int64_t t, int64_t& offset) {
    if (!kvrsgpIsShowableTime(t)) return false;
    const time_t tt = static_cast<time_t>(t);
    struct tm tmv;
    if (!localtime_r(&tt, &tmv)) return false;
    offset = tmv.tm_gmtoff;
    return true;
}

}  // namespace

bool kvrsgpIsShowableTime(int64_t t) {
    // 0000-01-01 and 10000-01-01, UTC; a day either side for any zone.
    return t >= -62167219200LL + 86400 && t < 253402300800LL - 86400;
}

void kvrsgpSyncTimeZone() {
    std::lock_guard<std::mutex> lock(g_mutex);
    const char* tz = std::getenv("TZ");
    if (g_loaded && g_hadTz == (tz != nullptr) && (!tz || g_tz == tz)) return;
    tzset();
    g_loaded = true;
    g_hadTz = tz != nullptr;
    g_tz = tz ? tz : "";
    ++g_loads;
}

uint64_t kvrsgpTimeZoneLoads() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_loads;
}

int64_t kvrsgpLocalInstant(int64_t wall) {
    kvrsgpSyncTimeZone();
    // Every instant the wall time can stand for lies less than a day from
    // it, and a zone changes its offset months apart: the offsets a day
    // before and a day after are those on either side of any change between.
    constexpr int64_t kDay = 86400;
    int64_t early, late, t;
    if (__builtin_sub_overflow(wall, kDay, &t) || !OffsetAt(t, early)) return -1;
    if (__builtin_add_overflow(wall, kDay, &t) || !OffsetAt(t, late)) return -1;
    int64_t offset;
    const int64_t first = wall - early, second = wall - late;
    const bool firstFits = OffsetAt(first, offset) && offset == early;
    const bool secondFits = OffsetAt(second, offset) && offset == late;
    if (firstFits && secondFits) return first < second ? first : second;
    if (secondFits) return second;
    return first;  // the earlier offset's instant, or a skipped wall time
}

int kvrsgpLocalInstants(int64_t wall, int64_t out[2]) {
    kvrsgpSyncTimeZone();
    constexpr int64_t kDay = 86400;
    int64_t early, late, t;
    if (__builtin_sub_overflow(wall, kDay, &t) || !OffsetAt(t, early)) return 0;
    if (__builtin_add_overflow(wall, kDay, &t) || !OffsetAt(t, late)) return 0;
    int n = 0;
    int64_t offset;
    for (const int64_t o : {early, late}) {
        const int64_t instant = wall - o;
        if (!OffsetAt(instant, offset) || offset != o) continue;
        if (n == 1 && out[0] == instant) continue;
        out[n++] = instant;
    }
    if (n == 2 && out[1] < out[0]) std::swap(out[0], out[1]);
    return n;
}
