// Samples shown by a graph, and the bit masks of the view operations.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "series/kvrsgpColumn.h"
#include "series/kvrsgpGapFlags.h"

// One plotted point. Times are 64-bit so that clock data past January 2038
// neither wraps nor sorts wrongly.
struct kvrsgpSample {
    int64_t time = 0;    // seconds since 1970-01-01 00:00:00 UTC
    double value = 0.0;  // in the graph's base unit (ms for time offsets)
    bool gap = false;    // sample does not follow its predecessor at the expected spacing
};

// Poll exponent of a loopstats line that ends before its poll field.
constexpr int8_t kvrsgpPOLL_ABSENT = INT8_MIN;

// What one parsed line of a two-graph file yields: one value per graph, and
// for loopstats and chrony's tracking log the fields after them (kept only
// for that kind).
struct kvrsgpSamplePair {
    int64_t time = 0;
    double first = 0.0;
    bool gap = false;
    double second = 0.0;
    double jitter = NAN;              // RMS clock jitter in ms; NaN: the line has no such field
    double wander = NAN;              // RMS frequency jitter in ppm; NaN: absent
    int8_t poll = kvrsgpPOLL_ABSENT;  // time constant: 2^poll seconds
    // chrony's tracking log; times in ms as the offsets, the skew in ppm.
    double skew = NAN;
    double offsetSd = NAN;
    double rootDelay = NAN;
    double rootDispersion = NAN;
    double maxError = NAN;
};

// Time and value of one sample, as the drawing walks them.
struct kvrsgpPoint {
    int64_t time = 0;
    double value = 0.0;
};

// The times of a panel's samples, shared by its graphs: one time per line,
// and which samples are gaps.
struct kvrsgpTimeColumn {
    kvrsgpColumn<int64_t> times;
    kvrsgpGapFlags gaps;
};

// Walks the points of a sample list from some index on (no gap flags).
class kvrsgpPointCursor {
public:
    kvrsgpPointCursor(const int64_t* times, const double* values) : m_t(times), m_v(values) {}
    kvrsgpPoint operator[](size_t i) const { return {m_t[i], m_v[i]}; }
    kvrsgpPointCursor operator+(size_t n) const { return {m_t + n, m_v + n}; }

private:
    const int64_t* m_t;
    const double* m_v;
};

// Samples in file order, kept as columns: a time column that the lists of a
// panel's graphs share, one value column per list. A list made on its own owns
// its time column; a copy owns a copy. Samples are handed out by value.
class kvrsgpSampleArray {
public:
    kvrsgpSampleArray() : m_times(std::make_shared<kvrsgpTimeColumn>()) {}
    kvrsgpSampleArray(const kvrsgpSampleArray& other)
        : m_times(std::make_shared<kvrsgpTimeColumn>(*other.m_times)), m_values(other.m_values) {
        m_times->times.Truncate(m_values.size());
        m_times->gaps.Truncate(m_values.size());
    }
    kvrsgpSampleArray(kvrsgpSampleArray&& other) : kvrsgpSampleArray() { Swap(other); }
    kvrsgpSampleArray& operator=(kvrsgpSampleArray other) {
        Swap(other);
        return *this;
    }
    void Swap(kvrsgpSampleArray& other) noexcept {
        m_times.swap(other.m_times);
        m_values.Swap(other.m_values);
    }

    size_t size() const { return m_values.size(); }
    bool empty() const { return m_values.empty(); }
    size_t GetCount() const { return size(); }
    size_t capacity() const { return m_values.capacity(); }

    int64_t Time(size_t i) const { return m_times->times[i]; }
    double Value(size_t i) const { return m_values[i]; }
    bool IsGap(size_t i) const { return m_times->gaps.IsGap(i); }
    kvrsgpSample operator[](size_t i) const { return {Time(i), Value(i), IsGap(i)}; }
    kvrsgpSample Item(size_t i) const { return (*this)[i]; }
    const int64_t* Times() const { return m_times->times.data(); }
    const double* Values() const { return m_values.data(); }
    kvrsgpPointCursor Points(size_t first = 0) const {
        return kvrsgpPointCursor(Times(), Values()) + first;
    }

    // Appends time, gap flag and value: for a list that owns its times.
    void Add(const kvrsgpSample& s) { Add(s.time, s.value, s.gap); }
    void Add(int64_t time, double value, bool gap = false) {
        m_times->times.push_back(time);
        if (gap) m_times->gaps.Mark(m_values.size());
        m_values.push_back(value);
    }
    // Appends only a value, for a list whose times another list appends.
    void AddValue(double value) { m_values.push_back(value); }
    void SetValue(size_t i, double value) { m_values[i] = value; }

