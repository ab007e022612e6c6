/*
 * Keeps summaries of whole blocks and of runs of blocks over a sample list, so that value ranges
 * need not visit every sample. Build clears everything and calls Extend from 0. Extend redoes the
 * back steps from `keep`, then the block holding sample `keep` and every later block, then each
 * run level from the first changed run upward. Last, it records the storage pointers and the size
 * that IsFreshFor compares. Only whole blocks are summarised, so a partial tail is left for
 * ValueRange to scan sample by sample, with BlockRange climbing the levels for the whole blocks
 * between.
 */
#include "graph/kvrsgpSummaries.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr size_t B = kvrsgpSUMMARY_BLOCK;
constexpr size_t F = kvrsgpSUMMARY_FANOUT;

}  // namespace

void kvrsgpSummaries::Build(const kvrsgpSampleArray* samples) {
    m_blocks.clear();
    m_runs.clear();
    m_backSteps.clear();
    m_values = nullptr;
    m_times = nullptr;
    m_size = 0;
    if (samples) Extend(*samples, 0);
}

void kvrsgpSummaries::Extend(const kvrsgpSampleArray& samples, size_t keep) {
    // When `keep` exceeds what was summarised, the summaries do not cover those samples, so
    // everything is rebuilt.
    if (keep > m_size) {
        Build(&samples);
        return;
    }
    const size_t n = samples.size();
    keep = std::min(keep, n);
    const int64_t* t = samples.Times();

    // A back step at `keep` compares a kept sample with a new one.
    m_backSteps.erase(std::lower_bound(m_backSteps.begin(), m_backSteps.end(), keep),
                      m_backSteps.end());
    // Sample 0 has no predecessor. A back step at `keep` compares the kept sample keep-1 with the
    // first new one.
    for (size_t i = std::max<size_t>(keep, 1); i < n; ++i)
        if (t[i] < t[i - 1]) m_backSteps.push_back(i);

    // The block holding sample `keep` may have been partial, or have held
    // samples that are gone: it is made again, and every block after it.
    size_t changed = keep / B;
    // Only whole blocks are summarised: with n 1000 and B 256 there are 3 blocks, and samples 768
    // to 999 have none.
    m_blocks.resize(n / B);
    for (size_t b = changed; b < m_blocks.size(); ++b) SummarizeBlock(samples, b);
    for (size_t level = 1;; ++level) {
        const size_t below = level == 1 ? m_blocks.size() : m_runs[level - 2].size();
        // A level exists only while the level below has at least F parts, and surplus levels are
        // dropped. With 40 blocks, level 1 gets 2 runs, and since 2 < 16 no level 2 is made.
        if (below < F) {
            m_runs.resize(level - 1);
            break;
        }
        if (m_runs.size() < level) m_runs.emplace_back();
        m_runs[level - 1].resize(below / F);
        // Dividing by F gives the run holding the first changed child at each level.
        changed /= F;
        for (size_t r = changed; r < m_runs[level - 1].size(); ++r) SummarizeRun(level, r);
    }

    // These are recorded last, so IsFreshFor matches only once every summary is updated.
    m_values = samples.Values();
    m_times = t;
    m_size = n;
}

void kvrsgpSummaries::SummarizeBlock(const kvrsgpSampleArray& samples, size_t b) {
    const kvrsgpPointCursor d = samples.Points(b * B);
    kvrsgpBlockSummary s;
    // A block with no finite value keeps +-infinity, which loses every comparison against a finite
    // one.
    s.minValue = INFINITY;
    s.maxValue = -INFINITY;
    s.ordered = true;
    s.minTime = s.maxTime = d[0].time;
    for (size_t k = 0; k < B; ++k) {
        const double v = d[k].value;
        s.minTime = std::min(s.minTime, d[k].time);
        s.maxTime = std::max(s.maxTime, d[k].time);
        if (!std::isfinite(v)) {
            s.hasNaN = true;
        } else {
            // The strict comparison keeps the first occurrence's index.
            if (v < s.minValue) s.minValue = v, s.minIndex = static_cast<uint16_t>(k);
            if (v > s.maxValue) s.maxValue = v, s.maxIndex = static_cast<uint16_t>(k);
        }
        if (k > 0 && d[k].time < d[k - 1].time) s.ordered = false;
    }
    s.firstTime = d[0].time;
    s.firstValue = d[0].value;
    s.lastTime = d[B - 1].time;
    s.lastValue = d[B - 1].value;
    m_blocks[b] = s;
}

