/*
 * Maps the column ids of the loopstats page to axis captions, menu labels and newly allocated
 * value units. Loopstats columns go through switches over kvrsgpLoopColumnId. Tracking-log columns
 * pick a text pair through ChronyText, and the kvrsgpColumn* functions dispatch on the `chrony`
 * flag. In every switch, an id not listed falls to the time offset's text or unit.
 */
#include "panel/kvrsgpLoopColumnText.h"

#include "series/kvrsgpLoopColumns.h"
#include "ui/kvrLanguage.h"
#include "ui/kvrTexts.h"

// LOOP_OFFSET and any unlisted id take the time-offset caption.
wxString kvrsgpLoopColumnCaption(int column) {
    switch (column) {
        case LOOP_FREQUENCY:
            return BilingualString(kvrTexts::FreqOffs);
        case LOOP_JITTER:
            return BilingualString(kvrTexts::ClockJitterCaption);
        case LOOP_WANDER:
            return BilingualString(kvrTexts::FreqWanderCaption);
        case LOOP_POLL:
            return BilingualString(kvrTexts::PollIntervalCaption);
        default:
            return BilingualString(kvrTexts::TimeOffs);
    }
}

// Same choice as the caption, but with the menu texts.
wxString kvrsgpLoopColumnLabel(int column) {
    switch (column) {
        case LOOP_FREQUENCY:
            return BilingualString(kvrTexts::MenuFrequencyOffset);
        case LOOP_JITTER:
            return BilingualString(kvrTexts::MenuClockJitter);
        case LOOP_WANDER:
            return BilingualString(kvrTexts::MenuFrequencyWander);
        case LOOP_POLL:
            return BilingualString(kvrTexts::MenuPollInterval);
        default:
            return BilingualString(kvrTexts::MenuTimeOffset);
    }
}

const kvrsgpGraphUnitEntry* kvrsgpWanderUnitTable() {
    // Built once. The pointer returned stays valid for the program's lifetime, and entry
    // kvrsgpWANDER_BASE_INDEX (1) is a ppm entry.
    static const kvrsgpGraphUnitEntry table[kvrsgpWANDER_UNIT_COUNT] = {
        {0.001, "ppb", 1}, {1.0, "ppm", 3}, {1.0, "ppm", 2}, {1.0, "ppm", 1}, {1.0, "ppm", 0},
    };
    return table;
}

// The ids not listed here get the time offset's multi-unit table, the same as LOOP_OFFSET.
kvrsgpGraphUnit* kvrsgpNewLoopColumnUnit(int column) {
    switch (column) {
        case LOOP_FREQUENCY:
            return new kvrsgpGraphUnit(1.0, "ppm", 3);
        case LOOP_WANDER:
            // Wander shares the time offset's maximum digit count.
            return new kvrsgpGraphUnit(kvrsgpWanderUnitTable(), kvrsgpWANDER_BASE_INDEX,
                                       kvrsgpWANDER_UNIT_COUNT, kvrsgpTIME_OFFSET_MAX_DIGITS);
        case LOOP_POLL:
            return new kvrsgpGraphUnit(1.0, "s", 0);
        default:  // offset and jitter: both in ms
            return new kvrsgpGraphUnit(kvrsgpTimeOffsetUnitTable(), kvrsgpTIME_OFFSET_BASE_INDEX,
                                       kvrsgpTIME_OFFSET_UNIT_COUNT, kvrsgpTIME_OFFSET_MAX_DIGITS);
    }
}

namespace {

// Returns the address of a text pair: `menu` selects the menu label over the axis caption.
// CHRONY_OFFSET and unlisted ids take the time offset's pair.
const kvrTextPair* ChronyText(int column, bool menu) {
    switch (column) {
        case CHRONY_FREQUENCY:
            return menu ? &kvrTexts::MenuFrequencyOffset : &kvrTexts::FreqOffs;
        case CHRONY_SKEW:
            return menu ? &kvrTexts::MenuFrequencySkew : &kvrTexts::FreqSkewCaption;
        case CHRONY_OFFSET_SD:
            return menu ? &kvrTexts::MenuOffsetSd : &kvrTexts::OffsetSdCaption;
        case CHRONY_ROOT_DELAY:
            return menu ? &kvrTexts::MenuRootDelay : &kvrTexts::RootDelayCaption;
        case CHRONY_ROOT_DISPERSION:
            return menu ? &kvrTexts::MenuRootDispersion : &kvrTexts::RootDispersionCaption;
        case CHRONY_MAX_ERROR:
            return menu ? &kvrTexts::MenuMaxError : &kvrTexts::MaxErrorCaption;
        default:
            return menu ? &kvrTexts::MenuTimeOffset : &kvrTexts::TimeOffs;
    }
}

}  // namespace

// Tracking-log columns take their text from ChronyText; loopstats columns go to the loopstats
// caption.
wxString kvrsgpColumnCaption(bool chrony, int column) {
    return chrony ? BilingualString(*ChronyText(column, false)) : kvrsgpLoopColumnCaption(column);
}

wxString kvrsgpColumnLabel(bool chrony, int column) {
    return chrony ? BilingualString(*ChronyText(column, true)) : kvrsgpLoopColumnLabel(column);
}

// Loopstats ids are handled by the loopstats switch. Among tracking-log columns, only frequency is
// plain ppm, and skew reuses the wander table.
kvrsgpGraphUnit* kvrsgpNewColumnUnit(bool chrony, int column) {
    if (!chrony) return kvrsgpNewLoopColumnUnit(column);
    switch (column) {
        case CHRONY_FREQUENCY:
            return new kvrsgpGraphUnit(1.0, "ppm", 3);
        case CHRONY_SKEW:
            return new kvrsgpGraphUnit(kvrsgpWanderUnitTable(), kvrsgpWANDER_BASE_INDEX,
                                       kvrsgpWANDER_UNIT_COUNT, kvrsgpTIME_OFFSET_MAX_DIGITS);
        default:  // the offset and the times after it: all in ms
            return new kvrsgpGraphUnit(kvrsgpTimeOffsetUnitTable(), kvrsgpTIME_OFFSET_BASE_INDEX,
                                       kvrsgpTIME_OFFSET_UNIT_COUNT, kvrsgpTIME_OFFSET_MAX_DIGITS);
    }
}
