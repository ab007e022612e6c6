// Hosts side by side: a page with further series compared with its own, in
// the window (File "Compare with") and with --compare on the command line.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/uiaction.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/divuduruvevivaFrame.h"
#include "common/tree_paths.h"
#include "common/wait_for.h"
#include "control/kvrsgpStabilityDialog.h"
#include "control/kvrsgpTwoGraphsControl.h"
#include "graph/kvrsgpGraph.h"
#include "graph/kvrsgpGraphScale.h"
#include "graph/kvrsgpSeriesLook.h"
#include "panel/kvrsgpCsv.h"
#include "panel/kvrsgpHistogramData.h"
#include "panel/kvrsgpTwoGraphs.h"
#include "series/kvrsgpSeriesNames.h"
#include "ui/kvrLanguage.h"

namespace {

namespace fs = std::filesystem;

// A scratch HOME with a directory per host.
struct Hosts {
    std::string home, old;
    Hosts() {
        char tmpl[] = "/tmp/tsv-compare-XXXXXX";
        home = mkdtemp(tmpl);
        if (const char* h = std::getenv("HOME")) old = h;
        setenv("HOME", home.c_str(), 1);
    }
    ~Hosts() {
        setenv("HOME", old.c_str(), 1);
        SetLanguage(44);
        std::error_code ec;
        fs::remove_all(home, ec);
    }
    // host<k>/loopstats: a day of lines every 64 s (and a restart gap) whose
    // offsets lie near level ms and frequencies near -level ppm, so that
    // each host keeps to its own band of both graphs.
    std::string Loopstats(const std::string& host, double level, int lines = 1350,
                          double swing = 0.3) const {
        fs::create_directories(home + "/" + host);
        const std::string path = home + "/" + host + "/loopstats";
        std::ofstream out(path);
        char line[160];
        for (int i = 0; i < lines; ++i) {
            const int t = i * 64 + (i >= lines / 2 ? 3000 : 0);
            std::snprintf(line, sizeof line, "61388 %d.000 %.9f %.3f 0.000010 0.001 6\n", t,
                          (level + swing * std::sin(i / 40.0)) * 1e-3,
                          -level + 0.3 * std::cos(i / 30.0));
            out << line;
        }
        return path;
    }
    std::string Text(const std::string& name, const std::string& text) const {
        const std::string path = home + "/" + name;
        std::ofstream(path) << text;
        return path;
    }
};

struct Window {
    divuduruvevivaFrame* frame = new divuduruvevivaFrame(nullptr);
    kvrsgpTwoGraphs* panel = nullptr;
    explicit Window(const std::string& file, const wxSize& size = wxSize(900, 650)) {
        frame->SetSize(size);
        frame->Show();
        frame->OpenFileAtStart(wxString::FromUTF8(file.c_str()));
        panel = frame->loopstatsControl->m_statsPanel;
        EXPECT_TRUE(Drawn());
    }
    ~Window() {
        frame->Destroy();
        WaitGone(frame);
    }
    bool Drawn() {
        return WaitFor([&] {
            return !panel->IsReading() && panel->IsDataValid() && panel->AreGraphsShown() &&
                   panel->GetDisplayState() == STATE_GRAPHS;
        });
    }
    // Through File "Compare with", the dialog answered with `paths`.
    void Compare(const std::vector<std::string>& paths) {
        kvrsgpTwoGraphsControl& control = *frame->loopstatsControl;
        control.m_dialogs.selectFiles = [&](const wxString&, const wxString&) {
            std::vector<wxString> chosen;
            for (const std::string& p : paths) chosen.push_back(wxString::FromUTF8(p.c_str()));
            return chosen;
        };
        control.CompareWith();
        EXPECT_TRUE(Drawn());
    }
    // The window's own picture, laid out as the graphs are now.
    wxImage Shown() { return panel->GetPicture().ConvertToImage(); }
    wxImage Picture(int w = 1000, int h = 600) {
        wxBitmap bitmap;
        EXPECT_EQ(panel->MakePicture(w, h, bitmap), EXPORT_OK);
        return bitmap.ConvertToImage();
    }
};

bool Is(const wxImage& img, int x, int y, const kvrsgpRgb& c) {
    return img.GetRed(x, y) == c.r && img.GetGreen(x, y) == c.g && img.GetBlue(x, y) == c.b;
}

// Pixels of colour c inside r.
int Count(const wxImage& img, const wxRect& r, const kvrsgpRgb& c) {
    const wxRect in = wxRect(r).Intersect(wxRect(img.GetSize()));
    int n = 0;
    for (int y = in.y; y <= in.GetBottom(); ++y)
        for (int x = in.x; x <= in.GetRight(); ++x) n += Is(img, x, y, c);
    return n;
}

// The rows of the plot where a value lies, a few pixels either side.
wxRect Band(const kvrsgpGraph& g, double lo, double hi) {
    const int top = g.PlotToWindow(0, int(g.SampleToPlot(0, hi).y)).y - 3;
    const int bottom = g.PlotToWindow(0, int(g.SampleToPlot(0, lo).y)).y + 3;
    const wxRect plot = g.GetPlotRect();
    return wxRect(plot.x, top, plot.width, bottom - top + 1);
}

// Each series' colour in both graphs, in the band its values lie in and
// nowhere far from it; the legend names each series beside a line of its
// colour.
void CheckSeries(const wxImage& img, const kvrsgpTwoGraphs& panel,
                 const std::vector<double>& levels, const std::vector<std::string>& names) {
    const kvrsgpGraph* graphs[] = {panel.GetGraph(), panel.GetGraph2()};
    for (int gi = 0; gi < 2; ++gi) {
        const kvrsgpGraph& g = *graphs[gi];
        ASSERT_EQ(g.GetSeriesCount(), levels.size());
        for (size_t k = 0; k < levels.size(); ++k) {
            SCOPED_TRACE("graph " + std::to_string(gi) + " series " + std::to_string(k));
            const kvrsgpRgb c = kvrsgpSeriesColour(gi, k);
            const double v = gi == 0 ? levels[k] : -levels[k];
            const wxRect band = Band(g, v - 0.31, v + 0.31);
            const int inBand = Count(img, band, c);
            EXPECT_GT(inBand, 200);
            // Outside its band only the legend's line shows the colour.
            EXPECT_LE(Count(img, g.GetPlotRect(), c) - inBand, 2 * 17 + 20);
            EXPECT_EQ(g.GetSeries(k).m_seriesName, wxString::FromUTF8(names[k].c_str()));
        }
        // The legend: a row per series, its line of the colour at the left and
        // dark text to the right of it.
        const wxRect legend = g.m_legendBox;
        ASSERT_FALSE(legend.IsEmpty());
        EXPECT_TRUE(g.GetPlotRect().Contains(legend));
        const int rowH = (legend.height - 2) / int(levels.size());
        for (size_t k = 0; k < levels.size(); ++k) {
            const wxRect row(legend.x + 1, legend.y + 1 + int(k) * rowH, legend.width - 2, rowH);
            EXPECT_GE(Count(img, wxRect(row.x, row.y, 24, rowH), kvrsgpSeriesColour(gi, k)), 30)
                << "legend row " << k;
            int dark = 0;
            for (int y = row.y; y < row.GetBottom(); ++y)
                for (int x = row.x + 24; x < row.GetRight(); ++x)
                    dark +=
                        img.GetRed(x, y) < 90 && img.GetGreen(x, y) < 90 && img.GetBlue(x, y) < 90;
            EXPECT_GT(dark, 10) << "legend row " << k << " has no text";
        }
    }
}

struct ProgramRun {
    int status = -1;
    std::string out, err;
};
ProgramRun Program(const Hosts& hosts, const std::string& args, const char* lang = "C");

}  // namespace

