// Picture export from the save button: size choice, limits, proposed name and
// the written PNG.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/mstream.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>
#include <string>
#include <vector>

#include "common/log_catcher.h"
#include "control/kvrsgpSetPicSizeDialog.h"
#include "control/kvrsgpTwoGraphsControl.h"
#include "panel/kvrsgpTwoGraphs.h"
#include "support_control.h"

namespace {

wxString W(const std::string& s) {
    return wxString::FromUTF8(s.c_str());
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

int CountColour(const wxImage& img, unsigned char r, unsigned char g, unsigned char b) {
    int n = 0;
    for (int y = 0; y < img.GetHeight(); ++y)
        for (int x = 0; x < img.GetWidth(); ++x)
            if (img.GetRed(x, y) == r && img.GetGreen(x, y) == g && img.GetBlue(x, y) == b) ++n;
    return n;
}

// Fixture that replaces the control's dialog hooks with lambdas. The lambdas record what each
// dialog was asked and answer from the fields below, so a test sets the answer fields and then
// calls Save.
struct ExportTest : ::testing::Test {
    IsolatedHome home;
    std::string data;
    std::unique_ptr<Page> page;
    // what the dialogs were asked
    int sizeDialogs = 0;
    wxSize dialogSpins;
    bool dialogSpinsEnabled = true;
    std::vector<wxString> messages;
    std::vector<wxString> proposedNames;
    // how they answer
    int sizeAnswer = wxID_OK;
    wxSize customSize{-1, -1};  // -1: keep "Use current size"
    wxString saveAs;

    // Writes a 300-line data file, sizes the panel to 640 x 300 client pixels, shows the file and
    // installs the dialog hooks. A failed ASSERT here stops the test before its body runs.
    void SetUp() override {
        data = home.Dir("stats") + "/loopstats.20261214";
        WriteFile(data, LoopstatsLines(300));
        page = std::make_unique<Page>();
        // a statistics panel of exactly 640 x 300 client pixels
        for (int i = 0; i < 3; ++i) {
            // Each pass grows or shrinks the frame by the difference between the wanted and the
            // current panel size, then waits up to 500 ms for it to settle; WaitFor's result is
            // ignored here, and the first test asserts the final size itself.
            const wxSize now = page->panel->GetClientSize();
            page->frame->SetClientSize(page->frame->GetClientSize() + wxSize(640, 300) - now);
            page->frame->Layout();
            WaitFor([&] { return page->panel->GetClientSize() == wxSize(640, 300); }, 500);
        }
        page->control->SelectPath(W(data));
        ASSERT_TRUE(page->WaitDrawn());

        auto& d = page->control->m_dialogs;
        // Records the spins' starting values and whether they can be edited. When customSize.x is
        // 0 or more, it switches to the custom-size radio and fills the spins, then returns
        // sizeAnswer as the dialog's result.
        d.showSizeDialog = [this](kvrsgpSetPicSizeDialog& dlg) {
            ++sizeDialogs;
            dialogSpins = wxSize(dlg.m_widthSpin->GetValue(), dlg.m_heightSpin->GetValue());
            dialogSpinsEnabled = dlg.m_widthSpin->IsEnabled();
            EXPECT_EQ(dlg.GetId(), ID_PIC_SIZE_DIALOG);
            EXPECT_EQ(dlg.GetTitle(), "vevedoSetPicSizeDialog");
            if (customSize.x >= 0) {
                dlg.m_customSizeRadio->SetValue(true);
                dlg.m_widthSpin->SetValue(customSize.x);
                dlg.m_heightSpin->SetValue(customSize.y);
            }
            return sizeAnswer;
        };
        // Every error text is collected, and each one must come with the same title and an OK
        // button with an error icon.
        d.messageBox = [this](const wxString& text, const wxString& title, int style) {
            messages.push_back(text);
            EXPECT_EQ(title, "Statistics Error");
            EXPECT_EQ(style, wxOK | wxICON_ERROR);
            return wxOK;
        };
        // Records the proposed default name and returns saveAs; an empty saveAs is taken by the
        // control as a cancelled file dialog.
        d.selectFile = [this](const wxString& message, const wxString& defaultName,
                              const wxString& extension, const wxString& filter, int flags) {
            proposedNames.push_back(defaultName);
            EXPECT_EQ(message, "Choose a file name");
            EXPECT_EQ(extension, "png");
            EXPECT_EQ(filter, "PNG Files (*.png)|*.png");
            EXPECT_EQ(flags, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
            return saveAs;
        };
    }
    // Sends the save button's click event through its own handler, as a click would. The ASSERT
    // only returns from Save, not from the calling test. The WaitFor with a never-true predicate
    // just lets events run for 20 ms.
    void Save() {
        wxCommandEvent ev(wxEVT_BUTTON, wxID_SAVE);
        ev.SetEventObject(page->control->m_saveButton);
        ASSERT_TRUE(page->control->m_saveButton->IsEnabled());
        page->control->m_saveButton->GetEventHandler()->ProcessEvent(ev);
        WaitFor([] { return false; }, 20);
    }
};

}  // namespace

TEST_F(ExportTest, CurrentSizeGivesThePanelsSizeAndBothCurves) {
    ASSERT_EQ(page->panel->GetClientSize(), wxSize(640, 300));
    kvrsgpGraph* top = page->panel->GetGraph();
    // Taken before the export so the test can check that drawing at the export size leaves the
    // window's own layout as it was.
    const wxRect plotBefore = top->GetPlotRect();

    saveAs = W(home.Path() + "/current.png");
    Save();
    EXPECT_EQ(sizeDialogs, 1);
    EXPECT_EQ(dialogSpins, wxSize(640, 300));
    // With "Use current size" kept, the spins show the panel's 640 x 300 but are disabled.
    EXPECT_FALSE(dialogSpinsEnabled);
    ASSERT_EQ(proposedNames.size(), 1u);
    // The proposed name is the shown file's path with ".png" appended.
    EXPECT_EQ(proposedNames[0], W(data + ".png"));
    EXPECT_TRUE(messages.empty());

    wxImage png;
    ASSERT_TRUE(png.LoadFile(saveAs, wxBITMAP_TYPE_PNG));
    EXPECT_EQ(png.GetSize(), wxSize(640, 300));
    // the upper curve red, the lower one green
    EXPECT_GT(CountColour(png, 255, 40, 40), 200);
    EXPECT_GT(CountColour(png, 40, 255, 40), 200);
    // and the window is laid out for itself again
    EXPECT_EQ(top->GetPlotRect(), plotBefore);
}

TEST_F(ExportTest, SizeLimitsAndCancelling) {
    struct Case {
        int w, h;
        bool written;
    };
    // accepted sizes too small to lay the graphs out in get the same message; the
    // narrowest accepted width has room for the plots, as the right margin holds
    // only the caption
    const Case cases[] = {{100, 500, false}, {500, 70, false},  {101, 71, false}, {120, 80, false},
                          {300, 71, false},  {101, 300, true},  {200, 160, true}, {900, 700, true}};
    // One plot rectangle before all cases, compared after the loop, so any case that left the
    // layout changed shows up.
    const wxRect plotBefore = page->panel->GetGraph()->GetPlotRect();
    for (const Case& c : cases) {
        const std::string name =
            home.Path() + "/" + std::to_string(c.w) + "x" + std::to_string(c.h) + ".png";
        messages.clear();
        proposedNames.clear();
        // Each case sets its own size and file name and clears the records, so the checks below
        // see only this save.
        customSize = wxSize(c.w, c.h);
        saveAs = W(name);
        Save();
        EXPECT_EQ(wxFileExists(saveAs), c.written) << name;
        if (c.written) {
            EXPECT_TRUE(messages.empty()) << name;
            wxImage png;
            ASSERT_TRUE(png.LoadFile(saveAs, wxBITMAP_TYPE_PNG)) << name;
            EXPECT_EQ(png.GetSize(), wxSize(c.w, c.h)) << name;
            EXPECT_GT(CountColour(png, 255, 40, 40), 20) << name << ": the curve is drawn";
        } else {
            ASSERT_EQ(messages.size(), 1u) << name;
            EXPECT_EQ(messages[0], "The chosen size is too small to draw the graph!") << name;
            // A refused size stops the export before the file dialog, so no default name is
            // recorded.
            EXPECT_TRUE(proposedNames.empty()) << "no file name is asked for";
        }
    }
    // a picture too small for the graphs does not leave the window on an error screen
    EXPECT_EQ(page->panel->GetGraph()->GetPlotRect(), plotBefore);
    // Drawing a size that is too small does not leave the panel in its error state, and the save
    // button stays usable.
    EXPECT_EQ(page->panel->GetDisplayState(), STATE_GRAPHS);
    EXPECT_TRUE(page->control->m_saveButton->IsEnabled());

    // cancelled size dialog, cancelled file dialog: nothing happens
    customSize = wxSize(200, 200);
    saveAs = W(home.Path() + "/never.png");
    // Cancel in the size dialog ends the export before the file dialog is shown.
    sizeAnswer = wxID_CANCEL;
    proposedNames.clear();
    Save();
    EXPECT_TRUE(proposedNames.empty());
    // Here the size is accepted but the file dialog returns an empty name: a name was proposed,
    // yet nothing was written.
    sizeAnswer = wxID_OK;
    saveAs.clear();
    Save();
    EXPECT_EQ(proposedNames.size(), 1u);
    EXPECT_FALSE(wxFileExists(W(home.Path() + "/never.png")));
}

TEST_F(ExportTest, PicturesThatCannotBeWrittenOrMadeAreReported) {
    LogCatcher log;
    customSize = wxSize(300, 200);
    // The directory does not exist, so opening the file fails and the message adds the system's
    // error text after a newline.
    saveAs = W(home.Path() + "/no such dir/picture.png");
    Save();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "The picture could not be written!\nNo such file or directory");
    // The failure reaches the user only through the message box; no wx log message is emitted.
    EXPECT_TRUE(log.messages.empty()) << log.First();

    wxBitmap picture;
    // Called directly, a zero width yields no picture. ExportPicture reports a failed write and a
    // good one without going through any dialog.
    EXPECT_EQ(page->panel->MakePicture(0, 200, picture), EXPORT_NO_PICTURE);
    EXPECT_EQ(page->panel->ExportPicture(saveAs, 300, 200), EXPORT_NOT_WRITTEN);
    EXPECT_EQ(page->panel->ExportPicture(W(home.Path() + "/ok.png"), 300, 200), EXPORT_OK);
}

TEST_F(ExportTest, ErrorTextIsCentredInThePicture) {
    // Opening a missing file puts the panel in its error state, whose red text is then drawn into
    // pictures of two sizes.
    page->panel->OpenFile(W(home.Path() + "/missing"));
    page->panel->Update();
    ASSERT_EQ(page->panel->GetDisplayState(), STATE_ERROR);
    for (const wxSize size : {wxSize(900, 700), wxSize(300, 120)}) {
        wxBitmap picture;
        ASSERT_EQ(page->panel->MakePicture(size.x, size.y, picture), EXPORT_OK);
        const wxImage img = picture.ConvertToImage();
        // The bounding box starts inverted, so any reddish pixel shrinks it. If right stays -1, no
        // text was drawn.
        int left = size.x, right = -1, top = size.y, bottom = -1;
        for (int y = 0; y < img.GetHeight(); ++y)
            for (int x = 0; x < img.GetWidth(); ++x)
                if (img.GetRed(x, y) > 200 && img.GetGreen(x, y) < 80 && img.GetBlue(x, y) < 80) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        ASSERT_GE(right, 0) << "no red text in " << size.x << "x" << size.y;
        // The box's centre must lie within a few pixels of the picture's centre; the tolerance
        // absorbs rounding of text extents.
        EXPECT_NEAR((left + right) / 2.0, size.x / 2.0, 3) << size.x;
        EXPECT_NEAR((top + bottom) / 2.0, size.y / 2.0, 4) << size.y;
    }
}

// "Save picture" through the same checked output path as the command line:
// a file the page shows or any statistics file is refused with a message, a
// FIFO gets the picture, a full disk is reported and leaves the old file.
TEST_F(ExportTest, SaveTargetsOfThePicture) {
    const std::string dir = home.Dir("targets");
    const std::string other = dir + "/loopstats.20261215";
    WriteFile(other, LoopstatsLines(20));
    const std::string link = dir + "/loopstats";  // the daemon's live name of the day shown
    // A hard link gives the shown file a second path. The refusal must still see it as the shown
    // file, and the shared text must stay unchanged.
    ASSERT_EQ(::link(data.c_str(), link.c_str()), 0);
    const std::string fifo = dir + "/pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string old = dir + "/old.png";
    WriteFile(old, "old picture");
    // The shown file's text is kept so that each refused save can be checked to have left it as it
    // was.
    const std::string shown = ReadFile(data);
    customSize = wxSize(300, 200);

    struct Case {
        std::string target;
        const char* message;  // nullptr: written without one
        std::string keeps;    // the file that must stay as it was, with its text
        std::string text;
    };
    const Case cases[] = {
        {data, "is a file shown on this page and is not overwritten", data, shown},
        {link, "is a file shown on this page and is not overwritten", link, shown},
        {other, "is a statistics file and is not overwritten", other, ReadFile(other)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        messages.clear();
        saveAs = W(c.target);
        Save();
        ASSERT_EQ(messages.size(), 1u);
        // The message carries both the reason and the refused path.
        EXPECT_NE(messages[0].Find(c.message), wxNOT_FOUND) << messages[0];
        EXPECT_NE(messages[0].Find(W(c.target)), wxNOT_FOUND) << messages[0];
        EXPECT_TRUE(ReadFile(c.keeps) == c.text);
    }

    // A FIFO: a reader on the other end gets the whole picture.
    messages.clear();
    std::string got;
    // Opening a FIFO for reading blocks until a writer opens it, so the reader runs on its own
    // thread before Save writes on this one. ReadFile returns once the writer closes.
    std::thread reader([&] { got = ReadFile(fifo); });
    saveAs = W(fifo);
    Save();
    reader.join();
    EXPECT_TRUE(messages.empty());
    // The bytes read from the pipe must decode as a whole PNG of the chosen size.
    wxMemoryInputStream stream(got.data(), got.size());
    wxImage png;
    ASSERT_TRUE(png.LoadFile(stream, wxBITMAP_TYPE_PNG));
    EXPECT_EQ(png.GetSize(), wxSize(300, 200));

    // A full disk: a file-size limit with SIGXFSZ ignored, for this process
    // for the length of one save.
    messages.clear();
    saveAs = W(old);
    rlimit before;
    getrlimit(RLIMIT_FSIZE, &before);
    // With SIGXFSZ ignored, a write past the 1024-byte file-size limit fails with "File too large"
    // instead of ending the process. Both the limit and the handler are restored right after this
    // one save.
    const sighandler_t xfsz = signal(SIGXFSZ, SIG_IGN);
    rlimit small = {1024, before.rlim_max};
    setrlimit(RLIMIT_FSIZE, &small);
    Save();
    setrlimit(RLIMIT_FSIZE, &before);
    signal(SIGXFSZ, xfsz);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "The picture could not be written!\nFile too large");
    // The old file keeps its text, so the failed picture did not replace it.
    EXPECT_EQ(ReadFile(old), "old picture");
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    // The directory holds exactly the four names it had before, so the failed save left no other
    // file behind.
    EXPECT_EQ(names, (std::vector<std::string>{"loopstats", "loopstats.20261215", "old.png", "pipe"}));
}
