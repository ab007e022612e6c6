// Time axis labels at every span and plot width, in local time and UTC, with
// the font the DC really has: labels never overlap (the zone's name neither),
// sit on round instants of their step, and the grid stays bounded.
// Each case's picture can be kept to be judged by eye (TSV_PICTURES).
#include <gtest/gtest.h>
#include <wx/dcmemory.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "common/tz_guard.h"
#include "support_graph.h"

namespace {

struct SpanCase {
    const char* name;
    int64_t span;  // seconds from the first sample to the last
    bool bogus;    // one more sample 20 years after the rest
};

// Whether t is a round instant of step in the zone.
bool OnRoundInstant(int64_t t, const kvrsgpTimeStep& step, int every, bool utc) {
    const time_t tt = static_cast<time_t>(t);
    struct tm tmv;
    if (!(utc ? gmtime_r(&tt, &tmv) : localtime_r(&tt, &tmv))) return false;
    const int64_t secOfDay = tmv.tm_hour * 3600 + tmv.tm_min * 60 + tmv.tm_sec;
    switch (step.kind) {
        case kvrsgpTimeStep::SECONDS:
            return secOfDay % (step.count * every) == 0;
        case kvrsgpTimeStep::DAYS:
            return secOfDay == 0;
        case kvrsgpTimeStep::MONTHS:
            return secOfDay == 0 && tmv.tm_mday == 1 && tmv.tm_mon % (step.count * every) == 0;
        case kvrsgpTimeStep::YEARS:
            return secOfDay == 0 && tmv.tm_yday == 0 &&
                   (tmv.tm_year + 1900) % (step.count * every) == 0;
    }
    return false;
}

struct Rect {
    int left, right;
};

TEST(TimeAxis, LabelsApartOnRoundInstantsBoundedAtEverySpanAndWidth) {
    TzGuard tz("CET-1CEST,M3.5.0,M10.5.0/3");
    const SpanCase spans[] = {
        {"10s", 10, false},         {"1h", 3600, false},        {"1d", 86400, false},
        {"13d", 13 * 86400, false}, {"2mo", 61 * 86400, false}, {"4y", 1461 * 86400, false},
        {"bogus", 86400, true},
    };
    const int widths[] = {200, 640, 1000, 2000};
    const int64_t t0 = 1765700000;  // mid December 2025
    for (bool utc : {false, true})
        for (const SpanCase& sc : spans) {
            kvrsgpSampleArray s;
            for (int i = 0; i <= 100; ++i) s.Add(t0 + sc.span * i / 100, 0.01 * (i % 17));
            if (sc.bogus) s.Add(t0 + 20LL * 365 * 86400, 0.1);
            for (int width : widths) {
                const std::string what =
                    std::string(sc.name) + " " + std::to_string(width) + (utc ? " UTC" : " local");
                kvrsgpGraph upper, lower;
                lower.SetTimeScale(upper.GetTimeScale());
                upper.GetTimeScale()->m_utc = utc;
                upper.m_showDate = false;
                lower.m_showDate = true;
                upper.SetData(&s);
                lower.SetData(&s);
                std::vector<int64_t> instants[2];
                int graph = 0;
                for (kvrsgpGraph* g : {&upper, &lower}) {
                    wxBitmap bmp(width, 260, 24);
                    wxMemoryDC dc(bmp);
                    dc.SetFont(*wxNORMAL_FONT);
                    dc.SetBackground(*wxWHITE_BRUSH);
                    dc.Clear();
                    ASSERT_TRUE(g->Draw(dc)) << what;
                    dc.SelectObject(wxNullBitmap);
                    // For a look by eye: TSV_PICTURES names a folder to keep them in.
                    if (const char* folder = std::getenv("TSV_PICTURES"))
                        bmp.SaveFile(
                            wxString::Format("%s/time-axis-%s-%d-%s-%s.png", folder, sc.name, width,
                                             utc ? "utc" : "local", graph ? "lower" : "upper"),
                            wxBITMAP_TYPE_PNG);
                    wxMemoryDC mdc;
                    mdc.SetFont(*wxNORMAL_FONT);
                    const kvrsgpGraphScaleX& sx = *g->GetTimeScale();
                    const kvrsgpDCTextMetrics metrics(mdc);
                    const auto lines = g->ComputeTimeGrid(&metrics);
                    EXPECT_LE(lines.size(), size_t(width / 10 + 2)) << what;
                    // The zone's name opens the first row, left of the axis.
                    const kvrsgpZoneLabel zone = g->ComputeZoneLabel(metrics);
                    // Every zone in the view: the years-long ones hold summers.
                    const bool summers = sc.bogus || sc.span > 365 * 86400;
                    EXPECT_EQ(zone.text, utc ? "UTC" : summers ? "CET/CEST" : "CET") << what;
                    EXPECT_GE(zone.left, -g->m_leftMargin) << what;
                    std::vector<Rect> rows[2] = {{{zone.left, zone.right}}, {}};
                    for (const kvrsgpTimeGridLine& l : lines) {
                        EXPECT_GE(l.x, 0) << what;
                        EXPECT_LE(l.x, g->m_plotWidth) << what;
                        if (!l.labelled) continue;
                        instants[graph].push_back(l.time);
                        EXPECT_TRUE(OnRoundInstant(l.time, sx.m_calendarStep, sx.m_labelEvery, utc))
                            << what << ": " << l.timeText << " at " << l.time;
                        const int tw = mdc.GetTextExtent(l.timeText).x;
                        rows[0].push_back({l.x - tw / 2, l.x - tw / 2 + tw});
                        if (!l.dateText.empty()) {
                            const int dw = mdc.GetTextExtent(l.dateText).x;
                            rows[1].push_back({l.x - dw / 2, l.x - dw / 2 + dw});
                        }
                    }
                    for (const auto& row : rows)
                        for (size_t i = 1; i < row.size(); ++i)
                            EXPECT_LT(row[i - 1].right, row[i].left) << what << " label " << i;
                    // A plot wide enough for two labels shows at least one.
                    if (g->m_plotWidth > 300) {
                        EXPECT_FALSE(instants[graph].empty()) << what;
                    }
                    ++graph;
                }
                EXPECT_EQ(instants[0], instants[1]) << what << ": both graphs the same instants";
            }
        }
}

}  // namespace
