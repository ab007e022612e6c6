// The histogram window opened from the View menu: its counts and marks are
// those of the values the graphs show, and follow a zoom and a change of
// column; its picture is saved through the checked path, never over the
// shown file; it speaks the user's language.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/image.h>
#include <wx/menu.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/divuduruvevivaFrame.h"
#include "common/fixture_text.h"
#include "common/wait_for.h"
#include "control/kvrsgpHistogramDialog.h"
#include "control/kvrsgpTwoGraphsControl.h"
#include "graph/kvrsgpGraph.h"
#include "graph/kvrsgpGraphScale.h"
#include "panel/kvrsgpLoopColumnText.h"
#include "panel/kvrsgpLoopstats.h"
#include "series/kvrsgpLoopColumns.h"
#include "ui/kvrLanguage.h"

namespace {

// Each test writes this many lines. At one line per 64 s, as VisibleOffsets assumes, they span
// about 7.1 hours.
constexpr int kLines = 400;
constexpr int64_t kFirstTime = 1677283200;  // MJD 60000, where LoopstatsText starts

// The offsets of LoopstatsText in ms, as its lines write them (s, 9 decimals).
double OffsetMs(int i) {
    // Half a millisecond times a slow sine, rounded to the nine decimals of seconds the file
    // holds, then scaled to ms. For example, i = 20 gives sin(1.0) · 0.0005 = 0.0004207354924 s,
    // which rounds to 0.000420735 s, or 0.420735 ms.
    return std::round(0.0005 * std::sin(i * 0.05) * 1e9) / 1e9 * 1000;
}

// Interpolated at q (n - 1) of the sorted values, as the marks are defined.
double Percentile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    // The vector needs at least one value. With five values and q = 0.95, pos is 3.8, so the
    // result is v[3] + 0.8 · (v[4] − v[3]). With q = 0.5, pos is 2.0 and the result is exactly
    // v[2].
    const double pos = q * static_cast<double>(v.size() - 1);
    const size_t lo = static_cast<size_t>(pos);
    // At the last index there is no upper neighbour, so the value itself is returned.
    return lo + 1 < v.size() ? v[lo] + (pos - lo) * (v[lo + 1] - v[lo]) : v[lo];
}

class HistogramWindowTest : public ::testing::Test {
protected:
    // Both the data file and any saved picture live here, so each test starts without files from
    // earlier runs.
    ScratchDir dir{"histogram-window"};
    std::string data = dir.File("loopstats.20230225");
    divuduruvevivaFrame* frame = nullptr;
    kvrsgpTwoGraphsControl* control = nullptr;
    kvrsgpTwoGraphs* panel = nullptr;

    // A home of its own: no history of an earlier test's (removed) files.
    ScratchDir home{"histogram-home"};
    // Holds HOME as it was, so that TearDown can put it back.
    std::string oldHome;

