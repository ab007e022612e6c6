// Two graphs stacked over one shared time axis: graph 1 (upper, red) plots
// the first value of each line, graph 2 (lower, green) the second.
#pragma once

#include "panel/kvrsgpBase.h"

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

    // Parses one line piece (text ends at `length` or a NUL byte); false when a
    // needed field is missing. Runs on the loader thread.
    virtual bool ParseLine(const char* line, size_t length, kvrsgpSamplePair& pair) = 0;
    // Both value-axis captions in the current language.
    virtual void SetTitles() {}

    // Opens a file: both graphs start unzoomed except on locked axes.
    void OpenFile(const wxString& path);
    void AlignGraphs(wxDC& dc);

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
        m_loadingSamples2->reserve(lines);
    }
    void TrimLoadingSamples() override {
        kvrsgpBase::TrimLoadingSamples();
        Trim(*m_loadingSamples2);
    }

    std::unique_ptr<kvrsgpGraph> m_graph2;
    kvrsgpGraph* m_activeGraph = nullptr;
    std::unique_ptr<kvrsgpSampleArray> m_loadingSamples2;
    std::unique_ptr<kvrsgpSampleArray> m_samples2;
};
