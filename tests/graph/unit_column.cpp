// A followed file adds a few samples at every check: the lists' storage
// must not be copied whole for them. A large column grows in place or by
// remapping (a hundred million numbers copied whenever a column grew past a
// page cost seconds), and a list takes room for appended samples and gaps
// by halves.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "series/kvrsgpColumn.h"
#include "series/kvrsgpSample.h"

namespace {

// How many of the process's mappings the bytes [p, p + n) lie in.
int MappingsOver(const void* p, size_t n) {
    const uintptr_t begin = reinterpret_cast<uintptr_t>(p), end = begin + n;
    std::ifstream maps("/proc/self/maps");
    std::string line;
    int count = 0;
    while (std::getline(maps, line)) {
        uintptr_t from = 0, to = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx", &from, &to) != 2) continue;
        if (from < end && to > begin) ++count;
    }
    return count;
}

long MinorFaults() {
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// The C library's allocator moves a large block by remapping it; a
// sanitizer's allocator copies it, and this is about the former.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kOwnAllocator = true;
#else
constexpr bool kOwnAllocator = false;
#endif

TEST(Column, LargeColumnGrowsPastItsPagesWithoutBeingCopied) {
    if (kOwnAllocator) GTEST_SKIP() << "a sanitizer's allocator copies large blocks";
    constexpr size_t n = size_t(8) << 20;  // 64 MiB of numbers, advised large pages
    kvrsgpColumn<double> column;
    column.SetSize(n);
    for (size_t i = 0; i < n; ++i) column[i] = static_cast<double>(i);
    column.shrink_to_fit();
    EXPECT_EQ(MappingsOver(column.data(), n * sizeof(double)), 1)
        << "one mapping, which the kernel can move or grow as a whole";
    // A few samples per check, as a followed file gives, well past a page.
    const long faults = MinorFaults();
    for (int check = 0; check < 400; ++check) {
        column.reserve(column.size() + 3);
        for (int k = 0; k < 3; ++k) column.push_back(-1.0);
    }
    EXPECT_LT(MinorFaults() - faults, 200) << "a copy would touch every page of the column";
    EXPECT_EQ(column.size(), n + 1200);
    EXPECT_EQ(column[n - 1], static_cast<double>(n - 1));
    EXPECT_EQ(MappingsOver(column.data(), column.size() * sizeof(double)), 1);
}

// Every line a gap keeps the flags as one run, every other line as a bitmap,
// a gap every 300 lines as many runs.
TEST(SampleArray, GapsOfAppendedSamplesDoNotMoveAllGapsAtEveryAppend) {
    for (int every : {1, 2, 300}) {
        SCOPED_TRACE("a gap every " + std::to_string(every) + " lines");
        auto gap = [every](int i) { return i % every == 0; };
        kvrsgpSampleArray list;
        int gaps = 0;
        for (int i = 0; i < 100000; ++i) {
            list.Add(i, 0.0, gap(i));
            gaps += gap(i);
        }
        list.shrink_to_fit();  // as a finished read leaves it
        int moves = 0;
        for (int check = 0; check < 200; ++check) {
            kvrsgpSampleArray more;
            for (int k = 0; k < 3; ++k) {
                const int i = 100000 + 3 * check + k;
                more.Add(i, 1.0, gap(i));
                gaps += gap(i);
            }
            const size_t keep = list.size();
            const void* before = list.TimeColumn().gaps.Storage();
            list.ReserveAppend(keep, more, true);
            list.Truncate(keep);
            list.AppendSamples(more, true);
            moves += list.TimeColumn().gaps.Storage() != before;
        }
        EXPECT_LE(moves, 2);
        EXPECT_EQ(list.TimeColumn().gaps.Count(), static_cast<size_t>(gaps));
        for (int i = 100590; i < 100600; ++i) EXPECT_EQ(list.IsGap(i), gap(i)) << i;
    }
}

// Room by halves where the columns may have it, exactly what is appended
// where no more can be had.
TEST(SampleArray, AppendedSamplesTakeRoomByHalvesOrExactlyWhatTheyNeed) {
    constexpr size_t kSize = 100000, kChecks = 200, kLines = 3;
    const size_t saved = kvrsgpColumnByteLimit.load();
    for (bool tight : {false, true}) {
        SCOPED_TRACE(tight ? "no room to spare" : "room to spare");
        kvrsgpSampleArray list, second;
        for (size_t i = 0; i < kSize; ++i) list.Add(static_cast<int64_t>(i), 0.0);
        second.ShareTimesWith(list);
        for (size_t i = 0; i < kSize; ++i) second.AddValue(1.0);
        list.shrink_to_fit();  // as a finished read leaves it
        second.shrink_to_fit();
        if (tight) kvrsgpColumnByteLimit = (kSize + kChecks * kLines) * sizeof(double);
        int grown = 0;
        for (size_t check = 0; check < kChecks; ++check) {
            kvrsgpSampleArray more, more2;
            more2.ShareTimesWith(more);
            for (size_t k = 0; k < kLines; ++k) {
                more.Add(static_cast<int64_t>(kSize + check * kLines + k), 2.0);
                more2.AddValue(3.0);
            }
            const size_t keep = list.size();
            const size_t room = list.capacity();
            list.ReserveAppend(keep, more, true);
            second.ReserveAppend(keep, more2, false);
            list.Truncate(keep);
            second.Truncate(keep);
            list.AppendSamples(more, true);
            second.AppendSamples(more2, false);
            grown += list.capacity() != room;
        }
        kvrsgpColumnByteLimit = saved;
        EXPECT_EQ(list.size(), kSize + kChecks * kLines);
        EXPECT_EQ(second.size(), list.size());
        EXPECT_EQ(second.Value(list.size() - 1), 3.0);
        EXPECT_EQ(list.Time(list.size() - 1), static_cast<int64_t>(list.size() - 1));
        if (!tight) {
            EXPECT_EQ(grown, 1) << "one growth by half holds all the checks' lines";
        }
    }
}

}  // namespace