    void SetUp() override {
        if (const char* h = std::getenv("HOME")) oldHome = h;
        setenv("HOME", home.Path().c_str(), 1);
        // The same language is set in TearDown, so each test starts and ends in that language
        // whatever it switched to.
        SetLanguage(44);
        WriteText(data, LoopstatsText(kLines));
        frame = new divuduruvevivaFrame(nullptr);
        frame->Show();
        // Opening is asynchronous. The wait below holds until reading has finished and the graphs,
        // not a message, are shown.
        frame->OpenFileAtStart(wxString::FromUTF8(data.c_str()));
        control = frame->loopstatsControl;
        panel = control->m_statsPanel;
        // If this fails, SetUp stops and the test body is skipped. TearDown still runs and
        // destroys the frame.
        ASSERT_TRUE(WaitFor([&] {
            return !panel->IsReading() && panel->IsDataValid() &&
                   panel->GetDisplayState() == STATE_GRAPHS;
        }));
    }
    void TearDown() override {
        frame->Destroy();
        WaitGone(frame);
        SetLanguage(44);
        setenv("HOME", oldHome.c_str(), 1);
    }
    // Sends a menu command straight to the frame, as choosing the item would, without opening the
    // menu.
    void Menu(int id) {
        wxCommandEvent e(wxEVT_MENU, id);
        e.SetEventObject(frame);
        frame->ProcessWindowEvent(e);
    }
    // Uses EXPECT rather than ASSERT because gtest allows ASSERT only in void functions. It
    // returns null on failure so that callers can ASSERT_NE.
    kvrsgpHistogramDialog* OpenAndWait() {
        Menu(ID_MENU_HISTOGRAM);
        kvrsgpHistogramDialog* d = control->GetHistogramDialog();
        EXPECT_NE(d, nullptr);
        if (d) {
            EXPECT_TRUE(d->IsShown());
            EXPECT_TRUE(WaitFor([&] { return !d->IsComputing(); }));
        }
        return d;
    }
    // The offsets inside the upper graph's shown time range.
    std::vector<double> VisibleOffsets(int lines = kLines) const {
        const auto& range = panel->GetGraph()->GetTimeScale()->m_visibleRange;
        std::vector<double> shown;
        for (int i = 0; i < lines; ++i) {
            const int64_t t = kFirstTime + 64LL * i;
            if (!range || (t >= range->start && t <= range->end)) shown.push_back(OffsetMs(i));
        }
        return shown;
    }
    // Plot 0 holds the offsets and plot 1 the frequencies. Only plot 0 is checked against the
    // values, through its five marks, its minimum and its maximum. Plot 1 is checked only by its
    // count.
    static void ExpectNumbersOf(const kvrsgpHistogramDialog& d, const std::vector<double>& v) {
        ASSERT_EQ(d.GetPlots().size(), 2u);
        const kvrsgpHistogram& h = d.GetPlots()[0].histogram;
        EXPECT_EQ(h.values, v.size());
        const double q[] = {0.01, 0.05, 0.5, 0.95, 0.99};
        for (size_t k = 0; k < 5; ++k) EXPECT_NEAR(h.marks[k], Percentile(v, q[k]), 1e-9) << k;
        EXPECT_DOUBLE_EQ(h.min, *std::min_element(v.begin(), v.end()));
        EXPECT_DOUBLE_EQ(h.max, *std::max_element(v.begin(), v.end()));
        EXPECT_EQ(d.GetPlots()[1].histogram.values, v.size()) << "the frequencies, line for line";
    }
    // Searches only the dialog's direct children, matching labels in the current language. It
    // returns null when nothing matches.
    wxButton* Button(const kvrTextPair& label) const {
        for (wxWindow* w : control->GetHistogramDialog()->GetChildren())
            if (auto* b = dynamic_cast<wxButton*>(w); b && b->GetLabel() == BilingualString(label))
                return b;
        return nullptr;
    }
};

