#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "control/kvrsgpSetPicSizeDialog.h"

namespace {

struct DialogFixture : ::testing::Test {
    kvrsgpSetPicSizeDialog* dlg = nullptr;
    void SetUp() override { dlg = new kvrsgpSetPicSizeDialog(nullptr); }
    void TearDown() override { dlg->Destroy(); }

    void Choose(wxRadioButton* radio) {
        radio->SetValue(true);
        wxCommandEvent ev(wxEVT_RADIOBUTTON, radio->GetId());
        ev.SetEventObject(radio);
        ev.SetInt(1);
        radio->GetEventHandler()->ProcessEvent(ev);
    }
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
    EXPECT_EQ(dlg->m_widthSpin->GetValue(), 2000);
    EXPECT_EQ(dlg->m_heightSpin->GetValue(), 2000);
    EXPECT_EQ(dlg->GetPictureSize(), wxSize(2500, 2100));
}

TEST_F(DialogFixture, CustomSizeEnablesTheGridAndKeepsValuesWhenSwitchingBack) {
    dlg->SetCurrentSize(640, 300);
    Choose(dlg->m_customSizeRadio);
    EXPECT_TRUE(GridEnabled());
    dlg->m_widthSpin->SetValue(101);
    dlg->m_heightSpin->SetValue(71);
    EXPECT_EQ(dlg->GetPictureSize(), wxSize(101, 71));

    Choose(dlg->m_currentSizeRadio);
    EXPECT_FALSE(GridEnabled());
    EXPECT_EQ(dlg->m_widthSpin->GetValue(), 101);
    EXPECT_EQ(dlg->GetPictureSize(), wxSize(640, 300));
}

TEST_F(DialogFixture, EditingASizeSelectsCustomSize) {
    dlg->SetCurrentSize(640, 300);
    dlg->m_heightSpin->SetValue(500);
    wxSpinEvent ev(wxEVT_SPINCTRL, ID_HEIGHT_SPIN);
    ev.SetEventObject(dlg->m_heightSpin);
    dlg->m_heightSpin->GetEventHandler()->ProcessEvent(ev);
    EXPECT_TRUE(dlg->m_customSizeRadio->GetValue());
    EXPECT_EQ(dlg->GetPictureSize(), wxSize(640, 500));
}

TEST_F(DialogFixture, ButtonsSetTheReturnCodeWhenNotModal) {
    for (wxWindowID id : {wxID_OK, wxID_CANCEL}) {
        dlg->Show();
        wxCommandEvent ev(wxEVT_BUTTON, id);
        ev.SetEventObject(dlg->FindWindow(id));
        dlg->FindWindow(id)->GetEventHandler()->ProcessEvent(ev);
        EXPECT_EQ(dlg->GetReturnCode(), id);
        EXPECT_FALSE(dlg->IsShown());
    }
}
