// Every loopstats column in either graph, in both languages: the exported
// picture carries the caption and unit the column calls for in the graph it
// was chosen for (found by its rendered text in the picture), the curve lies
// inside the value range, and `--export --graphs` draws the same picture
// without a display.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "app/divuduruvevivaFrame.h"
#include "app/kvrGraphChoiceMenu.h"
#include "common/tree_paths.h"
#include "common/wait_for.h"
#include "control/kvrsgpTwoGraphsControl.h"
#include "graph/kvrsgpGraphScale.h"
#include "panel/kvrsgpLoopstats.h"
#include "series/kvrsgpLoopColumns.h"
#include "ui/kvrLanguage.h"

namespace {

namespace fs = std::filesystem;

// Ink of a picture: pixels clearly darker than the light backgrounds the
// graphs draw on. Texts are drawn unsmoothed, so a text drawn the same way
// has exactly the same ink: "Freq. Wander" and "Freq.-Wander" differ by three
// pixels.
bool Ink(const unsigned char* p) {
    return p[0] + p[1] + p[2] < 3 * 110;
}

// Fewest pixels that differ between the ink of `text`, drawn reading
// downward as the graphs draw their captions, and the picture's ink at any
// place whose left edge lies in [x0, x1) and top in [y0, y1). Large when the
// text is not there.
int TextMismatch(const wxImage& picture, const wxString& text, int x0, int x1, int y0, int y1) {
    wxBitmap probe(1, 1);
    wxMemoryDC measure(probe);
    measure.SetFont(*wxNORMAL_FONT);
    const wxSize e = measure.GetTextExtent(text);
    measure.SelectObject(wxNullBitmap);
    wxBitmap bitmap(e.y + 8, e.x + 8, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetFont(*wxNORMAL_FONT);
        dc.SetTextForeground(*wxBLACK);
        // The graphs draw their texts without smoothing, and so must the probe.
        if (wxGraphicsContext* gc = dc.GetGraphicsContext()) gc->SetAntialiasMode(wxANTIALIAS_NONE);
        dc.DrawRotatedText(text, e.y + 4, 4, 270);
    }
    const wxImage glyphs = bitmap.ConvertToImage();
    // The ink's bounding box is what is searched for.
    int left = glyphs.GetWidth(), right = -1, top = glyphs.GetHeight(), bottom = -1;
    for (int y = 0; y < glyphs.GetHeight(); ++y)
        for (int x = 0; x < glyphs.GetWidth(); ++x)
            if (Ink(glyphs.GetData() + 3 * (size_t(y) * glyphs.GetWidth() + x))) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    if (right < 0) return std::numeric_limits<int>::max();
    const int w = right - left + 1, h = bottom - top + 1;
    std::vector<char> mask(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            mask[size_t(y) * w + x] =
                Ink(glyphs.GetData() + 3 * (size_t(y + top) * glyphs.GetWidth() + x + left));
    int best = std::numeric_limits<int>::max();
    const unsigned char* data = picture.GetData();
    for (int py = y0; py < y1 && py + h <= picture.GetHeight(); ++py)
        for (int px = x0; px < x1 && px + w <= picture.GetWidth(); ++px) {
            int miss = 0;
            for (int y = 0; y < h && miss < best; ++y)
                for (int x = 0; x < w; ++x)
                    miss += mask[size_t(y) * w + x] !=
                            Ink(data + 3 * (size_t(py + y) * picture.GetWidth() + px + x));
            best = std::min(best, miss);
        }
    return best;
}

int CountColour(const wxImage& img, const wxRect& r, unsigned char red, unsigned char green,
                unsigned char blue) {
    int n = 0;
    for (int y = r.y; y < r.GetBottom(); ++y)
        for (int x = r.x; x < r.GetRight(); ++x) {
            const unsigned char* p = img.GetData() + 3 * (size_t(y) * img.GetWidth() + x);
            n += p[0] == red && p[1] == green && p[2] == blue;
        }
    return n;
}

// Four hours of a host disciplined to tens of microseconds: offsets around
// 50 us, frequency near -12.3 ppm, the daemon's jitter near 7.8 us, its
// wander near 12 ppb, polling every 64 s.
std::string PpsDay() {
    std::ostringstream out;
    out << std::fixed;
    out.precision(9);
    for (int i = 0; i < 225; ++i) {
        out << "61023 " << i * 64 << ".125 " << 50e-6 + 10e-6 * std::sin(i / 9.0) << ' '
            << -12.3 + 0.02 * std::cos(i / 13.0) << ' ' << 7.8e-6 + 1e-6 * std::sin(i / 5.0) << ' '
            << 0.012 + 0.002 * std::cos(i / 7.0) << " 6\n";
    }
    return out.str();
}

struct Scratch {
    std::string dir;
    Scratch() {
        char tmpl[] = "/tmp/tsv-columns-XXXXXX";
        dir = mkdtemp(tmpl);
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// The column keys and the caption with unit each must show, per language.
struct ColumnCase {
    int column;
    const char* english;
    const char* german;  // UTF-8
};
const ColumnCase kColumns[] = {
    {LOOP_OFFSET, "Time Offs. [\xc2\xb5s]", "Zeit Abw. [\xc2\xb5s]"},
    {LOOP_FREQUENCY, "Freq. Offs. [ppm]", "Freq. Abw. [ppm]"},
    {LOOP_JITTER, "Clock Jitter [\xc2\xb5s]", "Takt-Jitter [\xc2\xb5s]"},
    {LOOP_WANDER, "Freq. Wander [ppb]", "Freq.-Wander [ppb]"},
    {LOOP_POLL, "Poll Interval [s]", "Abfrageintervall [s]"},
};

class ColumnChoice : public ::testing::Test {
protected:
    void SetUp() override {
        m_file = m_scratch.dir + "/loopstats.20251214";
        std::ofstream(m_file, std::ios::binary) << PpsDay();
        m_frame = new divuduruvevivaFrame(nullptr);
        m_frame->Show();
        m_frame->OpenFileAtStart(wxString::FromUTF8(m_file.c_str()));
        m_panel = dynamic_cast<kvrsgpLoopstats*>(m_frame->loopstatsControl->m_statsPanel);
        ASSERT_TRUE(m_panel);
        WaitFor([&] {
            return !m_panel->IsReading() && m_panel->IsDataValid() &&
                   m_panel->GetDisplayState() == STATE_GRAPHS;
        });
    }
    void TearDown() override {
        m_frame->Destroy();
        WaitGone(m_frame);
        SetLanguage(1);
    }
    void Menu(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetInt(1);
        m_frame->ProcessWindowEvent(event);
    }
    wxImage Export(const std::string& name) {
        const std::string path = m_scratch.dir + "/" + name;
        EXPECT_EQ(m_panel->ExportPicture(wxString::FromUTF8(path.c_str()), 900, 600), EXPORT_OK);
        return wxImage(wxString::FromUTF8(path.c_str()), wxBITMAP_TYPE_PNG);
    }

    Scratch m_scratch;
    std::string m_file;
    divuduruvevivaFrame* m_frame = nullptr;
    kvrsgpLoopstats* m_panel = nullptr;
};

TEST_F(ColumnChoice, EachColumnInEachGraphShowsItsCaptionUnitAndCurve) {
    for (bool german : {false, true}) {
        Menu(german ? ID_MENU_GERMAN : ID_MENU_ENGLISH);
        for (const ColumnCase& c : kColumns) {
            // The column above and, to show the choices are the graphs' own,
            // the next column below.
            const ColumnCase& below = kColumns[(&c - kColumns + 1) % std::size(kColumns)];
            SCOPED_TRACE(std::string(german ? "German, " : "English, ") + c.english + " / " +
                         below.english);
            Menu(ID_MENU_UPPER_COLUMN + c.column);
            Menu(ID_MENU_LOWER_COLUMN + below.column);
            const wxImage picture = Export("columns.png");
            ASSERT_TRUE(picture.IsOk());

            const kvrsgpGraph* graphs[2] = {m_panel->GetGraph(), m_panel->GetGraph2()};
            const ColumnCase* shown[2] = {&c, &below};
            for (int g = 0; g < 2; ++g) {
                const wxString want =
                    wxString::FromUTF8(german ? shown[g]->german : shown[g]->english);
                const wxString other =
                    wxString::FromUTF8(german ? shown[g]->english : shown[g]->german);
                EXPECT_EQ(graphs[g]->GetCaptionText(), want) << "graph " << g;
                // The caption stands in this graph's right margin (the
                // picture's right strip, in the graph's half) and not in the
                // other language; the curve (red above, green below) is drawn
                // in that half.
                const int half = picture.GetHeight() / 2;
                const int x0 = picture.GetWidth() - 40, x1 = picture.GetWidth();
                const int y0 = g * half, y1 = (g + 1) * half;
                EXPECT_EQ(TextMismatch(picture, want, x0, x1, y0, y1), 0)
                    << "graph " << g << " lacks " << want;
                if (other != want) {
                    EXPECT_GT(TextMismatch(picture, other, x0, x1, y0, y1), 0)
                        << "graph " << g << " shows " << other;
                }
                const bool upper = g == 0;
                const wxRect band(0, y0, picture.GetWidth(), half);
                EXPECT_GT(CountColour(picture, band, upper ? 255 : 40, upper ? 40 : 255, 40), 150)
                    << "graph " << g;
                const kvrsgpValueRange range = *graphs[g]->GetValueScale()->m_visibleRange;
                const kvrsgpSampleArray& data = *graphs[g]->GetData();
                for (size_t i = 0; i < data.size(); ++i) {
                    ASSERT_GE(data[i].value, range.min) << i;
                    ASSERT_LE(data[i].value, range.max) << i;
                }
            }
        }
    }
}

TEST_F(ColumnChoice, HeadlessGraphsOptionDrawsTheWindowsPicture) {
    const struct {
        const char* option;
        int upper, lower;
        bool german;
    } cases[] = {
        {"jitter,poll", LOOP_JITTER, LOOP_POLL, false},
        {"wander,offset", LOOP_WANDER, LOOP_OFFSET, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        const std::string headless = m_scratch.dir + "/headless.png";
        const std::string cmd =
            std::string("env -u DISPLAY -u WAYLAND_DISPLAY LC_ALL= LC_MESSAGES= LANG=") +
            (c.german ? "de_DE.UTF-8 " : "C ") + TSV_BINARY_DIR + "/timestats-viewer --export " +
            headless + " --size 900x600 --graphs " + c.option + " " + m_file;
        const int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
        Menu(c.german ? ID_MENU_GERMAN : ID_MENU_ENGLISH);
        Menu(ID_MENU_UPPER_COLUMN + c.upper);
        Menu(ID_MENU_LOWER_COLUMN + c.lower);
        const wxImage window = Export("window.png");
        const wxImage written(headless, wxBITMAP_TYPE_PNG);
        ASSERT_TRUE(written.IsOk());
        ASSERT_EQ(written.GetSize(), window.GetSize());
        EXPECT_TRUE(std::equal(
            window.GetData(), window.GetData() + size_t(window.GetWidth()) * window.GetHeight() * 3,
            written.GetData()));
    }
}

}  // namespace