void kvrsgpSummaries::SummarizeRun(size_t level, size_t r) {
    kvrsgpRunSummary s;
    s.minValue = INFINITY;
    s.maxValue = -INFINITY;
    s.ordered = true;
    const size_t childLength = RunLength(level - 1);
    auto take = [&](const auto& parts) {
        const auto* c = parts.data() + r * F;
        for (size_t k = 0; k < F; ++k) {
            // Child indices are turned into sample offsets: at level 1, child 2 starts 512 samples
            // into the run.
            const size_t offset = k * childLength;
            // The first occurrence: a later part must be strictly beyond.
            if (c[k].minValue < s.minValue)
                s.minValue = c[k].minValue, s.minIndex = offset + c[k].minIndex;
            if (c[k].maxValue > s.maxValue)
                s.maxValue = c[k].maxValue, s.maxIndex = offset + c[k].maxIndex;
            s.hasNaN = s.hasNaN || c[k].hasNaN;
            // A run is ordered only if each child is and no child starts before the previous one
            // ends.
            s.ordered =
                s.ordered && c[k].ordered && (k == 0 || c[k].firstTime >= c[k - 1].lastTime);
        }
        s.firstTime = c[0].firstTime;
        s.lastTime = c[F - 1].lastTime;
        s.lastValue = c[F - 1].lastValue;
    };
    if (level == 1)
        take(m_blocks);
    else
        take(m_runs[level - 2]);
    m_runs[level - 1][r] = s;
}

void kvrsgpSummaries::BlockRange(size_t lo, size_t hi, double& min, double& max) const {
    auto visit = [&](size_t level, size_t from, size_t to) {
        auto take = [&](const auto& parts) {
            for (size_t k = from; k < to; ++k) {
                if (parts[k].maxValue > max) max = parts[k].maxValue;  // +-infinity for a part
                if (parts[k].minValue < min) min = parts[k].minValue;  // without a finite value
            }
        };
        if (level == 0)
            take(m_blocks);
        else
            take(m_runs[level - 1]);
    };
    // Up through the levels: the parts left of the next whole run of the
    // level above are taken on the way up, those right of the last on the
    // way down again, so that the values are met in their order.
    struct Span {
        size_t level, from, to;
    };
    // One span is saved per level climbed, which stays far below 64 for any size_t count.
    Span right[64];
    size_t rights = 0;
    size_t level = 0;
    while (lo < hi) {
        // At the top level, the remaining parts are taken directly.
        if (level == m_runs.size()) {
            visit(level, lo, hi);
            break;
        }
        // Parts from lo up to the next multiple of F do not make up a whole run above. With lo 5,
        // hi 40 and F 16, blocks 5 to 15 are taken, blocks 32 to 39 are saved, and runs 1 to 1
        // remain at level 1.
        const size_t up = std::min(hi, (lo + F - 1) / F * F);
        visit(level, lo, up);
        lo = up;
        const size_t down = std::max(lo, hi / F * F);
        right[rights++] = {level, down, hi};
        lo /= F;
        hi = down / F;
        ++level;
    }
    // Saved spans are popped last in first out, so higher levels' right parts come before lower
    // ones, keeping left-to-right order.
    while (rights > 0) {
        const Span& s = right[--rights];
        visit(s.level, s.from, s.to);
    }
}

bool kvrsgpSummaries::ValueRange(const kvrsgpSampleArray& samples, size_t first, size_t end,
                                 double& min, double& max) const {
    end = std::min(end, samples.size());
    const double* d = samples.Values();
    size_t k = first;
    while (k < end && !std::isfinite(d[k])) ++k;
    if (k >= end) {
        min = max = 0.0;
        return false;
    }
    min = max = d[k];
    auto visit = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            const double v = d[i];
            if (!std::isfinite(v)) continue;
            // The else is enough because min and max both start from a value in the range, so no
            // value can exceed max and fall below min.
            if (v > max)
                max = v;
            else if (v < min)
                min = v;
        }
    };
    // With stale summaries, every sample is scanned.
    if (!IsFreshFor(&samples)) {
        visit(k, end);
        return true;
    }
    // headEnd is the first block boundary at or after `first`. With first 300 and end 2000:
    // samples 300 to 511, blocks 2 to 6, then samples 1792 to 1999.
    const size_t headEnd = std::min(end, (first + B - 1) / B * B);
    visit(k, headEnd);
    if (headEnd == end) return true;
    BlockRange(headEnd / B, end / B, min, max);
    visit(end / B * B, end);
    return true;
}
