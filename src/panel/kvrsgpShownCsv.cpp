#include "panel/kvrsgpShownCsv.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "panel/kvrsgpCsv.h"
#include "panel/kvrsgpLoopstats.h"
#include "panel/kvrsgpRedUdode.h"
#include "panel/kvrsgpTwoGraphs.h"

bool kvrsgpWriteShownCsv(const kvrsgpTwoGraphs& panel, const std::string& nativePath,
                         std::string& error) {
    error.clear();
    const kvrsgpSampleArray* first = panel.GetSamples();
    const kvrsgpSampleArray* second = panel.GetSamples2();
    const kvrsgpGraph* graph = panel.GetGraph();
    if (!panel.IsDataValid() || !first || !second || first->size() != second->size() ||
        first->empty())
        return false;
    kvrsgpCsvRows rows;
    rows.kind = panel.GetSeriesKind();
    rows.times = first->Times();
    rows.first = first->Values();
    rows.second = second->Values();
    if (const auto* loopstats = dynamic_cast<const kvrsgpLoopstats*>(&panel))
        if (loopstats->GetLoopColumns().size() == first->size())
            rows.loop = &loopstats->GetLoopColumns();
    rows.begin = std::min(graph->m_firstVisible, first->size());
    rows.count = std::min(graph->m_visibleCount, first->size() - rows.begin);
    if (const kvrsgpGraphScaleX* scale = graph->GetTimeScale(); scale && scale->m_visibleRange) {
        rows.from = scale->m_visibleRange->start;
        rows.to = scale->m_visibleRange->end;
    }

    // The sample columns keep whole seconds; the digits below them come from
    // the files (one, or a span read again in the same order), whose n-th
    // sample is the panel's n-th while they only grow.
    std::vector<kvrsgpSubSecond> subs;
    if (kvrsgpReadSubSeconds(panel.GetSpanFiles(), rows.kind, rows.times, rows.begin, rows.count,
                             subs))
        rows.subSeconds = subs.data();
    std::unique_ptr<kvrsgpServiceFieldReader> fields;
    if (rows.kind == kvrsgpKIND_REDUDODE) {
        fields = std::make_unique<kvrsgpServiceFieldReader>(panel.GetSpanFiles());
        rows.serviceFields = fields.get();
    }
    return kvrsgpWriteCsv(nativePath, rows, error);
}