TEST(Compare, TwoHostsInTheirColoursWithLegendAndBackToOne) {
    Hosts hosts;
    const std::string a = hosts.Loopstats("hostA", 1.0);
    const std::string b = hosts.Loopstats("hostB", 4.0);
    Window w(a);
    const wxImage alone = w.Picture();
    w.Compare({b});
    ASSERT_EQ(w.panel->GetComparedSeries().size(), 1u);
    CheckSeries(w.Shown(), *w.panel, {1.0, 4.0}, {"hostA", "hostB"});
    // The value axes take in both hosts; the time axis stays the day's.
    EXPECT_LE(w.panel->GetGraph()->GetValueScale()->m_visibleRange->min, 0.7);
    EXPECT_GE(w.panel->GetGraph()->GetValueScale()->m_visibleRange->max, 4.3);
    EXPECT_LE(w.panel->GetGraph2()->GetValueScale()->m_visibleRange->min, -4.3);

    // --export with --compare draws the very picture the window exports.
    const ProgramRun run =
        Program(hosts, "--export " + hosts.home + "/both.png " + a + " --compare " + b);
    ASSERT_EQ(run.status, 0) << run.err;
    const wxImage headless(hosts.home + "/both.png", wxBITMAP_TYPE_PNG);
    const wxImage exported = w.Picture();
    ASSERT_EQ(headless.GetSize(), exported.GetSize());
    EXPECT_TRUE(
        std::equal(exported.GetData(), exported.GetData() + 1000 * 600 * 3, headless.GetData()));
    EXPECT_GT(Count(exported, wxRect(exported.GetSize()), kvrsgpSeriesColour(0, 1)), 500);

    // The statistics box: a row per series, each of its own samples.
    w.frame->ShowStatistics(true);
    ASSERT_TRUE(w.Drawn());
    for (int graph : {0, 1}) {
        const kvrsgpStatsBox& box = w.panel->GetStatsBox(graph);
        ASSERT_EQ(box.GetSeriesCount(), 2u);
        for (size_t k = 0; k < 2; ++k) {
            const kvrsgpStatistics& st = box.GetSeriesStatistics(k);
            const double level = (k == 0 ? 1.0 : 4.0) * (graph == 0 ? 1 : -1);
            EXPECT_EQ(st.count, 1350u) << graph << " " << k;
            EXPECT_NEAR(st.mean, level, 0.05) << graph << " " << k;
            EXPECT_LE(st.max, level + 0.3 + 1e-9);
        }
    }
    w.frame->ShowStatistics(false);

    w.frame->loopstatsControl->RemoveCompared();
    EXPECT_EQ(w.panel->GetGraph()->GetSeriesCount(), 1u);
    const wxImage again = w.Picture();
    ASSERT_EQ(again.GetSize(), alone.GetSize());
    EXPECT_TRUE(std::equal(alone.GetData(), alone.GetData() + 1000 * 600 * 3, again.GetData()))
        << "one series again: the picture as before the comparison";
}

