// What a graph knows of its sample list without visiting every sample: the
// summaries of aligned blocks and of runs of blocks, and the positions where
// the time goes back. Made whole when a list is attached; when samples are
// appended to it, only what covers the first changed sample onward is made
// again, so that following a growing file costs what was appended.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "series/kvrsgpSample.h"

// Summary of one aligned block of kvrsgpSUMMARY_BLOCK samples, so that a
// drawing or a range update need not visit every sample of a dense window.
constexpr size_t kvrsgpSUMMARY_BLOCK = 256;
struct kvrsgpBlockSummary {
    double minValue = 0.0;  // values that are not finite left out
    double maxValue = 0.0;
    int64_t firstTime = 0;    // the block's first and last sample, so that a
    double firstValue = 0.0;  // dense window need not touch the samples at all
    int64_t lastTime = 0;
    double lastValue = 0.0;
    // The earliest and the latest time in the block, wherever they are: the
    // columns a block whose time goes back stays within.
    int64_t minTime = 0;
    int64_t maxTime = 0;
    uint16_t minIndex = 0;  // first occurrence, relative to the block
    uint16_t maxIndex = 0;
    bool ordered = false;  // times never go back inside the block
    bool hasNaN = false;   // a value in it is no number or infinite
};

// Summary of an aligned run of kvrsgpSUMMARY_FANOUT summaries of the level
// below (blocks below the first level): a window of millions of samples in
// a few hundred pixel columns is summed up by a few runs per column.
constexpr size_t kvrsgpSUMMARY_FANOUT = 16;
struct kvrsgpRunSummary {
    double minValue = 0.0;  // as in a block summary
    double maxValue = 0.0;
    int64_t firstTime = 0;
    int64_t lastTime = 0;
    double lastValue = 0.0;
    size_t minIndex = 0;  // first occurrence, relative to the run
    size_t maxIndex = 0;
    bool ordered = false;  // times never go back inside the run, nor between its blocks
    bool hasNaN = false;
};

class kvrsgpSummaries {
public:
    // Everything made anew for the list (nothing for none).
    void Build(const kvrsgpSampleArray* samples);
    // The list still starts with the first `keep` samples summarised last,
    // and other samples follow them: what covers those is kept, the rest made
    // anew. With fewer than `keep` samples summarised, all is made anew.
    void Extend(const kvrsgpSampleArray& samples, size_t keep);
    // Made from the list as it is now (its storage and its length).
    bool IsFreshFor(const kvrsgpSampleArray* samples) const {
        return samples && m_values == samples->Values() && m_times == samples->Times() &&
               m_size == samples->size();
    }
    // Samples summarised.
    size_t Size() const { return m_size; }

    const std::vector<kvrsgpBlockSummary>& Blocks() const { return m_blocks; }
    // Levels 1 .. RunLevels(); level L holds runs of RunLength(L) samples,
    // and has at least one.
    size_t RunLevels() const { return m_runs.size(); }
    const std::vector<kvrsgpRunSummary>& Runs(size_t level) const { return m_runs[level - 1]; }
    static size_t RunLength(size_t level) {
        size_t length = kvrsgpSUMMARY_BLOCK;
        for (size_t l = 0; l < level; ++l) length *= kvrsgpSUMMARY_FANOUT;
        return length;
    }
    // Every position i where sample i is earlier than sample i - 1, in order.
    const std::vector<size_t>& BackSteps() const { return m_backSteps; }

    // Smallest and largest finite value of samples [first, end) of the list
    // (no number and the infinities are passed over); false, with both 0,
    // when there is none. Whole blocks and runs come from their summaries
    // when these are fresh for the list.
    bool ValueRange(const kvrsgpSampleArray& samples, size_t first, size_t end, double& min,
                    double& max) const;

private:
    void SummarizeBlock(const kvrsgpSampleArray& samples, size_t b);
    void SummarizeRun(size_t level, size_t r);
    // Takes the extremes of blocks [lo, hi) into min and max, left to right.
    void BlockRange(size_t lo, size_t hi, double& min, double& max) const;

    std::vector<kvrsgpBlockSummary> m_blocks;
    std::vector<std::vector<kvrsgpRunSummary>> m_runs;
    std::vector<size_t> m_backSteps;
    const double* m_values = nullptr;
    const int64_t* m_times = nullptr;
    size_t m_size = 0;
};
