/*
 * Writes sample series as CSV. kvrsgpWriteCsvSeries opens the target and builds one header row
 * from the first series' kind and further columns. AppendRows then turns each sample whose time is
 * in range into a row in a shared chunk string, which goes to the file each time it passes 64 KiB.
 * The rest of the chunk is written and committed at the end. Times come from kvrsgpFormatUtc, and
 * doubles come from std::to_chars, so the output never depends on the locale.
 */
#include "panel/kvrsgpCsv.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "graph/kvrsgpCivilDate.h"
#include "panel/kvrsgpOutputFile.h"

namespace {

// Appends `v` the way std::to_chars writes it with no precision given, for example 0.1 as "0.1"; a
// NaN comes out as "nan".
void AppendNumber(std::string& out, double v) {
    char buf[64];
    // Shortest form that reads back as the same double, never the locale's.
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, res.ptr);
}

// The service log's other fields of sample i: the integers as the line
// writes them, an empty cell for one that is none or a sample the files no
// longer give.
void AppendServiceFields(std::string& out, const kvrsgpCsvRows& rows, size_t i) {
    // A missing reader or a failed At resets `fields` to its default, so a partly filled read
    // cannot leave values of another sample behind.
    kvrsgpServiceFields fields;
    if (!rows.serviceFields ||
        !rows.serviceFields->At(i, rows.times[i], rows.first[i], rows.second[i], fields))
        fields = kvrsgpServiceFields{};
    // A comma goes out for every field, present or not, so each row keeps the header's column
    // count.
    for (int k = 0; k < kvrsgpServiceFields::kCount; ++k) {
        out += ',';
        if (!fields.Has(k)) continue;
        char buf[24];
        auto res = std::to_chars(buf, buf + sizeof buf, fields.value[k]);
        out.append(buf, res.ptr);
    }
}

}  // namespace

