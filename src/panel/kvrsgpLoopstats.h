// Panel of the NTP daemon's loopstats files: time offset (ms) over frequency
// offset (ppm).
#pragma once

#include "panel/kvrsgpTwoGraphs.h"

class kvrsgpLoopstats : public kvrsgpTwoGraphs {
public:
    kvrsgpLoopstats() = default;
    kvrsgpLoopstats(wxWindow* parent, wxWindowID id = wxID_ANY,
                    const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                    long style = wxTAB_TRAVERSAL, const wxString& name = wxPanelNameStr);
    ~kvrsgpLoopstats() override;

    void Init() override;
    void SetTitles() override;
    wxArrayString GetStatsDirs() override;
    // Successive differences of the frequency are its wander.
    kvrsgpDiffName GetDiffName(int graph) const override {
        return graph == 0 ? DIFF_JITTER : DIFF_WANDER;
    }

    // The NTP configuration files searched for "statsdir" (tests point them
    // at fixtures).
    void SetConfFiles(const wxArrayString& files) { m_confFiles = files; }
    const wxArrayString& GetConfFiles() const { return m_confFiles; }

protected:
    wxArrayString m_confFiles;

private:
    wxDECLARE_ABSTRACT_CLASS(kvrsgpLoopstats);
};
