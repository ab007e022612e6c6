#include "ui/kvrLanguage.h"

#include <wx/strconv.h>

#include <cstdlib>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

volatile std::uint8_t LanguageIndex = 0;

void SetLanguage(int countryCode) {
    LanguageIndex = (countryCode == 1 || countryCode == 44) ? 0 : 1;
}

const char* BilingualText(int index, std::initializer_list<const char*> alternatives) {
    if (alternatives.size() == 0) return nullptr;
    const char* const* items = alternatives.begin();
    if (index <= 0) return items[0];
    if (static_cast<std::size_t>(index) >= alternatives.size()) return items[0];
    for (int i = 0; i <= index; ++i) {
        if (items[i] == nullptr) return items[0];
    }
    return items[index];
}

const char* BilingualText(int index, const char* english, const char* german) {
    return BilingualText(index, {english, german});
}

namespace {

// The pairs handed out so far; the reader thread hands out texts as well.
std::mutex s_pairsMutex;
std::vector<std::pair<const char*, const char*>> s_pairs;

void Remember(const char* english, const char* german) {
    if (!english || !german) return;
    std::lock_guard<std::mutex> lock(s_pairsMutex);
    for (const auto& p : s_pairs)
        if (p.first == english && p.second == german) return;
    s_pairs.emplace_back(english, german);
}

}  // namespace

wxString BilingualString(const char* english, const char* german) {
    Remember(english, german);
    const char* text = BilingualText(LanguageIndex, english, german);
    return text ? wxString(text, wxConvISO8859_1) : wxString();
}

wxString BilingualRetranslate(const wxString& text) {
    if (text.empty()) return text;
    std::vector<std::pair<const char*, const char*>> pairs;
    {
        std::lock_guard<std::mutex> lock(s_pairsMutex);
        pairs = s_pairs;
    }
    for (const auto& p : pairs) {
        if (text == wxString(p.first, wxConvISO8859_1) ||
            text == wxString(p.second, wxConvISO8859_1))
            return BilingualString(p.first, p.second);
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
