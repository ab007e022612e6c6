// The control panel as a page shows it before any statistics panel is hosted:
// file row, white placeholder, the value-axis buttons beside it, the bottom
// row, all tool buttons but open disabled, and every text in both languages.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/tooltip.h>

#include "control/kvrsgpTwoGraphsControl.h"
#include "graphics/kvrGraphics.h"
#include "ui/kvrLanguage.h"

namespace {

wxString Latin1(const char* s) {
    return wxString(s, wxConvISO8859_1);
}

struct ButtonCase {
    int id;
    const char* picture;
    const char* tipEnglish;
    const char* tipGerman;
};

// In the order the panel declares them.
const ButtonCase kToolButtons[] = {
    {10006, "../../kvrlib/graphics/16/up.png", "Scroll up", "Hoch scrollen"},
    {10007, "../../kvrlib/graphics/16/fit-vertical.png", "Auto scale", "Automatisch skalieren"},
    {10008, "../../kvrlib/graphics/16/zoom_out.png", "Zoom Out", "Herauszoomen"},
    {10009, "../../kvrlib/graphics/16/down.png", "Scroll down", "Runter scrollen"},
    {10010, "../../kvrlib/graphics/16/up.png", "Scroll up", "Hoch scrollen"},
    {10011, "../../kvrlib/graphics/16/fit-vertical.png", "Auto scale", "Automatisch skalieren"},
    {10012, "../../kvrlib/graphics/16/zoom_out.png", "Zoom Out", "Herauszoomen"},
    {10013, "../../kvrlib/graphics/16/down.png", "Scroll down", "Runter scrollen"},
    {wxID_SAVE, "../../kvrlib/graphics/16/save.png", "Save as an image", "Als Bild speichern"},
    {10015, "../../kvrlib/graphics/16/restore.png", "Reload", "Erneut laden"},
    {10016, "../../kvrlib/graphics/16/leftarrow.png", "Scroll left", "Nach links scrollen"},
    {10017, "../../kvrlib/graphics/16/fit-horizontal.png", "Auto scale", "Automatisch skalieren"},
    {10023, "../../kvrlib/graphics/16/zoom_out.png", "Zoom Out", "Herauszoomen"},
    {10024, "../../kvrlib/graphics/16/rightarrow.png", "Scroll right", "Nach rechts scrollen"},
    {10025, "../../kvrlib/graphics/16/fullscreen.png", "Zoom All", "Vollansicht"},
    {10026, "../../kvrlib/graphics/16/unlock.png", "Lock the View", "Ansicht sperren"},
};

class ControlLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetLanguage(1);
        // The frame is created in English (SetLanguage(1), since the later tests read 1 as English
        // and 0 as German), then shown, laid out and yielded, so every child's rect is final
        // before a test reads it.
        frame = new wxFrame(nullptr, wxID_ANY, "layout", wxDefaultPosition, wxSize(600, 400));
        control = new kvrsgpTwoGraphsControl(frame, 10001, wxDefaultPosition, wxDefaultSize,
                                             wxNO_BORDER | wxTAB_TRAVERSAL);
        frame->Show();
        frame->Layout();
        // Yield(true) runs the pending size and layout events; without it GetRect could still
        // return default positions and the placement test would compare zero rects.
        wxTheApp->Yield(true);
    }
    void TearDown() override {
        // The language is set through a free function rather than on this control, so it outlives
        // the test; restoring English here keeps the next test's expectations valid whatever
        // language this one left behind.
        SetLanguage(1);
        // Destroy only schedules the deletion, and the following Yield lets it happen before the
        // next SetUp builds a new frame.
        frame->Destroy();
        wxTheApp->Yield(true);
    }
    // dynamic_cast returns nullptr both for an unknown id and for a window that is not a bitmap
    // button, so one ASSERT_NE on the result covers both cases.
    wxBitmapButton* Button(int id) {
        return dynamic_cast<wxBitmapButton*>(control->FindWindow(id));
    }
    // Unlike Button, Rect dereferences the lookup without a check, so the id must name an existing
    // child.
    wxRect Rect(int id) { return control->FindWindow(id)->GetRect(); }

    wxFrame* frame = nullptr;
    kvrsgpTwoGraphsControl* control = nullptr;
};

