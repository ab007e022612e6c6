// Sample window: binary search, window computation, back steps, SetData.
#include <gtest/gtest.h>

#include <memory>

#include "support_graph.h"

namespace {

kvrsgpSampleArray Tens() {
    return SamplesAt({0, 10, 20, 30, 40, 50, 60, 70, 80, 90});
}

struct SearchCase {
    int64_t t;
    bool nearest;
    int expected;
};

TEST(FindSampleIndex, WholeListOfTenSamples) {
    const kvrsgpSampleArray s = Tens();
    kvrsgpGraph g;
    g.SetData(&s);
    const SearchCase cases[] = {
        {45, false, 4},  {45, true, 4},  // tie goes to the earlier sample
        {46, true, 5},   {44, true, 4},  {44, false, 4}, {46, false, 4},
        {85, false, 9},  {85, true, 9},   // the probe reached the last index
        {-5, false, 0},  {-5, true, 0},   // before the first sample
        {500, false, 9}, {500, true, 9},  // after the last
        {0, false, 0},   {90, false, 9}, {40, false, 4}, {70, true, 7},
        {30, false, 3},  {20, false, 2}, {60, false, 6}, {11, true, 1},
        {19, true, 2},   {15, true, 1},  {15, false, 1},
    };
    for (const SearchCase& c : cases)
        EXPECT_EQ(g.FindSampleIndex(c.t, true, c.nearest), c.expected)
            << "t=" << c.t << " nearest=" << c.nearest;
}

TEST(FindSampleIndex, WindowResultsAreRelativeToWindowStart) {
    const kvrsgpSampleArray s = Tens();
    kvrsgpGraph g;
    g.SetData(&s);
    g.m_firstVisible = 3;  // window 30..70
    g.m_visibleCount = 5;
    EXPECT_EQ(g.FindSampleIndex(55, false, false), 2);  // sample 50
    EXPECT_EQ(g.FindSampleIndex(55, false, true), 2);   // tie: earlier
    EXPECT_EQ(g.FindSampleIndex(58, false, true), 3);   // 60
    EXPECT_EQ(g.FindSampleIndex(0, false, false), 0);   // before the window
    EXPECT_EQ(g.FindSampleIndex(95, false, true), 4);   // after the window
}

TEST(FindSampleIndex, TiniesRunsAndEmptyList) {
    kvrsgpGraph g;
    const kvrsgpSampleArray one = SamplesAt({100});
    g.SetData(&one);
    EXPECT_EQ(g.FindSampleIndex(0, true, true), 0);
    EXPECT_EQ(g.FindSampleIndex(1000, true, false), 0);
    const kvrsgpSampleArray two = SamplesAt({100, 200});
    g.SetData(&two);
    // A run of two: the probe stops at its first index without comparing.
    EXPECT_EQ(g.FindSampleIndex(190, true, true), 0);
    const kvrsgpSampleArray none;
    g.SetData(&none);
    EXPECT_EQ(g.FindSampleIndex(5, true, true), -1);
    EXPECT_EQ(g.FindSampleIndex(5, false, false), -1);
}

TEST(FindSampleIndex, TimesBeyond2038) {
    kvrsgpSampleArray s;
    const int64_t base = 4102444800;  // 2100-01-01
    for (int i = 0; i < 1000; ++i) s.Add(base + 60 * i, i);
    kvrsgpGraph g;
    g.SetData(&s);
    EXPECT_EQ(g.FindSampleIndex(base + 60 * 500 + 10, true, true), 500);
    EXPECT_EQ(g.FindSampleIndex(base + 60 * 500 + 40, true, true), 501);
    EXPECT_EQ(g.FindSampleIndex(base + 60 * 500 + 40, true, false), 500);
}

// ComputeWindow: the user range [a, b] against the list 0..90 whose data
// range is the current window.
struct WindowCase {
    int64_t a, b;
    size_t first, count;
    const char* why;
};

TEST(ComputeWindow, IncludesOneSampleBeforeAndAfter) {
    const kvrsgpSampleArray s = Tens();
    const WindowCase cases[] = {
        {25, 55, 2, 5, "20..60: one before 25 and one after 55"},
        {30, 50, 2, 5, "an exact start still takes the sample before it"},
        {0, 90, 0, 10, "the whole list"},
        {-100, 45, 0, 6, "starting before the data"},
        {45, 1000, 4, 6, "ending after the data"},
        {41, 42, 4, 2, "between two samples"},
        {-50, -10, 0, 2, "wholly before the data: first sample and the next"},
        {200, 300, 9, 1, "wholly after: the last sample only"},
    };
    for (const WindowCase& c : cases) {
        kvrsgpGraph g;
        g.SetData(&s);
        g.m_timeScale->UpdateRange(g);  // data range of the window
        g.m_timeScale->m_userRange = kvrsgpTimeRange(c.a, c.b);
        const kvrsgpWindow w = g.ComputeWindow();
        EXPECT_EQ(w.first, c.first) << c.why;
        EXPECT_EQ(w.count, c.count) << c.why;
    }
}

TEST(ComputeWindow, InsideTheDataRangeSearchesTheCurrentWindow) {
    const kvrsgpSampleArray s = Tens();
    kvrsgpGraph g;
    g.SetData(&s);
    g.m_firstVisible = 2;  // window 20..70, data range 20..70
    g.m_visibleCount = 6;
    g.m_timeScale->UpdateRange(g);
    ASSERT_EQ(g.m_timeScale->m_dataRange->start, 20);
    g.m_timeScale->m_userRange = kvrsgpTimeRange(35, 45);
    kvrsgpWindow w = g.ComputeWindow();
    // The probe inside the window 2..7 stops at the window's first index, so
    // the window starts at 20; a search of the whole list would give 30.
    EXPECT_EQ(w.first, 2u);
    EXPECT_EQ(w.count, 4u);
    // Reaching out of the window's data range: the whole list is searched.
    g.m_timeScale->m_userRange = kvrsgpTimeRange(5, 45);
    w = g.ComputeWindow();
    EXPECT_EQ(w.first, 0u);
    EXPECT_EQ(w.count, 6u);
}

TEST(FindBackSteps, RecordsWindowRelativeIndices) {
    const kvrsgpSampleArray s = SamplesAt({10, 20, 20, 15, 30, 30, 5, 40});
    kvrsgpGraph g;
    g.SetData(&s);
    EXPECT_EQ(g.m_backSteps, (std::vector<int>{3, 6}));
    g.m_firstVisible = 2;
    g.m_visibleCount = 5;  // 20, 15, 30, 30, 5
    EXPECT_EQ(g.FindBackSteps(), (std::vector<int>{1, 4}));
    const kvrsgpSampleArray flat = SamplesAt({7, 7, 7});
    g.SetData(&flat);
    EXPECT_TRUE(g.m_backSteps.empty()) << "equal times are no back step";
}

// Every window of a list with back steps, also a list that grew after it was
// attached, against a walk through the window.
TEST(FindBackSteps, AnyWindowMatchesAWalkThroughIt) {
    kvrsgpSampleArray s = SamplesAt({-3, 10, 4, 4, 20, 1, 2, 30, -7, 8, 8, 6});
    auto walk = [&](size_t first, size_t count) {
        std::vector<int> steps;
        int64_t prev = 0;
        for (size_t r = 0; r < count && first + r < s.size(); ++r) {
            if (s[first + r].time < prev) steps.push_back(static_cast<int>(r));
            prev = s[first + r].time;
        }
        return steps;
    };
    kvrsgpGraph g;
    s.reserve(64);  // the list's storage stays where it is while it grows
    g.SetData(&s);
    for (bool grown : {false, true}) {
        if (grown) s.Add(3, 0.0);
        for (size_t first = 0; first < s.size(); ++first)
            for (size_t count = 0; first + count <= s.size() + 1; ++count) {
                g.m_firstVisible = first;
                g.m_visibleCount = count;
                EXPECT_EQ(g.FindBackSteps(), walk(first, count))
                    << "first " << first << " count " << count << (grown ? " grown" : "");
            }
    }
}

TEST(SetData, AutomaticAxisShowsWholeListZoomedAxisKeepsItsRange) {
    const kvrsgpSampleArray s = Tens();
    kvrsgpGraph g;
    g.SetData(&s);
    EXPECT_EQ(g.m_firstVisible, 0u);
    EXPECT_EQ(g.m_visibleCount, 10u);
    EXPECT_TRUE(g.m_needsLayout);
    EXPECT_TRUE(g.m_timeScale->m_dirty);
    EXPECT_TRUE(g.m_valueScale->m_dirty);

    // Zoom the time axis to 35..55, then hand over a longer list.
    g.m_timeScale->UpdateRange(g);
    g.m_timeScale->m_userRange = kvrsgpTimeRange(35, 55);
    g.ApplyUserRanges(0);
    EXPECT_EQ(g.m_firstVisible, 3u);
    EXPECT_EQ(g.m_visibleCount, 4u);
    kvrsgpSampleArray longer = Tens();
    for (int64_t t = 100; t < 200; t += 10) longer.Add(t, 0);
    g.SetData(&longer);
    // Searched in the old window 3..6, whose probe reaches its last index.
    EXPECT_EQ(g.m_firstVisible, 3u);
    EXPECT_EQ(g.m_visibleCount, 5u);
    EXPECT_EQ(g.m_zoomedAxes & AXIS_X, AXIS_X);
}

TEST(SetData, ZoomedWindowBeyondAShorterNewListIsNotReadPastItsEnd) {
    kvrsgpSampleArray big;
    for (int64_t t = 0; t < 1000; ++t) big.Add(t * 10, double(t));
    kvrsgpGraph g;
    g.SetData(&big);
    g.m_timeScale->UpdateRange(g);
    g.m_timeScale->m_userRange = kvrsgpTimeRange(5000, 6000);
    g.ApplyUserRanges(0);
    ASSERT_EQ(g.m_firstVisible, 499u);
    g.m_timeScale->UpdateRange(g);  // data range 4990..6010
    const kvrsgpSampleArray small = Tens();
    g.SetData(&small);  // the old window lies past the end of this list
    EXPECT_LE(g.m_firstVisible + g.m_visibleCount, small.size());
    EXPECT_EQ(g.m_firstVisible, 9u);
    EXPECT_EQ(g.m_visibleCount, 1u);
}

TEST(SetTimeScale, ASharedScaleIsReleasedOnceByItsOwner) {
    const kvrsgpSampleArray s = Tens();
    for (int order = 0; order < 2; ++order) {
        auto upper = std::make_unique<kvrsgpGraph>();
        auto lower = std::make_unique<kvrsgpGraph>();
        lower->SetTimeScale(upper->GetTimeScale());
        EXPECT_EQ(lower->GetTimeScale(), upper->GetTimeScale());
        upper->SetData(&s);
        lower->SetData(&s);
        upper->m_timeScale->m_userRange = kvrsgpTimeRange(20, 40);
        lower->ApplyUserRanges(AXIS_X);  // the lower graph follows the shared range
        EXPECT_EQ(lower->m_firstVisible, 1u);
        // Either order of destruction releases the scale exactly once (the
        // sanitizer build would report a double or missing release).
        if (order == 0) {
            lower.reset();
            upper.reset();
        } else {
            upper.reset();
            lower.reset();
        }
    }
}

}  // namespace
