/*
 * Tests the picture-size dialog, one fresh dialog per test. The dialog offers a choice between the
 * current size and a custom size. The tests check that the width and height grid is greyed unless
 * the custom size is chosen and that a spin edit switches to the custom size. They also check that
 * OK and Cancel end the dialog with their IDs, both when clicked while shown modelessly and when
 * reached from the keyboard while it is modal. Events are built and processed by hand, because
 * setting a control's value sends no event.
 */
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <functional>

#include "common/wait_for.h"
#include "control/kvrsgpSetPicSizeDialog.h"

namespace {

struct DialogFixture : ::testing::Test {
    kvrsgpSetPicSizeDialog* dlg = nullptr;
    void SetUp() override { dlg = new kvrsgpSetPicSizeDialog(nullptr); }
    void TearDown() override { dlg->Destroy(); }

    // Setting the radio's value emits no event, so the wxEVT_RADIOBUTTON is built and delivered
    // here. The dialog's handler then enables or greys the grid exactly as it would after a click.
    void Choose(wxRadioButton* radio) {
        radio->SetValue(true);
        wxCommandEvent ev(wxEVT_RADIOBUTTON, radio->GetId());
        ev.SetEventObject(radio);
        ev.SetInt(1);
        radio->GetEventHandler()->ProcessEvent(ev);
    }
    // Takes the width spin's state as the reference and expects each of the other five grid
    // controls to match it, naming any that differ, so one call checks the whole grid.
    bool GridEnabled() const {
        const bool on = dlg->m_widthSpin->IsEnabled();
        for (wxWindow* w : {(wxWindow*)dlg->m_widthLabel, (wxWindow*)dlg->m_widthUnit,
                            (wxWindow*)dlg->m_heightLabel, (wxWindow*)dlg->m_heightSpin,
                            (wxWindow*)dlg->m_heightUnit})
            EXPECT_EQ(w->IsEnabled(), on) << w->GetName();
        return on;
    }
};

}  // namespace

TEST_F(DialogFixture, CurrentSizeIsShownGreyedAndReturnedUnclamped) {
    EXPECT_EQ(dlg->GetTitle(), "vevedoSetPicSizeDialog");
    EXPECT_EQ(dlg->GetId(), ID_PIC_SIZE_DIALOG);
    EXPECT_TRUE(dlg->m_currentSizeRadio->GetValue());
    EXPECT_FALSE(GridEnabled());

    dlg->SetCurrentSize(640, 300);
    EXPECT_EQ(dlg->m_widthSpin->GetValue(), 640);
    EXPECT_EQ(dlg->m_heightSpin->GetValue(), 300);
    EXPECT_EQ(dlg->GetPictureSize(), wxSize(640, 300));

    // The spin controls stop at 2000; the current size is exported whole.
    dlg->SetCurrentSize(2500, 2100);
    // The spins clamp 2500 and 2100 to 2000, but GetPictureSize still reports the stored 2500 ×
    // 2100 while the current size is chosen.
    EXPECT_EQ(dlg->m_widthSpin->GetValue(), 2000);
    EXPECT_EQ(dlg->m_heightSpin->GetValue(), 2000);
    EXPECT_EQ(dlg->GetPictureSize(), wxSize(2500, 2100));
}

TEST_F(DialogFixture, CustomSizeEnablesTheGridAndKeepsValuesWhenSwitchingBack) {
    dlg->SetCurrentSize(640, 300);
    Choose(dlg->m_customSizeRadio);
    EXPECT_TRUE(GridEnabled());
    // Spin SetValue sends no event, so the custom radio stays selected and the result is read
    // straight from the spins.
    dlg->m_widthSpin->SetValue(101);
    dlg->m_heightSpin->SetValue(71);
    EXPECT_EQ(dlg->GetPictureSize(), wxSize(101, 71));

    // Going back keeps 101 in the width spin, but the result comes from the stored current size
    // again.
    Choose(dlg->m_currentSizeRadio);
    EXPECT_FALSE(GridEnabled());
    EXPECT_EQ(dlg->m_widthSpin->GetValue(), 101);
    EXPECT_EQ(dlg->GetPictureSize(), wxSize(640, 300));
}

