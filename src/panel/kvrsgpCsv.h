// Samples written as CSV: a header row, then one row per sample with its
// time in ISO 8601 UTC and the values in the graphs' base units, written to
// the target through the program's one checked output path.
// Display-free.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "series/kvrsgpLoopColumns.h"
#include "series/kvrsgpServiceFields.h"
#include "series/kvrsgpSpan.h"
#include "series/kvrsgpSubSeconds.h"

// "1970-01-01T00:00:00Z"; with sub-second digits "…:00.412Z".
std::string kvrsgpFormatUtc(int64_t seconds, kvrsgpSubSecond sub = {});
// The same into `out` (room for kvrsgpUTC_TEXT_MAX bytes); returns the length.
constexpr size_t kvrsgpUTC_TEXT_MAX = 64;
size_t kvrsgpFormatUtc(int64_t seconds, kvrsgpSubSecond sub, char* out);

// "time_utc,offset_ms,frequency_ppm" or "time_utc,offset_ms,tick"; with the
// further loopstats columns ",jitter_ms,wander_ppm,poll_s" after them, those
// of chrony's tracking log ",skew_ppm,offset_sd_ms,root_delay_ms,
// root_dispersion_ms,max_error_ms", or the service log's other fields by
// their place in the line ",field2,field3,field5,field6,field7".
std::string kvrsgpCsvHeader(int kind, bool withFurtherColumns = false);  // kvrsgpKIND_*

// The rows to write: samples first .. first + count - 1 of the columns whose
// time lies in [from, to]. subSeconds, when given, holds the sub-second
// parts of samples first .. first + count - 1 (its element 0 is sample first).
struct kvrsgpCsvRows {
    int kind = kvrsgpKIND_LOOPSTATS;
    const int64_t* times = nullptr;
    const double* first = nullptr;
    const double* second = nullptr;
    // The further columns of the same samples (loopstats' jitter, wander and
    // poll, or the tracking log's), or none. An absent field is an empty cell.
    const kvrsgpLoopColumns* loop = nullptr;
    // The service log's other fields, read again from its files as the rows
    // are written; a sample they no longer give gets empty cells.
    kvrsgpServiceFieldReader* serviceFields = nullptr;
    const kvrsgpSubSecond* subSeconds = nullptr;
    size_t begin = 0;
    size_t count = 0;
    int64_t from = INT64_MIN;
    int64_t to = INT64_MAX;
};

// Writes the file through kvrsgpOutputFile ("-" is standard output when
// `standardOutput` allows it); false with `error` (the system's reason,
// English) when it could not be written, and the target is then left as it
// was.
bool kvrsgpWriteCsv(const std::string& nativePath, const kvrsgpCsvRows& rows, std::string& error,
                    bool standardOutput = false);
// Several hosts' series in one file: a first column "series" holds the name
// of the series of each row (quoted as CSV quotes), and the series follow
// one another in the order given. All of one kind; the further columns are
// written when the first series has them.
bool kvrsgpWriteCsvSeries(const std::string& nativePath, const std::vector<kvrsgpCsvRows>& series,
                          const std::vector<std::string>& names, std::string& error,
                          bool standardOutput = false);
// A CSV cell: as it is, or in double quotes (doubled inside) when it holds
// a comma, a quote or a line break.
std::string kvrsgpCsvCell(const std::string& text);
