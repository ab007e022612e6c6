/*
 * Reads the files of the command line into one series, and each --compare argument into one more,
 * then writes tables for them without a window: per-column statistics with --stats, stability
 * tables with --adev, and a CSV file when a path for it is given. SpanArguments turns directories
 * into their files and narrows them with --days. The load step checks each path, requires every
 * file of every series to be of the kind of the first one checked, and reads the series. With
 * several series each table is headed by a name told from its path. Damaged and vanished files are
 * reported after all tables and make the exit status kvrEXIT_DAMAGED.
 */
#include "app/kvrTableRun.h"

#include <wx/filefn.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "graph/kvrsgpStatistics.h"
#include "panel/kvrsgpCsv.h"
#include "panel/kvrsgpLoopColumnText.h"
#include "panel/kvrsgpStatsText.h"
#include "series/kvrsgpFiles.h"
#include "series/kvrsgpSeriesNames.h"
#include "series/kvrsgpSeriesReader.h"
#include "series/kvrsgpSpan.h"
#include "series/kvrsgpStability.h"
#include "series/kvrsgpStabilityTable.h"
#include "series/kvrsgpSubSeconds.h"
#include "ui/kvrLanguage.h"

namespace {

// wxString::FromUTF8 gives an empty string for bytes that are not valid UTF-8, so an empty result
// from a non-empty argument falls back to ISO 8859-1, where every byte is a character and the path
// is not lost.
wxString PathFromArgument(const std::string& arg) {
    wxString name = wxString::FromUTF8(arg.c_str(), arg.size());
    if (name.empty() && !arg.empty()) name = wxString(arg.c_str(), wxConvISO8859_1);
    return name;
}

// One file to read, and whether it came from listing a directory (then it
// may vanish before it is read, as logrotate's oldest day does).
struct SpanArgument {
    std::string path;
    bool listed = false;
};

// The arguments with a statistics directory replaced by its files (of the
// first kind it holds), and with --days only the files of the last days.
// Anything else stays as given, to be checked like any file.
std::vector<SpanArgument> SpanArguments(const kvrCommandLine& line) {
    std::vector<SpanArgument> args;
    for (const std::string& arg : line.files) {
        const wxString path = PathFromArgument(arg);
        std::vector<wxString> files;
        // A directory gives the files of the first kind, in this order, that it holds any of; a
        // directory holding none stays as given and is checked like any other argument.
        if (wxDirExists(path))
            for (int kind : {kvrsgpKIND_LOOPSTATS, kvrsgpKIND_CHRONY, kvrsgpKIND_REDUDODE})
                if (files.empty()) files = kvrsgpDirectoryFiles(path, kind);
        if (files.empty()) {
            args.push_back({arg, false});
            continue;
        }
        for (const wxString& f : files) args.push_back({std::string(f.utf8_str()), true});
    }
    // Without --days, or with nothing to choose from, every argument is kept.
    if (line.days <= 0 || args.empty()) return args;
    // The kind for choosing days comes from the first path alone; when it cannot be told,
    // loopstats naming is used.
    const int kind = kvrsgpDetectKind(PathFromArgument(args.front().path));
    std::vector<wxString> paths;
    for (const SpanArgument& arg : args) paths.push_back(PathFromArgument(arg.path));
    std::vector<SpanArgument> last;
    for (const wxString& p :
         kvrsgpLastDays(paths, kind < 0 ? kvrsgpKIND_LOOPSTATS : kind, line.days)) {
        // A chosen path is matched to the arguments by exact text: found, it keeps its listed
        // flag; not found among them, it counts as listed, so its vanishing is no error.
        const std::string native(p.utf8_str());
        const auto given = std::find_if(args.begin(), args.end(),
                                        [&](const SpanArgument& a) { return a.path == native; });
        last.push_back({native, given == args.end() || given->listed});
    }
    return last;
}

// Captions and units as the panels of the two kinds show them.
const kvrTextPair* const kCaptions[2][2] = {
    {&kvrTexts::TimeOffs, &kvrTexts::FreqOffs},
    {&kvrTexts::TimeOffs, &kvrTexts::TickVal},
};

// Graph 0 is the time offset with its table of units; graph 1 is ppm with 3 digits for loopstats
// and a bare number for the other kinds.
kvrsgpGraphUnit BaseUnit(int kind, int graph) {
    if (graph == 0)
        return kvrsgpGraphUnit(kvrsgpTimeOffsetUnitTable(), kvrsgpTIME_OFFSET_BASE_INDEX,
                               kvrsgpTIME_OFFSET_UNIT_COUNT, kvrsgpTIME_OFFSET_MAX_DIGITS);
    return kind == kvrsgpKIND_LOOPSTATS ? kvrsgpGraphUnit(1.0, "ppm", 3)
                                        : kvrsgpGraphUnit(1.0, "", 0);
}

// One series read for the tables: the page's own FILEs, or one --compare.
struct TableSeries {
    // Empty for the page's own series when it names several FILEs; its name is then taken from its
    // last path.
    std::string given;  // the argument that names it
    // The checked files in order; the CSV step reads them again for sub-seconds and service
    // fields.
    std::vector<wxString> paths;
    kvrsgpSeries data;
    // Its damaged and skipped lists are printed only after every table.
    kvrsgpSpanReport report;
};

}  // namespace

