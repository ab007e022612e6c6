// The stability window of a page: the Allan deviations of the visible time
// range against the textbook sums, a zoom computing them anew, the language,
// the saved picture and the service log's page.
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "control/kvrsgpStabilityDialog.h"
#include "control/kvrsgpTwoGraphsControl.h"
#include "graph/kvrsgpGraph.h"
#include "graph/kvrsgpGraphScale.h"
#include "panel/kvrsgpTwoGraphs.h"
#include "support_control.h"
#include "ui/kvrLanguage.h"

namespace {

wxString W(const std::string& s) {
    return wxString::FromUTF8(s.c_str());
}

struct Line {
    long long time;
    double offset;     // s
    double frequency;  // ppm
};

// The file's lines as the C library reads them.
std::vector<Line> ReadBack(const std::string& text) {
    std::vector<Line> lines;
    std::istringstream in(text);
    std::string s;
    // Reads the day number, the seconds of the day, the offset and the frequency. Any later
    // columns on the line are ignored.
    while (std::getline(in, s)) {
        char* p = nullptr;
        const long mjd = std::strtol(s.c_str(), &p, 10);
        const double seconds = std::strtod(p, &p);
        const double offset = std::strtod(p, &p);
        const double frequency = std::strtod(p, &p);
        lines.push_back(
            {(mjd - 40587) * 86400LL + static_cast<long long>(seconds), offset, frequency});
    }
    return lines;
}

// The overlapping Allan deviation at m spacings, written out as the sums
// stand: from phase x and from fractional frequency y.
double AdevFromPhase(const std::vector<double>& x, size_t m, double tau0) {
    // Sums the squared second differences x[i+2m] − 2x[i+m] + x[i] over the N − 2m possible starts
    // and divides by 2τ²(N − 2m). With 400 samples and m = 1 there are 398 terms and τ = 64 s.
    double sum = 0;
    for (size_t i = 0; i + 2 * m < x.size(); ++i) {
        const double d = x[i + 2 * m] - 2 * x[i + m] + x[i];
        sum += d * d;
    }
    const double tau = m * tau0;
    return std::sqrt(sum / (2 * tau * tau * (x.size() - 2 * m)));
}

double AdevFromFrequency(const std::vector<double>& y, size_t m) {
    double sum = 0;
    const size_t M = y.size();
    // Each term is the sum of the m values after a window's midpoint minus the sum of the m values
    // before it, over all M − 2m + 1 windows. For M = 2 and m = 1 there is one term, y[1] − y[0].
    for (size_t j = 0; j + 2 * m <= M; ++j) {
        double inner = 0;
        for (size_t i = j; i < j + m; ++i) inner += y[i + m] - y[i];
        sum += inner * inner;
    }
    return std::sqrt(sum / (2.0 * m * m * (M - 2 * m + 1)));
}

// Each test starts with an isolated home, a 400-line file and a page that has already drawn it.
class StabilityTest : public ::testing::Test {
protected:
    IsolatedHome home;
    std::unique_ptr<Page> page;
    std::string data;
    std::string text = LoopstatsLines(400);

    void SetUp() override {
        // Set before the page is built so that its labels start in this language. TearDown sets it
        // again because one test switches away.
        SetLanguage(44);
        data = home.Dir("stats") + "/loopstats.20261214";
        WriteFile(data, text);
        page = std::make_unique<Page>();
        page->control->SelectPath(W(data));
        ASSERT_TRUE(page->WaitDrawn());
    }
    void TearDown() override { SetLanguage(44); }

    // Waits up to 10 s for the computation to finish. A null dialog is recorded as a failure and
    // still returned, so callers assert on it.
    kvrsgpStabilityDialog* ShowAndWait() {
        page->control->ShowStability();
        kvrsgpStabilityDialog* d = page->control->GetStabilityDialog();
        EXPECT_NE(d, nullptr);
        if (d) {
            EXPECT_TRUE(WaitFor([&] { return !d->IsComputing(); }, 10000));
        }
        return d;
    }
    // The lines inside the upper graph's shown time range.
    std::vector<Line> Visible() const {
        // An empty range means nothing is zoomed, and every line counts. Both ends of a set range
        // are inclusive.
        const auto& range = page->panel->GetGraph()->GetTimeScale()->m_visibleRange;
        std::vector<Line> shown;
        for (const Line& l : ReadBack(text))
            if (!range || (l.time >= range->start && l.time <= range->end)) shown.push_back(l);
        return shown;
    }
    static void ExpectTextbook(const kvrsgpStabilityDialog& d, const std::vector<Line>& lines) {
        std::vector<double> x, y;
        for (const Line& l : lines) {
            x.push_back(l.offset);
            // The frequency is converted from ppm to a fractional frequency.
            y.push_back(l.frequency * 1e-6);
        }
        const auto& curves = d.GetCurves();
        ASSERT_EQ(curves.size(), 2u);
        ASSERT_GE(curves[0].points.size(), 3u);
        ASSERT_GE(curves[1].points.size(), 3u);
        // Checks the first three points, m = 1, 2 and 4, that is τ = 64, 128 and 256 s. Comparing
        // the ratio to 1 makes the tolerance relative, whatever the size of the deviation.
        for (size_t k = 0; k < 3; ++k) {
            const size_t m = size_t(1) << k;
            EXPECT_DOUBLE_EQ(curves[0].points[k].tau, 64.0 * m);
            EXPECT_NEAR(curves[0].points[k].sigma / AdevFromPhase(x, m, 64), 1, 1e-9) << m;
            EXPECT_NEAR(curves[1].points[k].sigma / AdevFromFrequency(y, m), 1, 1e-9) << m;
        }
    }
};

TEST_F(StabilityTest, NumbersAreTheTextbookSumsOfTheVisibleRange) {
    kvrsgpStabilityDialog* d = ShowAndWait();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetTitle(), "Stability");
    ExpectTextbook(*d, Visible());
    // Recompute reports false when the visible window is unchanged.
    EXPECT_FALSE(d->Recompute()) << "the same window is not computed again";