TEST_F(ControlLayoutTest, ControlsHaveTheirIdsNamesAndStartState) {
    EXPECT_STREQ(control->GetClassInfo()->GetClassName(), L"kvrsgpTwoGraphsControl");
    EXPECT_EQ(control->GetName(), "panel");
    EXPECT_EQ(control->m_pageIndex, -1);
    EXPECT_FALSE(control->m_viewLocked);
    EXPECT_EQ(control->m_statsPanel, nullptr);
    EXPECT_EQ(control->m_config, nullptr);
    ASSERT_NE(control->m_history, nullptr);
    ASSERT_NE(control->m_nullEvent, nullptr);
    // The control starts with no hosted panel and no config, but its history and its null event
    // already exist, the event carrying id 0.
    EXPECT_EQ(control->m_nullEvent->GetId(), 0);

    ASSERT_EQ(control->FindWindow(ID_SOURCE_CHOICE), control->m_sourceChoice);
    ASSERT_EQ(control->FindWindow(ID_FILE_CHOICE), control->m_fileChoice);
    EXPECT_EQ(control->m_sourceChoice->GetName(), "choice");
    EXPECT_EQ(control->m_fileChoice->GetName(), "choice");
    // The source list starts with only its history entry, and the file list is empty until
    // something is opened.
    ASSERT_EQ(control->m_sourceChoice->GetCount(), 1u);
    EXPECT_EQ(control->m_sourceChoice->GetString(0), "History");
    EXPECT_EQ(control->m_fileChoice->GetCount(), 0u);

    EXPECT_EQ(control->m_fileLabel->GetId(), wxID_STATIC);
    EXPECT_EQ(control->m_fileLabel->GetName(), "staticText");
    EXPECT_EQ(control->m_fileLabel->GetLabel(), "Select a file:");
    EXPECT_EQ(control->m_fileLabel->GetForegroundColour(), wxColour(0, 0, 255));

    ASSERT_EQ(control->FindWindow(ID_STATS_PANEL), control->m_placeholder);
    EXPECT_EQ(control->m_placeholder->GetBackgroundColour(), wxColour(255, 255, 255));
    EXPECT_TRUE(control->m_placeholder->HasFlag(wxSUNKEN_BORDER));
    EXPECT_EQ(control->m_placeholder->GetName(), "panel");

    wxBitmapButton* open = Button(ID_OPEN);
    ASSERT_EQ(open, control->m_openButton);
    EXPECT_TRUE(open->IsEnabled());
    // The open button's bitmap is 22 pixels wide, from the 22 folder, while every tool button
    // below uses a 16-pixel picture.
    EXPECT_EQ(open->GetBitmapLabel().GetWidth(), 22);
    EXPECT_EQ(open->GetName(), "button");

    // Listed in the same order as kToolButtons, so index i pairs each member with the id and
    // picture expected for it.
    wxBitmapButton* const declared[] = {
        control->m_topScrollUpButton,    control->m_topAutoScaleButton,
        control->m_topZoomOutButton,     control->m_topScrollDownButton,
        control->m_bottomScrollUpButton, control->m_bottomAutoScaleButton,
        control->m_bottomZoomOutButton,  control->m_bottomScrollDownButton,
        control->m_saveButton,           control->m_reloadButton,
        control->m_scrollLeftButton,     control->m_timeAutoScaleButton,
        control->m_timeZoomOutButton,    control->m_scrollRightButton,
        control->m_zoomAllButton,        control->m_lockButton};
    // Every tool button must be found by its id, be the declared member, start disabled and
    // borderless, and show exactly its resource picture; memcmp compares the RGB plane of
    // width*height*3 bytes, so a 16x16 picture compares 768 bytes.
    for (size_t i = 0; i < std::size(kToolButtons); ++i) {
        const ButtonCase& c = kToolButtons[i];
        SCOPED_TRACE(c.id);
        wxBitmapButton* b = Button(c.id);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b, declared[i]);
        EXPECT_FALSE(b->IsEnabled());
        EXPECT_EQ(b->GetName(), "button");
        EXPECT_TRUE(b->HasFlag(wxNO_BORDER));
        const wxImage shown = b->GetBitmapLabel().ConvertToImage();
        const wxImage expected = GetGraphicsImage(c.picture);
        ASSERT_TRUE(expected.IsOk());
        EXPECT_EQ(shown.GetSize(), expected.GetSize());
        EXPECT_EQ(0, memcmp(shown.GetData(), expected.GetData(),
                            size_t(expected.GetWidth()) * expected.GetHeight() * 3));
    }
    // The first four buttons of the bottom row draw themselves automatically; the last four must
    // not.
    for (int id : {int(wxID_SAVE), 10015, 10016, 10017})
        EXPECT_TRUE(Button(id)->HasFlag(wxBU_AUTODRAW));
    for (int id : {10023, 10024, 10025, 10026}) EXPECT_FALSE(Button(id)->HasFlag(wxBU_AUTODRAW));
}

