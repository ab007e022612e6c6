#include "panel/kvrsgpShownCsv.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "panel/kvrsgpCsv.h"
#include "panel/kvrsgpLoopstats.h"
#include "panel/kvrsgpRedUdode.h"
#include "panel/kvrsgpTwoGraphs.h"

namespace {

// What the rows of one series need besides its columns, read again from
// its files: the digits below the second, the service log's other fields.
struct FromFiles {
    std::vector<kvrsgpSubSecond> subs;
    std::unique_ptr<kvrsgpServiceFieldReader> fields;
};

void ReadAgain(const std::vector<wxString>& files, kvrsgpCsvRows& rows, FromFiles& from) {
    // The sample columns keep whole seconds; the digits below them come from
    // the files (one, or a span read again in the same order), whose n-th
    // sample is the panel's n-th while they only grow.
    if (kvrsgpReadSubSeconds(files, rows.kind, rows.times, rows.begin, rows.count, from.subs))
        rows.subSeconds = from.subs.data();
    if (rows.kind == kvrsgpKIND_REDUDODE) {
        from.fields = std::make_unique<kvrsgpServiceFieldReader>(files);
        rows.serviceFields = from.fields.get();
    }
}

}  // namespace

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
    std::vector<FromFiles> fromFiles(1 + panel.GetComparedSeries().size());
    ReadAgain(panel.GetSpanFiles(), rows, fromFiles[0]);
    if (panel.GetComparedSeries().empty()) return kvrsgpWriteCsv(nativePath, rows, error);

    // Hosts compared: each series shown, named as in the legend, in the same
    // time window.
    const std::vector<wxString> allNames = panel.SeriesNames();
    std::vector<kvrsgpCsvRows> series = {rows};
    std::vector<std::string> names = {allNames.front().utf8_string()};
    const auto& compared = panel.GetComparedSeries();
    for (size_t k = 0; k < compared.size(); ++k) {
        const kvrsgpSeries* data = compared[k].data.get();
        if (!data || data->first.size() != data->second.size()) continue;
        kvrsgpCsvRows r;
        r.kind = rows.kind;
        r.times = data->first.Times();
        r.first = data->first.Values();
        r.second = data->second.Values();
        if (rows.loop && data->loop.size() == data->first.size()) r.loop = &data->loop;
        r.count = data->first.size();
        r.from = rows.from;
        r.to = rows.to;
        ReadAgain(compared[k].files, r, fromFiles[k + 1]);
        series.push_back(r);
        names.push_back(allNames[k + 1].utf8_string());
    }
    return kvrsgpWriteCsvSeries(nativePath, series, names, error);
}
