// Which samples of a list are gaps. Most files have none or few, some have
// only gaps, a few have them everywhere: the flags are kept as the runs of
// gaps (first and one past the last index) while those are fewer than a
// bitmap of one bit per sample would cost, and as that bitmap from then on.
// No gaps and all gaps then cost nothing per sample, and the worst pattern
// one bit.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

#include "series/kvrsgpColumn.h"

class kvrsgpGapFlags {
public:
    kvrsgpGapFlags() = default;
    kvrsgpGapFlags(const kvrsgpGapFlags&) = default;
    kvrsgpGapFlags(kvrsgpGapFlags&& other) noexcept { Swap(other); }
    kvrsgpGapFlags& operator=(const kvrsgpGapFlags& other) {
        kvrsgpGapFlags copy(other);
        Swap(copy);
        return *this;
    }
    kvrsgpGapFlags& operator=(kvrsgpGapFlags&& other) noexcept {
        kvrsgpGapFlags gone(std::move(other));
        Swap(gone);
        return *this;
    }
    void Swap(kvrsgpGapFlags& other) noexcept {
        m_words.Swap(other.m_words);
        std::swap(m_bitmap, other.m_bitmap);
        std::swap(m_end, other.m_end);
    }

    // Asked for every sample drawn: a bit test, or a binary search of the
    // runs.
    bool IsGap(size_t i) const {
        if (i >= m_end) return false;
        if (m_bitmap) return (m_words[i / 64] >> (i % 64)) & 1;
        // The last run starting at or before i.
        size_t lo = 0, hi = RunCount();
        while (hi - lo > 1) {
            const size_t mid = lo + (hi - lo) / 2;
            if (RunStart(mid) <= i) {
                lo = mid;
            } else {
                hi = mid;
            }
        }
        return RunStart(lo) <= i && i < RunEnd(lo);
    }
    // How many samples are gaps; counts them, for tests and measurements.
    size_t Count() const {
        size_t n = 0;
        if (m_bitmap) {
            for (size_t w = 0; w < m_words.size(); ++w) n += std::popcount(m_words[w]);
        } else {
            for (size_t r = 0; r < RunCount(); ++r) n += RunEnd(r) - RunStart(r);
        }
        return n;
    }
    bool IsBitmap() const { return m_bitmap; }
    // Heap bytes held, spare room included.
    size_t Bytes() const { return m_words.capacity() * sizeof(uint64_t); }
    // Where the flags live: moves when their block does.
    const void* Storage() const { return m_words.data(); }

    // Marks sample i a gap; every gap marked before is at i or before it, as
    // when the samples are appended in order.
    void Mark(size_t i) {
        if (m_bitmap) {
            GrowBitmap(i + 1, true);
            SetBit(i);
        } else if (i < m_end) {
            // Already within the last run.
        } else if (m_end > 0 && i == m_end) {
            m_words[m_words.size() - 1] = i + 1;
        } else if (RunsCostMore(RunCount() + 1, i + 1)) {
            ToBitmap(i + 1, true);
            SetBit(i);
        } else {
            if (m_words.size() + 2 > m_words.capacity()) ReserveByHalves(m_words.size() + 2);
            m_words.push_back(i);
            m_words.push_back(i + 1);
        }
        m_end = std::max(m_end, i + 1);
    }

    // Forgets the gaps at n and after.
    void Truncate(size_t n) {
        if (n >= m_end) return;
        m_end = n;
        if (m_bitmap) {
            m_words.Truncate(WordsFor(n));
            if (n % 64) m_words[n / 64] &= (uint64_t(1) << (n % 64)) - 1;
            return;
        }
        // Runs starting at n or after go, a run across n ends there.
        size_t lo = 0, hi = RunCount();
        while (lo < hi) {
            const size_t mid = lo + (hi - lo) / 2;
            if (RunStart(mid) < n) {
                lo = mid + 1;
            } else {
                hi = mid;
            }
        }
        m_words.Truncate(2 * lo);
        if (lo > 0) {
            m_words[2 * lo - 1] = std::min(RunEnd(lo - 1), n);
            m_end = RunEnd(lo - 1);
        } else {
            m_end = 0;
        }
    }

