// Two graphs stacked over one shared time axis: graph 1 (upper, red) plots
// the first value of each line, graph 2 (lower, green) the second.
#pragma once

#include <memory>
#include <vector>

#include "panel/kvrsgpBase.h"
#include "panel/kvrsgpStatsBox.h"
#include "series/kvrsgpSpan.h"

// A series shown beside the page's own: another host's file, span or
// directory of the same kind.
struct kvrsgpComparedSeries {
    unsigned long id = 0;
    std::vector<wxString> paths;         // as given: files, or a directory
    std::vector<wxString> files;         // what is read
    std::unique_ptr<kvrsgpSeries> data;  // none until read
    // The files as they were when the last read of them began: one that
    // has changed since (grown, rewritten, replaced) has them read again.
    std::vector<kvrsgpFileStamp> stamps;
    // A directory's own: its entries changed when this did.
    kvrsgpFileStamp directoryStamp;
    bool stale = false;
    // Loopstats' poll intervals in seconds, filled while a graph shows them.
    kvrsgpSampleArray poll;
};

class kvrsgpTwoGraphs : public kvrsgpBase {
public:
    kvrsgpTwoGraphs() = default;
    ~kvrsgpTwoGraphs() override;

    void Init() override;
    void SwapSampleLists() override;
    void InvalidateGraphs() override;
    void ZoomToSelection() override;
    bool IsInPlotArea(const wxPoint& p) override;
    void SetMousePosition(const wxPoint& p) override;
    void UpdateSelection(kvrsgpGraph* graph) override;
    void DrawGraphs(wxDC& dc) override;
    void DrawOverlays(wxDC& dc) override;
    bool HasOverlays() const override;

    // Both value-axis captions in the current language.
    virtual void SetTitles() {}

    // Opens a file: both graphs start unzoomed except on locked axes.
    void OpenFile(const wxString& path);
    // Opens several files of this kind as one span, put in time order: the
    // newest is followed as a single file is, the others are read once per
    // whole read. One path opens as OpenFile does.
    void OpenSpan(const std::vector<wxString>& paths);
    bool FollowLiveName(bool rewritten) override;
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

    // Adds a file, the files of a span or a directory of this page's kind as
    // a further series, read in the background after any read under way;
    // false (and the message shown) when the page has no more room, shows
    // no file yet or the files are of the other kind. Compared series are
    // read again with every whole read of the page's own files, and, at the
    // page's periodic check, whenever one of their files has changed (a
    // directory: also when its files of the kind are others).
    bool AddComparedSeries(const std::vector<wxString>& paths);
    void RemoveComparedSeries();
    const std::vector<kvrsgpComparedSeries>& GetComparedSeries() const { return m_compared; }
    // The names of the page's series, its own first (the legend's).
    std::vector<wxString> SeriesNames() const;
    // The message of the last compared series that could not be read.
    const wxString& GetCompareError() const { return m_compareError; }

    // The statistics box over each graph, on or off; drawn into the picture.
    void ShowStatistics(bool show);
    bool IsStatisticsShown() const { return m_showStatistics; }
    // Both value axes from the 1st to the 99th percentile of what they show,
    // with marks at the border over the samples beyond (kvrsgpGraph); the
    // view is kept.
    void SetIgnoreOutliers(bool on);
    bool IsIgnoringOutliers() const { return m_graph->GetIgnoreOutliers(); }
    // graph: 0 upper, 1 lower.
    const kvrsgpStatsBox& GetStatsBox(int graph) const { return m_statsBoxes[graph ? 1 : 0]; }

    kvrsgpGraph* GetGraph2() const { return m_graph2.get(); }
    const kvrsgpSampleArray* GetSamples2() const { return m_samples2.get(); }
    // The list a graph plots (0 upper, 1 lower): the first or second values
    // of the lines, unless the kind lets a graph show another column.
    virtual const kvrsgpSampleArray* ShownList(int graph) const {
        return graph == 0 ? m_samples.get() : m_samples2.get();
    }
    kvrsgpGraph* GetActiveGraph() const { return m_activeGraph; }

    bool StartReading() override;
    void OnReadDone(wxCommandEvent& event) override;
    bool CheckFile() override;

protected:
    // The list of a compared series a graph plots (0 upper, 1 lower).
    virtual const kvrsgpSampleArray* ComparedList(kvrsgpComparedSeries& series, int graph) {
        return graph == 0 ? &series.data->first : &series.data->second;
    }
    // Hands the read compared series to both graphs, in their colours and
    // under their names.
    void AttachComparedSeries();
    void ClearLoadingSamples() override {
        kvrsgpBase::ClearLoadingSamples();
        ClearSamples(m_loadingSamples2.get());
    }
    kvrsgpSampleArray* SecondLoadingList() override { return m_loadingSamples2.get(); }
    void MergeAppended(size_t keep) override;
    // A kind's own lists beside the two, as the loader's become the shown
    // ones: after a whole read they are swapped in, after a read of what was
    // appended they take room first (where they may fail), then append.
    virtual void SwapFurtherLists() {}
    // Before files are opened: a page that shows more than one kind takes
    // the kind of these.
    virtual void TakeKindOf(const std::vector<wxString>& /*paths*/) {}
    virtual void ReserveFurtherAppended(size_t /*keep*/) {}
    virtual void AppendFurther(size_t /*keep*/) {}

    std::unique_ptr<kvrsgpGraph> m_graph2;
    kvrsgpGraph* m_activeGraph = nullptr;
    std::unique_ptr<kvrsgpSampleArray> m_loadingSamples2;
    std::unique_ptr<kvrsgpSampleArray> m_samples2;

private:
    void DrawStatsBox(wxDC& dc, int graph);
    // The results of the loader's compared series taken over; those that
    // could not be read are dropped with a message.
    void TakeComparedLoads();
    // Starts a read of the compared series not read yet or changed since,
    // when no read runs.
    void StartComparingPending();
    // Marks the compared series whose files have changed since their read.
    void MarkChangedCompared();
    // The loader's job for a compared series; its files' stamps are taken now.
    kvrsgpCompareLoad LoadOf(kvrsgpComparedSeries& series);
    std::vector<kvrsgpComparedSeries> m_compared;
    unsigned long m_nextCompareId = 1;
    wxString m_compareError;
    bool m_showStatistics = false;
    kvrsgpStatsBox m_statsBoxes[2];
};