TEST(Compare, StabilityWindowHasTheCurvesOfEachSeries) {
    Hosts hosts;
    const std::string a = hosts.Loopstats("hostA", 1.0);
    const std::string b = hosts.Loopstats("hostB", 4.0, 1350, 0.6);
    Window w(a);
    w.Compare({b});
    kvrsgpTwoGraphsControl& control = *w.frame->loopstatsControl;
    control.ShowStability();
    kvrsgpStabilityDialog* dialog = control.GetStabilityDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(WaitFor([&] { return !dialog->IsComputing() && dialog->GetCurves().size() == 4; }));
    const kvrsgpRgb blue = kvrsgpSeriesColour(0, 1);
    const wxColour compared(blue.r, blue.g, blue.b);
    struct Expected {
        const char* prefix;
        bool comparedColour;
    };
    const Expected expected[] = {
        {"hostA: ", false}, {"hostA: ", false}, {"hostB: ", true}, {"hostB: ", true}};
    for (size_t i = 0; i < 4; ++i) {
        const kvrsgpStabilityPlotCurve& c = dialog->GetCurves()[i];
        EXPECT_TRUE(c.name.StartsWith(expected[i].prefix)) << c.name;
        EXPECT_EQ(c.colour == compared, expected[i].comparedColour) << c.name;
        EXPECT_FALSE(c.points.empty()) << c.name;
    }
    // hostB's offsets swing twice as far: twice the Allan deviation of
    // hostA's at every tau, so the curve is made of its own samples.
    const auto& own = dialog->GetCurves()[0].points;
    const auto& other = dialog->GetCurves()[2].points;
    ASSERT_EQ(own.size(), other.size());
    for (size_t i = 0; i < own.size(); ++i)
        EXPECT_NEAR(other[i].sigma, 2 * own[i].sigma, own[i].sigma * 0.05) << own[i].tau;
    dialog->Close();
}

