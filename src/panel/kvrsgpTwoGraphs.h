// Two graphs stacked over one shared time axis: graph 1 (upper, red) plots
// the first value of each line, graph 2 (lower, green) the second.
#pragma once

#include <vector>

#include "panel/kvrsgpBase.h"
#include "panel/kvrsgpSpan.h"
#include "panel/kvrsgpStatsBox.h"

class kvrsgpTwoGraphs : public kvrsgpBase {
public:
    kvrsgpTwoGraphs() = default;
    ~kvrsgpTwoGraphs() override;

    void Init() override;
    bool AddLine(const char* line, size_t length) override;
    bool ParseSample(const char* line, size_t length, kvrsgpSample& sample) override;
    void SwapSampleLists() override;
    void InvalidateGraphs() override;
    void ZoomToSelection() override;
    bool IsInPlotArea(const wxPoint& p) override;
    void SetMousePosition(const wxPoint& p) override;
    void UpdateSelection(kvrsgpGraph* graph) override;
    void DrawGraphs(wxDC& dc) override;
    void DrawOverlays(wxDC& dc) override;
    bool HasOverlays() const override;

    // Parses one line piece (text ends at `length` or a NUL byte); false when a
    // needed field is missing. Runs on the loader thread.
    virtual bool ParseLine(const char* line, size_t length, kvrsgpSamplePair& pair) = 0;
    // Both value-axis captions in the current language.
    virtual void SetTitles() {}

    // ParseLine with the kind's parse state passed in (the expected next time
    // of loopstats) instead of the panel's; touches nothing else, so it may
    // run on a second thread. Only kinds whose state after a parsed line
    // depends on that line alone can offer it (CanParseInParts).
    virtual bool ParseLineState(const char* line, size_t length, kvrsgpSamplePair& pair,
                                int64_t& state) const {
        (void)line, (void)length, (void)pair, (void)state;
        return false;
    }
    virtual bool CanParseInParts() const { return false; }

    // Plain files from this size on are parsed on two cores.
    static int64_t s_partsMinSize;

    // Opens a file: both graphs start unzoomed except on locked axes.
    void OpenFile(const wxString& path);
    // Opens several files of this kind as one span, put in time order: the
    // newest is followed as a single file is, the others are read once per
    // whole read. One path opens as OpenFile does.
    void OpenSpan(const std::vector<wxString>& paths);
    bool FollowLiveName(bool rewritten) override;
    // kvrsgpKIND_*: the line format, for work done without the panel.
    virtual int GetSeriesKind() const { return kvrsgpKIND_LOOPSTATS; }
    // Gives both graphs the wider margin and the lower height and computes
    // the shared time ticks; false when the time scale has none.
    bool AlignGraphs(wxDC& dc);

    // View operations of the control panel; graphs: GRAPH_TOP | GRAPH_BOTTOM.
    void Scroll(int graphs, int directions);
    void ZoomOut(int graphs, int axes);
    void AutoScale(int graphs, int axes);
    void LockAxes(int graphs, int axes);
    void UnlockAxes(int graphs, int axes);
    using kvrsgpBase::AutoScale;
    using kvrsgpBase::LockAxes;
    using kvrsgpBase::Scroll;
    using kvrsgpBase::UnlockAxes;
    using kvrsgpBase::ZoomOut;

    // The statistics box over each graph, on or off; drawn into the picture.
    void ShowStatistics(bool show);
    bool IsStatisticsShown() const { return m_showStatistics; }
    // graph: 0 upper, 1 lower.
    const kvrsgpStatsBox& GetStatsBox(int graph) const { return m_statsBoxes[graph ? 1 : 0]; }
    // What the RMS of successive differences of a graph's values is called.
    virtual kvrsgpDiffName GetDiffName(int graph) const {
        return graph == 0 ? DIFF_JITTER : DIFF_PLAIN;
    }

    kvrsgpGraph* GetGraph2() const { return m_graph2.get(); }
    const kvrsgpSampleArray* GetSamples2() const { return m_samples2.get(); }
    kvrsgpGraph* GetActiveGraph() const { return m_activeGraph; }

protected:
    void ClearLoadingSamples() override {
        kvrsgpBase::ClearLoadingSamples();
        ClearSamples(m_loadingSamples2.get());
    }
    void ReserveLoadingSamples(size_t lines) override {
        kvrsgpBase::ReserveLoadingSamples(lines);
        try {
            m_loadingSamples2->reserve(lines);
        } catch (const std::bad_alloc&) {
        }
    }
    bool ReadInTwoParts(int fd, int64_t size, const kvrsgpReadThread& reader, bool& cancelled,
                        kvrsgpReadEnd& end) override;
    void TrimLoadingSamples() override {
        kvrsgpBase::TrimLoadingSamples();
        Trim(*m_loadingSamples2);
    }
    void MergeAppended(size_t keep) override;

    std::unique_ptr<kvrsgpGraph> m_graph2;
    kvrsgpGraph* m_activeGraph = nullptr;
    std::unique_ptr<kvrsgpSampleArray> m_loadingSamples2;
    std::unique_ptr<kvrsgpSampleArray> m_samples2;

private:
    void DrawStatsBox(wxDC& dc, int graph);
    bool m_showStatistics = false;
    kvrsgpStatsBox m_statsBoxes[2];
};
