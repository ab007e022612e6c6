// The loopstats fields after time offset and frequency, kept beside a series:
// clock jitter and frequency wander as value lists over the series' times
// (so a graph can plot them like the first two), the poll exponent in a byte.
// Only loopstats reads fill them; the service log's lines stay at one time
// and two values.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "series/kvrsgpColumn.h"
#include "series/kvrsgpSample.h"

struct kvrsgpLoopColumns {
    kvrsgpSampleArray jitter;   // ms, as the time offsets; NaN where a line had none
    kvrsgpSampleArray wander;   // ppm; NaN where a line had none
    kvrsgpColumn<int8_t> poll;  // exponent; kvrsgpPOLL_ABSENT where a line had none

    size_t size() const { return poll.size(); }
    // Both value lists plot the times of `owner` from now on; all values go.
    void ShareTimesWith(const kvrsgpSampleArray& owner) {
        jitter.ShareTimesWith(owner);
        wander.ShareTimesWith(owner);
        poll.Release();
    }
    void Add(const kvrsgpSamplePair& pair) {
        jitter.AddValue(pair.jitter);
        wander.AddValue(pair.wander);
        poll.push_back(pair.poll);
    }
    void reserve(size_t n) {
        jitter.ValueColumn().reserve(n);
        wander.ValueColumn().reserve(n);
        poll.reserve(n);
    }
    // Sets the length of the value columns only (the times are the owner's).
    void SetSize(size_t n) {
        jitter.ValueColumn().SetSize(n);
        wander.ValueColumn().SetSize(n);
        poll.SetSize(n);
    }
    void Truncate(size_t n) {
        jitter.ValueColumn().Truncate(n);
        wander.ValueColumn().Truncate(n);
        poll.Truncate(n);
    }
    // Gives the value memory back; the shared times are the owner's business.
    void Release() {
        jitter.ValueColumn().Release();
        wander.ValueColumn().Release();
        poll.Release();
    }
    void shrink_to_fit() {
        jitter.ValueColumn().shrink_to_fit();
        wander.ValueColumn().shrink_to_fit();
        poll.shrink_to_fit();
    }
    // Room to keep the first `keep` lines and append those of `more`.
    void ReserveAppend(size_t keep, const kvrsgpLoopColumns& more) {
        jitter.ReserveAppend(keep, more.jitter, false);
        wander.ReserveAppend(keep, more.wander, false);
        poll.reserve(keep + more.size());
    }
    // Appends the values of `more`; with the room reserved it cannot fail.
    void Append(const kvrsgpLoopColumns& more) {
        jitter.AppendSamples(more.jitter, false);
        wander.AppendSamples(more.wander, false);
        poll.Append(more.poll.data(), more.poll.size());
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
