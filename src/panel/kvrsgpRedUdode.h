// Panel of the time-adjustment service's log: time offset (ms) over the tick
// value the service set.
#pragma once

#include "panel/kvrsgpTwoGraphs.h"

class kvrsgpRedUdode : public kvrsgpTwoGraphs {
public:
    kvrsgpRedUdode() = default;
    kvrsgpRedUdode(wxWindow* parent, wxWindowID id = wxID_ANY,
                   const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                   long style = wxTAB_TRAVERSAL, const wxString& name = wxPanelNameStr);
    ~kvrsgpRedUdode() override;

    void Init() override;
    void SetTitles() override;
    int GetSeriesKind() const override { return kvrsgpKIND_REDUDODE; }
    wxArrayString GetStatsDirs() override { return wxArrayString(); }

protected:
private:
    wxDECLARE_ABSTRACT_CLASS(kvrsgpRedUdode);
};
