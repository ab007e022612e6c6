/*
 * Formats statistics as text, with numbers written by std::to_chars and so free of the locale.
 * kvrsgpFormatStatValue converts a base value into the unit's current entry and picks its
 * decimals. kvrsgpStatsBoxCells uses it to build labelled cells for the box, and
 * kvrsgpFormatStatsTable uses it to build a table with one line per row. kvrsgpStatsUnit copies a
 * unit and lets the copy choose its entry for the larger magnitude.
 */
#include "panel/kvrsgpStatsText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "ui/kvrLanguage.h"

std::string kvrsgpFormatStatValue(double baseValue, const kvrsgpGraphUnit& unit) {
    const double v = unit.ConvertValue(baseValue);
    if (!std::isfinite(v)) return "-";
    const int own = std::max(unit.GetCurrent().decimals, 0);
    int decimals = own;
    if (v != 0.0) {
        const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(v))));
        // Aims at about four significant digits, bounded by the entry's own decimals and four
        // more. For v = 0.01234 with own 0, the magnitude is -2 and 3 - (-2) = 5, clamped to 4,
        // which gives "0.0123". For 1234.4 it gives "1234". Zero keeps the entry's own decimals.
        decimals = std::clamp(3 - magnitude, own, own + 4);
    }
    char buf[400];
    constexpr double kFixedLimit = 1e12;  // beyond it fixed notation is unreadable
    // At 1e12 and above, the value is written in scientific form with three digits after the
    // point.
    auto res = std::fabs(v) < kFixedLimit
                   ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals)
                   : std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 3);
    return std::string(buf, res.ptr);
}

namespace {

std::string Count(size_t n) {
    return std::to_string(n);
}

}  // namespace

std::vector<kvrsgpStatsCell> kvrsgpStatsBoxCells(const kvrsgpStatistics& s,
                                                 const kvrsgpGraphUnit& unit) {
    auto value = [&](double v) { return kvrsgpFormatStatValue(v, unit); };
    return {
        {"n", Count(s.count)},
        {BilingualString(kvrTexts::Mean), value(s.mean)},
        {BilingualString(kvrTexts::Sd), value(s.stddev)},
        {BilingualString(kvrTexts::Rms), value(s.rms)},
        {BilingualString(kvrTexts::Min), value(s.min)},
        {"p1", value(s.percentiles[0])},
        {"p5", value(s.percentiles[1])},
        {"p50", value(s.percentiles[2])},
        {"p95", value(s.percentiles[3])},
        {"p99", value(s.percentiles[4])},
        {BilingualString(kvrTexts::Max), value(s.max)},
        {BilingualString(kvrTexts::RmsSuccessiveDiffShort), value(s.diffRms)},
    };
}

kvrsgpGraphUnit kvrsgpStatsUnit(const kvrsgpStatistics& s, const kvrsgpGraphUnit& unit) {
    kvrsgpGraphUnit chosen(unit);
    // With no samples, min and max carry nothing, so the unit's current entry is kept.
    if (s.count > 0) chosen.ChooseUnit(std::max(std::fabs(s.min), std::fabs(s.max)));
    return chosen;
}

std::string kvrsgpFormatStatsTable(const std::vector<kvrsgpStatsRow>& rows) {
    std::vector<std::vector<std::string>> table;
    // The first column is left empty above the captions. The order here must match the order of
    // the values pushed for each row below.
    table.push_back({"", "n", BilingualString(kvrTexts::Mean).ToStdString(wxConvUTF8),
                     BilingualString(kvrTexts::Sd).ToStdString(wxConvUTF8),
                     BilingualString(kvrTexts::Rms).ToStdString(wxConvUTF8),
                     BilingualString(kvrTexts::Min).ToStdString(wxConvUTF8), "p1", "p5", "p50",
                     "p95", "p99", BilingualString(kvrTexts::Max).ToStdString(wxConvUTF8),
                     BilingualString(kvrTexts::RmsSuccessiveDiff).ToStdString(wxConvUTF8)});
    for (const kvrsgpStatsRow& row : rows) {
        const kvrsgpStatistics& s = row.stats;
        // Each row's unit is dereferenced, so it must not be null.
        auto value = [&](double v) { return kvrsgpFormatStatValue(v, *row.unit); };
        table.push_back({row.caption.ToStdString(wxConvUTF8), Count(s.count), value(s.mean),
                         value(s.stddev), value(s.rms), value(s.min), value(s.percentiles[0]),
                         value(s.percentiles[1]), value(s.percentiles[2]), value(s.percentiles[3]),
                         value(s.percentiles[4]), value(s.max), value(s.diffRms)});
    }
    // Widths in characters, not bytes: captions may hold umlauts.
    auto width = [](const std::string& text) {
        // Counts only bytes that are not UTF-8 continuation bytes (10xxxxxx), so "ä", which is two
        // bytes, counts as one.
        return static_cast<size_t>(
            std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
    };
    std::vector<size_t> widths(table.front().size(), 0);
    for (const auto& line : table)
        for (size_t c = 0; c < line.size(); ++c) widths[c] = std::max(widths[c], width(line[c]));
    std::string out;
    for (const auto& line : table) {
        std::string text;
        for (size_t c = 0; c < line.size(); ++c) {
            // Fills up to the column's widest entry. The caption column is padded on the right,
            // and every other column is right-aligned after two spaces.
            const std::string pad(widths[c] - width(line[c]), ' ');
            if (c == 0) {
                text += line[c] + pad;
            } else {
                text += "  " + pad + line[c];
            }
        }
        out += text + "\n";
    }
    return out;
}
