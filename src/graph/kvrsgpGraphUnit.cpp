#include "graph/kvrsgpGraphUnit.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

const kvrsgpGraphUnitEntry* kvrsgpTimeOffsetUnitTable() {
    // Built on first use rather than at static initialisation, so that no
    // other static object can see it half-made.
    static const kvrsgpGraphUnitEntry table[kvrsgpTIME_OFFSET_UNIT_COUNT] = {
        {1e-9, wxString::FromUTF8("ns"), 1},        {1e-6, wxString::FromUTF8("\xC2\xB5s"), 3},
        {1e-6, wxString::FromUTF8("\xC2\xB5s"), 2}, {1e-6, wxString::FromUTF8("\xC2\xB5s"), 1},
        {0.001, wxString::FromUTF8("ms"), 3},       {0.001, wxString::FromUTF8("ms"), 2},
        {0.001, wxString::FromUTF8("ms"), 1},       {1.0, wxString::FromUTF8("s"), 3},
        {1.0, wxString::FromUTF8("s"), 2},          {1.0, wxString::FromUTF8("s"), 1},
        {1.0, wxString::FromUTF8("s"), 0},
    };
    return table;
}

kvrsgpGraphUnit::kvrsgpGraphUnit(double factor, const wxString& name, int decimals)
    : kvrsgpGraphUnit(kvrsgpGraphUnitEntry{factor, name, decimals}) {}

kvrsgpGraphUnit::kvrsgpGraphUnit(const kvrsgpGraphUnitEntry& entry) : m_ownEntry(entry) {
    m_current = &m_ownEntry;
}

kvrsgpGraphUnit::kvrsgpGraphUnit(const kvrsgpGraphUnitEntry* table, unsigned baseIndex,
                                 unsigned count, int maxDigits)
    : m_hasTable(true),
      m_table(table),
      m_count(count),
      m_baseIndex(baseIndex < count ? baseIndex : 0),
      m_maxDigits(maxDigits),
      m_ownEntry{1.0, wxString(), 0} {
    m_current = (table && count > 0) ? &m_table[m_baseIndex] : &m_ownEntry;
}

kvrsgpGraphUnit::kvrsgpGraphUnit(const kvrsgpGraphUnit& other) {
    *this = other;
}

kvrsgpGraphUnit& kvrsgpGraphUnit::operator=(const kvrsgpGraphUnit& other) {
    if (this == &other) return *this;
    m_hasTable = other.m_hasTable;
    m_table = other.m_table;
    m_count = other.m_count;
    m_baseIndex = other.m_baseIndex;
    m_maxDigits = other.m_maxDigits;
    m_ownEntry = other.m_ownEntry;
    // The current entry must never point into the other object.
    m_current = (other.m_current == &other.m_ownEntry) ? &m_ownEntry : other.m_current;
    return *this;
}

unsigned kvrsgpGraphUnit::GetCurrentIndex() const {
    if (!m_hasTable || m_current == &m_ownEntry) return 0;
    return static_cast<unsigned>(m_current - m_table);
}

void kvrsgpGraphUnit::ChooseUnit(double magnitude) {
    if (!m_hasTable || !m_table || m_count == 0) return;
    const double baseFactor = m_table[m_baseIndex].factor;
    for (unsigned i = 0; i < m_count; ++i) {
        // 10^(digits - decimals) as an integer, as the label has that many
        // integer digits to spare.
        int exponent = m_maxDigits - m_table[i].decimals;
        int64_t limit = 1;
        if (exponent < 0) {
            limit = 0;  // integer power with a negative exponent truncates to 0
        } else {
            for (int e = 0; e < exponent && limit < INT64_MAX / 10; ++e) limit *= 10;
        }
        if (static_cast<double>(limit) > magnitude / m_table[i].factor * baseFactor) {
            m_current = &m_table[i];
            return;
        }
    }
    m_current = &m_table[m_count - 1];
}

double kvrsgpGraphUnit::ConvertValue(double value) const {
    if (m_hasTable && m_table && m_count > 0)
        return value / m_current->factor * m_table[m_baseIndex].factor;
    return value / m_current->factor;
}

namespace {

// Beyond this a label in fixed notation would be wider than any plot (a
// single absurd value in a file sets the axis).
constexpr double kFixedLimit = 1e12;

// std::to_chars ignores the process locale: labels keep a decimal point
// whatever locale anything else switched to.
wxString FormatNumber(double v, int decimals, int significant) {
    if (!std::isfinite(v)) return std::isnan(v) ? "nan" : (v < 0 ? "-inf" : "inf");
    char buf[400];
    auto res =
        std::fabs(v) < kFixedLimit
            ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals)
            : std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, significant);
    return (res.ec == std::errc()) ? wxString(buf, res.ptr - buf) : wxString("?");
}

}  // namespace

wxString kvrsgpGraphUnit::FormatValue(double value, bool withUnit) const {
    const int decimals = m_current->decimals < 0 ? 0 : m_current->decimals;
    wxString text = FormatNumber(ConvertValue(value), decimals, 6);
    if (withUnit) text += " " + m_current->name;
    return text;
}

int kvrsgpGraphUnit::DecimalsFor(double labelStep) const {
    const int own = m_current->decimals < 0 ? 0 : m_current->decimals;
    const double step = std::fabs(ConvertValue(labelStep));
    if (!(step > 0) || !std::isfinite(step)) return own;
    // Steps are 1, 2 or 5 times a power of ten: the power's digit is the
    // last one that changes (a rounding error off must not add one).
    const int needed = static_cast<int>(std::ceil(-std::log10(step) - 1e-6));
    return std::clamp(needed, own, 17);
}

wxString kvrsgpGraphUnit::FormatLabel(double value, double labelStep) const {
    const double v = ConvertValue(value);
    const double step = std::fabs(ConvertValue(labelStep));
    int significant = 6;
    if (std::isfinite(v) && v != 0 && step > 0 && std::isfinite(step))
        significant = std::clamp(static_cast<int>(std::floor(std::log10(std::fabs(v))) -
                                                  std::floor(std::log10(step) + 1e-6)) +
                                     1,
                                 6, 17);
    return FormatNumber(v, DecimalsFor(labelStep), significant);
}

wxString kvrsgpGraphUnit::UnitCaption(bool withBrackets) const {
    if (m_current->name.empty()) return wxString();
    return withBrackets ? " [" + m_current->name + "]" : m_current->name;
}

double kvrsgpGraphUnit::DataResolution() const {
    if (m_hasTable && m_table && m_count > 0) {
        double finest = m_table[0].factor;
        for (unsigned i = 1; i < m_count; ++i) finest = std::min(finest, m_table[i].factor);
        return finest / m_table[m_baseIndex].factor;
    }
    const int decimals = m_current->decimals < 0 ? 0 : m_current->decimals;
    return m_current->factor * std::pow(10.0, -decimals);
}
