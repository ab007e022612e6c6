// The fields after time offset and frequency, kept beside a series as value
// lists over the series' times (so a graph can plot them like the first
// two). Loopstats: clock jitter and frequency wander, the poll exponent in a
// byte. chrony's tracking log: frequency skew, offset standard deviation,
// root delay, root dispersion and maximum error. The lists of the other
// kind stay empty; the service log's lines stay at one time and two values.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "series/kvrsgpColumn.h"
#include "series/kvrsgpSample.h"

struct kvrsgpLoopColumns {
    kvrsgpSampleArray jitter;          // ms, as the time offsets; NaN where a line had none
    kvrsgpSampleArray wander;          // ppm; NaN where a line had none
    kvrsgpColumn<int8_t> poll;         // exponent; kvrsgpPOLL_ABSENT where a line had none
    kvrsgpSampleArray skew;            // tracking log: ppm
    kvrsgpSampleArray offsetSd;        // tracking log: ms
    kvrsgpSampleArray rootDelay;       // tracking log: ms
    kvrsgpSampleArray rootDispersion;  // tracking log: ms
    kvrsgpSampleArray maxError;        // tracking log: ms
    // Which kind's lists are filled: set by the read that fills them.
    bool chrony = false;

    static constexpr int kValueLists = 7;

    size_t size() const { return chrony ? skew.size() : poll.size(); }
    // Both value lists plot the times of `owner` from now on; all values go.
    void ShareTimesWith(const kvrsgpSampleArray& owner) {
        for (kvrsgpSampleArray* list : Lists()) list->ShareTimesWith(owner);
        poll.Release();
    }
    void Add(const kvrsgpSamplePair& pair) {
        if (chrony) {
            skew.AddValue(pair.skew);
            offsetSd.AddValue(pair.offsetSd);
            rootDelay.AddValue(pair.rootDelay);
            rootDispersion.AddValue(pair.rootDispersion);
            maxError.AddValue(pair.maxError);
            return;
        }
        jitter.AddValue(pair.jitter);
        wander.AddValue(pair.wander);
        poll.push_back(pair.poll);
    }
    void reserve(size_t n) {
        for (kvrsgpSampleArray* list : KindLists()) list->ValueColumn().reserve(n);
        if (!chrony) poll.reserve(n);
    }
    // Sets the length of the value columns only (the times are the owner's).
    void SetSize(size_t n) {
        for (kvrsgpSampleArray* list : KindLists()) list->ValueColumn().SetSize(n);
        if (!chrony) poll.SetSize(n);
    }
    void Truncate(size_t n) {
        for (kvrsgpSampleArray* list : Lists()) list->ValueColumn().Truncate(n);
        poll.Truncate(n);
    }
    // Gives the value memory back; the shared times are the owner's business.
    void Release() {
        for (kvrsgpSampleArray* list : Lists()) list->ValueColumn().Release();
        poll.Release();
    }
    void shrink_to_fit() {
        for (kvrsgpSampleArray* list : Lists()) list->ValueColumn().shrink_to_fit();
        poll.shrink_to_fit();
    }
    // Room to keep the first `keep` lines and append those of `more`.
    void ReserveAppend(size_t keep, const kvrsgpLoopColumns& more) {
        const auto mine = Lists();
        const auto theirs = more.Lists();
        for (int i = 0; i < kValueLists; ++i)
            if (!theirs.lists[i]->empty())
                mine.lists[i]->ReserveAppend(keep, *theirs.lists[i], false);
        if (!more.chrony) poll.reserve(keep + more.size());
    }
    // Appends the values of `more`; with the room reserved it cannot fail.
    void Append(const kvrsgpLoopColumns& more) {
        chrony = more.chrony;
        const auto mine = Lists();
        const auto theirs = more.Lists();
        for (int i = 0; i < kValueLists; ++i)
            if (!theirs.lists[i]->empty()) mine.lists[i]->AppendSamples(*theirs.lists[i], false);
        poll.Append(more.poll.data(), more.poll.size());
    }

private:
    template <class T>
    struct ListSet {
        T* lists[kValueLists];
        int count;
        T* const* begin() const { return lists; }
        T* const* end() const { return lists + count; }
    };
    ListSet<kvrsgpSampleArray> Lists() {
        return {{&jitter, &wander, &skew, &offsetSd, &rootDelay, &rootDispersion, &maxError},
                kValueLists};
    }
    ListSet<const kvrsgpSampleArray> Lists() const {
        return {{&jitter, &wander, &skew, &offsetSd, &rootDelay, &rootDispersion, &maxError},
                kValueLists};
    }
    // The lists the kind fills.
    ListSet<kvrsgpSampleArray> KindLists() {
        if (chrony) return {{&skew, &offsetSd, &rootDelay, &rootDispersion, &maxError}, 5};
        return {{&jitter, &wander}, 2};
    }
};