TEST_F(HistogramWindowTest, CountsTheShownValuesAndFollowsAZoomAndTheColumn) {
    kvrsgpHistogramDialog* d = OpenAndWait();
    ASSERT_NE(d, nullptr);
    const std::vector<double> all = VisibleOffsets();
    // With no zoom, every line is visible.
    ASSERT_EQ(all.size(), size_t(kLines));
    ExpectNumbersOf(*d, all);
    // Offsets within ±0.5 ms: µs, as the graph itself labels them.
    EXPECT_EQ(d->GetPlots()[0].unit.GetCurrent().name, wxString::FromUTF8("\xC2\xB5s"));
    EXPECT_EQ(d->GetPlots()[0].unit.GetCurrent().name,
              panel->GetGraph()->GetValueScale()->GetUnit().GetCurrent().name);
    EXPECT_EQ(d->GetPlots()[1].unit.GetCurrent().name, "ppm");
    // Recompute reports false when the input has not changed since the last count.
    EXPECT_FALSE(d->Recompute()) << "the same window is not counted again";

    // The left half of the time range.
    for (kvrsgpGraph* g : {panel->GetGraph(), panel->GetGraph2()}) {
        const wxRect plot = g->GetPlotRect();
        g->SetSelection(0, 0, plot.width / 2, plot.height);
    }
    panel->ZoomToSelection();
    // The zoom is applied asynchronously, so the test polls for up to 3 s until fewer lines are in
    // range.
    ASSERT_TRUE(WaitFor([&] { return VisibleOffsets().size() < all.size(); }, 3000));
    // The dialog recounts after the graph changes. The test waits until its count matches the new
    // visible range.
    ASSERT_TRUE(WaitFor([&] {
        return !d->IsComputing() && d->GetPlots().size() == 2 &&
               d->GetPlots()[0].histogram.values == VisibleOffsets().size();
    }));
    ExpectNumbersOf(*d, VisibleOffsets());

    // Another column in the upper graph: the clock jitter, 12.345 µs on
    // every line.
    dynamic_cast<kvrsgpLoopstats*>(panel)->SetShownColumn(0, LOOP_JITTER);
    ASSERT_TRUE(WaitFor([&] {
        return !d->IsComputing() && d->GetPlots().size() == 2 &&
               d->GetPlots()[0].caption == kvrsgpLoopColumnCaption(LOOP_JITTER);
    }));
    const kvrsgpHistogramPlot& jitter = d->GetPlots()[0];
    EXPECT_EQ(jitter.histogram.values, VisibleOffsets().size());
    // marks[2] is the median (q = 0.5). A constant 12.345 µs, shown in ms, gives 0.012345.
    EXPECT_NEAR(jitter.histogram.marks[2], 0.012345, 1e-12);
    EXPECT_EQ(jitter.unit.GetCurrent().name, wxString::FromUTF8("\xC2\xB5s"));
    // Counts the histogram bins that are not empty. Identical values must all fall into a single
    // bin.
    const size_t filled = std::count_if(jitter.histogram.counts.begin(),
                                        jitter.histogram.counts.end(), [](auto c) { return c; });
    EXPECT_EQ(filled, 1u) << "one value, one bar";
}

// LoopstatsText continues the same curve: appended lines are the lines a
// longer file would have had.
TEST_F(HistogramWindowTest, FollowsTheFileAsItGrows) {
    kvrsgpHistogramDialog* d = OpenAndWait();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->GetPlots().size(), 2u);
    ASSERT_EQ(d->GetPlots()[0].histogram.values, size_t(kLines));
    const std::string longer = LoopstatsText(kLines + 150);
    // LoopstatsText(kLines) is a prefix of the longer text, so only the new tail is appended.
    AppendText(data, longer.substr(LoopstatsText(kLines).size()));
    // Fires the file check at once instead of waiting for the timer's period.
    panel->GetCheckTimer()->Notify();
    // The visible range must widen past the original 400 lines before the counts are compared.
    ASSERT_TRUE(WaitFor([&] { return VisibleOffsets(kLines + 150).size() > size_t(kLines); }));
    ASSERT_TRUE(WaitFor([&] {
        return !d->IsComputing() && d->GetPlots().size() == 2 &&
               d->GetPlots()[0].histogram.values == VisibleOffsets(kLines + 150).size();
    }));
    ExpectNumbersOf(*d, VisibleOffsets(kLines + 150));
}

