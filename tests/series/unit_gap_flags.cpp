// The gap flags against a plain vector<bool> of the same flags: every
// pattern of gaps through runs and bitmap, their joins and cuts, and what
// they cost.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "series/kvrsgpColumn.h"
#include "series/kvrsgpGapFlags.h"

namespace {

using Model = std::vector<bool>;

struct Pattern {
    const char* name;
    bool (*gap)(size_t i);
};

const Pattern kPatterns[] = {
    {"none", [](size_t) { return false; }},
    {"all", [](size_t) { return true; }},
    {"alternating", [](size_t i) { return i % 2 == 1; }},
    {"every 100th", [](size_t i) { return i % 100 == 7; }},
    {"every 1000th", [](size_t i) { return i % 1000 == 999; }},
    {"runs of 5 in 50", [](size_t i) { return i % 50 < 5; }},
    {"alternating, then none", [](size_t i) { return i < 1500 && i % 2 == 0; }},
    {"none, then all", [](size_t i) { return i >= 2500; }},
};
constexpr size_t kLength = 5000;

Model MakeModel(const Pattern& p, size_t n, size_t shift = 0) {
    Model m(n);
    for (size_t i = 0; i < n; ++i) m[i] = p.gap(i + shift);
    return m;
}

kvrsgpGapFlags FromModel(const Model& m) {
    kvrsgpGapFlags flags;
    for (size_t i = 0; i < m.size(); ++i)
        if (m[i]) flags.Mark(i);
    return flags;
}

// The first index where the flags and the model differ, past the model's
// end included; an empty string when none does.
std::string Differences(const kvrsgpGapFlags& flags, const Model& m) {
    size_t count = 0;
    for (size_t i = 0; i < m.size() + 130; ++i) {
        const bool expected = i < m.size() && m[i];
        count += expected;
        if (flags.IsGap(i) != expected)
            return "index " + std::to_string(i) + (expected ? " not a gap" : " a gap");
    }
    if (flags.Count() != count) return "count " + std::to_string(flags.Count());
    return {};
}

// Bytes a one-bit-per-sample bitmap of n samples takes, grown by halves.
size_t BitmapBound(size_t n) {
    return (n / 8 + 8) * 3 / 2 + 128;
}

TEST(GapFlags, EveryPatternReadsBackAndCostsAtMostABitPerSample) {
    for (const Pattern& p : kPatterns) {
        SCOPED_TRACE(p.name);
        const Model m = MakeModel(p, kLength);
        kvrsgpGapFlags flags = FromModel(m);
        EXPECT_EQ(Differences(flags, m), "");
        EXPECT_LE(flags.Bytes(), BitmapBound(kLength));
        flags.shrink_to_fit();
        EXPECT_EQ(Differences(flags, m), "");
        EXPECT_LE(flags.Bytes(), kLength / 8 + 8);
    }
}

TEST(GapFlags, NoGapsAndAllGapsCostNothingPerSample) {
    kvrsgpGapFlags none, all;
    for (size_t i = 0; i < 1000000; ++i) all.Mark(i);
    EXPECT_EQ(none.Bytes(), 0u);
    EXPECT_LE(all.Bytes(), 256u);
    EXPECT_FALSE(all.IsBitmap());
    EXPECT_EQ(all.Count(), 1000000u);
    EXPECT_TRUE(all.IsGap(999999));
    EXPECT_FALSE(all.IsGap(1000000));
}

// A bitmap left with few gaps (a dense stretch, then a long one without)
// goes back to runs when its room is given back.
TEST(GapFlags, ABitmapOfFewRunsBecomesRunsWhenShrunk) {
    Model m(100001);
    for (size_t i = 1; i < 40; i += 2) m[i] = true;
    m[100000] = true;
    kvrsgpGapFlags flags = FromModel(m);
    ASSERT_TRUE(flags.IsBitmap());
    flags.Truncate(100000);  // the gap last until now goes
    m[100000] = false;
    flags.shrink_to_fit();
    EXPECT_FALSE(flags.IsBitmap());
    EXPECT_LE(flags.Bytes(), 20 * 16u);
    EXPECT_EQ(Differences(flags, m), "");
    // The runs go on from the gap now last, not from where the cut was.
    flags.Mark(100000);
    flags.Mark(100001);
    m[100000] = true;
    m.push_back(true);
    EXPECT_EQ(Differences(flags, m), "");
}

TEST(GapFlags, TruncatedFlagsKeepTheFirstAndTakeMoreAfter) {
    for (const Pattern& p : kPatterns) {
        for (size_t n : {size_t(0), size_t(1), size_t(63), size_t(64), size_t(65), size_t(1501),
                         kLength / 2, kLength - 1, kLength, kLength + 10}) {
            SCOPED_TRACE(std::string(p.name) + ", truncated to " + std::to_string(n));
            Model m = MakeModel(p, kLength);
            kvrsgpGapFlags flags = FromModel(m);
            flags.Truncate(n);
            m.resize(std::min(n, kLength));
            ASSERT_EQ(Differences(flags, m), "");
            // More samples after the cut, as a followed file's appended
            // lines come after its kept ones.
            for (size_t i = m.size(); i < kLength + 200; ++i) {
                m.push_back(p.gap(i * 7));
                if (m.back()) flags.Mark(i);
            }
            EXPECT_EQ(Differences(flags, m), "");
        }
    }
}

// Every pair of patterns joined at a few seams, as the two halves of a read
// and a followed file's appended part are.
TEST(GapFlags, AppendedFlagsFollowAtTheirOffset) {
    for (const Pattern& a : kPatterns) {
        for (const Pattern& b : kPatterns) {
            for (size_t seam : {size_t(0), size_t(64), size_t(1777)}) {
                SCOPED_TRACE(std::string(a.name) + " + " + b.name + " at " + std::to_string(seam));
                const Model head = MakeModel(a, seam), tail = MakeModel(b, kLength - seam, 3);
                kvrsgpGapFlags joined = FromModel(head);
                joined.Append(FromModel(tail), 0, tail.size(), seam);
                Model both = head;
                both.insert(both.end(), tail.begin(), tail.end());
                ASSERT_EQ(Differences(joined, both), "");
                EXPECT_LE(joined.Bytes(), BitmapBound(kLength) + kLength / 8);
            }
        }
    }
}

// Part of the other flags: the two halves of a read join with the seam's
// flag decided anew, a list takes only the flags of the samples it appends.
TEST(GapFlags, AppendedRangeLeavesOutTheFlagsAroundIt) {
    for (const Pattern& p : kPatterns) {
        for (bool seamGap : {false, true}) {
            SCOPED_TRACE(std::string(p.name) + (seamGap ? ", seam a gap" : ", seam no gap"));
            const Model head = MakeModel(p, 1000, 1), tail = MakeModel(p, 3000, 5);
            kvrsgpGapFlags joined = FromModel(head);
            if (seamGap) joined.Mark(1000);
            joined.Append(FromModel(tail), 1, 2500, 1000);
            Model expected = head;
            expected.push_back(seamGap);
            expected.insert(expected.end(), tail.begin() + 1, tail.begin() + 2500);
            EXPECT_EQ(Differences(joined, expected), "");
        }
    }
}

// After room for an append was taken, the append takes no more; and when
// the room cannot be had, the flags stay as they were.
TEST(GapFlags, AppendTakesAllItsRoomFirst) {
    const size_t saved = kvrsgpColumnByteLimit.load();
    for (const Pattern& a : kPatterns) {
        for (const Pattern& b : kPatterns) {
            SCOPED_TRACE(std::string(a.name) + " + " + b.name);
            const Model head = MakeModel(a, kLength), tail = MakeModel(b, 700, 11);
            kvrsgpGapFlags flags = FromModel(head), more = FromModel(tail);
            flags.shrink_to_fit();
            flags.ReserveAppend(more, 0, tail.size(), kLength);
            const void* storage = flags.Storage();
            const size_t bytes = flags.Bytes();
            kvrsgpColumnByteLimit = 0;  // any allocation fails
            flags.Append(more, 0, tail.size(), kLength);
            kvrsgpColumnByteLimit = saved;
            EXPECT_EQ(flags.Storage(), storage);
            EXPECT_EQ(flags.Bytes(), bytes);

            kvrsgpGapFlags tight = FromModel(head);
            tight.shrink_to_fit();
            kvrsgpColumnByteLimit = tight.Bytes();
            bool failed = false;
            try {
                tight.Append(more, 0, tail.size(), kLength);
            } catch (const std::bad_alloc&) {
                failed = true;
            }
            kvrsgpColumnByteLimit = saved;
            Model expected = head;
            if (!failed) expected.insert(expected.end(), tail.begin(), tail.end());
            EXPECT_EQ(Differences(tight, expected), "");
        }
    }
}

TEST(GapFlags, ClearedFlagsHoldNothingAndStartAnew) {
    for (const Pattern& p : kPatterns) {
        SCOPED_TRACE(p.name);
        kvrsgpGapFlags flags = FromModel(MakeModel(p, kLength));
        flags.clear();
        EXPECT_EQ(flags.Bytes(), 0u);
        EXPECT_EQ(Differences(flags, {}), "");
        const Model m = MakeModel(p, 300, 1);
        for (size_t i = 0; i < m.size(); ++i)
            if (m[i]) flags.Mark(i);
        EXPECT_EQ(Differences(flags, m), "");
    }
}

// Random stretches of random densities, cuts, appends, copies and shrinks.
TEST(GapFlags, RandomOperationsMatchTheModel) {
    std::mt19937_64 random(20261217);
    auto below = [&](size_t n) { return static_cast<size_t>(random() % n); };
    auto stretch = [&](size_t start, Model& m, kvrsgpGapFlags& flags) {
        const size_t n = below(3000);
        const double density = std::vector<double>{0.0, 0.001, 0.05, 0.5, 0.95, 1.0}[below(6)];
        for (size_t i = 0; i < n; ++i) {
            const bool gap = std::generate_canonical<double, 53>(random) < density;
            m.push_back(gap);
            if (gap) flags.Mark(start + i);
        }
    };
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Model m;
        kvrsgpGapFlags flags;
        for (int step = 0; step < 30; ++step) {
            switch (below(6)) {
                case 0:
                case 1:
                    stretch(m.size(), m, flags);
                    break;
                case 2: {
                    const size_t n = below(m.size() + 1);
                    m.resize(n);
                    flags.Truncate(n);
                    break;
                }
                case 3: {
                    Model more;
                    kvrsgpGapFlags other;
                    stretch(0, more, other);
                    stretch(more.size(), more, other);
                    const size_t from = below(more.size() + 1);
                    const size_t to = from + below(more.size() - from + 1);
                    if (m.size() < from) break;
                    flags.Append(other, from, to, m.size() - from);
                    m.insert(m.end(), more.begin() + from, more.begin() + to);
                    break;
                }
                case 4:
                    flags.shrink_to_fit();
                    break;
                case 5:
                    if (below(2)) {
                        const kvrsgpGapFlags copy(flags);
                        flags.clear();
                        flags = copy;
                    } else {
                        kvrsgpGapFlags moved(std::move(flags));
                        EXPECT_EQ(flags.Bytes(), 0u);
                        EXPECT_EQ(Differences(flags, {}), "");
                        flags = std::move(moved);
                    }
                    break;
            }
            ASSERT_EQ(Differences(flags, m), "") << "after step " << step;
        }
    }
}

}  // namespace
