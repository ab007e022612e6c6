#include "panel/kvrsgpShownCsv.h"

#include <algorithm>
#include <vector>

#include "panel/kvrsgpCsv.h"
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
    rows.kind = panel.IsKindOf(wxCLASSINFO(kvrsgpRedUdode)) ? KIND_REDUDODE : KIND_LOOPSTATS;
    rows.times = first->Times();
    rows.first = first->Values();
    rows.second = second->Values();
    rows.begin = std::min(graph->m_firstVisible, first->size());
    rows.count = std::min(graph->m_visibleCount, first->size() - rows.begin);
    if (const kvrsgpGraphScaleX* scale = graph->GetTimeScale(); scale && scale->m_visibleRange) {
        rows.from = scale->m_visibleRange->start;
        rows.to = scale->m_visibleRange->end;
    }

    // The sample columns keep whole seconds; the digits below them come from
    // the file, whose n-th sample is the panel's n-th while it only grows.
    std::vector<kvrsgpSubSecond> subs(rows.count);
    const size_t end = rows.begin + rows.count;
    size_t index = 0;
    bool same = true;
    const bool read = kvrsgpForEachSample(panel.GetFileName(), rows.kind,
                                          [&](const kvrsgpSamplePair& p, kvrsgpSubSecond sub) {
                                              if (index >= rows.begin && index < end) {
                                                  if (p.time != rows.times[index]) same = false;
                                                  subs[index - rows.begin] = sub;
                                              }
                                              ++index;
                                          });
    if (read && same && index >= end) rows.subSeconds = subs.data();
    return kvrsgpWriteCsv(nativePath, rows, error);
}