TEST_F(ControlLayoutTest, ControlsSitWhereThePageShowsThem) {
    const wxRect placeholder = Rect(ID_STATS_PANEL);
    const wxRect client(wxPoint(0, 0), control->GetClientSize());
    // The placeholder must take more than half of the client area in both directions, so a layout
    // that collapses it fails here.
    EXPECT_GT(placeholder.width, client.width / 2);
    EXPECT_GT(placeholder.height, client.height / 2);

    // File row above the placeholder, left to right, open at the far right.
    const wxRect label = control->m_fileLabel->GetRect();
    const wxRect source = Rect(ID_SOURCE_CHOICE), files = Rect(ID_FILE_CHOICE),
                 open = Rect(ID_OPEN);
    for (const wxRect& r : {label, source, files, open}) EXPECT_LE(r.GetBottom(), placeholder.y);
    EXPECT_LT(label.GetRight(), source.x);
    EXPECT_LT(source.GetRight(), files.x);
    EXPECT_LT(files.GetRight(), open.x);
    // GetRight is inclusive, so the open button's right edge equals the client's last pixel column
    // when it sits flush right.
    EXPECT_EQ(open.GetRight(), client.GetRight());
    EXPECT_NEAR(source.width, files.width, 2);  // the two lists share the room

    // The value-axis buttons: a column right of the placeholder, the upper
    // four beside the upper half and the lower four beside the lower half.
    const int mid = placeholder.y + placeholder.height / 2;
    for (int id = 10006; id <= 10013; ++id) {
        SCOPED_TRACE(id);
        const wxRect r = Rect(id);
        EXPECT_GE(r.x, placeholder.GetRight());
        if (id <= 10009) {
            EXPECT_LT(r.GetBottom(), mid);
            EXPECT_GT(r.y, placeholder.y);
        } else {
            EXPECT_GT(r.y, mid);
            EXPECT_LT(r.GetBottom(), placeholder.GetBottom());
        }
        // Within each group of four, every button starts on the row right after the previous one
        // ends; the last of each group (10009, 10013) has no successor in its group and is
        // skipped.
        if (id != 10009 && id != 10013) {
            EXPECT_EQ(Rect(id + 1).y, r.GetBottom() + 1);
        }
    }

    // Bottom row under the placeholder: save, reload at the left; the time
    // buttons in the middle; zoom all and lock at the right.
    const int row[] = {wxID_SAVE, 10015, 10016, 10017, 10023, 10024, 10025, 10026};
    // The bottom row lies below the placeholder, and each button starts right of the previous
    // one's right edge, so the row's order matches the array.
    for (size_t i = 0; i < std::size(row); ++i) {
        SCOPED_TRACE(row[i]);
        EXPECT_GE(Rect(row[i]).y, placeholder.GetBottom());
        if (i > 0) {
            EXPECT_GT(Rect(row[i]).x, Rect(row[i - 1]).GetRight());
        }
    }
    EXPECT_EQ(Rect(wxID_SAVE).x, 0);
    EXPECT_EQ(Rect(10015).x, Rect(wxID_SAVE).GetRight() + 1);
    // The centre of the span from the first time button to the last, for example x 250 and right
    // edge 349 giving 299, must be within 4 pixels of half the client width.
    const int middle = (Rect(10016).x + Rect(10024).GetRight()) / 2;
    EXPECT_NEAR(middle, client.width / 2, 4);
    EXPECT_EQ(Rect(10026).GetRight(), client.GetRight());
    EXPECT_EQ(Rect(10025).GetRight() + 1, Rect(10026).x);
}

