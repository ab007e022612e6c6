// Panel of the time-adjustment service's log: time offset (ms) over the tick
// value the service set.
#pragma once

#include "panel/kvrsgpParse.h"
#include "panel/kvrsgpTwoGraphs.h"

class kvrsgpRedUdode : public kvrsgpTwoGraphs {
public:
    kvrsgpRedUdode() = default;
    kvrsgpRedUdode(wxWindow* parent, wxWindowID id = wxID_ANY,
                   const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                   long style = wxTAB_TRAVERSAL, const wxString& name = wxPanelNameStr);
    ~kvrsgpRedUdode() override;

    void Init() override;
    bool ParseLine(const char* line, size_t length, kvrsgpSamplePair& pair) override;
    void SetTitles() override;
    bool ParseLineState(const char* line, size_t length, kvrsgpSamplePair& pair,
                        int64_t& state) const override {
        (void)state;
        return kvrsgpParseRedUdodeLine(line, length, pair);
    }
    bool CanParseInParts() const override { return true; }
    int GetSeriesKind() const override { return kvrsgpKIND_REDUDODE; }
    wxArrayString GetStatsDirs() override { return wxArrayString(); }
    wxString GetFilePattern() override { return m_filePattern; }
    wxString GetDefaultFileName() override { return m_defaultFileName; }
    int GetLineBufferSize() override { return 250; }
    wxString GetLineRegex() override { return m_lineRegex; }

protected:
    wxString m_lineRegex;
    wxString m_defaultFileName;
    wxString m_filePattern;

private:
    wxDECLARE_ABSTRACT_CLASS(kvrsgpRedUdode);
};