// The poll interval in seconds, NaN when absent.
inline double kvrsgpPollSeconds(int8_t exponent) {
    return exponent == kvrsgpPOLL_ABSENT ? NAN : std::ldexp(1.0, exponent);
}

// The columns of a loopstats line a graph can show, in file order.
enum kvrsgpLoopColumnId {
    LOOP_OFFSET = 0,
    LOOP_FREQUENCY,
    LOOP_JITTER,
    LOOP_WANDER,
    LOOP_POLL,
    LOOP_COLUMN_COUNT
};

// The name of a column on the command line and in the window's store
// ("offset", "frequency", "jitter", "wander", "poll"); nullptr out of range.
inline const char* kvrsgpLoopColumnKey(int column) {
    static const char* const keys[LOOP_COLUMN_COUNT] = {"offset", "frequency", "jitter", "wander",
                                                        "poll"};
    return column >= 0 && column < LOOP_COLUMN_COUNT ? keys[column] : nullptr;
}

// The column of that name, or -1.
inline int kvrsgpFindLoopColumn(const char* key, size_t length) {
    for (int c = 0; c < LOOP_COLUMN_COUNT; ++c) {
        const char* k = kvrsgpLoopColumnKey(c);
        if (std::strlen(k) == length && std::memcmp(k, key, length) == 0) return c;
    }
    return -1;
}

// The columns of a tracking log line a graph can show.
enum kvrsgpChronyColumnId {
    CHRONY_OFFSET = 0,
    CHRONY_FREQUENCY,
    CHRONY_SKEW,
    CHRONY_OFFSET_SD,
    CHRONY_ROOT_DELAY,
    CHRONY_ROOT_DISPERSION,
    CHRONY_MAX_ERROR,
    CHRONY_COLUMN_COUNT
};

// The same for either kind of the loopstats page (kvrsgpKIND_LOOPSTATS or
// kvrsgpKIND_CHRONY, as `chrony`): how many columns, a column's name on the
// command line and in the window's store, the column of a name (-1).
inline int kvrsgpColumnCount(bool chrony) {
    return chrony ? int(CHRONY_COLUMN_COUNT) : int(LOOP_COLUMN_COUNT);
}
inline const char* kvrsgpColumnKey(bool chrony, int column) {
    static const char* const keys[CHRONY_COLUMN_COUNT] = {
        "offset", "frequency", "skew", "offset-sd", "root-delay", "root-dispersion", "max-error"};
    if (!chrony) return kvrsgpLoopColumnKey(column);
    return column >= 0 && column < CHRONY_COLUMN_COUNT ? keys[column] : nullptr;
}
inline int kvrsgpFindColumn(bool chrony, const char* key, size_t length) {
    for (int c = 0; c < kvrsgpColumnCount(chrony); ++c) {
        const char* k = kvrsgpColumnKey(chrony, c);
        if (std::strlen(k) == length && std::memcmp(k, key, length) == 0) return c;
    }
    return -1;
}
// A tracking log's further list of a column (CHRONY_SKEW ..), null for the
// offset and the frequency (the series' own two lists) and out of range.
inline const kvrsgpSampleArray* kvrsgpChronyList(const kvrsgpLoopColumns& loop, int column) {
    switch (column) {
        case CHRONY_SKEW:
            return &loop.skew;
        case CHRONY_OFFSET_SD:
            return &loop.offsetSd;
        case CHRONY_ROOT_DELAY:
            return &loop.rootDelay;
        case CHRONY_ROOT_DISPERSION:
            return &loop.rootDispersion;
        case CHRONY_MAX_ERROR:
            return &loop.maxError;
        default:
            return nullptr;
    }
}
