// A gauge in pulse mode that animates itself from its own timer while it is
// visible. Users only show it when work starts and hide it when work ends.
#pragma once

#include <wx/gauge.h>
#include <wx/timer.h>

class kvrAutoAnimatedGauge : public wxGauge {
public:
    enum { ID_ANIMATION_TIMER = 32000 };

    kvrAutoAnimatedGauge() { Init(); }

    kvrAutoAnimatedGauge(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                         const wxSize& size = wxDefaultSize, long style = wxGA_HORIZONTAL,
                         const wxValidator& validator = wxDefaultValidator,
                         const wxString& name = wxGaugeNameStr);
    ~kvrAutoAnimatedGauge() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxGA_HORIZONTAL,
                const wxValidator& validator = wxDefaultValidator,
                const wxString& name = wxGaugeNameStr);
    void Init();

    // Starts the animation when a hidden gauge is shown and stops it when a
    // shown gauge is hidden; a call that keeps the state leaves the timer alone.
    bool Show(bool show = true) override;

    // For callers and tests that need to know whether the gauge costs anything.
    bool IsAnimating() const { return animationTimer && animationTimer->IsRunning(); }
    int GetAnimationInterval() const { return animationInterval; }

    void OnTimer(wxTimerEvent& event);

private:
    wxTimer* animationTimer = nullptr;
    int animationInterval = 100;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(kvrAutoAnimatedGauge);
    wxDECLARE_EVENT_TABLE();
};
