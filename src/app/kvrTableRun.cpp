#include "app/kvrTableRun.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "graph/kvrsgpStatistics.h"
#include "panel/kvrsgpCsv.h"
#include "panel/kvrsgpFiles.h"
#include "panel/kvrsgpSeries.h"
#include "panel/kvrsgpStatsText.h"
#include "ui/kvrLanguage.h"

namespace {

wxString PathFromArgument(const std::string& arg) {
    wxString name = wxString::FromUTF8(arg.c_str(), arg.size());
    if (name.empty() && !arg.empty()) name = wxString(arg.c_str(), wxConvISO8859_1);
    return name;
}

// Captions and units as the panels of the two kinds show them.
struct GraphText {
    const char* english;
    const char* german;
};
const GraphText kCaptions[2][2] = {
    {{"Time Offs.", "Zeit Abw."}, {"Freq. Offs.", "Freq. Abw."}},
    {{"Time Offs.", "Zeit Abw."}, {"Tick Val.", "Tick Wert"}},
};

kvrsgpGraphUnit BaseUnit(kvrsgpKindId kind, int graph) {
    if (graph == 0)
        return kvrsgpGraphUnit(kvrsgpTimeOffsetUnitTable(), kvrsgpTIME_OFFSET_BASE_INDEX,
                               kvrsgpTIME_OFFSET_UNIT_COUNT, kvrsgpTIME_OFFSET_MAX_DIGITS);
    return kind == KIND_LOOPSTATS ? kvrsgpGraphUnit(1.0, "ppm", 3) : kvrsgpGraphUnit(1.0, "", 0);
}

}  // namespace

int kvrRunTables(const kvrCommandLine& line, std::FILE* out, std::FILE* err) {
    // Read every file before writing anything: a bad one leaves no half
    // result behind.
    kvrsgpSeries series;
    int kind = -1;
    for (const std::string& arg : line.files) {
        const wxString path = PathFromArgument(arg);
        if (kvrsgpGetPathKind(path) != PATH_REGULAR) {
            std::fprintf(
                err, "timestats-viewer: %s: %s\n", arg.c_str(),
                kvrsgpGetPathKind(path) == PATH_MISSING
                    ? BilingualString("no such file", "Datei nicht gefunden").utf8_str().data()
                    : BilingualString("not a regular file", "keine normale Datei")
                          .utf8_str()
                          .data());
            return 1;
        }
        const int fileKind = kvrsgpDetectKind(path);
        if (fileKind < 0 || (kind >= 0 && fileKind != kind)) {
            std::fprintf(
                err, "timestats-viewer: %s: %s\n", arg.c_str(),
                (fileKind < 0 ? BilingualString("neither a loopstats file nor a service log",
                                                "weder loopstats-Datei noch Service-Log")
                              : BilingualString("not of the kind of the first file",
                                                "nicht von der Art der ersten Datei"))
                    .utf8_str()
                    .data());
            return 1;
        }
        kind = fileKind;
        kvrsgpSeries part;
        if (!kvrsgpReadSeries(path, static_cast<kvrsgpKindId>(kind), part)) {
            std::fprintf(err, "timestats-viewer: %s: %s\n", arg.c_str(), std::strerror(errno));
            return 1;
        }
        series.kind = part.kind;
        series.first.AppendSamples(part.first, true);
        series.second.AppendSamples(part.second, false);
        series.subSeconds.insert(series.subSeconds.end(), part.subSeconds.begin(),
                                 part.subSeconds.end());
    }

    const size_t n = series.first.size();
    if (line.stats) {
        kvrsgpStatsCalculator calculator;
        std::vector<kvrsgpGraphUnit> units;
        std::vector<kvrsgpStatsRow> rows(2);
        units.reserve(2);
        const kvrsgpSampleArray* lists[2] = {&series.first, &series.second};
        for (int g = 0; g < 2; ++g) {
            rows[g].stats = calculator.Compute(lists[g]->Values(), n);
            units.push_back(kvrsgpStatsUnit(rows[g].stats, BaseUnit(series.kind, g)));
            rows[g].unit = &units.back();
            rows[g].caption = BilingualString(kCaptions[series.kind][g].english,
                                              kCaptions[series.kind][g].german) +
                              units.back().UnitCaption(true);
        }
        std::fputs(kvrsgpFormatStatsTable(rows).c_str(), out);
    }
    if (!line.csvPath.empty()) {
        kvrsgpCsvRows rows;
        rows.kind = series.kind;
        rows.times = series.first.Times();
        rows.first = series.first.Values();
        rows.second = series.second.Values();
        rows.subSeconds = series.subSeconds.data();
        rows.count = n;
        std::string error;
        if (!kvrsgpWriteCsv(kvrsgpNativePath(PathFromArgument(line.csvPath)), rows, error)) {
            std::fprintf(err, "timestats-viewer: %s: %s\n", line.csvPath.c_str(), error.c_str());
            return 1;
        }
    }
    return 0;
}