// The histogram counts the page's own series; with hosts compared its
// captions say whose values they are.
TEST(Compare, HistogramNamesTheSeriesItCounts) {
    Hosts hosts;
    const std::string a = hosts.Loopstats("hostA", 1.0);
    const std::string b = hosts.Loopstats("hostB", 4.0, 1350, 0.6);
    Window w(a);
    std::vector<kvrsgpHistogramPlot> plots = kvrsgpPanelHistograms(*w.panel);
    ASSERT_EQ(plots.size(), 2u);
    for (const auto& p : plots) EXPECT_FALSE(p.caption.StartsWith("hostA")) << p.caption;
    w.Compare({b});
    plots = kvrsgpPanelHistograms(*w.panel);
    ASSERT_EQ(plots.size(), 2u);
    for (const auto& p : plots) EXPECT_TRUE(p.caption.StartsWith("hostA: ")) << p.caption;
}

TEST(Compare, AReadCancelledByAnotherFileLeavesTheSeriesRight) {
    Hosts hosts;
    const std::string a = hosts.Loopstats("hostA", 1.0);
    const std::string b = hosts.Loopstats("hostB", 4.0, 300000);
    const std::string c = hosts.Loopstats("hostC", 7.0, 500);
    Window w(a);
    kvrsgpTwoGraphsControl& control = *w.frame->loopstatsControl;
    // hostB's read is under way when another file is opened on the page:
    // it is cancelled, and the new file's read reads hostB afresh.
    ASSERT_TRUE(w.panel->AddComparedSeries({wxString::FromUTF8(b.c_str())}));
    ASSERT_TRUE(w.panel->IsReading());
    ASSERT_TRUE(control.OpenChosenFile(wxString::FromUTF8(c.c_str())));
    ASSERT_TRUE(w.Drawn());
    ASSERT_TRUE(WaitFor([&] { return w.panel->GetGraph()->GetSeriesCount() == 2; }));
    EXPECT_EQ(w.panel->GetSamples()->size(), 500u);
    const kvrsgpSampleArray& compared = *w.panel->GetGraph()->GetSeries(1).GetData();
    EXPECT_EQ(compared.size(), 300000u);
    EXPECT_NEAR(compared.Value(0), 4.0, 0.31);
    EXPECT_EQ(w.panel->GetGraph()->GetSeries(1).m_seriesName, "hostB");
    EXPECT_EQ(w.panel->GetGraph()->m_seriesName, "hostC");
}

// A compared host's file follows as it grows, as the page's own does; a
// check that finds it unchanged reads nothing, a file gone for a moment or
// broken leaves what was shown, and a compared directory takes in a new
// day's file.
TEST(Compare, ComparedFilesFollowTheirHosts) {
    Hosts hosts;
    const std::string a = hosts.Loopstats("hostA", 1.0);
    const std::string b = hosts.Loopstats("hostB", 4.0, 1000);
    const std::string c = hosts.Loopstats("hostC", 7.0, 600);
    const std::string cDir = hosts.home + "/hostC";
    fs::rename(c, cDir + "/loopstats.20261214");
    // As ntpd keeps it: the live name a hard link of the day's file.
    fs::create_hard_link(cDir + "/loopstats.20261214", cDir + "/loopstats");
    Window w(a);
    w.Compare({b});
    w.Compare({cDir});
    const auto& compared = w.panel->GetComparedSeries();
    ASSERT_EQ(compared.size(), 2u);
    const auto count = [&](size_t k) {
        return compared[k].data ? compared[k].data->first.size() : 0;
    };
    const auto check = [&] {
        w.panel->GetCheckTimer()->Notify();
        EXPECT_TRUE(w.Drawn());
    };
    const auto append = [](const std::string& path, int from, int lines, double level) {
        std::ofstream out(path, std::ios::app);
        char line[160];
        for (int i = from; i < from + lines; ++i) {
            std::snprintf(line, sizeof line, "61388 %d.000 %.9f %.3f 0.000010 0.001 6\n",
                          i * 64 + 3000, level * 1e-3, -level);
            out << line;
        }
    };
    ASSERT_EQ(count(0), 1000u);
    ASSERT_EQ(count(1), 600u);
    const kvrsgpSeries* before = compared[0].data.get();

    // Unchanged: nothing read.
    check();
    EXPECT_EQ(compared[0].data.get(), before);

    // Grown: read again, drawn by both graphs; the page's own stays.
    append(b, 1000, 25, 4.0);
    check();
    ASSERT_TRUE(WaitFor([&] { return count(0) == 1025u && !w.panel->IsReading(); }));
    EXPECT_EQ(w.panel->GetSamples()->size(), 1350u);
    EXPECT_EQ(w.panel->GetGraph()->GetSeries(1).GetData()->size(), 1025u);
    EXPECT_EQ(w.panel->GetGraph2()->GetSeries(1).GetData()->size(), 1025u);

    // Gone in the middle of its rotation: what was read stays, unsaid.
    fs::rename(b, b + ".moved");
    check();
    EXPECT_EQ(count(0), 1025u);
    EXPECT_TRUE(w.panel->GetCompareError().empty());
    fs::rename(b + ".moved", b);

    // Rewritten as something no statistics file is: said, and what was
    // read stays until the file changes again.
    std::ofstream(b) << "not a statistics file\n";
    check();
    ASSERT_TRUE(WaitFor([&] { return !w.panel->IsReading(); }));
    EXPECT_FALSE(w.panel->GetCompareError().empty());
    ASSERT_EQ(compared.size(), 2u);
    EXPECT_EQ(count(0), 1025u);

    // A new day in the compared directory belongs to its series; the live
    // name moves to it, as at the daemon's midnight.
    std::ofstream(cDir + "/loopstats.20261215");
    append(cDir + "/loopstats.20261215", 700, 40, 7.0);
    fs::remove(cDir + "/loopstats");
    fs::create_hard_link(cDir + "/loopstats.20261215", cDir + "/loopstats");
    check();
    ASSERT_TRUE(WaitFor([&] { return count(1) == 640u && !w.panel->IsReading(); }));
}