TEST_F(HistogramWindowTest, SavesItsPictureButNeverOverTheShownFile) {
    kvrsgpHistogramDialog* d = OpenAndWait();
    ASSERT_NE(d, nullptr);
    const std::string target = dir.File("histogram.png");
    std::vector<wxString> proposed;
    // Replaces the file chooser. It records the proposed name, checks the extension and answers
    // with the target without showing a dialog.
    control->m_dialogs.selectFile = [&](const wxString&, const wxString& name, const wxString& ext,
                                        const wxString&, int) {
        proposed.push_back(name);
        EXPECT_EQ(ext, "png");
        return wxString::FromUTF8(target.c_str());
    };
    std::vector<wxString> messages;
    // Captures every message instead of showing it. On a successful save, none is expected.
    control->m_dialogs.messageBox = [&](const wxString& m, const wxString&, int) {
        messages.push_back(m);
        return wxOK;
    };
    wxButton* save = Button(kvrTexts::MenuSavePicture);
    ASSERT_NE(save, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, save->GetId());
    click.SetEventObject(save);
    save->GetEventHandler()->ProcessEvent(click);
    ASSERT_EQ(proposed.size(), 1u);
    // The proposed name is the shown file's path with "-histogram.png" appended.
    EXPECT_EQ(proposed[0], wxString::FromUTF8((data + "-histogram.png").c_str()));
    EXPECT_TRUE(messages.empty());
    wxImage picture;
    ASSERT_TRUE(picture.LoadFile(wxString::FromUTF8(target.c_str()), wxBITMAP_TYPE_PNG));
    EXPECT_GE(picture.GetWidth(), 800);
    EXPECT_GE(picture.GetHeight(), 600);
    // Counts pixels of two exact colours, one for each plot. More than 500 of each means both
    // plots were drawn.
    int upper = 0, lower = 0;
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = 0; x < picture.GetWidth(); ++x) {
            const wxColour c(picture.GetRed(x, y), picture.GetGreen(x, y), picture.GetBlue(x, y));
            upper += c == wxColour(210, 70, 70);
            lower += c == wxColour(60, 150, 60);
        }
    EXPECT_GT(upper, 500);
    EXPECT_GT(lower, 500);

    // The shown file as the name: refused, the file as it was.
    control->m_dialogs.selectFile = [&](const wxString&, const wxString&, const wxString&,
                                        const wxString&,
                                        int) { return wxString::FromUTF8(data.c_str()); };
    save->GetEventHandler()->ProcessEvent(click);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].Contains(wxString::FromUTF8(data.c_str())));
    // The file's bytes must be unchanged after the refused save.
    EXPECT_EQ(Output("cat " + data), LoopstatsText(kLines));

    // Closing hides it; the Close button says so in the user's language.
    ASSERT_NE(Button(kvrTexts::CloseButton), nullptr);
    // The pointer is still used after Close, so closing only hides the window.
    d->Close();
    EXPECT_FALSE(d->IsShown());
}

TEST_F(HistogramWindowTest, MenuItemAndWindowSpeakTheUsersLanguage) {
    const wxString ellipsis = wxString::FromUTF8("\xE2\x80\xA6");
    wxMenuBar* bar = frame->GetMenuBar();
    // The menu label ends with a single ellipsis character, not three dots.
    EXPECT_EQ(bar->FindItem(ID_MENU_HISTOGRAM)->GetItemLabelText(), "Histogram" + ellipsis);
    kvrsgpHistogramDialog* d = OpenAndWait();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetTitle(), "Histogram of the visible time range");
    // Switching the language relabels both the menu and the already open window.
    Menu(ID_MENU_GERMAN);
    EXPECT_EQ(bar->FindItem(ID_MENU_HISTOGRAM)->GetItemLabelText(), "Histogramm" + ellipsis);
    EXPECT_EQ(d->GetTitle(), "Histogramm des sichtbaren Zeitbereichs");
    EXPECT_NE(Button(kvrTexts::CloseButton), nullptr);
    // The plot captions change only after the dialog recounts in the new language.
    ASSERT_TRUE(WaitFor([&] {
        return !d->IsComputing() && d->GetPlots().size() == 2 &&
               d->GetPlots()[0].caption == "Zeit Abw.";
    }));
    EXPECT_EQ(d->GetPlots()[0].histogram.values, size_t(kLines));
    // Switches the menu back before the test ends.
    Menu(ID_MENU_ENGLISH);
}

}  // namespace