namespace {

// `count` decimal digits of `value` at `out`, leading zeros kept.
void PutDigits(char* out, uint64_t value, int count) {
    // Fills from the right, so 7 with count 2 gives "07". Digits above `count` are dropped: 12345
    // with count 4 gives "2345".
    for (int i = count - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
}

}  // namespace

size_t kvrsgpFormatUtc(int64_t seconds, kvrsgpSubSecond sub, char* out) {
    // Division truncates toward zero, so the day and the second of that day need the correction on
    // the next line for times before 1970.
    int64_t days = seconds / 86400, rest = seconds % 86400;
    // Floors negative times: -1 first gives days 0 and rest -1, and becomes days -1 and rest
    // 86399, which is 1969-12-31T23:59:59.
    if (rest < 0) rest += 86400, --days;
    int64_t y, m, d;
    kvrsgpCivilFromDays(days, y, m, d);
    size_t length;
    // Only four-digit years take the fast path, whose fixed layout is always 19 characters.
    if (y >= 0 && y <= 9999) {
        // Digit by digit: a large export writes millions of these, and the
        // formatted print was the larger part of its time.
        PutDigits(out, static_cast<uint64_t>(y), 4);
        out[4] = '-';
        PutDigits(out + 5, static_cast<uint64_t>(m), 2);
        out[7] = '-';
        PutDigits(out + 8, static_cast<uint64_t>(d), 2);
        out[10] = 'T';
        PutDigits(out + 11, static_cast<uint64_t>(rest / 3600), 2);
        out[13] = ':';
        PutDigits(out + 14, static_cast<uint64_t>(rest / 60 % 60), 2);
        out[16] = ':';
        PutDigits(out + 17, static_cast<uint64_t>(rest % 60), 2);
        length = 19;
    } else {
        // Years outside 0..9999, including negative ones, go through snprintf: %04lld pads to at
        // least four digits and keeps the sign. `n` is the length it reports.
        const int n = std::snprintf(out, kvrsgpUTC_TEXT_MAX, "%04lld-%02u-%02uT%02d:%02d:%02d",
                                    static_cast<long long>(y), static_cast<unsigned>(m),
                                    static_cast<unsigned>(d), static_cast<int>(rest / 3600),
                                    static_cast<int>(rest / 60 % 60), static_cast<int>(rest % 60));
        length = static_cast<size_t>(n);
    }
    // The fraction keeps the first `digits` of nine nanosecond digits, truncated rather than
    // rounded: nanos 412345678 with digits 3 gives ".412". More than 9 digits are clamped to 9.
    if (sub.digits > 0) {
        char frac[9];
        PutDigits(frac, sub.nanos % 1000000000u, 9);
        const size_t digits = static_cast<size_t>(sub.digits > 9 ? 9 : sub.digits);
        out[length++] = '.';
        std::memcpy(out + length, frac, digits);
        length += digits;
    }
    // Ends in 'Z', NUL-terminated; the returned length does not count the terminator.
    out[length++] = 'Z';
    out[length] = '\0';
    return length;
}

// Formats into a stack buffer of the same maximum size and copies out only the returned length.
std::string kvrsgpFormatUtc(int64_t seconds, kvrsgpSubSecond sub) {
    char buf[kvrsgpUTC_TEXT_MAX];
    return std::string(buf, kvrsgpFormatUtc(seconds, sub, buf));
}

// Any kind other than the two named here gets the loopstats header. The further columns listed
// must stay in step with the branches of AppendRows.
std::string kvrsgpCsvHeader(int kind, bool withFurtherColumns) {
    if (kind == kvrsgpKIND_REDUDODE)
        return withFurtherColumns ? "time_utc,offset_ms,tick,field2,field3,field5,field6,field7"
                                  : "time_utc,offset_ms,tick";
    if (kind == kvrsgpKIND_CHRONY)
        return withFurtherColumns ? "time_utc,offset_ms,frequency_ppm,skew_ppm,offset_sd_ms,"
                                    "root_delay_ms,root_dispersion_ms,max_error_ms"
                                  : "time_utc,offset_ms,frequency_ppm";
    return withFurtherColumns ? "time_utc,offset_ms,frequency_ppm,jitter_ms,wander_ppm,poll_s"
                              : "time_utc,offset_ms,frequency_ppm";
}

std::string kvrsgpCsvCell(const std::string& text) {
    // Text with no comma, quote or line break is returned unchanged, including empty text.
    // Otherwise a"b,c becomes "a""b,c".
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

namespace {

// The rows of one series after `prefix` (the series cell and its comma, or
// nothing), written in chunks.
bool AppendRows(kvrsgpOutputFile& file, std::string& chunk, const kvrsgpCsvRows& rows,
                const std::string& prefix, bool withFurther) {
    // withFurther is decided from the first series only. A later series without loop columns
    // therefore gets NaN, which means empty cells, for each further column.
    const kvrsgpLoopColumns* loop = withFurther ? rows.loop : nullptr;
    // times, first and second are indexed by absolute sample index; subSeconds is indexed from
    // begin (i - begin).
    for (size_t i = rows.begin; i < rows.begin + rows.count; ++i) {
        const int64_t t = rows.times[i];
        // Both ends of the range are inclusive. The default from and to bounds let every sample
        // through.
        if (t < rows.from || t > rows.to) continue;
        chunk += prefix;
        char time[kvrsgpUTC_TEXT_MAX];
        chunk.append(
            time,
            kvrsgpFormatUtc(
                t, rows.subSeconds ? rows.subSeconds[i - rows.begin] : kvrsgpSubSecond{}, time));
        chunk += ',';
        AppendNumber(chunk, rows.first[i]);
        chunk += ',';
        AppendNumber(chunk, rows.second[i]);
        // Service-log fields are read per sample through the series' own reader, which may be null
        // for series after the first.
        if (withFurther && rows.kind == kvrsgpKIND_REDUDODE) {
            AppendServiceFields(chunk, rows, i);
        } else if (withFurther && rows.kind == kvrsgpKIND_CHRONY) {
            for (double v :
                 {loop ? loop->skew.Value(i) : NAN, loop ? loop->offsetSd.Value(i) : NAN,
                  loop ? loop->rootDelay.Value(i) : NAN, loop ? loop->rootDispersion.Value(i) : NAN,
                  loop ? loop->maxError.Value(i) : NAN}) {
                chunk += ',';
                // NaN becomes an empty cell rather than "nan".
                if (!std::isnan(v)) AppendNumber(chunk, v);
            }
        } else if (withFurther) {
            for (double v : {loop ? loop->jitter.Value(i) : NAN, loop ? loop->wander.Value(i) : NAN,
                             loop ? kvrsgpPollSeconds(loop->poll[i]) : NAN}) {
                chunk += ',';
                if (!std::isnan(v)) AppendNumber(chunk, v);
            }
        }
        chunk += '\n';
        // Flushes once the chunk reaches 65536 bytes. Because the chunk was reserved at twice
        // that, a row rarely reallocates it, and a failed write stops at once with false.
        if (chunk.size() >= (1 << 16)) {
            if (!file.Write(chunk)) return false;
            chunk.clear();
        }
    }
    return true;
}

}  // namespace

bool kvrsgpWriteCsv(const std::string& nativePath, const kvrsgpCsvRows& rows, std::string& error,
                    bool standardOutput) {
    // A single series with no names, so no "series" column is written.
    return kvrsgpWriteCsvSeries(nativePath, {rows}, {}, error, standardOutput);
}

bool kvrsgpWriteCsvSeries(const std::string& nativePath, const std::vector<kvrsgpCsvRows>& series,
                          const std::vector<std::string>& names, std::string& error,
                          bool standardOutput) {
    kvrsgpOutputFile file;
    auto fail = [&]() {
        error = file.Error();
        return false;
    };
    if (!file.Open(nativePath, standardOutput)) return fail();
    // With no series, the file holds only the loopstats header line.
    const int kind = series.empty() ? kvrsgpKIND_LOOPSTATS : series.front().kind;
    const bool withFurther =
        !series.empty() && (kind == kvrsgpKIND_REDUDODE ? series.front().serviceFields != nullptr
                                                        : series.front().loop != nullptr);
    // When names are given, names[k] is read for each series, so there must be at least as many
    // names as series.
    const bool named = !names.empty();
    // The header is the first content of the chunk, so it leaves together with the first rows.
    std::string chunk = (named ? "series," : "") + kvrsgpCsvHeader(kind, withFurther) + "\n";
    chunk.reserve(1 << 17);
    for (size_t k = 0; k < series.size(); ++k) {
        const std::string prefix = named ? kvrsgpCsvCell(names[k]) + "," : std::string();
        if (!AppendRows(file, chunk, series[k], prefix, withFurther)) return fail();
    }
    // The final write also carries a file that holds only a header. Commit runs only if that write
    // succeeded.
    if (!file.Write(chunk) || !file.Commit()) return fail();
    return true;
}