    // Room for Append(other, from, to, offset) to take nothing more, when
    // none of the gaps here are at or after `offset + from` by then (a
    // list's gaps past the kept samples are truncated in between). Changes
    // no flag; may turn the runs into a bitmap.
    void ReserveAppend(const kvrsgpGapFlags& other, size_t from, size_t to, size_t offset) {
        to = std::min(to, other.m_end);
        if (from >= to) return;
        const size_t end = offset + to;
        if (m_bitmap) {
            GrowBitmap(end, false);
            return;
        }
        const size_t runs = RunCount() + other.RunsIn(from, to);
        if (RunsCostMore(runs, std::max(end, m_end))) {
            ToBitmap(std::max(end, m_end), false);
        } else if (2 * runs > m_words.capacity()) {
            ReserveByHalves(2 * runs);
        }
    }
    // Appends the flags of `other` from index `from` up to `to` (not
    // included), each at its index plus `offset`. Every gap here must be
    // before `offset + from`. All room is taken before the first flag is
    // written: a failure leaves the flags as they were.
    void Append(const kvrsgpGapFlags& other, size_t from, size_t to, size_t offset) {
        to = std::min(to, other.m_end);
        if (from >= to) return;
        ReserveAppend(other, from, to, offset);
        if (m_bitmap) GrowBitmap(offset + to, true);  // within the room just taken
        other.ForEachRun(from, to, [&](size_t start, size_t end) {
            start += offset, end += offset;
            if (m_bitmap) {
                SetBits(start, end);
            } else if (m_end > 0 && start == m_end) {
                m_words[m_words.size() - 1] = end;
            } else {
                m_words.push_back(start);
                m_words.push_back(end);
            }
            m_end = std::max(m_end, end);
        });
    }

    // No gaps, and the memory given back.
    void clear() {
        m_words.Release();
        m_bitmap = false;
        m_end = 0;
    }
    // Gives back spare room; a bitmap whose runs would now cost less (after
    // a truncation, or samples without gaps that never came) becomes runs.
    // Never fails: without memory for the runs the bitmap stays.
    void shrink_to_fit() {
        if (m_end == 0) {
            clear();
            return;
        }
        if (m_bitmap) {
            const size_t runs = RunsIn(0, m_end);
            if (!RunsCostMore(runs, m_end) && 2 * runs < m_words.size()) {
                try {
                    kvrsgpColumn<uint64_t> list;
                    list.reserve(2 * runs);
                    ForEachRun(0, m_end, [&](size_t start, size_t end) {
                        list.push_back(start);
                        list.push_back(end);
                    });
                    m_end = list.empty() ? 0 : list[list.size() - 1];
                    m_words.Swap(list);
                    m_bitmap = false;
                    return;
                } catch (const std::bad_alloc&) {
                }
            }
            m_words.Truncate(WordsFor(m_end));
        }
        m_words.shrink_to_fit();
    }

    // Calls f(start, end) for each run of gaps within [from, to), clipped to
    // it, in order.
    template <class F>
    void ForEachRun(size_t from, size_t to, F&& f) const {
        to = std::min(to, m_end);
        if (from >= to) return;
        if (!m_bitmap) {
            for (size_t r = FirstRunEndingAfter(from); r < RunCount() && RunStart(r) < to; ++r)
                f(std::max(RunStart(r), from), std::min(RunEnd(r), to));
            return;
        }
        size_t i = from;
        while (i < to) {
            const size_t start = NextWith(i, to, true);
            if (start >= to) break;
            const size_t end = NextWith(start, to, false);
            f(start, end);
            i = end;
        }
    }
    // How many runs of gaps ForEachRun(from, to) gives.
    size_t RunsIn(size_t from, size_t to) const {
        to = std::min(to, m_end);
        if (from >= to) return 0;
        if (!m_bitmap) {
            size_t r = FirstRunEndingAfter(from), n = 0;
            for (; r < RunCount() && RunStart(r) < to; ++r) ++n;
            return n;
        }
        // A run starts at every set bit whose predecessor is clear, and one
        // cut at `from` starts there.
        size_t n = 0;
        for (size_t w = from / 64; w * 64 < to; ++w) {
            uint64_t before = (m_words[w] << 1) | (w > 0 ? m_words[w - 1] >> 63 : 0);
            if (w == from / 64) before &= ~(uint64_t(1) << (from % 64));
            n += std::popcount(m_words[w] & Within(w, from, to) & ~before);
        }
        return n;
    }

private:
    static size_t WordsFor(size_t bits) { return bits / 64 + (bits % 64 != 0); }
    size_t RunCount() const { return m_words.size() / 2; }
    size_t RunStart(size_t r) const { return m_words[2 * r]; }
    size_t RunEnd(size_t r) const { return m_words[2 * r + 1]; }
    // Two words a run against one bit a sample, with a few runs free so that
    // a list of a few gaps stays a list.
    static bool RunsCostMore(size_t runs, size_t end) { return 2 * runs > WordsFor(end) + 8; }