TEST(Compare, EightHostsEachInItsOwnColour) {
    Hosts hosts;
    std::vector<std::string> files;
    std::vector<double> levels;
    std::vector<std::string> names;
    for (int k = 0; k < int(kvrsgpMAX_SERIES); ++k) {
        levels.push_back(1.0 + 1.5 * k);
        names.push_back("host" + std::to_string(k));
        files.push_back(hosts.Loopstats(names.back(), levels.back()));
    }
    Window w(files.front(), wxSize(1000, 900));
    // One at a time, as a user adds them: each read after the one before.
    for (size_t k = 1; k < files.size(); ++k) w.Compare({files[k]});
    ASSERT_EQ(w.panel->GetComparedSeries().size(), kvrsgpMAX_SERIES - 1);
    CheckSeries(w.Shown(), *w.panel, levels, names);
    // No room for a ninth: said so, and the eight stay.
    w.Compare({hosts.Loopstats("host8", 20)});
    EXPECT_EQ(w.panel->GetComparedSeries().size(), kvrsgpMAX_SERIES - 1);
    EXPECT_EQ(w.panel->GetMessageMode(), MESSAGE_TEMPORARY);
}

TEST(Compare, HoverBoxNamesTheSeriesUnderThePointer) {
    Hosts hosts;
    const std::string a = hosts.Loopstats("hostA", 1.0);
    const std::string b = hosts.Loopstats("hostB", 4.0);
    Window w(a);
    w.Compare({b});
    kvrsgpGraph& g = *w.panel->GetGraph();
    struct Case {
        size_t series;
        const char* name;
    };
    for (const Case& c : {Case{1, "hostB"}, Case{0, "hostA"}}) {
        // A sample in the middle of the series, where the pointer goes.
        const kvrsgpGraph& s = g.GetSeries(c.series);
        const kvrsgpSample sample = (*s.GetData())[s.GetData()->size() / 4];
        const kvrsgpPlotPoint p = g.SampleToPlot(sample);
        const wxPoint at = g.PlotToWindow(int(p.x), int(p.y));
        wxUIActionSimulator sim;
        sim.MouseMove(w.panel->ClientToScreen(at));
        ASSERT_TRUE(WaitFor([&] { return g.m_mousePos == at; }, 3000)) << c.name;
        wxBitmap shown(w.panel->GetPicture().ConvertToImage());
        {
            wxMemoryDC dc(shown);
            w.panel->DrawOverlays(dc);
        }
        ASSERT_FALSE(g.m_hoverBox.IsEmpty()) << c.name;
        EXPECT_EQ(g.m_hoverSeries, c.series);
        EXPECT_EQ(g.m_hoverSeriesText, c.name);
    }
    wxUIActionSimulator().MouseMove(w.frame->GetScreenPosition() - wxPoint(5, 5));
}

