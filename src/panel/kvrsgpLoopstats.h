// Panel of the NTP daemon's loopstats files and of chrony's tracking log:
// time offset (ms) over frequency offset (ppm) unless a graph is set to
// another column of the lines (loopstats: clock jitter, frequency wander,
// poll interval; tracking log: frequency skew, offset standard deviation,
// root delay, root dispersion, max error). Which of the two kinds it shows
// follows the files opened; each kind keeps the columns chosen for it.
#pragma once

#include <memory>
#include <vector>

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
    // Files and directories of either kind; a directory lists the files of
    // the first kind it holds (loopstats, else the tracking log), so that
    // its span is of one kind.
    bool IsValidFile(const wxString& path) override;
    wxArrayString FindFiles(const wxString& dir) override;
    bool IsValidDir(const wxString& dir) override;
    // kvrsgpKIND_LOOPSTATS or kvrsgpKIND_CHRONY: the kind of the files open.
    int GetSeriesKind() const override { return m_kind; }
    bool ShowsChrony() const { return m_kind == kvrsgpKIND_CHRONY; }
    // The column a graph (0 upper, 1 lower) shows: a kvrsgpLoopColumnId, or
    // with a tracking log open a kvrsgpChronyColumnId. Setting one takes
    // effect at once, with the column's unit and caption; the value axis of
    // that graph is scaled anew.
    void SetShownColumn(int graph, int column);
    int GetShownColumn(int graph) const { return Shown()[graph ? 1 : 0]; }
    // The same for a kind whether it is shown or not (`chrony`: the
    // tracking log's columns): what it shows once its files are open.
    void SetShownColumnOf(bool chrony, int graph, int column);
    int GetShownColumnOf(bool chrony, int graph) const {
        return m_shown[chrony ? 1 : 0][graph ? 1 : 0];
    }
    const kvrsgpSampleArray* ShownList(int graph) const override;
    // The further fields of the shown lines.
    const kvrsgpLoopColumns& GetLoopColumns() const { return *m_loop; }

    // The NTP configuration files searched for "statsdir" (tests point them
    // at fixtures).
    void SetConfFiles(const wxArrayString& files) { m_confFiles = files; }
    const wxArrayString& GetConfFiles() const { return m_confFiles; }
    // chrony's configuration files searched for "logdir".
    void SetChronyConfFiles(const wxArrayString& files) { m_chronyConfFiles = files; }

protected:
    void TakeKindOf(const std::vector<wxString>& paths) override;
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
    wxArrayString m_chronyConfFiles;

private:
    // The poll intervals in seconds over the shown times, while a graph
    // shows them (a byte a line is kept, eight only while plotted).
    void FillPollSeconds(size_t from);
    bool ShowsPoll() const {
        return !ShowsChrony() && (Shown()[0] == LOOP_POLL || Shown()[1] == LOOP_POLL);
    }
    void ApplyColumn(int graph);
    const int* Shown() const { return m_shown[ShowsChrony() ? 1 : 0]; }

    std::unique_ptr<kvrsgpLoopColumns> m_loop;
    std::unique_ptr<kvrsgpLoopColumns> m_loadingLoop;
    kvrsgpSampleArray m_pollSeconds;
    // By kind (loopstats, tracking log), then by graph.
    int m_shown[2][2] = {{LOOP_OFFSET, LOOP_FREQUENCY}, {CHRONY_OFFSET, CHRONY_FREQUENCY}};
    int m_kind = kvrsgpKIND_LOOPSTATS;

private:
    wxDECLARE_ABSTRACT_CLASS(kvrsgpLoopstats);
};
