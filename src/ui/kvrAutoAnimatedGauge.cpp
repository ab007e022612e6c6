#include "ui/kvrAutoAnimatedGauge.h"

wxIMPLEMENT_DYNAMIC_CLASS(kvrAutoAnimatedGauge, wxGauge);

wxBEGIN_EVENT_TABLE(kvrAutoAnimatedGauge, wxGauge)
    EVT_TIMER(kvrAutoAnimatedGauge::ID_ANIMATION_TIMER, kvrAutoAnimatedGauge::OnTimer)
wxEND_EVENT_TABLE()

kvrAutoAnimatedGauge::kvrAutoAnimatedGauge(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                           const wxSize& size, long style,
                                           const wxValidator& validator, const wxString& name) {
    Create(parent, id, pos, size, style, validator, name);
}

kvrAutoAnimatedGauge::~kvrAutoAnimatedGauge() {
    // Stop first so that no timer event can reach a half-destroyed window.
    if (animationTimer) {
        animationTimer->Stop();
        delete animationTimer;
        animationTimer = nullptr;
    }
}

void kvrAutoAnimatedGauge::Init() {
    animationTimer = nullptr;
    animationInterval = 100;
}

bool kvrAutoAnimatedGauge::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                  const wxSize& size, long style, const wxValidator& validator,
                                  const wxString& name) {
    wxGauge::Create(parent, id, 100, pos, size, style, validator, name);
    Init();
    // A new window is shown, so the animation starts right away.
    animationTimer = new wxTimer(this, ID_ANIMATION_TIMER);
    animationTimer->Start(animationInterval, wxTIMER_CONTINUOUS);
    return true;
}

bool kvrAutoAnimatedGauge::Show(bool show) {
    const bool wasShown = IsShown();
    if (animationTimer) {
        if (show && !wasShown) {
            animationTimer->Start(animationInterval, wxTIMER_CONTINUOUS);
        } else if (!show && wasShown) {
            animationTimer->Stop();
            // The toolkit animates a pulsing bar on every frame of its own
            // clock, even while the bar is hidden; a value ends pulse mode
            // and with it those wakeups. The next Pulse() resumes it.
            SetValue(0);
        }
    }
    return wxGauge::Show(show);
}

void kvrAutoAnimatedGauge::OnTimer(wxTimerEvent&) {
    Pulse();
}
