// The shown samples exported as CSV from the page: the rows read back give
// the samples in the time window shown, with the file's sub-second digits.
#include <gtest/gtest.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "control/kvrsgpTwoGraphsControl.h"
#include "graph/kvrsgpGraph.h"
#include "graph/kvrsgpGraphScale.h"
#include "panel/kvrsgpTwoGraphs.h"
#include "support_control.h"

namespace {

// One exported CSV row as read back, with its time both as written and as whole UTC seconds.
struct Row {
    std::string time;  // as written
    int64_t seconds = 0;
    double first = 0, second = 0;
    std::string further;  // the cells after the first three, as written
};

// Reads a CSV file back: header, then time (whole seconds from the text, by
// an independent conversion) and the two numbers.
std::vector<Row> ReadCsv(const std::string& path, std::string& header) {
    std::ifstream in(path);
    std::getline(in, header);
    std::vector<Row> rows;
    std::string line;
    while (std::getline(in, line)) {
        Row r;
        std::stringstream fields(line);
        std::string a, b;
        // The first three cells are split at commas; r.further takes the rest of the line, and
        // stays empty when there is nothing after the third comma.
        std::getline(fields, r.time, ',');
        std::getline(fields, a, ',');
        std::getline(fields, b, ',');
        std::tm tm{};
        // get_time reads only up to whole seconds and stops at the fraction, and timegm treats the
        // fields as UTC. So "00:44:24.5Z" gives 2664 seconds past midnight.
        std::istringstream(r.time) >> std::get_time(&tm, "%Y-%m-%dT%H:%M:%S");
        r.seconds = timegm(&tm);
        // from_chars reads "nan" as NaN, which the nan line in the first case relies on.
        std::from_chars(a.data(), a.data() + a.size(), r.first);
        std::from_chars(b.data(), b.data() + b.size(), r.second);
        std::getline(fields, r.further);
        rows.push_back(r);
    }
    return rows;
}

// NaN never equals itself, so two NaNs are counted as the same value here.
bool Same(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

// Shows the middle half of the time axis on both graphs, as a zoom by the
// user does; what the export writes follows the shown range, not the file.
void ShowMiddleHalf(kvrsgpTwoGraphs& panel) {
    kvrsgpGraph& top = *panel.GetGraph();
    const kvrsgpTimeRange all = *top.GetTimeScale()->m_visibleRange;
    panel.InvalidateGraphs();
    // A visible span of 1000 seconds from t to t+1000 becomes t+250 to t+750.
    top.GetTimeScale()->m_userRange =
        kvrsgpTimeRange(all.start + all.span / 4, all.end - all.span / 4);
    top.ApplyUserRanges(AXIS_X);
    // Both graphs get the new time range, so the lower one shows the same window as the upper one.
    panel.GetGraph2()->ApplyUserRanges(AXIS_X);
    panel.Redraw();
}

}  // namespace

TEST(ExportCsv, RowsReadBackAsTheShownSamplesWithTheFileDigits) {
    struct Case {
        int page;
        const char* name;
        std::string lines;
        const char* header;
        const char* firstTime;  // of the whole file
    };
    const Case cases[] = {
        {0, "loopstats.20261214",
         // seconds with 3, 1 and no decimals; a line whose offset is no number
         LoopstatsLines(40) + "61388 2600.412 0.000001 -12.3 0.000005 0.001 6\n" +
             "61388 2664.5 nan -12.3 0.000005 0.001 6\n" +
             "61388 2728 0.000002 -12.301 0.000005 0.001 6\n" + LoopstatsLines(40, 2792),
         "time_utc,offset_ms,frequency_ppm,jitter_ms,wander_ppm,poll_s",
         "2026-12-14T00:00:00.000Z"},
        {1, "redudode.log", "", "time_utc,offset_ms,tick,field2,field3,field5,field6,field7",
         "2026-12-14T06:00:00.0221074Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IsolatedHome home;
        const std::string data = home.Dir("stats") + "/" + c.name;
        std::string text = c.lines;
        // For the service log page, 80 lines are generated with the first field rising by
        // 300000000 per line. Fields 2, 3, 5, 6 and 7 of line i are i, 0, -48, 0 and 1, which are
        // the cells checked as further(i).
        if (c.page == 1) {
            for (int i = 0; i < 80; ++i)
                text += std::to_string(134417016000221074LL + i * 300000000LL) + " " +
                        std::to_string(i) + " 0 " + std::to_string(100 + 7 * (i % 13)) +
                        " -48 0 1 " + std::to_string(156250 + i % 5) + "\n";
        }
        WriteFile(data, text);
        Page page(c.page);
        page.control->SelectPath(wxString::FromUTF8(data.c_str()));
        ASSERT_TRUE(page.WaitDrawn());
        std::vector<wxString> messages;
        const std::string out = home.Path() + "/out.csv";
        auto& d = page.control->m_dialogs;
        d.messageBox = [&](const wxString& t, const wxString&, int) {
            messages.push_back(t);
            return wxOK;
        };
        d.selectFile = [&](const wxString&, const wxString& proposed, const wxString& ext,
                           const wxString& filter, int flags) {
            // The proposed name is the shown file's path with ".csv" appended, and the dialog asks
            // for confirmation before overwriting.
            EXPECT_EQ(proposed, wxString::FromUTF8(data.c_str()) + ".csv");
            EXPECT_EQ(ext, "csv");
            EXPECT_EQ(filter, "CSV Files (*.csv)|*.csv");
            EXPECT_EQ(flags, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
            return wxString::FromUTF8(out.c_str());
        };

        // The whole file first: every line a row.
        page.control->ExportCsv();
        EXPECT_TRUE(messages.empty());
        std::string header;
        std::vector<Row> rows = ReadCsv(out, header);
        EXPECT_EQ(header, c.header);
        const kvrsgpSampleArray& a = *page.panel->GetSamples();
        const kvrsgpSampleArray& b = *page.panel->GetSamples2();
        // With the whole file shown, nothing is filtered: one row per sample.
        ASSERT_EQ(rows.size(), a.size());
        EXPECT_EQ(rows[0].time, c.firstTime);
        // The service log's other fields: the second counts the lines.
        const auto further = [](size_t line) { return std::to_string(line) + ",0,-48,0,1"; };
        for (size_t i = 0; i < rows.size(); ++i) {
            if (c.page == 1) {
                EXPECT_EQ(rows[i].further, further(i)) << i;
            }
            // Row seconds, parsed independently of the program, must equal each sample's time, and
            // both values must match, NaN included.
            EXPECT_EQ(rows[i].seconds, a.Time(i)) << i;
            EXPECT_TRUE(Same(rows[i].first, a.Value(i))) << i;
            EXPECT_TRUE(Same(rows[i].second, b.Value(i))) << i;
        }
        if (c.page == 0) {
            EXPECT_EQ(rows[40].time, "2026-12-14T00:43:20.412Z");
            EXPECT_EQ(rows[41].time, "2026-12-14T00:44:24.5Z");
            EXPECT_EQ(rows[42].time, "2026-12-14T00:45:28Z");
        }

        // Zoomed in: only the samples inside the shown time range, in order.
        ShowMiddleHalf(*page.panel);
        const kvrsgpTimeRange shown = *page.panel->GetGraph()->GetTimeScale()->m_visibleRange;
        page.control->ExportCsv();
        rows = ReadCsv(out, header);
        std::vector<size_t> inside;
        // Samples whose time lies in the shown range, both ends included, in file order.
        for (size_t i = 0; i < a.size(); ++i)
            if (a.Time(i) >= shown.start && a.Time(i) <= shown.end) inside.push_back(i);
        ASSERT_FALSE(inside.empty());
        // Strictly fewer than all, so the zoom really leaves samples out and the export's
        // filtering is tested.
        ASSERT_LT(inside.size(), a.size());
        ASSERT_EQ(rows.size(), inside.size());
        for (size_t k = 0; k < rows.size(); ++k) {
            EXPECT_EQ(rows[k].seconds, a.Time(inside[k]));
            EXPECT_TRUE(Same(rows[k].first, a.Value(inside[k])));
            if (c.page == 1) {
                EXPECT_EQ(rows[k].further, further(inside[k])) << k;
            }
        }
    }
}

TEST(ExportCsv, AWriteErrorIsReportedAndNoDataIsSaid) {
    IsolatedHome home;
    Page page(0);
    std::vector<wxString> messages;
    wxString answer = "/nonexistent-dir/out.csv";
    auto& d = page.control->m_dialogs;
    d.messageBox = [&](const wxString& t, const wxString&, int) {
        messages.push_back(t);
        return wxOK;
    };
    d.selectFile = [&](const wxString&, const wxString&, const wxString&, const wxString&, int) {
        return answer;
    };
    // No file is shown yet, so the export says there is no data and writes nothing.
    page.control->ExportCsv();  // nothing shown yet
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "There is no data to export!");

    const std::string data = home.Dir("stats") + "/loopstats.1";
    WriteFile(data, LoopstatsLines(50));
    page.control->SelectPath(wxString::FromUTF8(data.c_str()));
    ASSERT_TRUE(page.WaitDrawn());
    // The answer names a file in a directory that does not exist, so the write fails with the
    // system's error text.
    page.control->ExportCsv();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_TRUE(messages[1].StartsWith("The data could not be written!\nNo such file"))
        << messages[1];

    // The file shown is never overwritten with its own CSV.
    const std::string before = LoopstatsLines(50);
    // The file dialog now answers with the shown file itself, which is refused; its text is then
    // compared with what was written.
    answer = wxString::FromUTF8(data.c_str());
    page.control->ExportCsv();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_NE(messages[2].Find("is a file shown on this page and is not overwritten"), wxNOT_FOUND)
        << messages[2];
    std::ifstream in(data);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == before);
}

// A span's rows keep the sub-second digits of every file, the older ones too.
TEST(ExportCsv, ASpanKeepsTheDigitsOfEachFile) {
    IsolatedHome home;
    const std::string dir = home.Dir("stats");
    const std::string older = dir + "/loopstats.20261214";
    const std::string newer = dir + "/loopstats";
    // The older file ends 1280.25 s into its day. The newer one holds two lines of the next day,
    // at 7.5 s and 71.125 s.
    WriteFile(older, LoopstatsLines(20) + "61388 1280.25 0.000001 -12.3 0.000005 0.001 6\n");
    WriteFile(newer, "61389 7.5 0.000002 -12.301 0.000005 0.001 6\n" +
                         std::string("61389 71.125 0.000002 -12.301 0.000005 0.001 6\n"));
    Page page(0);
    // The span is given newest first, but the samples come ordered in time: the older file's 21
    // samples, then the newer file's 2, making 23.
    page.control->OpenSpan({wxString::FromUTF8(newer.c_str()), wxString::FromUTF8(older.c_str())});
    ASSERT_TRUE(page.WaitDrawn());
    ASSERT_EQ(page.panel->GetSamples()->size(), 23u);
    const std::string out = home.Path() + "/span.csv";
    auto& d = page.control->m_dialogs;
    // No message is expected, so any message fails the test.
    d.messageBox = [&](const wxString& t, const wxString&, int) {
        ADD_FAILURE() << t.ToStdString();
        return wxOK;
    };
    d.selectFile = [&](const wxString&, const wxString&, const wxString&, const wxString&, int) {
        return wxString::FromUTF8(out.c_str());
    };
    page.control->ExportCsv();
    std::string header;
    const std::vector<Row> rows = ReadCsv(out, header);
    ASSERT_EQ(rows.size(), 23u);
    // The last older row and both newer rows keep their own sub-second digits: .25, .5 and .125.
    EXPECT_EQ(rows[20].time, "2026-12-14T00:21:20.25Z");
    EXPECT_EQ(rows[21].time, "2026-12-15T00:00:07.5Z");
    EXPECT_EQ(rows[22].time, "2026-12-15T00:01:11.125Z");
}
