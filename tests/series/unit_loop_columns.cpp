// The loopstats fields after offset and frequency, read into their columns:
// the same values whichever way the file is read, absent where a line says
// "nan", lines cut short left out, and nothing kept for the service log.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/fixture_text.h"
#include "series/kvrsgpSeriesReader.h"

namespace {

// A file of a PPS-grade host (nanosecond offsets and jitter), with lines
// cut short before their jitter or wander field, and lines of "nan", here
// and there.
std::string MixedFile(int lines) {
    std::string text;
    char line[160];
    for (int i = 0; i < lines; ++i) {
        const double offset = (i % 17 - 8) * 1e-9;
        const double jitter = (3 + i % 5) * 1e-9;
        const double wander = (i % 11) * 1e-3;
        const int poll = 4 + i % 3;
        const long second = 16L * i;
        switch (i % 23) {
            case 5:
                std::snprintf(line, sizeof line, "61023 %ld.000 %.9f %.3f\n", second, offset, 1.5);
                break;
            case 9:
                std::snprintf(line, sizeof line, "61023 %ld.000 %.9f %.3f %.9f\n", second, offset,
                              1.5, jitter);
                break;
            case 13:  // a daemon that had no numbers to give
                std::snprintf(line, sizeof line, "61023 %ld.000 %.9f %.3f nan nan nan\n", second,
                              offset, 1.5);
                break;
            default:
                std::snprintf(line, sizeof line, "61023 %ld.000 %.9f %.3f %.9f %.3f %d\n", second,
                              offset, -2.25 + i * 1e-3, jitter, wander, poll);
        }
        text += line;
    }
    return text;
}

// Each sample's fields as strtod gives them; NaN (poll: -128) where the line
// says "nan".
struct Fields {
    double jitterMs, wander;
    int poll;
};
std::vector<Fields> ExpectedFields(const std::string& text) {
    std::vector<Fields> out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t nl = text.find('\n', at);
        std::vector<std::string> f;
        size_t p = at;
        while (p < nl) {
            const size_t sp = std::min(text.find(' ', p), nl);
            f.push_back(text.substr(p, sp - p));
            p = sp + 1;
        }
        at = nl + 1;
        // A line without all seven fields is no sample.
        if (f.size() < 7) continue;
        out.push_back({std::strtod(f[4].c_str(), nullptr) * 1000.0,
                       std::strtod(f[5].c_str(), nullptr),
                       f[6] == "nan" ? -128 : std::atoi(f[6].c_str())});
    }
    return out;
}

}  // namespace

TEST(LoopColumns, EveryFieldKeptWhicheverWayTheFileIsRead) {
    ScratchDir dir;
    const std::string text = MixedFile(5000);
    const std::string path = dir.File("loopstats.20260101");
    WriteText(path, text);
    const std::vector<Fields> want = ExpectedFields(text);
    const int64_t saved = kvrsgpPartsMinSize;
    // Line by line, and in two parts on two cores.
    for (int64_t partsFrom : {int64_t(1) << 40, int64_t(1)}) {
        kvrsgpPartsMinSize = partsFrom;
        kvrsgpSeries series;
        wxString error;
        ASSERT_TRUE(kvrsgpLoadSeries({wxString(path)}, kvrsgpKIND_LOOPSTATS, series, error))
            << error;
        ASSERT_EQ(series.first.size(), want.size());
        ASSERT_EQ(series.loop.size(), want.size());
        ASSERT_EQ(series.loop.jitter.size(), want.size());
        ASSERT_EQ(series.loop.wander.size(), want.size());
        EXPECT_TRUE(series.loop.jitter.SharesTimesWith(series.first));
        int absent = 0;
        for (size_t i = 0; i < want.size(); ++i) {
            const double j = series.loop.jitter.Value(i), w = series.loop.wander.Value(i);
            if (std::isnan(want[i].jitterMs))
                ASSERT_TRUE(std::isnan(j)) << i;
            else
                ASSERT_EQ(j, want[i].jitterMs) << i;
            if (std::isnan(want[i].wander))
                ASSERT_TRUE(std::isnan(w)) << i;
            else
                ASSERT_EQ(w, want[i].wander) << i;
            ASSERT_EQ(series.loop.poll[i], want[i].poll) << i;
            absent += series.loop.poll[i] == kvrsgpPOLL_ABSENT;
        }
        EXPECT_GT(absent, 200) << partsFrom;
    }
    kvrsgpPartsMinSize = saved;
}

TEST(LoopColumns, ServiceLogKeepsNone) {
    ScratchDir dir;
    const std::string path = dir.File("redudode.log");
    WriteText(path, RedUdodeText(100));
    kvrsgpSeries series;
    wxString error;
    ASSERT_TRUE(kvrsgpLoadSeries({wxString(path)}, kvrsgpKIND_REDUDODE, series, error)) << error;
    EXPECT_EQ(series.first.size(), 100u);
    EXPECT_EQ(series.loop.size(), 0u);
    EXPECT_EQ(series.loop.jitter.size(), 0u);
}