// The loop variable selects the German texts when it is 1, while SetLanguage takes the opposite
// value, so the sequence goes English, German, English and checks that switching back restores
// every text.
TEST_F(ControlLayoutTest, LabelsAndTooltipsFollowTheLanguage) {
    for (int language : {0, 1, 0}) {
        SCOPED_TRACE(language);
        SetLanguage(language == 1 ? 0 : 1);
        control->UpdateLabels();
        auto pick = [&](const char* en, const char* de) { return Latin1(language ? de : en); };
        EXPECT_EQ(control->m_sourceChoice->GetString(0), pick("History", "Verlauf"));
        // Relabelling must rename the first source entry in place, never append a second one.
        EXPECT_EQ(control->m_sourceChoice->GetCount(), 1u);
        EXPECT_EQ(control->m_fileLabel->GetLabel(),
                  pick("Select a file:", "W\xE4hlen Sie eine Datei aus:"));
        for (const ButtonCase& c : kToolButtons) {
            SCOPED_TRACE(c.id);
            ASSERT_NE(Button(c.id)->GetToolTip(), nullptr);
            EXPECT_EQ(Button(c.id)->GetToolTipText(), pick(c.tipEnglish, c.tipGerman));
        }
        // No statistics panel yet: the kind name is empty.
        EXPECT_EQ(Button(ID_OPEN)->GetToolTipText(),
                  pick("Select a  file to be openend",
                       "W\xE4hlen Sie eine  Datei aus, die ge\xF6"
                       "ffnet werden soll"));
    }
    // Umlauts arrive as the characters themselves.
    SetLanguage(0);
    control->UpdateLabels();
    EXPECT_EQ(control->m_fileLabel->GetLabel(), wxString::FromUTF8("Wählen Sie eine Datei aus:"));
}

// UpdateLabels rewrites only entry 0: the selection survives for every index, including
// wxNOT_FOUND, and the count stays 3.
TEST_F(ControlLayoutTest, RelabellingKeepsTheSelectedSource) {
    control->m_sourceChoice->Append("/var/log/ntpstats/");
    control->m_sourceChoice->Append("/var/log/other/");
    for (int selected : {1, 2, 0, wxNOT_FOUND}) {
        SCOPED_TRACE(selected);
        control->m_sourceChoice->SetSelection(selected);
        SetLanguage(0);
        control->UpdateLabels();
        EXPECT_EQ(control->m_sourceChoice->GetSelection(), selected);
        EXPECT_EQ(control->m_sourceChoice->GetString(0), "Verlauf");
        EXPECT_EQ(control->m_sourceChoice->GetString(1), "/var/log/ntpstats/");
        SetLanguage(1);
        control->UpdateLabels();
        EXPECT_EQ(control->m_sourceChoice->GetSelection(), selected);
        EXPECT_EQ(control->m_sourceChoice->GetString(0), "History");
        EXPECT_EQ(control->m_sourceChoice->GetCount(), 3u);
    }
}