    // Room to keep the first `keep` samples and append those of `more` (with
    // its times and gap flags when `withTimes`). Changes no sample.
    void ReserveAppend(size_t keep, const kvrsgpSampleArray& more, bool withTimes) {
        const size_t n = keep + more.size();
        if (withTimes) {
            ReserveByHalves(m_times->times, n);
            m_times->gaps.ReserveAppend(more.m_times->gaps, 0, more.size(), keep);
        }
        ReserveByHalves(m_values, n);
    }
    // Appends the samples of `more`: its times and gap flags too when
    // `withTimes`, otherwise only its values (for a list sharing the times of
    // one that appends them). All room is taken before the first sample is
    // copied, so a failure leaves the list as it was.
    void AppendSamples(const kvrsgpSampleArray& more, bool withTimes) {
        const size_t base = size();
        const size_t n = more.size();
        ReserveAppend(base, more, withTimes);
        if (withTimes) {
            // The flags first: with their room taken they fail only before
            // the first is written, and nothing else has changed by then.
            m_times->gaps.Truncate(base);
            m_times->gaps.Append(more.m_times->gaps, 0, n, base);
            m_times->times.Truncate(base);
            m_times->times.Append(more.Times(), n);
        }
        m_values.Append(more.Values(), n);
    }
    // This list takes its times from `owner` from now on; its values go.
    void ShareTimesWith(const kvrsgpSampleArray& owner) {
        m_times = owner.m_times;
        m_values.Release();
    }
    // Room for `n` samples in the value column and the time column.
    void reserve(size_t n) {
        m_times->times.reserve(n);
        m_values.reserve(n);
    }
    // Keeps the first `n` samples (times and gaps too).
    void Truncate(size_t n) {
        m_values.Truncate(n);
        m_times->times.Truncate(n);
        m_times->gaps.Truncate(n);
    }
    // Empties the list and gives its memory back; a list sharing the times
    // sees them gone as well.
    void ClearSamples() {
        m_values.Release();
        m_times->times.Release();
        m_times->gaps.clear();
    }
    void clear() { ClearSamples(); }
    void shrink_to_fit() {
        m_values.shrink_to_fit();
        m_times->times.shrink_to_fit();
        m_times->gaps.shrink_to_fit();
    }

    // The columns themselves, for the loader that fills them in place.
    kvrsgpTimeColumn& TimeColumn() { return *m_times; }
    kvrsgpColumn<double>& ValueColumn() { return m_values; }
    bool SharesTimesWith(const kvrsgpSampleArray& other) const { return m_times == other.m_times; }

    class const_iterator {
    public:
        using value_type = kvrsgpSample;
        using difference_type = std::ptrdiff_t;
        const_iterator(const kvrsgpSampleArray* a, size_t i) : m_a(a), m_i(i) {}
        kvrsgpSample operator*() const { return (*m_a)[m_i]; }
        const_iterator& operator++() {
            ++m_i;
            return *this;
        }
        bool operator==(const const_iterator& o) const { return m_i == o.m_i; }
        bool operator!=(const const_iterator& o) const { return m_i != o.m_i; }

    private:
        const kvrsgpSampleArray* m_a;
        size_t m_i;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    // Room for n, and by halves when that can be had: a followed file's
    // columns then move in memory (and lose their large pages in the move)
    // only after growing by half, not at every page of a few checks' lines.
    template <class T>
    static void ReserveByHalves(kvrsgpColumn<T>& column, size_t n) {
        if (n <= column.capacity()) return;
        try {
            column.reserve(std::max(n, column.capacity() + column.capacity() / 2));
        } catch (const std::bad_alloc&) {
            column.reserve(n);
        }
    }

    std::shared_ptr<kvrsgpTimeColumn> m_times;
    kvrsgpColumn<double> m_values;
};

// Axis bits.
enum { AXIS_X = 1, AXIS_Y = 2 };
// Graph-mask bits of the two-graph operations.
enum { GRAPH_TOP = 1, GRAPH_BOTTOM = 2 };
// Scroll direction bits; left is towards earlier times.
enum { SCROLL_UP = 1, SCROLL_DOWN = 2, SCROLL_LEFT = 4, SCROLL_RIGHT = 8 };
