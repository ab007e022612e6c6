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
    void ClearSamples(kvrsgpSampleArray* list) override;
    bool ParseLine(const char* line, size_t length, kvrsgpSamplePair& pair) override;
    void SetTitles() override;
    bool ParseLineState(const char* line, size_t length, kvrsgpSamplePair& pair,
                        int64_t& state) const override;
    bool CanParseInParts() const override { return true; }
    void SetParseState(int64_t state) override { m_nextTime = state; }
    int64_t GetParseState() const override { return m_nextTime; }
    wxArrayString GetStatsDirs() override;
    wxString GetFilePattern() override { return m_filePattern; }
    wxString GetDefaultFileName() override { return m_defaultFileName; }
    int GetLineBufferSize() override { return 100; }
    wxString GetLineRegex() override { return m_lineRegex; }
    // Successive differences of the frequency are its wander.
    kvrsgpDiffName GetDiffName(int graph) const override {
        return graph == 0 ? DIFF_JITTER : DIFF_WANDER;
    }

    // The NTP configuration files searched for "statsdir" (tests point them
    // at fixtures).
    void SetConfFiles(const wxArrayString& files) { m_confFiles = files; }
    const wxArrayString& GetConfFiles() const { return m_confFiles; }

protected:
    int64_t m_nextTime = 0;  // time the next line is expected at; loader thread
    wxString m_lineRegex;
    wxArrayString m_confFiles;
    wxString m_defaultFileName;
    wxString m_filePattern;

private:
    wxDECLARE_ABSTRACT_CLASS(kvrsgpLoopstats);
};