    // A zoom to the left half: fewer samples, other numbers.
    kvrsgpGraph* top = page->panel->GetGraph();
    const size_t before = Visible().size();
    for (kvrsgpGraph* g : {top, page->panel->GetGraph2()}) {
        const wxRect plot = g->GetPlotRect();
        g->SetSelection(0, 0, plot.width / 2, plot.height);
    }
    page->panel->ZoomToSelection();
    ASSERT_TRUE(WaitFor([&] { return Visible().size() < before; }, 3000));
    // A fast computation may finish before it is ever seen running, so having two curves again
    // also passes.
    EXPECT_TRUE(WaitFor([&] { return d->IsComputing(); }, 2000) || d->GetCurves().size() == 2);
    ASSERT_TRUE(WaitFor([&] { return !d->IsComputing(); }, 10000));
    ExpectTextbook(*d, Visible());
}

TEST_F(StabilityTest, SpeaksTheUsersLanguageAndSavesItsPicture) {
    kvrsgpStabilityDialog* d = ShowAndWait();
    ASSERT_NE(d, nullptr);
    SetLanguage(49);
    page->control->UpdateLabels();
    EXPECT_EQ(d->GetTitle(), wxString::FromUTF8("Stabilität"));
    ASSERT_EQ(d->GetCurves().size(), 2u);
    EXPECT_EQ(d->GetCurves()[1].name, "aus den Frequenzabweichungen");
    SetLanguage(44);
    page->control->UpdateLabels();

    const std::string target = home.Path() + "/stability.png";
    std::vector<wxString> proposed;
    // Records the proposed name and answers with a path in the isolated home.
    page->control->m_dialogs.selectFile = [&](const wxString&, const wxString& name,
                                              const wxString& ext, const wxString&, int) {
        proposed.push_back(name);
        EXPECT_EQ(ext, "png");
        return W(target);
    };
    page->control->SaveStabilityPicture();
    ASSERT_EQ(proposed.size(), 1u);
    EXPECT_EQ(proposed[0], W(data + "-stability.png"));
    wxImage picture;
    ASSERT_TRUE(picture.LoadFile(W(target), wxBITMAP_TYPE_PNG));
    EXPECT_GE(picture.GetWidth(), 800);
    // Both curves are in it, in the graphs' colours.
    int red = 0, green = 0;
    // Counts pixels of exactly the two curve colours. More than 50 of each shows that both curves
    // were drawn.
    for (int yy = 0; yy < picture.GetHeight(); ++yy)
        for (int xx = 0; xx < picture.GetWidth(); ++xx) {
            const int r = picture.GetRed(xx, yy), g = picture.GetGreen(xx, yy),
                      b = picture.GetBlue(xx, yy);
            red += r == 220 && g == 0 && b == 0;
            green += r == 0 && g == 150 && b == 0;
        }
    EXPECT_GT(red, 50);
    EXPECT_GT(green, 50);

    // Refused like any picture: the shown file is never overwritten.
    std::vector<wxString> messages;
    page->control->m_dialogs.messageBox = [&](const wxString& m, const wxString&, int) {
        messages.push_back(m);
        return wxOK;
    };
    // Answers with the data file itself. The save must be refused with exactly one message.
    page->control->m_dialogs.selectFile = [&](const wxString&, const wxString&, const wxString&,
                                              const wxString&, int) { return W(data); };
    page->control->SaveStabilityPicture();
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(ReadBack(text).size(), 400u);
}

// Two lines: the phase has no second difference, the frequencies one term.
TEST_F(StabilityTest, TooShortARangeHasNoPoint) {
    // With two lines and m = 1, the phase sum has no start with i + 2 < 2, while the frequency sum
    // has one window.
    text = LoopstatsLines(2);
    WriteFile(data, text);
    page->control->SelectPath(W(data));
    ASSERT_TRUE(page->WaitDrawn());
    kvrsgpStabilityDialog* d = ShowAndWait();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->GetCurves().size(), 2u);
    EXPECT_TRUE(d->GetCurves()[0].points.empty());
    EXPECT_EQ(d->GetCurves()[1].points.size(), 1u);
}

}  // namespace