TEST_F(DialogFixture, EditingASizeSelectsCustomSize) {
    dlg->SetCurrentSize(640, 300);
    dlg->m_heightSpin->SetValue(500);
    // Only this event runs the handler that selects the custom size. The width keeps the 640 that
    // SetCurrentSize put into its spin, hence 640 × 500.
    wxSpinEvent ev(wxEVT_SPINCTRL, ID_HEIGHT_SPIN);
    ev.SetEventObject(dlg->m_heightSpin);
    dlg->m_heightSpin->GetEventHandler()->ProcessEvent(ev);
    EXPECT_TRUE(dlg->m_customSizeRadio->GetValue());
    EXPECT_EQ(dlg->GetPictureSize(), wxSize(640, 500));
}

TEST_F(DialogFixture, ButtonsSetTheReturnCodeWhenNotModal) {
    for (wxWindowID id : {wxID_OK, wxID_CANCEL}) {
        // Shown again on each pass, because pressing the previous button hid the dialog.
        dlg->Show();
        wxCommandEvent ev(wxEVT_BUTTON, id);
        ev.SetEventObject(dlg->FindWindow(id));
        dlg->FindWindow(id)->GetEventHandler()->ProcessEvent(ev);
        EXPECT_EQ(dlg->GetReturnCode(), id);
        EXPECT_FALSE(dlg->IsShown());
    }
}

// Keys as a user presses them into the modal dialog: Return confirms from
// the size fields (typed text included), Escape cancels, and Return on a
// focused button presses that button.
TEST_F(DialogFixture, ReturnConfirmsEscapeCancelsFromTheKeyboard) {
    struct Case {
        const char* what;
        int key;
        // When false and focus is wxID_ANY, focus goes to the current-size radio instead.
        bool custom;       // the typing happens in the width field
        wxWindowID focus;  // or on this button
        int result;
        wxSize size;
    };
    // Only the width is typed, so the OK cases keep height 200. The size of the cancel cases is
    // never checked.
    const Case cases[] = {
        {"Return in the width field", WXK_RETURN, true, wxID_ANY, wxID_OK, wxSize(321, 200)},
        {"Return on the current size", WXK_RETURN, false, wxID_ANY, wxID_OK, wxSize(300, 200)},
        {"Escape in the width field", WXK_ESCAPE, true, wxID_ANY, wxID_CANCEL, wxSize(0, 0)},
        {"Return on Cancel", WXK_RETURN, false, wxID_CANCEL, wxID_CANCEL, wxSize(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dlg->Destroy();
        // Each case needs a new dialog, because the previous ShowModal has already ended.
        dlg = new kvrsgpSetPicSizeDialog(nullptr);
        dlg->SetCurrentSize(300, 200);
        if (c.custom) Choose(dlg->m_customSizeRadio);
        wxTimer guard;
        // If the simulated key is lost, the timer ends the modal loop after 5 s with -77, which
        // matches no expected result, so the case fails instead of hanging.
        guard.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { dlg->EndModal(-77); });
        guard.StartOnce(5000);
        // Runs once the modal loop is dispatching events. It waits for the dialog to be on screen
        // and then puts the pointer at its centre before sending keys.
        dlg->CallAfter([this, &c] {
            WaitFor([this] { return dlg->IsShownOnScreen(); }, 3000);
            wxUIActionSimulator sim;
            const wxRect r = dlg->GetScreenRect();
            sim.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
            // A predicate that never holds makes WaitFor a fixed 50 ms pause.
            WaitFor([] { return false; }, 50);
            if (c.custom) {
                dlg->m_widthSpin->SetFocus();
                WaitFor([] { return false; }, 50);
                // Ctrl+A selects the present "300" so that the typed "321" replaces it rather than
                // being added to it.
                sim.Char('a', wxMOD_CONTROL);  // select all, then type over it
                sim.Text("321");
            } else {
                wxWindow* target =
                    c.focus == wxID_ANY ? dlg->m_currentSizeRadio : dlg->FindWindow(c.focus);
                target->SetFocus();
            }
            WaitFor([] { return false; }, 50);
            sim.Char(c.key);
        });
        const int result = dlg->ShowModal();
        // Stopped so that the timer cannot fire later and end the next case's dialog.
        guard.Stop();
        EXPECT_EQ(result, c.result);
        if (c.result == wxID_OK) {
            EXPECT_EQ(dlg->GetPictureSize(), c.size);
        }
    }
}