    size_t FirstRunEndingAfter(size_t i) const {
        size_t lo = 0, hi = RunCount();
        while (lo < hi) {
            const size_t mid = lo + (hi - lo) / 2;
            if (RunEnd(mid) <= i) {
                lo = mid + 1;
            } else {
                hi = mid;
            }
        }
        return lo;
    }
    // The bits of word w that lie within [from, to).
    static uint64_t Within(size_t w, size_t from, size_t to) {
        uint64_t mask = ~uint64_t(0);
        if (from > w * 64) mask &= ~uint64_t(0) << (from - w * 64);
        if (to < w * 64 + 64) mask &= (uint64_t(1) << (to - w * 64)) - 1;
        return mask;
    }
    // The first index from i on (before `to`) whose bit is `set`, or `to`.
    size_t NextWith(size_t i, size_t to, bool set) const {
        while (i < to) {
            const size_t w = i / 64;
            uint64_t bits = set ? m_words[w] : ~m_words[w];
            bits &= ~uint64_t(0) << (i % 64);
            if (bits) return std::min(to, w * 64 + std::countr_zero(bits));
            i = w * 64 + 64;
        }
        return to;
    }

    void SetBit(size_t i) { m_words[i / 64] |= uint64_t(1) << (i % 64); }
    void SetBits(size_t start, size_t end) {
        for (size_t w = start / 64; w * 64 < end; ++w) m_words[w] |= Within(w, start, end);
    }
    // Room by halves, as the sample columns grow; exactly what is needed
    // when no more can be had.
    void ReserveByHalves(size_t words) {
        if (words <= m_words.capacity()) return;
        try {
            m_words.reserve(std::max(words, m_words.capacity() + m_words.capacity() / 2));
        } catch (const std::bad_alloc&) {
            m_words.reserve(words);
        }
    }
    // Bitmap words for samples [0, end), the new ones clear (only when
    // `fill`: otherwise room only).
    void GrowBitmap(size_t end, bool fill) {
        const size_t words = WordsFor(end);
        if (words <= m_words.size()) return;
        ReserveByHalves(words);
        if (!fill) return;
        const size_t old = m_words.size();
        m_words.SetSize(words);
        std::fill(m_words.data() + old, m_words.data() + words, uint64_t(0));
    }
    // The runs become a bitmap with room for samples [0, end).
    void ToBitmap(size_t end, bool fill) {
        kvrsgpColumn<uint64_t> bits;
        const size_t words = WordsFor(std::max(end, m_end));
        bits.reserve(words);
        bits.SetSize(WordsFor(m_end));
        std::fill(bits.data(), bits.data() + bits.size(), uint64_t(0));
        m_words.Swap(bits);
        m_bitmap = true;
        for (size_t r = 0; 2 * r < bits.size(); ++r) SetBits(bits[2 * r], bits[2 * r + 1]);
        if (fill) GrowBitmap(end, true);
    }

    // Runs: start and end of each, in order, apart and not touching. Bitmap:
    // one bit per sample, words up to the last gap at least.
    kvrsgpColumn<uint64_t> m_words;
    bool m_bitmap = false;
    // No sample at or after this is a gap: the end of the last run, or for a
    // bitmap a bound (a truncated bitmap does not look for its last gap).
    size_t m_end = 0;
};
