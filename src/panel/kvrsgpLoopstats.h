// Panel of the NTP daemon's loopstats files: time offset (ms) over frequency
// offset (ppm) unless a graph is set to another column of the lines (clock
// jitter, frequency wander, poll interval).
#pragma once

#include <memory>

#include "panel/kvrsgpTwoGraphs.h"
#include "series/kvrsgpLoopColumns.h"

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
    // The column a graph (0 upper, 1 lower) shows: a kvrsgpLoopColumnId.
    // Setting one takes effect at once, with the column's unit and caption;
    // the value axis of that graph is scaled anew.
    void SetShownColumn(int graph, int column);
    int GetShownColumn(int graph) const { return m_shown[graph ? 1 : 0]; }
    const kvrsgpSampleArray* ShownList(int graph) const override;
    // The further fields of the shown lines.
    const kvrsgpLoopColumns& GetLoopColumns() const { return *m_loop; }

    // The NTP configuration files searched for "statsdir" (tests point them
    // at fixtures).
    void SetConfFiles(const wxArrayString& files) { m_confFiles = files; }
    const wxArrayString& GetConfFiles() const { return m_confFiles; }

protected:
    const kvrsgpSampleArray* ComparedList(kvrsgpComparedSeries& series, int graph) override;
    kvrsgpLoopColumns* LoopLoadingColumns() override { return m_loadingLoop.get(); }
    void ClearLoadingSamples() override {
        kvrsgpTwoGraphs::ClearLoadingSamples();
        m_loadingLoop->Release();
    }
    void SwapFurtherLists() override;
    void ReserveFurtherAppended(size_t keep) override;
    void AppendFurther(size_t keep) override;

    wxArrayString m_confFiles;

private:
    // The poll intervals in seconds over the shown times, while a graph
    // shows them (a byte a line is kept, eight only while plotted).
    void FillPollSeconds(size_t from);
    bool ShowsPoll() const { return m_shown[0] == LOOP_POLL || m_shown[1] == LOOP_POLL; }
    void ApplyColumn(int graph);

    std::unique_ptr<kvrsgpLoopColumns> m_loop;
    std::unique_ptr<kvrsgpLoopColumns> m_loadingLoop;
    kvrsgpSampleArray m_pollSeconds;
    int m_shown[2] = {LOOP_OFFSET, LOOP_FREQUENCY};

private:
    wxDECLARE_ABSTRACT_CLASS(kvrsgpLoopstats);
};
