// The loopstats fields after time offset and frequency, kept beside a series:
// clock jitter and frequency wander as value lists over the series' times
// (so a graph can plot them like the first two), the poll exponent in a byte.
// Only loopstats reads fill them; the service log's lines stay at one time
// and two values.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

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
