/*
 * Formats the stability results as a text table and picks the samples of a time window that the
 * numbers are made of. The table pairs the offset and frequency points through a map keyed by τ,
 * so rows come out by rising τ; a result whose status is not Ok adds no row.
 */
#include "series/kvrsgpStabilityTable.h"

#include <cmath>
#include <cstdio>
#include <map>

namespace {

// Six significant digits in exponent form; NaN and the infinities all print as "nan".
std::string Number(double v) {
    if (!std::isfinite(v)) return "nan";
    char text[32];
    std::snprintf(text, sizeof text, "%.6e", v);
    return text;
}

}  // namespace

std::string kvrsgpFormatStabilityTable(const kvrsgpStabilityResult& offsets,
                                       const kvrsgpStabilityResult* frequencies) {
    struct Row {
        const kvrsgpStabilityPoint* offset = nullptr;
        const kvrsgpStabilityPoint* frequency = nullptr;
    };
    // Keyed by the exact τ value, so two points share a row only where their τ are equal.
    std::map<double, Row> rows;
    if (offsets.status == kvrsgpStabilityStatus::Ok)
        for (const auto& p : offsets.points) rows[p.tau].offset = &p;
    if (frequencies && frequencies->status == kvrsgpStabilityStatus::Ok)
        for (const auto& p : frequencies->points) rows[p.tau].frequency = &p;
    const double nan = std::nan("");
    std::string out =
        "tau_s adev_offset adev_frequency mdev_offset tdev_offset_s terms_offset "
        "terms_frequency\n";
    for (const auto& [tau, row] : rows) {
        char t[32];
        std::snprintf(t, sizeof t, "%.10g", tau);
        out += t;
        out += ' ' + Number(row.offset ? row.offset->adev : nan);
        out += ' ' + Number(row.frequency ? row.frequency->adev : nan);
        out += ' ' + Number(row.offset ? row.offset->mdev : nan);
        out += ' ' + Number(row.offset ? row.offset->tdev : nan);
        // A side with no point shows 0 terms, not "nan".
        out += ' ' + std::to_string(row.offset ? row.offset->adevTerms : 0);
        out += ' ' + std::to_string(row.frequency ? row.frequency->adevTerms : 0);
        out += '\n';
    }
    return out;
}

kvrsgpStabilitySamples kvrsgpWindowSamples(const int64_t* times, const double* values, size_t count,
                                           int64_t from, int64_t to) {
    kvrsgpStabilitySamples window;
    window.times.reserve(count);
    window.values.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        // Both bounds are inclusive; a NaN or infinite value is dropped with its time, which keeps
        // the NotFinite check of kvrsgpComputeStability from failing on it.
        if (times[i] < from || times[i] > to || !std::isfinite(values[i])) continue;
        window.times.push_back(times[i]);
        window.values.push_back(values[i]);
    }
    return window;
}
