// The histogram picture read back from its pixels: bars as high as their
// counts, the percentile lines where their values lie on the axis, and the
// texts in the axis' unit and in the user's language.
#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <cmath>
#include <string>
#include <vector>

#include "graph/kvrsgpHistogramPicture.h"
#include "support_draw.h"
#include "ui/kvrLanguage.h"
#include "ui/kvrTexts.h"

namespace {

const wxColour kBars(60, 150, 60);

// Bin counts 2 3 4 1 3 2 1 1 1 2 over 0.2 wide bins from 0 (see the
// histogram's own tests), one NaN.
const std::vector<double> kTwenty = {0.0, 0.1, 0.2, 0.2, 0.3, 0.4, 0.4, 0.4, 0.5, 0.6, 0.8,
                                     0.8, 0.9, 1.0, 1.1, 1.2, 1.4, 1.6, 1.8, 1.9, NAN};

kvrsgpHistogramTexts CatalogueTexts() {
    return {BilingualString(kvrTexts::HistogramValues),
            BilingualString(kvrTexts::HistogramNotNumber),
            BilingualString(kvrTexts::HistogramBelow),
            BilingualString(kvrTexts::HistogramAbove),
            BilingualString(kvrTexts::HistogramCountAxis),
            BilingualString(kvrTexts::HistogramNoValues)};
}

kvrsgpHistogramPlot Plot(const std::vector<double>& values, double resolution,
                         const kvrsgpGraphUnit& unit, const wxString& caption) {
    kvrsgpHistogramPlot plot;
    kvrsgpHistogramScratch scratch;
    EXPECT_TRUE(kvrsgpComputeHistogram(values, resolution, scratch, plot.histogram));
    plot.unit = kvrsgpHistogramUnit(plot.histogram, unit);
    plot.caption = caption;
    plot.colour = kBars;
    return plot;
}

wxImage Draw(const std::vector<kvrsgpHistogramPlot>& plots, const wxSize& size,
             std::vector<kvrsgpPlacedText>& placed) {
    wxBitmap bmp(size, 24);
    {
        wxMemoryDC dc(bmp);
        dc.SetFont(*wxNORMAL_FONT);
        kvrsgpDrawHistograms(dc, size, plots, CatalogueTexts(), &placed);
    }
    return bmp.ConvertToImage();
}

// Runs of columns holding the bar colour: each bar's left and right column
// and its height in pixels.
struct Bar {
    int left = 0, right = 0, height = 0;
};
std::vector<Bar> Bars(const wxImage& img) {
    std::vector<Bar> bars;
    bool inBar = false;
    for (int x = 0; x < img.GetWidth(); ++x) {
        int height = 0;
        for (int y = 0; y < img.GetHeight(); ++y) height += Pixel(img, x, y) == kBars;
        if (height == 0) {
            inBar = false;
            continue;
        }
        if (!inBar) bars.push_back({x, x, 0});
        inBar = true;
        bars.back().right = x;
        bars.back().height = std::max(bars.back().height, height);
    }
    return bars;
}

bool Has(const std::vector<kvrsgpPlacedText>& placed, const wxString& text) {
    for (const auto& p : placed)
        if (p.text == text) return true;
    return false;
}

const kvrsgpPlacedText* Find(const std::vector<kvrsgpPlacedText>& placed, const wxString& text) {
    for (const auto& p : placed)
        if (p.text == text) return &p;
    return nullptr;
}

}  // namespace