TEST(Compare, BadComparedInputIsSaidAndTheOtherSeriesStay) {
    Hosts hosts;
    const std::string a = hosts.Loopstats("hostA", 1.0);
    const std::string b = hosts.Loopstats("hostB", 4.0);
    const std::string log = std::string(TSV_SOURCE_DIR) + "/examples/redudode.log";
    const std::string junk = hosts.Text("junk", "nothing of use\nat all\n");
    Window w(a);
    w.Compare({b});
    ASSERT_EQ(w.panel->GetComparedSeries().size(), 1u);
    struct Case {
        std::string path;
        bool refusedAtOnce;  // else: after its read
    };
    for (const Case& c :
         {Case{junk, false}, Case{hosts.home + "/gone/loopstats", false}, Case{log, true}}) {
        SCOPED_TRACE(c.path);
        w.Compare({c.path});
        EXPECT_EQ(w.panel->GetCompareError().empty(), c.refusedAtOnce);
        EXPECT_NE(w.panel->GetMessage().Find("Not compared"), wxNOT_FOUND);
        EXPECT_EQ(w.panel->GetComparedSeries().size(), 1u) << "hostB stays";
        EXPECT_EQ(w.panel->GetGraph()->GetSeriesCount(), 2u);
    }
}

namespace {

// The built program without a display, in the given language.
ProgramRun Program(const Hosts& hosts, const std::string& args, const char* lang) {
    const std::string outFile = hosts.home + "/out.txt", errFile = hosts.home + "/err.txt";
    const std::string cmd = std::string("env -u DISPLAY -u WAYLAND_DISPLAY LC_ALL=") + lang + " " +
                            TSV_BINARY_DIR + "/timestats-viewer " + args + " >" + outFile + " 2>" +
                            errFile;
    ProgramRun run;
    const int st = std::system(cmd.c_str());
    run.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    std::ifstream out(outFile), err(errFile);
    run.out.assign(std::istreambuf_iterator<char>(out), {});
    run.err.assign(std::istreambuf_iterator<char>(err), {});
    return run;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t nl; (nl = text.find('\n', from)) != std::string::npos; from = nl + 1)
        lines.push_back(text.substr(from, nl - from));
    return lines;
}

}  // namespace

TEST(CompareTables, EachSeriesAsItsOwnRunGivesIt) {
    Hosts hosts;
    // The same times on both hosts: given together as one span they are
    // refused, as --compare they are two series.
    const std::string a = hosts.Loopstats("hostA", 1.0, 400);
    const std::string b = hosts.Loopstats("hostB", 4.0, 400);
    const std::string c = hosts.Loopstats("hostC", 7.0, 300);
    const std::string both = a + " --compare " + b + " --compare " + hosts.home + "/hostC";
    for (const char* option : {"--stats", "--adev"}) {
        SCOPED_TRACE(option);
        const ProgramRun together = Program(hosts, std::string(option) + " " + both);
        ASSERT_EQ(together.status, 0) << together.err;
        std::string expected;
        const char* names[] = {"hostA", "hostB", "hostC"};
        int k = 0;
        for (const std::string& file : {a, b, c}) {
            const ProgramRun alone = Program(hosts, std::string(option) + " " + file);
            ASSERT_EQ(alone.status, 0) << alone.err;
            expected += (k ? "\n" : "") + std::string("Series ") + names[k] + "\n" + alone.out;
            ++k;
        }
        EXPECT_EQ(together.out, expected);
    }
    // CSV: a series column, the series one after the other.
    const ProgramRun csv = Program(hosts, "--csv - " + both);
    ASSERT_EQ(csv.status, 0) << csv.err;
    std::vector<std::string> expected;
    int k = 0;
    for (const std::string& file : {a, b, c}) {
        const ProgramRun alone = Program(hosts, "--csv - " + file);
        ASSERT_EQ(alone.status, 0) << alone.err;
        const std::vector<std::string> lines = Lines(alone.out);
        ASSERT_GT(lines.size(), 1u);
        if (k == 0) expected.push_back("series," + lines[0]);
        for (size_t i = 1; i < lines.size(); ++i)
            expected.push_back(std::string("host") + char('A' + k) + "," + lines[i]);
        ++k;
    }
    EXPECT_EQ(Lines(csv.out), expected);

    // German headings; two hosts' files as one span are refused (status 2).
    const ProgramRun german = Program(hosts, "--stats " + a + " --compare " + b, "de_DE.UTF-8");
    EXPECT_EQ(german.status, 0);
    EXPECT_EQ(german.out.rfind("Reihe hostA\n", 0), 0u) << german.out;
    EXPECT_NE(german.out.find("\nReihe hostB\n"), std::string::npos);
    const ProgramRun span = Program(hosts, "--stats " + a + " " + b);
    EXPECT_EQ(span.status, 2) << span.out;
    // A compared file that is missing or of the other kind: nothing printed.
    for (const std::string& bad :
         {hosts.home + "/gone", std::string(TSV_SOURCE_DIR) + "/examples/redudode.log"}) {
        const ProgramRun run = Program(hosts, "--stats " + a + " --compare " + bad);
        EXPECT_EQ(run.status, 1) << bad;
        EXPECT_EQ(run.out, "") << bad;
        EXPECT_NE(run.err.find(bad), std::string::npos) << run.err;
    }
}

