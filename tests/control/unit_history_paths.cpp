// What the history takes as a path it can store, and the span text decoded
// strictly: only what encoding writes comes back as a span.
#include <gtest/gtest.h>
#include <limits.h>

#include <string>
#include <vector>

#include "control/kvrsgpHistory.h"

namespace {

// Builds a wxString from UTF-8 bytes, so the tables can hold raw byte sequences.
wxString W(const std::string& s) {
    return wxString::FromUTF8(s);
}

TEST(HistorySpanText, DecodesOnlyWhatEncodingWrites) {
    struct Case {
        std::string text;
        std::vector<wxString> files;  // empty: no span
    };
    // With the /d/ prefix the first file is exactly PATH_MAX bytes long; the case after it adds
    // one byte, and the whole span is refused.
    const std::string longest(PATH_MAX - 3, 'p');
    // Escapes decode only with two hex digits, in either letter case. Escapes of control
    // characters other than line feed and carriage return give no span, and neither does a lone
    // file.
    const Case cases[] = {
        {"/a%7C%7c%25|/b%0A%0D", {"/a||%", "/b\n\r"}},
        {"/a%FC|/b", {W("/a\xc3\xbc"), "/b"}},
        {"/a%-1|/b", {}},
        {"/a% 7C|/b", {}},
        {"/a%+7|/b", {}},
        {"/a%7|/b", {}},
        {"/a|/b%7", {}},
        {"/a%ZZ|/b", {}},
        {"/a%00|/b", {}},
        {"/a%09|/b", {}},
        {"/a%7F|/b", {}},
        {"/a%85|/b", {}},
        {"/a||/b", {}},
        {"/only", {}},
        {"/d/" + longest + "|/b", {W("/d/" + longest), "/b"}},
        {"/d/" + longest + "x|/b", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kvrsgpHistory::DecodeSpan(W(c.text)), c.files) << c.text.substr(0, 40);
}

TEST(HistorySpanText, StorablePaths) {
    const std::string longest(PATH_MAX - 1, 'p');
    // Two-byte UTF-8 characters are added while they fit, so the limit is counted in UTF-8 bytes
    // and one more character crosses PATH_MAX.
    std::string twoByte = "/";
    while (twoByte.size() + 2 <= PATH_MAX) twoByte += "\xc3\xbc";
    struct Case {
        wxString path;
        bool storable;
    };
    // Line feed and carriage return are accepted. A tab, DEL, U+0085, a value past U+10FFFF, a
    // lone surrogate and an empty path are not.
    const Case cases[] = {
        {"/d/a\nb\r", true},
        {W("/" + longest), true},
        {W("/" + longest + "p"), false},
        {W(twoByte), true},
        {W(twoByte + "\xc3\xbc"), false},
        {"", false},
        {"/d/a\tb", false},
        {wxString("/d/a") + wxUniChar(0x7F), false},
        {wxString("/d/a") + wxUniChar(0x85), false},
        {wxString("/d/a") + wxUniChar(0x110000), false},
        {wxString("/d/a") + wxUniChar(0xD800), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kvrsgpHistory::IsStorablePath(c.path), c.storable) << c.path.utf8_string();
}

}  // namespace