TEST(HistogramPicture, BarsAndPercentileLinesStandWhereTheNumbersSay) {
    SetLanguage(44);
    const kvrsgpHistogramPlot plot =
        Plot(kTwenty, 0.001, kvrsgpGraphUnit(1.0, "ppm", 3), "Freq. Offs.");
    const kvrsgpHistogram& h = plot.histogram;
    ASSERT_EQ(h.counts, (std::vector<uint64_t>{2, 3, 4, 1, 3, 2, 1, 1, 1, 2}));
    for (const wxSize size : {wxSize(800, 300), wxSize(420, 240)}) {
        SCOPED_TRACE(size.x);
        std::vector<kvrsgpPlacedText> placed;
        const wxImage img = Draw({plot}, size, placed);
        // Percentile lines cross the bars; a bar is as wide as its columns
        // of its colour, whatever the lines took of it.
        const std::vector<Bar> bars = Bars(img);
        ASSERT_GE(bars.size(), 10u);
        // Heights proportional to the counts: the tallest bar (4) sets the
        // scale, to within a pixel of rounding.
        int tallest = 0;
        for (const Bar& b : bars) tallest = std::max(tallest, b.height);
        const double perCount = tallest / 4.0;
        const int axisLeft = bars.front().left;
        const int axisRight = bars.back().right + 2;  // a pixel of air before the next edge
        auto xOf = [&](double v) {
            return axisLeft + static_cast<int>(std::lround((v - h.Low()) / (h.High() - h.Low()) *
                                                           (axisRight - axisLeft)));
        };
        // Bars split by a line are told apart by where their bins begin.
        for (size_t i = 0; i < h.counts.size(); ++i) {
            const int x = (xOf(h.Edge(i)) + xOf(h.Edge(i + 1))) / 2;
            int height = 0;
            for (int y = 0; y < img.GetHeight(); ++y) height += Pixel(img, x, y) == kBars;
            if (Pixel(img, x, img.GetHeight() / 2) == kvrsgpHistogramMarkColour) continue;
            EXPECT_NEAR(height, h.counts[i] * perCount, 1.0) << "bin " << i;
        }
        // Each percentile line in its column, from the bars' base upward,
        // labelled above it.
        const char* labels[] = {"1 %", "5 %", "50 %", "95 %", "99 %"};
        const double expected[] = {0.019, 0.095, 0.7, 1.805, 1.881};
        int baseRow = 0;
        for (int y = img.GetHeight() - 1; y >= 0 && baseRow == 0; --y)
            if (Pixel(img, (xOf(h.Edge(2)) + xOf(h.Edge(3))) / 2, y) == kBars) baseRow = y;
        for (size_t k = 0; k < 5; ++k) {
            SCOPED_TRACE(labels[k]);
            EXPECT_NEAR(h.marks[k], expected[k], 1e-12);
            const int x = xOf(expected[k]);
            int marked = -1;
            for (int dx = -1; dx <= 1 && marked < 0; ++dx)
                if (Pixel(img, x + dx, baseRow - 2) == kvrsgpHistogramMarkColour) marked = x + dx;
            EXPECT_GE(marked, 0) << "no line near column " << x;
            const kvrsgpPlacedText* label = Find(placed, labels[k]);
            ASSERT_NE(label, nullptr);
            EXPECT_NEAR(label->rect.x + label->rect.width / 2, x, 2);
            EXPECT_LT(label->rect.GetBottom(), baseRow - 4 * perCount);
        }
    }
}

TEST(HistogramPicture, TextsInTheUnitOfTheAxisAndTheUsersLanguage) {
    // Offsets of 0 to 190 µs, kept in ms: the axis speaks µs.
    std::vector<double> ms;
    for (double v : kTwenty) ms.push_back(v * 0.1);
    const kvrsgpGraphUnit offsets(kvrsgpTimeOffsetUnitTable(), kvrsgpTIME_OFFSET_BASE_INDEX,
                                  kvrsgpTIME_OFFSET_UNIT_COUNT, kvrsgpTIME_OFFSET_MAX_DIGITS);
    const wxString micro = wxString::FromUTF8("\xC2\xB5s");
    const struct {
        int country;
        const char* values;
        const char* count;
    } languages[] = {{44, "Time Offs.: 20 values, 1 not a number", "count"},
                     {49, "Zeit Abw.: 20 Werte, 1 keine Zahl", "Anzahl"}};
    for (const auto& language : languages) {
        SetLanguage(language.country);
        SCOPED_TRACE(language.count);
        const kvrsgpHistogramPlot plot =
            Plot(ms, 1e-6, offsets, BilingualString(kvrTexts::TimeOffs));
        EXPECT_EQ(plot.unit.GetCurrent().name, micro);
        std::vector<kvrsgpPlacedText> placed;
        Draw({plot}, wxSize(800, 300), placed);
        EXPECT_TRUE(Has(placed, wxString::FromUTF8(language.values)));
        EXPECT_TRUE(Has(placed, language.count));
        EXPECT_TRUE(Has(placed, BilingualString(kvrTexts::TimeOffs) + " [" + micro + "]"));
        // The median, 70 µs, among the percentile values in µs.
        bool median = false;
        for (const auto& p : placed)
            median |= p.text.Contains("50 %: 70.0") && p.text.EndsWith(micro);
        EXPECT_TRUE(median);
        // Value labels below the plot read 0 to 200 (µs), not 0.0 to 0.2 (ms).
        const kvrsgpPlacedText* axis =
            Find(placed, BilingualString(kvrTexts::TimeOffs) + " [" + micro + "]");
        ASSERT_NE(axis, nullptr);
        int numbers = 0;
        for (const auto& p : placed) {
            double v = 0;
            const bool belowPlot =
                p.rect.y < axis->rect.y && p.rect.y > axis->rect.y - 2 * p.rect.height;
            if (!p.text.ToCDouble(&v) || !belowPlot) continue;
            ++numbers;
            EXPECT_TRUE(v == 0 || (v >= 10 && v <= 200)) << p.text;
        }
        EXPECT_GE(numbers, 3);
    }
    SetLanguage(44);
}