// The kind name depends on the page index and the language; indexes outside 0 and 1, here -1 and
// 2, give an empty name and hence the double-space tooltip.
TEST_F(ControlLayoutTest, KindNameAndOpenTooltipFollowThePage) {
    struct Case {
        int page;
        int language;
        const char* kind;
        const char* tip;
    } const cases[] = {
        {0, 1, "Loopstats", "Select a Loopstats file to be openend"},
        {0, 0, "Loopstats",
         "W\xE4hlen Sie eine Loopstats Datei aus, die ge\xF6"
         "ffnet werden soll"},
        {1, 1, "Time Service Log", "Select a Time Service Log file to be openend"},
        {1, 0, "Zeitservice Log",
         "W\xE4hlen Sie eine Zeitservice Log Datei aus, die ge\xF6"
         "ffnet werden soll"},
        {-1, 0, "",
         "W\xE4hlen Sie eine  Datei aus, die ge\xF6"
         "ffnet werden soll"},
        {2, 1, "", "Select a  file to be openend"},
    };
    for (const Case& c : cases) {
        // Page and language folded into one trace value, for example page 1 in German gives 10 and
        // page -1 in German gives -10.
        SCOPED_TRACE(c.page * 10 + c.language);
        control->m_pageIndex = c.page;
        SetLanguage(c.language);
        EXPECT_EQ(control->GetKindName(), Latin1(c.kind));
        control->UpdateLabels();
        EXPECT_EQ(Button(ID_OPEN)->GetToolTipText(), Latin1(c.tip));
    }
}

// The lock tooltip reads from m_viewLocked only when UpdateLabels runs, so it is set first and
// then relabelled in each language.
TEST_F(ControlLayoutTest, LockTooltipFollowsTheToggle) {
    control->m_viewLocked = true;
    control->UpdateLabels();
    EXPECT_EQ(Button(ID_LOCK_VIEW)->GetToolTipText(), "Unlock the View");
    SetLanguage(0);
    control->UpdateLabels();
    EXPECT_EQ(Button(ID_LOCK_VIEW)->GetToolTipText(), "Ansicht entsperren");
}

// Each of the thirteen names must load an image with alpha, 22 pixels square when it comes from
// the 22 folder and 16 otherwise.
TEST(ControlBitmapResource, ThirteenPicturesAndNothingElse) {
    const char* const names[] = {"../../kvrlib/graphics/22/open.png",
                                 "../../kvrlib/graphics/16/up.png",
                                 "../../kvrlib/graphics/16/down.png",
                                 "../../kvrlib/graphics/16/fit-vertical.png",
                                 "../../kvrlib/graphics/16/fit-horizontal.png",
                                 "../../kvrlib/graphics/16/zoom_out.png",
                                 "../../kvrlib/graphics/16/save.png",
                                 "../../kvrlib/graphics/16/restore.png",
                                 "../../kvrlib/graphics/16/leftarrow.png",
                                 "../../kvrlib/graphics/16/rightarrow.png",
                                 "../../kvrlib/graphics/16/fullscreen.png",
                                 "../../kvrlib/graphics/16/unlock.png",
                                 "../../kvrlib/graphics/16/lock.png"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        wxBitmap b = kvrsgpTwoGraphsControl::GetBitmapResource(name);
        ASSERT_TRUE(b.IsOk());
        const int size = wxString(name).Contains("/22/") ? 22 : 16;
        EXPECT_EQ(b.GetWidth(), size);
        EXPECT_EQ(b.GetHeight(), size);
        EXPECT_TRUE(b.ConvertToImage().HasAlpha());
    }
    // The lookup is by exact name: an empty name, icons outside this control's set, a known
    // picture under the wrong size folder and a name with a trailing slash must all give an
    // invalid bitmap.
    for (const char* name :
         {"", "../../kvrlib/graphics/kelvaro_icon.xpm", "../graphics/kelvaro_header.xpm",
          "../../kvrlib/graphics/16/open.png", "../../kvrlib/graphics/16/up.png/"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(kvrsgpTwoGraphsControl::GetBitmapResource(name).IsOk());
    }
}

}  // namespace
