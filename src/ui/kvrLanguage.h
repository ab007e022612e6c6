// Process-wide UI language and the bilingual text helpers.
#pragma once

#include <wx/string.h>

#include <cstdint>
#include <initializer_list>

#include "ui/kvrTexts.h"

// 0 English, 1 German. Written only by SetLanguage (GUI thread); the reader
// thread reads it without a lock to choose the language of its message.
extern volatile std::uint8_t LanguageIndex;

// Telephone country code: 1 or 44 select English, anything else German.
void SetLanguage(int countryCode);

// Picks the alternative at position `index` when it and all before it are
// present, otherwise the first one. Returns the text itself, not a copy.
const char* BilingualText(int index, std::initializer_list<const char*> alternatives);
const char* BilingualText(int index, const char* english, const char* german);

// The catalogue text for the current language, decoded as ISO-8859-1
// whatever the process locale says. All texts the window shows go through here.
wxString BilingualString(const kvrTextPair& text);

// A catalogue text, in either language, in the current language; any other
// text unchanged. It lets a message already shown follow a language switch.
wxString BilingualRetranslate(const wxString& text);

// Decides the start-up language from LC_ALL, then LC_MESSAGES, then LANG (the
// first one set and not empty): exactly German as used in Germany gives German,
// everything else English. Returns the country code to pass to SetLanguage.
int SystemLanguageCountryCode(const char* lcAll, const char* lcMessages, const char* lang);
int SystemLanguageCountryCode();
