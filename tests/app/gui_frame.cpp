// The main window as start-up builds it, the language switch from its menu,
// and the about dialog.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/hyperlink.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "app/divuduruvevivaApp.h"
#include "app/divuduruvevivaFrame.h"
#include "app/kvrAboutDialog.h"
#include "common/wait_for.h"
#include "control/kvrsgpTwoGraphsControl.h"
#include "panel/kvrsgpTwoGraphs.h"
#include "ui/kvrLanguage.h"

namespace {

// Every variable that can decide the language at start-up. ScopedLocaleEnv clears all of them, so
// a case sets only what its map names and nothing comes in from the shell that runs the tests.
const char* const kLocaleVars[] = {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE", "LC_CTYPE"};

// Sets the locale variables for one case and restores them afterwards.
class ScopedLocaleEnv {
public:
    // Saves each listed variable that is set, unsets all five, and only then applies the case's
    // map, so the map decides alone.
    explicit ScopedLocaleEnv(const std::map<std::string, std::string>& vars) {
        for (const char* v : kLocaleVars) {
            if (const char* old = std::getenv(v)) saved_[v] = old;
            unsetenv(v);
        }
        for (const auto& [k, v] : vars) setenv(k.c_str(), v.c_str(), 1);
    }
    // Unsets all five before it puts the saved values back, so a variable that was unset before
    // the case is unset again afterwards.
    ~ScopedLocaleEnv() {
        for (const char* v : kLocaleVars) unsetenv(v);
        for (const auto& [k, v] : saved_) setenv(k.c_str(), v.c_str(), 1);
    }

private:
    // Holds only the variables that were set on entry.
    std::map<std::string, std::string> saved_;
};

wxString Utf8(const char* s) {
    return wxString::FromUTF8(s);
}

// One string for each translated text that ExpectTexts checks, in the order of the initialisers of
// kEnglish and kGerman. All of them are UTF-8.
struct Texts {
    const char *title, *file, *language, *english, *german, *about, *quit, *label, *caption, *view,
        *utc;
};
const Texts kEnglish = {"Zozovez Udezizerav Evizar",
                        "File",
                        "Language",
                        "English",
                        "German",
                        "About",
                        "Quit",
                        "Select a file:",
                        "History",
                        "View",
                        "Time in UTC"};
// Some entries hold non-ASCII characters, so every comparison goes through Utf8, which decodes
// UTF-8 whatever the current locale is.
const Texts kGerman = {"Dozudov Eredevavezo Rureririvo",
                       "Datei",
                       "Sprache",
                       "Englisch",
                       "Deutsch",
                       "Über",
                       "Beenden",
                       "Wählen Sie eine Datei aus:",
                       "Verlauf",
                       "Ansicht",
                       "Zeit in UTC"};

// A home folder of its own, so that a remembered setting stays in the test.
class ScopedHome {
public:
    // mkdtemp replaces the six X with a unique suffix, creates the folder and writes the name back
    // into tmpl. HOME then points at that folder for the object's lifetime.
    ScopedHome() {
        char tmpl[] = "/tmp/tsv-frame-XXXXXX";
        m_path = mkdtemp(tmpl);
        if (const char* h = std::getenv("HOME")) m_old = h;
        setenv("HOME", m_path.c_str(), 1);
    }
    // HOME gets back its saved value, then the folder is removed with everything written into it.
    // Errors from the removal land in ec and are not reported.
    ~ScopedHome() {
        setenv("HOME", m_old.c_str(), 1);
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }

private:
    std::string m_path, m_old;
};

class FrameTest : public ::testing::Test {
protected:
    // Destroy on a top-level window only schedules its deletion. Yield(true) runs the pending
    // events, so the frame is gone before SetLanguage(1) runs and the next test starts.
    void TearDown() override {
        if (frame) frame->Destroy();
        wxTheApp->Yield(true);
        SetLanguage(1);
    }
    // The locale variables hold only while StartUp runs, and the frame keeps the language it
    // picked there. A failed ASSERT_NE leaves only Start, not the calling test.
    void Start(const std::map<std::string, std::string>& env) {
        ScopedLocaleEnv scoped(env);
        frame = divuduruvevivaApp::StartUp();
        ASSERT_NE(frame, nullptr);
    }
    // Sends the command the way a click on menu item id would. SetInt carries the check state for
    // check items (1 checked, 0 unchecked), and ProcessWindowEvent runs the frame's handler before
    // it returns.
    void Menu(int id, int checked = 0) {
        wxCommandEvent e(wxEVT_MENU, id);
        e.SetInt(checked);
        e.SetEventObject(frame);
        frame->ProcessWindowEvent(e);
    }
    // Everything of the frame and both pages that carries a language.
    void ExpectTexts(const Texts& t) {
        // The language is told apart by address, so only kEnglish or kGerman themselves may be
        // passed. Any other Texts counts as English for the untranslated strings checked below.
        EXPECT_EQ(frame->GetTitle(), Utf8(t.title));
        wxMenuBar* bar = frame->GetMenuBar();
        ASSERT_NE(bar, nullptr);
        // Exactly two menus, File and View. ID_MENU_LANGUAGE sits inside the File menu, as the
        // list of ids below shows.
        ASSERT_EQ(bar->GetMenuCount(), 2u);
        EXPECT_EQ(bar->GetMenuLabelText(0), Utf8(t.file));
        const bool inGerman = &t == &kGerman;
        EXPECT_EQ(bar->GetMenuLabelText(1), Utf8(t.view));
        // wxMenuBar::FindItem searches every menu and submenu of the bar, so each item is found by
        // its id wherever it sits.
        EXPECT_EQ(bar->FindItem(ID_MENU_STATISTICS)->GetItemLabelText(),
                  inGerman ? "Statistik" : "Statistics");
        EXPECT_EQ(bar->FindItem(ID_MENU_TIME_UTC)->GetItemLabelText(), Utf8(t.utc));
        EXPECT_EQ(bar->FindItem(ID_MENU_EXPORT_CSV)->GetItemLabelText(),
                  Utf8(inGerman ? "Daten als CSV exportieren\xE2\x80\xA6"
                                : "Export data as CSV\xE2\x80\xA6"));
        EXPECT_EQ(bar->FindItem(ID_MENU_COMPARE)->GetItemLabelText(),
                  Utf8(inGerman ? "Vergleichen mit\xE2\x80\xA6" : "Compare with\xE2\x80\xA6"));
        EXPECT_EQ(bar->FindItem(ID_MENU_REMOVE_COMPARED)->GetItemLabelText(),
                  inGerman ? "Verglichene Reihen entfernen" : "Remove compared series");
        // The page commands, a separator, then language, about and quit.
        const int ids[] = {wxID_OPEN,
                           wxID_SAVE,
                           ID_MENU_EXPORT_CSV,
                           ID_MENU_COMPARE,
                           ID_MENU_REMOVE_COMPARED,
                           wxID_REFRESH,
                           wxID_SEPARATOR,
                           ID_MENU_LANGUAGE,
                           wxID_ABOUT,
                           wxID_EXIT};
        // Positions count the separator too: ten entries, with the separator at index 6.
        ASSERT_EQ(frame->fileMenu->GetMenuItemCount(), std::size(ids));
        for (size_t i = 0; i < std::size(ids); ++i)
            EXPECT_EQ(frame->fileMenu->FindItemByPosition(i)->GetId(), ids[i]) << i;
        EXPECT_EQ(bar->FindItem(ID_MENU_LANGUAGE)->GetItemLabelText(), Utf8(t.language));
        EXPECT_EQ(bar->FindItem(ID_MENU_ENGLISH)->GetItemLabelText(), Utf8(t.english));
        EXPECT_EQ(bar->FindItem(ID_MENU_GERMAN)->GetItemLabelText(), Utf8(t.german));
        EXPECT_EQ(bar->FindItem(wxID_ABOUT)->GetItemLabelText(), Utf8(t.about));
        EXPECT_EQ(bar->FindItem(wxID_EXIT)->GetItemLabelText(), Utf8(t.quit));
        const bool german = &t == &kGerman;
        // Only the item of the active language carries the mark, and LanguageIndex (0 for English,
        // 1 for German) must agree with it.
        EXPECT_EQ(bar->IsChecked(ID_MENU_GERMAN), german);
        EXPECT_EQ(bar->IsChecked(ID_MENU_ENGLISH), !german);
        EXPECT_EQ(LanguageIndex, german ? 1 : 0);
        // The tabs never change.
        ASSERT_EQ(frame->notebook->GetPageCount(), 2u);
        EXPECT_EQ(frame->notebook->GetPageText(0), "Loopstats");
        EXPECT_EQ(frame->notebook->GetPageText(1), "RedUdode");
        // Both pages are the same control type and must carry the same translated texts. Item 0 of
        // the source choice is the caption, not a file.
        for (kvrsgpTwoGraphsControl* page : {frame->loopstatsControl, frame->adjtmControl}) {
            EXPECT_EQ(page->m_fileLabel->GetLabel(), Utf8(t.label));
            EXPECT_EQ(page->m_sourceChoice->GetString(0), Utf8(t.caption));
            EXPECT_EQ(page->m_zoomAllButton->GetToolTipText(), german ? "Vollansicht" : "Zoom All");
            EXPECT_EQ(page->m_scrollLeftButton->GetToolTipText(),
                      german ? "Nach links scrollen" : "Scroll left");
            // Only checks that the tooltip contains the word, not its full wording.
            EXPECT_EQ(page->m_openButton->GetToolTipText().Contains(german ? "Datei" : "file"),
                      true);
        }
        // Only the second page's name is translated. The first page keeps its name in both
        // languages.
        EXPECT_EQ(frame->adjtmControl->GetName(), german ? "Zeitservice Log" : "Time Service Log");
        EXPECT_EQ(frame->loopstatsControl->GetName(), "Loopstats");
    }
    divuduruvevivaFrame* frame = nullptr;
};

TEST_F(FrameTest, StartUpBuildsTheWindowAsDescribed) {
    // An empty map leaves every locale variable unset, and the frame must then come up in English,
    // as the last line checks.
    Start({});
    EXPECT_STREQ(frame->GetClassInfo()->GetClassName(), L"divuduruvevivaFrame");
    EXPECT_EQ(frame->GetId(), ID_DIVUDURUVEVIVA_FRAME);
    EXPECT_EQ(frame->GetName(), "frame");
    EXPECT_FALSE(frame->initialising);
    // Together with the flags below, the frame can be resized and closed but has no minimise or
    // maximise box.
    EXPECT_EQ(frame->GetSize(), wxSize(600, 400));
    EXPECT_TRUE(frame->HasFlag(wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER));
    EXPECT_FALSE(frame->HasFlag(wxMINIMIZE_BOX));
    EXPECT_FALSE(frame->HasFlag(wxMAXIMIZE_BOX));
    EXPECT_TRUE(frame->GetIcon().IsOk());
    EXPECT_EQ(frame->GetIcon().GetWidth(), 32);
    EXPECT_EQ(frame->notebook->GetId(), ID_NOTEBOOK);
    EXPECT_EQ(frame->notebook->GetName(), "notebook");
    EXPECT_EQ(frame->notebook->GetPage(0), frame->loopstatsControl);
    EXPECT_EQ(frame->notebook->GetPage(1), frame->adjtmControl);
    EXPECT_EQ(frame->loopstatsControl->GetId(), ID_LOOPSTATS_CONTROL);
    EXPECT_EQ(frame->adjtmControl->GetId(), ID_ADJTM_CONTROL);
    EXPECT_TRUE(frame->loopstatsControl->HasFlag(wxNO_BORDER));
    // wxImage::FindHandler returns null for any type no handler was added for, so these lines
    // check the handlers start-up registers.
    EXPECT_TRUE(wxImage::FindHandler(wxBITMAP_TYPE_XPM));
    EXPECT_TRUE(wxImage::FindHandler(wxBITMAP_TYPE_PNG));
    EXPECT_TRUE(wxImage::FindHandler(wxBITMAP_TYPE_JPEG));
    EXPECT_TRUE(wxImage::FindHandler(wxBITMAP_TYPE_GIF));
    // GetIconResource answers by exact name. The frame knows its icon only under the kvrlib path,
    // and the dialog's name for the same file gives an invalid icon.
    EXPECT_TRUE(
        divuduruvevivaFrame::GetIconResource("../../kvrlib/graphics/kelvaro_icon.xpm").IsOk());
    EXPECT_FALSE(divuduruvevivaFrame::GetIconResource("../graphics/kelvaro_icon.xpm").IsOk());
    ExpectTexts(kEnglish);
}

TEST_F(FrameTest, StartsInTheLanguageOfTheEnvironment) {
    // Only de_DE gives German, whatever the encoding. de_AT, de_CH and C give English. LC_ALL wins
    // over LANG, and so does LC_MESSAGES.
    struct Case {
        std::map<std::string, std::string> env;
        const Texts* texts;
    } const cases[] = {
        {{{"LANG", "de_DE.UTF-8"}}, &kGerman},
        {{{"LANG", "de_DE.ISO-8859-1"}}, &kGerman},
        {{{"LANG", "de_AT.UTF-8"}}, &kEnglish},
        {{{"LANG", "de_CH.UTF-8"}}, &kEnglish},
        {{{"LC_ALL", "en_US.UTF-8"}, {"LANG", "de_DE.UTF-8"}}, &kEnglish},
        {{{"LC_MESSAGES", "de_DE.UTF-8"}, {"LANG", "en_US.UTF-8"}}, &kGerman},
        {{{"LANG", "C"}}, &kEnglish},
        {{}, &kEnglish},
    };
    // Each case builds and destroys its own frame. frame is reset to null, so TearDown does not
    // destroy it a second time.
    for (const Case& c : cases) {
        // std::map orders its keys, and "LANG" sorts before "LC_ALL" and "LC_MESSAGES". In the
        // two-variable cases the trace therefore shows the LANG value, not the value that decides.
        SCOPED_TRACE(c.env.empty() ? std::string("no variables") : c.env.begin()->second);
        Start(c.env);
        ExpectTexts(*c.texts);
        frame->Destroy();
        frame = nullptr;
        wxTheApp->Yield(true);
    }
}

TEST_F(FrameTest, LanguageSwitchRelabelsEverythingAndKeepsTheSelection) {
    Start({{"LANG", "en_US.UTF-8"}});
    kvrsgpTwoGraphsControl* page = frame->adjtmControl;
    // Index 0 is the caption, so the appended path becomes index 1 on the second page. The first
    // page stays on its caption.
    page->m_sourceChoice->Append("/var/log/redudode/");
    page->m_sourceChoice->SetSelection(1);
    frame->loopstatsControl->m_sourceChoice->SetSelection(0);

    // The switch relabels item 0 of each choice. The selection and the appended entry must survive
    // it.
    Menu(ID_MENU_GERMAN);
    ExpectTexts(kGerman);
    EXPECT_EQ(page->m_sourceChoice->GetSelection(), 1);
    EXPECT_EQ(frame->loopstatsControl->m_sourceChoice->GetSelection(), 0);
    EXPECT_EQ(page->m_sourceChoice->GetCount(), 2u);

    // Choosing the active language again must leave every text and check mark as it is.
    Menu(ID_MENU_GERMAN);  // again: no change
    ExpectTexts(kGerman);

    Menu(ID_MENU_ENGLISH);
    ExpectTexts(kEnglish);
    EXPECT_EQ(page->m_sourceChoice->GetSelection(), 1);
    EXPECT_EQ(page->m_sourceChoice->GetString(1), "/var/log/redudode/");
}

TEST_F(FrameTest, TimeInUtcSwitchesBothPagesSurvivesALanguageSwitchAndARestart) {
    // Declared before the first Start, so every start in this test reads and writes the same
    // temporary home.
    ScopedHome home;
    // Checks the menu mark and each page's panel, so the menu and both pages must agree at every
    // step.
    auto expectUtc = [&](bool utc, const char* when) {
        EXPECT_EQ(frame->GetMenuBar()->IsChecked(ID_MENU_TIME_UTC), utc) << when;
        for (kvrsgpTwoGraphsControl* page : {frame->loopstatsControl, frame->adjtmControl})
            EXPECT_EQ(page->m_statsPanel->IsTimeInUtc(), utc) << when;
    };
    Start({{"LANG", "en_US.UTF-8"}});
    expectUtc(false, "off at the first start");
    // SetInt(1) makes the event report the item as checked, as a click that sets the mark would.
    Menu(ID_MENU_TIME_UTC, 1);
    expectUtc(true, "chosen");
    Menu(ID_MENU_GERMAN);
    ExpectTexts(kGerman);
    expectUtc(true, "after the language switch");

    // A restart is a Destroy, a Yield to finish the deletion, and a fresh StartUp that must read
    // the remembered choice.
    frame->Destroy();
    wxTheApp->Yield(true);
    Start({{"LANG", "en_US.UTF-8"}});
    expectUtc(true, "after a restart");
    // Turning UTC off must be remembered the same way. The last frame is left for TearDown to
    // destroy.
    Menu(ID_MENU_TIME_UTC, 0);
    frame->Destroy();
    wxTheApp->Yield(true);
    Start({{"LANG", "en_US.UTF-8"}});
    expectUtc(false, "switched off again before the restart");
}

TEST_F(FrameTest, LanguageHandlersWaitForTheEndOfConstruction) {
    // The default constructor only initialises. initialising stays true, and no notebook or pages
    // exist yet.
    auto* unbuilt = new divuduruvevivaFrame;  // Init only
    EXPECT_TRUE(unbuilt->initialising);
    EXPECT_EQ(unbuilt->notebook, nullptr);
    wxCommandEvent e(wxEVT_MENU, ID_MENU_GERMAN);
    // Called directly rather than through the event table. While initialising is set, the handler
    // must not switch, so LanguageIndex keeps 0, English.
    unbuilt->OnLanguageGerman(e);
    EXPECT_EQ(LanguageIndex, 0);
    // Deleted at once, since it was never shown. frame stays null, so TearDown has nothing to
    // destroy.
    delete unbuilt;
}

// The dialog as "About" builds it, in the language current at that moment.
TEST_F(FrameTest, AboutDialogFollowsTheCurrentLanguage) {
    Start({});
    // English, German, then English again, so the way back is tested as well as the first switch.
    for (const Texts* t : {&kEnglish, &kGerman, &kEnglish}) {
        SCOPED_TRACE(t->title);
        Menu(t == &kGerman ? ID_MENU_GERMAN : ID_MENU_ENGLISH);
        // The caller owns the returned dialog and destroys it in each pass. It is built but never
        // shown here.
        kvrAboutDialog* dialog = frame->CreateAboutDialog();
        // The title is a translated prefix followed by the translated program name.
        const wxString prefix = t == &kGerman ? Utf8("Informationen über ") : "Information about ";
        EXPECT_EQ(dialog->GetTitle(), prefix + Utf8(t->title));
        EXPECT_EQ(dialog->m_appNameLabel->GetLabel(), Utf8(t->title));
        EXPECT_EQ(dialog->m_revisionValueLabel->GetLabel(), "1.0");
        // Fixed English texts in both languages.
        EXPECT_EQ(dialog->m_platformLabel->GetLabel(), "for Win32 and UNIX");
        EXPECT_EQ(dialog->m_revisionCaptionLabel->GetLabel(), "Revision:");
        EXPECT_EQ(dialog->m_closeButton->GetLabel(), "Close");
        dialog->Destroy();
    }
}

TEST_F(FrameTest, AboutDialogOpensAtItsFittedSizeAndCloses) {
    Start({});
    frame->Show();
    kvrAboutDialog* dialog = frame->CreateAboutDialog();
    EXPECT_EQ(dialog->GetId(), ID_KVR_ABOUT_DIALOG);
    EXPECT_EQ(dialog->GetName(), "dialog");
    EXPECT_STREQ(dialog->GetClassInfo()->GetClassName(), L"kvrAboutDialog");
    EXPECT_TRUE(dialog->HasExtraStyle(wxWS_EX_BLOCK_EVENTS));

    // Fitted to the contents instead of the 400 x 300 asked for; the minimum
    // size is the fitted size.
    const wxSize size = dialog->GetSize();
    // The asked-for 400 x 300 gives way to the fitted size, which is lower than 300 and at least
    // 400 wide, the header's width.
    EXPECT_NE(size, wxSize(400, 300));
    EXPECT_LT(size.y, 300);
    EXPECT_GE(size.x, 400);
    EXPECT_EQ(dialog->GetMinSize(), size);
    EXPECT_EQ(dialog->GetMinClientSize(), dialog->GetSizer()->GetMinSize());

    // Header flush at the top, 400 x 72.
    ASSERT_NE(dialog->m_headerBitmap, nullptr);
    EXPECT_EQ(dialog->m_headerBitmap->GetBitmap().GetSize(), wxSize(400, 72));
    EXPECT_EQ(dialog->m_headerBitmap->GetPosition().y, 0);
    EXPECT_EQ(dialog->m_revisionCaptionLabel->GetForegroundColour(), wxColour(0, 0, 255));
    EXPECT_EQ(dialog->m_appNameLabel->GetFont().GetPointSize(), 20);
    EXPECT_EQ(dialog->m_appNameLabel->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
    // The hyperlink has no member pointer, so it is found by its id and checked for its type.
    auto* link = dynamic_cast<wxHyperlinkCtrl*>(dialog->FindWindow(ID_KVR_ABOUT_HYPERLINK));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->GetLabel(), "Oxygen project");
    EXPECT_TRUE(link->GetURL().StartsWith("https://"));
    EXPECT_EQ(dialog->FindWindow(wxID_CLOSE), dialog->m_closeButton);
    EXPECT_TRUE(dialog->GetIcon().IsOk());
    // Each class resolves only its own resource names. The dialog knows the header and the icon
    // under ../graphics, and a bitmap request for the icon's name fails.
    EXPECT_TRUE(kvrAboutDialog::GetBitmapResource("../graphics/kelvaro_header.xpm").IsOk());
    EXPECT_FALSE(kvrAboutDialog::GetBitmapResource("../graphics/kelvaro_icon.xpm").IsOk());
    EXPECT_TRUE(kvrAboutDialog::GetIconResource("../graphics/kelvaro_icon.xpm").IsOk());
    EXPECT_FALSE(kvrAboutDialog::GetIconResource("../../kvrlib/graphics/kelvaro_icon.xpm").IsOk());

    // "Close" ends the modal show; a timer stands by in case it does not.
    wxTimer guard;
    // -77 comes back only if this timer fires, and that happens only when the click below has not
    // ended the modal show within 5 s.
    guard.Bind(wxEVT_TIMER, [dialog](wxTimerEvent&) { dialog->EndModal(-77); });
    guard.StartOnce(5000);
    // CallAfter queues the click, which runs inside the event loop that ShowModal starts, so the
    // dialog is already modal when the click arrives.
    dialog->CallAfter([dialog] {
        wxCommandEvent click(wxEVT_BUTTON, wxID_CLOSE);
        click.SetEventObject(dialog->m_closeButton);
        dialog->m_closeButton->GetEventHandler()->ProcessEvent(click);
    });
    const int result = dialog->ShowModal();
    // Stopped before the checks, so it cannot fire on a dialog that is about to be destroyed.
    guard.Stop();
    EXPECT_NE(result, -77);
    EXPECT_FALSE(dialog->IsModal());
    dialog->Destroy();
}

TEST_F(FrameTest, EscapeClosesTheAboutBox) {
    Start({});
    frame->Show();
    kvrAboutDialog* dialog = frame->CreateAboutDialog();
    wxTimer guard;
    guard.Bind(wxEVT_TIMER, [dialog](wxTimerEvent&) { dialog->EndModal(-77); });
    guard.StartOnce(5000);
    dialog->CallAfter([dialog] {
        // Waits up to 3 s for the dialog to appear on screen before any input is simulated.
        WaitFor([dialog] { return dialog->IsShownOnScreen(); }, 3000);
        wxUIActionSimulator sim;
        const wxRect r = dialog->GetScreenRect();
        // The pointer goes to the middle of the dialog. A 50 ms wait whose predicate never holds
        // then pauses before the focus and the key.
        sim.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
        WaitFor([] { return false; }, 50);
        dialog->m_closeButton->SetFocus();
        // Escape with the focus on the close button must end the modal show. The guard turns a
        // dialog that stays open into -77.
        sim.Char(WXK_ESCAPE);
    });
    const int result = dialog->ShowModal();
    guard.Stop();
    EXPECT_NE(result, -77) << "still open after Escape";
    EXPECT_FALSE(dialog->IsModal());
    dialog->Destroy();
}

TEST(AboutDialog, PlaceholdersBeforeTheCallerSetsNameAndRevision) {
    // Built directly without a parent and without the frame's setup, so the labels keep their
    // placeholders.
    auto* dialog = new kvrAboutDialog(nullptr);
    EXPECT_EQ(dialog->m_appNameLabel->GetLabel(), "AppName");
    EXPECT_EQ(dialog->m_revisionValueLabel->GetLabel(), "RevVal");
    const wxSize fitted = dialog->GetSize();
    dialog->SetAppNameLabel("X");
    dialog->SetRevisionLabel("2.5");
    EXPECT_EQ(dialog->m_appNameLabel->GetLabel(), "X");
    EXPECT_EQ(dialog->m_revisionValueLabel->GetLabel(), "2.5");
    // Setting the labels lays the dialog out again but keeps the size fitted at construction.
    EXPECT_EQ(dialog->GetSize(), fitted);  // relaid out, not refitted
    dialog->Destroy();
}

}  // namespace
