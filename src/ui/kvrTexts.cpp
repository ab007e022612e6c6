/*
 * Builds the catalogue table by expanding the same text list once more, as name and pointer per
 * entry, and offers UTF-8 helpers that pick a pair's text with BilingualText and fill in
 * arguments.
 */
#include "ui/kvrTexts.h"

#include "ui/kvrLanguage.h"

namespace {

const kvrTextEntry kAllTexts[] = {
#define KVR_TEXT(name, english, german) {#name, &kvrTexts::name},
#include "ui/kvrTextCatalogue.inc"
#undef KVR_TEXT
};

}  // namespace

const kvrTextEntry* kvrAllTexts(std::size_t& count) {
    count = sizeof kAllTexts / sizeof kAllTexts[0];
    return kAllTexts;
}

std::string kvrLatin1ToUtf8(const char* latin1) {
    std::string out;
    if (!latin1) return out;
    for (const char* p = latin1; *p; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // A byte above 0x7F becomes two bytes: 0xFC gives 0xC3 0xBC.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string kvrTextUtf8(const kvrTextPair& pair, int languageIndex) {
    return kvrLatin1ToUtf8(BilingualText(languageIndex, pair.english, pair.german));
}

std::string kvrFillText(const std::string& text, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only one digit is read, so "%10" is the first argument followed by "0"; "%0" and "%"
        // before a non-digit are copied.
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const std::size_t n = static_cast<std::size_t>(text[i + 1] - '1');
            if (n < args.size()) out += args[n];
            // Skips the digit even when no argument fills it.
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}
