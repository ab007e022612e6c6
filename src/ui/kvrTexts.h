// Every user-visible text of the program, each written once, in both
// languages: the named pairs come from kvrTextCatalogue.inc.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// English first, German second; both ISO-8859-1 (every umlaut and "ß" one
// byte), as the window decodes them.
struct kvrTextPair {
    const char* english;
    const char* german;
};

namespace kvrTexts {
#define KVR_TEXT(name, english, german) inline constexpr kvrTextPair name{english, german};
#include "ui/kvrTextCatalogue.inc"
#undef KVR_TEXT
}  // namespace kvrTexts

// The whole catalogue, in the order written, for retranslation and checks.
struct kvrTextEntry {
    const char* name;
    const kvrTextPair* pair;
};
const kvrTextEntry* kvrAllTexts(std::size_t& count);

// The text for the given language (0 English, 1 German) as UTF-8, for the
// terminal and for files.
std::string kvrTextUtf8(const kvrTextPair& pair, int languageIndex);

// The text with %1, %2, ... replaced by the arguments (a missing one by
// nothing); "%%" stays as written.
std::string kvrFillText(const std::string& text, const std::vector<std::string>& args);

// ISO-8859-1 bytes as UTF-8.
std::string kvrLatin1ToUtf8(const char* latin1);
