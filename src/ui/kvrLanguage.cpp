/*
 * Keeps the process-wide language as one byte and turns catalogue pairs into wxStrings for it.
 * SetLanguage writes LanguageIndex; BilingualString reads it and picks a text through
 * BilingualText, and BilingualRetranslate maps an already shown text back to its pair via
 * kvrAllTexts. SystemLanguageCountryCode reads the locale variables to pick the start-up code.
 */
#include "ui/kvrLanguage.h"

#include <wx/strconv.h>

#include <cstdlib>
#include <string_view>

volatile std::uint8_t LanguageIndex = 0;

void SetLanguage(int countryCode) {
    // 44 gives 0 (English) and 49 gives 1 (German); any other code, including 0 or a negative one,
    // gives German.
    LanguageIndex = (countryCode == 1 || countryCode == 44) ? 0 : 1;
}

const char* BilingualText(int index, std::initializer_list<const char*> alternatives) {
    if (alternatives.size() == 0) return nullptr;
    const char* const* items = alternatives.begin();
    if (index <= 0) return items[0];
    if (static_cast<std::size_t>(index) >= alternatives.size()) return items[0];
    // Every entry up to the chosen one must be present: {"a", nullptr, "c"} with index 2 returns
    // "a".
    for (int i = 0; i <= index; ++i) {
        if (items[i] == nullptr) return items[0];
    }
    return items[index];
}

const char* BilingualText(int index, const char* english, const char* german) {
    return BilingualText(index, {english, german});
}

wxString BilingualString(const kvrTextPair& text) {
    const char* chosen = BilingualText(LanguageIndex, text.english, text.german);
    // A missing text yields an empty string.
    return chosen ? wxString(chosen, wxConvISO8859_1) : wxString();
}

wxString BilingualRetranslate(const wxString& text) {
    if (text.empty()) return text;
    std::size_t count = 0;
    const kvrTextEntry* all = kvrAllTexts(count);
    for (std::size_t i = 0; i < count; ++i) {
        const kvrTextPair& p = *all[i].pair;
        // Both languages are compared so a text shown before a switch is still found; the first
        // matching pair wins.
        if (text == wxString(p.english, wxConvISO8859_1) ||
            (p.german && text == wxString(p.german, wxConvISO8859_1)))
            return BilingualString(p);
    }
    return text;
}

int SystemLanguageCountryCode(const char* lcAll, const char* lcMessages, const char* lang) {
    std::string_view chosen;
    for (const char* v : {lcAll, lcMessages, lang}) {
        if (v && *v) {
            chosen = v;
            break;
        }
    }
    // "de_DE" followed by nothing, an encoding (".UTF-8") or a modifier ("@euro").
    constexpr std::string_view german = "de_DE";
    // Nothing set leaves an empty view, which gives 1. "de_DE.UTF-8" and "de_DE@euro" give 0;
    // "de_AT" and "de_DEX" give 1.
    if (chosen.substr(0, german.size()) == german &&
        (chosen.size() == german.size() || chosen[german.size()] == '.' ||
         chosen[german.size()] == '@')) {
        return 0;
    }
    return 1;
}

int SystemLanguageCountryCode() {
    return SystemLanguageCountryCode(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                     std::getenv("LANG"));
}
