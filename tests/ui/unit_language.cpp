// UI language: the start-up decision from the locale variables, the choice
// between the two texts and their decoding as ISO-8859-1.
#include <gtest/gtest.h>

#include "ui/kvrLanguage.h"

namespace {

// Each case gives LC_ALL, LC_MESSAGES and LANG, in that order of precedence. The first variable
// that is neither null nor empty decides. Only the de_DE territory gives 0, whether alone or
// followed by '.' or '@'. Plain "de", "de_DEX" and other German territories give 1, and so do all
// variables unset.
TEST(SystemLanguage, FirstSetVariableDecidesAndOnlyGermanyGivesGerman) {
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        int code;  // 0 German, 1 English
    } const cases[] = {
        {nullptr, nullptr, "de_DE.UTF-8", 0},
        {nullptr, nullptr, "de_DE", 0},
        {nullptr, nullptr, "de_DE@euro", 0},
        {nullptr, nullptr, "de_DE.ISO-8859-1", 0},
        {nullptr, nullptr, "de_DE.UTF-8@euro", 0},
        {nullptr, nullptr, "de_AT.UTF-8", 1},
        {nullptr, nullptr, "de_CH.UTF-8", 1},
        {nullptr, nullptr, "de_LU.UTF-8", 1},
        {nullptr, nullptr, "de", 1},
        {nullptr, nullptr, "de_DEX", 1},
        {nullptr, nullptr, "en_US.UTF-8", 1},
        {nullptr, nullptr, "C", 1},
        {nullptr, nullptr, "POSIX", 1},
        {nullptr, nullptr, nullptr, 1},
        {"en_US.UTF-8", nullptr, "de_DE.UTF-8", 1},
        {"C", nullptr, "de_DE.UTF-8", 1},
        {"de_DE.UTF-8", nullptr, "en_US.UTF-8", 0},
        {nullptr, "de_DE.UTF-8", "en_US.UTF-8", 0},
        {nullptr, "en_US.UTF-8", "de_DE.UTF-8", 1},
        {"", "", "de_DE.UTF-8", 0},  // empty counts as unset
        {"", "de_DE.UTF-8", "", 0},
        {"de_AT.UTF-8", "de_DE.UTF-8", "de_DE.UTF-8", 1},
    };
    for (const Case& c : cases) {
        // Null variables print as "-", so a failure names the exact case.
        SCOPED_TRACE(testing::Message()
                     << (c.lcAll ? c.lcAll : "-") << " / " << (c.lcMessages ? c.lcMessages : "-")
                     << " / " << (c.lang ? c.lang : "-"));
        EXPECT_EQ(SystemLanguageCountryCode(c.lcAll, c.lcMessages, c.lang), c.code);
    }
}

TEST(SetLanguage, CountryCodeChoosesTheIndex) {
    // Only codes 1 and 44 select index 0 here. Every other code tried, including 0, 2 and -1,
    // selects index 1.
    for (auto [code, index] : {std::pair{1, 0}, {44, 0}, {0, 1}, {49, 1}, {-1, 1}, {2, 1}}) {
        SetLanguage(code);
        EXPECT_EQ(LanguageIndex, index) << code;
    }
    // LanguageIndex is global state, so this switches back to index 0 for the tests that run
    // after.
    SetLanguage(1);
}

// EXPECT_EQ compares the pointers, so each check proves the very string passed in is returned, not
// a copy.
TEST(BilingualText, PicksTheTextItselfWithEnglishAsFallback) {
    const char* en = "About";
    const char* de =
        "\xDC"
        "ber";
    EXPECT_EQ(BilingualText(0, en, de), en);
    EXPECT_EQ(BilingualText(1, en, de), de);
    // A null text, a negative index or an index past the pair all fall back to the first, English
    // text.
    EXPECT_EQ(BilingualText(1, en, nullptr), en);
    EXPECT_EQ(BilingualText(-3, en, de), en);
    EXPECT_EQ(BilingualText(2, en, de), en);
    const char* third = "tre";
    EXPECT_EQ(BilingualText(2, {en, de, third}), third);
    // In the list form, a null entry makes even index 2 return the English text, although the
    // third entry is set.
    EXPECT_EQ(BilingualText(2, {en, nullptr, third}), en);
}

// Code 49 selects index 1. The expected strings are built with FromUTF8, so the comparison does
// not depend on the locale or the source file's encoding.
TEST(BilingualString, DecodesLatin1WhateverTheLocale) {
    SetLanguage(49);
    EXPECT_EQ(BilingualString(kvrTexts::MenuAbout), wxString::FromUTF8("\xC3\x9C&ber"));
    EXPECT_EQ(BilingualString(kvrTexts::ChosenSizeTooSmall),
              wxString::FromUTF8("Die gewählte Größe ist zu klein, um den Graphen darzustellen!"));
    const wxString s = BilingualString(kvrTexts::SelectAFile);
    // A length of 26, with the second character equal to the Latin-1 byte's value, shows that each
    // byte became one character.
    EXPECT_EQ(s.length(), 26u);
    EXPECT_EQ(s[1].GetValue(), 0xE4u);
    SetLanguage(1);
    EXPECT_EQ(BilingualString(kvrTexts::MenuAbout), "&About");
}

// Texts fetched under one language are later fed back to BilingualRetranslate under the other.
TEST(Language, TextsHandedOutFollowALaterSwitch) {
    SetLanguage(44);
    const wxString english = BilingualString(kvrTexts::NotARegularFileMessage);
    SetLanguage(49);
    const wxString german = BilingualString(kvrTexts::NotARegularFileMessage);
    struct Case {
        int language;
        wxString shown, expected;
    } cases[] = {{49, english, german},
                 {44, german, english},
                 {44, english, english},
                 {49, "Some other text", "Some other text"},
                 {49, "", ""}};
    for (const Case& c : cases) {
        SetLanguage(c.language);
        EXPECT_EQ(BilingualRetranslate(c.shown), c.expected) << c.shown;
    }
    // Ends on code 44 so later tests start in index 0.
    SetLanguage(44);
}

}  // namespace