int kvrRunTables(const kvrCommandLine& line, std::FILE* out, std::FILE* err) {
    // Prints "timestats-viewer: what: why" and returns 1, so a caller can return its value; the
    // final report uses it only to print.
    auto fail = [&](const std::string& what, const wxString& why) {
        std::fprintf(err, "timestats-viewer: %s: %s\n", what.c_str(), why.utf8_str().data());
        return 1;
    };
    // Every file is checked before anything is read or written: a bad one
    // leaves no half result behind. -1: read.
    int kind = -1;
    // Returns -1 when the series was read, otherwise the exit status to end with. `kind` is
    // captured by reference, so the first file ever checked fixes the kind for every --compare
    // series too.
    auto load = [&](const kvrCommandLine& part, TableSeries& series) {
        std::vector<wxString> vanished;
        for (const SpanArgument& listed : SpanArguments(part)) {
            const std::string& arg = listed.path;
            const wxString path = PathFromArgument(arg);
            const kvrsgpPathKind what = kvrsgpGetPathKind(path);
            // A listed file that went away between listing and checking is set aside for the
            // report; a named file that is missing is an error.
            if (what == PATH_MISSING && listed.listed) {
                vanished.push_back(path);
                continue;
            }
            if (what == PATH_MISSING) return fail(arg, BilingualString(kvrTexts::NoSuchFile));
            if (what != PATH_REGULAR) return fail(arg, BilingualString(kvrTexts::NotARegularFile));
            const int fileKind = kvrsgpDetectKind(path);
            if (fileKind < 0) return fail(arg, BilingualString(kvrTexts::NeitherLoopstatsNorLog));
            if (kind >= 0 && fileKind != kind)
                return fail(arg, BilingualString(kvrTexts::NotOfTheFirstFilesKind));
            kind = fileKind;
            series.paths.push_back(path);
        }
        wxString error;
        // The kind passed is that of the files just checked; with no files at all it is still -1.
        if (!kvrsgpLoadSeries(series.paths, kind, series.data, error, nullptr, &series.report)) {
            // Two hosts' days given together: which files, and a usage error.
            if (series.report.overlapping.size() == 2) {
                // The two overlapping files come in a text of several lines, which is joined into
                // one message.
                wxString oneLine = error;
                oneLine.Replace("\n", " ");
                std::fprintf(err, "timestats-viewer: %s\n", oneLine.utf8_str().data());
                return 2;
            }
            // Any other load error is charged to the first argument of this series.
            return fail(part.files.front(), error);
        }
        // The files that vanished before checking come first among the skipped ones.
        series.report.skipped.insert(series.report.skipped.begin(), vanished.begin(),
                                     vanished.end());
        return -1;
    };
    // Index 0 is always the page's own series; each --compare follows in the order given.
    std::vector<std::unique_ptr<TableSeries>> all;
    all.push_back(std::make_unique<TableSeries>());
    all.back()->given = line.files.size() == 1 ? line.files.front() : std::string();
    if (const int status = load(line, *all.back()); status >= 0) return status;
    for (const std::string& arg : line.compare) {
        // A copy of the whole command line with only this one file, so options such as --days
        // apply to each compared series alike.
        kvrCommandLine part = line;
        part.files = {arg};
        all.push_back(std::make_unique<TableSeries>());
        all.back()->given = arg;
        if (const int status = load(part, *all.back()); status >= 0) return status;
    }
    // With several series each is named: the shortest part of its path that
    // tells it from the others.
    std::vector<std::string> names;
    // With a single series names stays empty, and heading prints nothing.
    if (all.size() > 1) {
        std::vector<wxString> where;
        std::vector<bool> directories;
        for (const auto& s : all) {
            where.push_back(s->given.empty() ? s->paths.back() : PathFromArgument(s->given));
            directories.push_back(wxDirExists(where.back()));
        }
        for (const wxString& n : kvrsgpSeriesNames(where, directories))
            names.push_back(n.utf8_string());
    }
    // A blank line goes before every heading but the first, keeping the series' tables apart.
    auto heading = [&](size_t k) {
        if (names.empty()) return;
        if (k > 0) std::fputs("\n", out);
        std::fputs(
            kvrFillText(kvrTextUtf8(kvrTexts::SeriesHeading, LanguageIndex), {names[k]}).c_str(),
            out);
        std::fputs("\n", out);
    };

    // A missing --from or --to becomes the extreme value, so the window takes in every sample on
    // that side.
    const int64_t from = line.from.value_or(INT64_MIN);
    const int64_t to = line.to.value_or(INT64_MAX);
    if (line.stats) {
        for (size_t k = 0; k < all.size(); ++k) {
            const kvrsgpSeries& series = all[k]->data;
            const size_t n = series.first.size();
            heading(k);
            if (kind == kvrsgpKIND_CHRONY) {
                // The tracking log's seven columns, as its graphs show them.
                const double* columns[CHRONY_COLUMN_COUNT] = {series.first.Values(),
                                                              series.second.Values()};
                // The columns after the first two come from the tracking log's own lists held in
                // series.loop.
                for (int c = CHRONY_SKEW; c < CHRONY_COLUMN_COUNT; ++c)
                    columns[c] = kvrsgpChronyList(series.loop, c)->Values();
                kvrsgpStatsCalculator calculator;
                std::vector<kvrsgpGraphUnit> units;
                std::vector<kvrsgpStatsRow> rows(CHRONY_COLUMN_COUNT);
                // rows[c].unit points into units, so room for every unit is reserved first: a
                // reallocation during push_back would leave the earlier rows pointing at freed
                // memory.
                units.reserve(CHRONY_COLUMN_COUNT);
                for (int c = 0; c < CHRONY_COLUMN_COUNT; ++c) {
                    rows[c].stats =
                        calculator.Compute(series.first.Times(), columns[c], n, from, to);
                    // The column's base unit is only the starting point: kvrsgpStatsUnit picks the
                    // unit that fits the computed statistics, and the base is freed at the end of
                    // the step.
                    std::unique_ptr<kvrsgpGraphUnit> base(kvrsgpNewColumnUnit(true, c));
                    units.push_back(kvrsgpStatsUnit(rows[c].stats, *base));
                    rows[c].unit = &units.back();
                    rows[c].caption = kvrsgpColumnCaption(true, c) + units.back().UnitCaption(true);
                }
                std::fputs(kvrsgpFormatStatsTable(rows).c_str(), out);
                continue;
            }
            // A row for every column the file's lines give: loopstats' five,
            // the service log's two.
            const bool loopstats = kind == kvrsgpKIND_LOOPSTATS;
            // Loopstats stores the poll as its own value per sample; it is turned into seconds
            // here so it can be a column like the others. For the service log it stays empty, and
            // its column is never read because count is 2.
            std::vector<double> pollSeconds;
            if (loopstats) {
                pollSeconds.reserve(n);
                for (size_t i = 0; i < n; ++i)
                    pollSeconds.push_back(kvrsgpPollSeconds(series.loop.poll[i]));
            }
            const double* columns[LOOP_COLUMN_COUNT] = {
                series.first.Values(), series.second.Values(), series.loop.jitter.Values(),
                series.loop.wander.Values(), pollSeconds.data()};
            const int count = loopstats ? LOOP_COLUMN_COUNT : 2;
            kvrsgpStatsCalculator calculator;
            std::vector<kvrsgpGraphUnit> units;
            std::vector<kvrsgpStatsRow> rows(count);
            // Reserved for the same reason as above: the rows keep pointers into units.
            units.reserve(count);
            for (int c = 0; c < count; ++c) {
                rows[c].stats = calculator.Compute(series.first.Times(), columns[c], n, from, to);
                // Both branches give a heap object, so one unique_ptr owns the base unit whichever
                // kind it is.
                std::unique_ptr<kvrsgpGraphUnit> base(loopstats
                                                          ? kvrsgpNewLoopColumnUnit(c)
                                                          : new kvrsgpGraphUnit(BaseUnit(kind, c)));
                units.push_back(kvrsgpStatsUnit(rows[c].stats, *base));
                rows[c].unit = &units.back();
                rows[c].caption = (loopstats ? kvrsgpLoopColumnCaption(c)
                                             : BilingualString(*kCaptions[kind][c])) +
                                  units.back().UnitCaption(true);
            }
            std::fputs(kvrsgpFormatStatsTable(rows).c_str(), out);
        }
    }
    if (line.adev) {
        for (size_t k = 0; k < all.size(); ++k) {
            const kvrsgpSeries& series = all[k]->data;
            const size_t n = series.first.size();
            heading(k);
            // Offsets are kept in ms; loopstats and tracking log frequencies
            // in ppm. The service log's tick values are no fractional
            // frequency.
            const bool withFrequencies = kvrsgpIsLoopstatsPageKind(kind);
            // Keeps only the samples between from and to, as the statistics do.
            const auto window = [&](const kvrsgpSampleArray& list) {
                return kvrsgpWindowSamples(series.first.Times(), list.Values(), n, from, to);
            };
            const kvrsgpStabilitySamples offsets = window(series.first);
            // Offsets enter as phase and frequencies as frequency; the factors 1e-3 and 1e-6 go
            // with the ms and ppm named above.
            const kvrsgpStabilityResult offsetResult =
                kvrsgpComputeStability({offsets.times.data(), offsets.values.data(),
                                        offsets.times.size(), kvrsgpStabilityInput::Phase, 1e-3});
            kvrsgpStabilityResult frequencyResult;
            if (withFrequencies) {
                const kvrsgpStabilitySamples frequencies = window(series.second);
                frequencyResult = kvrsgpComputeStability(
                    {frequencies.times.data(), frequencies.values.data(), frequencies.times.size(),
                     kvrsgpStabilityInput::Frequency, 1e-6});
            }
            // Without frequencies the table is written from the offsets alone.
            std::fputs(kvrsgpFormatStabilityTable(offsetResult,
                                                  withFrequencies ? &frequencyResult : nullptr)
                           .c_str(),
                       out);
        }
    }
    if (!line.csvPath.empty()) {
        std::vector<kvrsgpCsvRows> rows;
        // Sized once before the loop so that no reallocation moves the sub-second arrays whose
        // data() the rows keep.
        std::vector<std::vector<kvrsgpSubSecond>> subs(all.size());
        // Each reader lives on the heap, so the pointer a row keeps stays valid while more readers
        // are added.
        std::vector<std::unique_ptr<kvrsgpServiceFieldReader>> fields;
        for (size_t k = 0; k < all.size(); ++k) {
            const kvrsgpSeries& series = all[k]->data;
            kvrsgpCsvRows r;
            r.kind = kind;
            // The row points into the series' own arrays, which live in all until this function
            // returns.
            r.times = series.first.Times();
            r.first = series.first.Values();
            r.second = series.second.Values();
            r.loop = &series.loop;
            r.count = series.first.size();
            r.from = from;
            r.to = to;
            // The sub-seconds are read again from the files; when that fails the row stays without
            // them.
            if (kvrsgpReadSubSeconds(all[k]->paths, kind, r.times, 0, r.count, subs[k]))
                r.subSeconds = subs[k].data();
            if (kind == kvrsgpKIND_REDUDODE) {
                fields.push_back(std::make_unique<kvrsgpServiceFieldReader>(all[k]->paths));
                r.serviceFields = fields.back().get();
            }
            rows.push_back(r);
        }
        std::string reason;
        // names is empty for a single series and otherwise gives one name per row, in the same
        // order.
        if (!kvrsgpWriteCsvSeries(line.csvPath, rows, names, reason, true))
            return fail(line.csvPath, wxString::FromUTF8(reason.c_str()));
    }
    // Said last, so that it is not lost in front of the table.
    bool damagedAny = false;
    for (const auto& s : all) {
        for (const wxString& path : s->report.damaged)
            fail(std::string(path.utf8_str()),
                 BilingualString(kvrTexts::DamagedOnlyReadablePartUsed));
        for (const wxString& path : s->report.skipped)
            fail(std::string(path.utf8_str()), BilingualString(kvrTexts::GoneLeftOutOfSpan));
        // A file left out of the span counts the same as a damaged one for the exit status.
        damagedAny = damagedAny || !s->report.damaged.empty() || !s->report.skipped.empty();
    }
    return damagedAny ? kvrEXIT_DAMAGED : 0;
}