// The window's CSV with hosts compared: every series shown, as --csv with
// --compare writes them, for the whole day and for a zoomed window; the
// compared host's file is an input the window never writes over.
TEST(CompareTables, WindowCsvHasEverySeriesShown) {
    Hosts hosts;
    const std::string a = hosts.Loopstats("hostA", 1.0);
    const std::string b = hosts.Loopstats("hostB", 4.0);
    Window w(a);
    w.Compare({b});
    kvrsgpTwoGraphsControl& control = *w.frame->loopstatsControl;
    std::vector<wxString> messages;
    std::string target = hosts.home + "/shown.csv";
    control.m_dialogs.messageBox = [&](const wxString& text, const wxString&, int) {
        messages.push_back(text);
        return wxOK;
    };
    control.m_dialogs.selectFile = [&](const wxString&, const wxString&, const wxString&,
                                       const wxString&,
                                       int) { return wxString::FromUTF8(target.c_str()); };
    const auto written = [&] {
        std::ifstream in(target);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    control.ExportCsv();
    const ProgramRun whole = Program(hosts, "--csv - " + a + " --compare " + b);
    ASSERT_EQ(whole.status, 0) << whole.err;
    EXPECT_EQ(written(), whole.out);
    EXPECT_EQ(whole.out.rfind("series,time_utc,", 0), 0u);

    // Zoomed to the middle of the day: the rows of both hosts in that window.
    kvrsgpGraph& top = *w.panel->GetGraph();
    const kvrsgpTimeRange day = *top.GetTimeScale()->m_visibleRange;
    w.panel->InvalidateGraphs();
    top.GetTimeScale()->m_userRange = kvrsgpTimeRange(day.start + 30000, day.start + 50000);
    top.ApplyUserRanges(AXIS_X);
    w.panel->GetGraph2()->ApplyUserRanges(AXIS_X);
    w.panel->Redraw();
    const kvrsgpTimeRange shown = *top.GetTimeScale()->m_visibleRange;
    control.ExportCsv();
    const ProgramRun window =
        Program(hosts, "--csv - --from " + kvrsgpFormatUtc(shown.start) + " --to " +
                           kvrsgpFormatUtc(shown.end) + " " + a + " --compare " + b);
    ASSERT_EQ(window.status, 0) << window.err;
    EXPECT_EQ(written(), window.out);
    EXPECT_NE(window.out.find("\nhostB,"), std::string::npos);
    EXPECT_LT(window.out.size(), whole.out.size() / 2);
    EXPECT_TRUE(messages.empty());

    // The compared host's file is refused as a target, and stays.
    std::ifstream before(b);
    const std::string bText(std::istreambuf_iterator<char>(before), {});
    target = b;
    control.ExportCsv();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].Find("is a file shown on this page"), wxNOT_FOUND) << messages[0];
    EXPECT_EQ(written(), bText);
}