TEST(HistogramPicture, SpikesAreCountedBesideTheBarsAndEmptyWindowsSaySo) {
    SetLanguage(44);
    std::vector<double> ramp;
    for (int i = 0; i < 400; ++i) ramp.push_back(i * 0.01);
    ramp.push_back(100.0);
    ramp.push_back(-90.0);
    kvrsgpHistogramPlot spiky = Plot(ramp, 0.001, kvrsgpGraphUnit(1.0, "ppm", 3), "Freq. Offs.");
    ASSERT_EQ(spiky.histogram.above, 1u);
    ASSERT_EQ(spiky.histogram.below, 1u);
    kvrsgpHistogramPlot empty =
        Plot({NAN, NAN}, 0.001, kvrsgpGraphUnit(1.0, "ppm", 3), "Tick Val.");
    std::vector<kvrsgpPlacedText> placed;
    Draw({spiky, empty}, wxSize(700, 500), placed);
    EXPECT_TRUE(Has(placed, wxString::FromUTF8("\xC2\xAB 1 below")));
    EXPECT_TRUE(Has(placed, wxString::FromUTF8("1 above \xC2\xBB")));
    EXPECT_TRUE(Has(placed, "Tick Val.: 0 values, 2 not a number"));
    const kvrsgpPlacedText* none = Find(placed, BilingualString(kvrTexts::HistogramNoValues));
    ASSERT_NE(none, nullptr);
    EXPECT_GT(none->rect.y, 250) << "in the lower half, the second plot's";
}

namespace {

// Marks on one pixel column share a label; no two mark labels overlap.
TEST(HistogramPicture, MarksOnOneColumnShareTheirLabel) {
    const kvrsgpGraphUnit ppm(1.0, "ppm", 3);
    const struct {
        std::vector<double> values;
        const char* shared;  // the one label expected, or none
    } cases[] = {
        {std::vector<double>(300, -3.541), "1/5/50/95/99 %"},
        {kTwenty, nullptr},
    };
    for (const auto& c : cases) {
        std::vector<kvrsgpPlacedText> placed;
        Draw({Plot(c.values, 0.001, ppm, "Freq. Offs.")}, wxSize(800, 300), placed);
        if (c.shared) {
            EXPECT_TRUE(Has(placed, c.shared)) << c.shared;
            EXPECT_FALSE(Has(placed, "50 %"));
        }
        std::vector<kvrsgpPlacedText> marks;
        for (const auto& p : placed)
            if (p.text.EndsWith(" %")) marks.push_back(p);
        for (size_t i = 0; i < marks.size(); ++i)
            for (size_t j = i + 1; j < marks.size(); ++j)
                EXPECT_FALSE(marks[i].rect.Intersects(marks[j].rect))
                    << marks[i].text.utf8_string() << " / " << marks[j].text.utf8_string();
    }
}

}  // namespace
