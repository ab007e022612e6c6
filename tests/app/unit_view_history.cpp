// The views of a page for Backspace, and the time axis zoomed in around its
// centre.
#include <gtest/gtest.h>

#include "app/kvrViewHistory.h"

namespace {
kvrPageView TimeView(int64_t start, int64_t end) {
    kvrPageView v;
    v.time = kvrsgpTimeRange(start, end);
    return v;
}
}  // namespace

TEST(ViewHistory, BackGoesThroughTheViewsInReverse) {
    kvrViewHistory h;
    EXPECT_FALSE(h.Back().has_value());
    h.Reset(kvrPageView{});
    EXPECT_FALSE(h.Back().has_value());  // the first view stays
    h.Push(TimeView(0, 100));
    h.Push(TimeView(10, 90));
    auto v = h.Back();
    ASSERT_TRUE(v && v->time);
    EXPECT_EQ(v->time->start, 0);
    v = h.Back();
    ASSERT_TRUE(v.has_value());
    EXPECT_FALSE(v->time.has_value());  // all data again
    EXPECT_FALSE(h.Back().has_value());
    EXPECT_EQ(h.Size(), 1u);

    h.Push(TimeView(1, 2));
    h.Reset(TimeView(5, 6));  // a new file forgets the old views
    EXPECT_EQ(h.Size(), 1u);
    for (int i = 0; i < 300; ++i) h.Push(TimeView(i, i + 10));
    EXPECT_EQ(h.Size(), kvrViewHistory::kMaxViews);
}

TEST(ViewHistory, ZoomInAroundTheCentre) {
    struct Case {
        int64_t start, end, wantStart, wantEnd;
    };
    const Case cases[] = {
        {0, 1200, 100, 1100},                  // a twelfth off each side
        {-600, 600, -500, 500},                // centre kept
        {1000000, 1086400, 1007200, 1079200},  // one day
        {0, 10, 1, 9},                         // short spans lose a second a side
        {0, 3, 0, 3},                          // would fall below 2 s: kept
        {5, 5, 5, 5},
    };
    for (const Case& c : cases) {
        const kvrsgpTimeRange r = kvrZoomInTimeRange(kvrsgpTimeRange(c.start, c.end));
        EXPECT_EQ(r.start, c.wantStart) << c.start << ".." << c.end;
        EXPECT_EQ(r.end, c.wantEnd) << c.start << ".." << c.end;
        EXPECT_EQ(r.span, r.end - r.start);
    }
    // zooming out by a tenth a side and back in gives the range again
    const kvrsgpTimeRange out(-120, 1320);
    const kvrsgpTimeRange in = kvrZoomInTimeRange(out);
    EXPECT_EQ(in.start, 0);
    EXPECT_EQ(in.end, 1200);
}
