// Display unit selection and value formatting of a value axis.
#pragma once

#include <wx/string.h>

// One display unit. factor is the unit's size in the table's reference unit
// (0.001 for ms when the reference is the second).
struct kvrsgpGraphUnitEntry {
    double factor = 1.0;
    wxString name;
    int decimals = 3;
};

// The time-offset table (11 entries: ns, µs with 3/2/1 decimals, ms with
// 3/2/1, s with 3/2/1/0). Upper graphs use it with base index 4 (ms).
const kvrsgpGraphUnitEntry* kvrsgpTimeOffsetUnitTable();
constexpr unsigned kvrsgpTIME_OFFSET_UNIT_COUNT = 11;
constexpr unsigned kvrsgpTIME_OFFSET_BASE_INDEX = 4;
constexpr int kvrsgpTIME_OFFSET_MAX_DIGITS = 4;

class kvrsgpGraphUnit {
public:
    // A unit without table: labels always use this one entry.
    kvrsgpGraphUnit(double factor, const wxString& name, int decimals);
    explicit kvrsgpGraphUnit(const kvrsgpGraphUnitEntry& entry);
    // A unit over a static table (not owned). A base index not below the
    // count falls back to 0.
    kvrsgpGraphUnit(const kvrsgpGraphUnitEntry* table, unsigned baseIndex, unsigned count,
                    int maxDigits);
    // A copy shares the table; without table it points at its own entry.
    kvrsgpGraphUnit(const kvrsgpGraphUnit& other);
    kvrsgpGraphUnit& operator=(const kvrsgpGraphUnit& other);

    // Picks the entry that shows magnitude m (>= 0, base units) with at most
    // m_maxDigits digits. No effect without a table.
    void ChooseUnit(double magnitude);
    // Base-unit value in the current unit.
    double ConvertValue(double value) const;
    // "%1.*f" of the converted value with the current decimals, locale
    // independent; with unit, " " + name is appended.
    wxString FormatValue(double value, bool withUnit) const;
    // The finest difference the data can have, in base units: the finest
    // table entry's unit (1 ns for time offsets), or one in the last
    // decimal place of a unit without table (0.001 ppm, 1 for whole
    // numbers). No grid step is finer.
    double DataResolution() const;
    // Decimals a label needs in the current unit so that labels labelStep
    // apart read differently: the unit's own, or more for a finer step.
    int DecimalsFor(double labelStep) const;
    // A label of a grid labelStep apart, without unit: FormatValue with
    // DecimalsFor(labelStep) decimals, and as many significant digits as
    // that step needs where a huge value is written with an exponent.
    wxString FormatLabel(double value, double labelStep) const;
    // " [name]" with brackets, "name" without, empty for a unit without name.
    wxString UnitCaption(bool withBrackets) const;

    const kvrsgpGraphUnitEntry& GetCurrent() const { return *m_current; }
    unsigned GetCurrentIndex() const;  // index into the table, 0 without table
    bool HasTable() const { return m_hasTable; }
    unsigned GetBaseIndex() const { return m_baseIndex; }
    unsigned GetCount() const { return m_count; }
    int GetMaxDigits() const { return m_maxDigits; }

private:
    bool m_hasTable = false;
    const kvrsgpGraphUnitEntry* m_current = nullptr;
    const kvrsgpGraphUnitEntry* m_table = nullptr;
    unsigned m_count = 0;
    unsigned m_baseIndex = 0;
    int m_maxDigits = 0;
    kvrsgpGraphUnitEntry m_ownEntry;
};
