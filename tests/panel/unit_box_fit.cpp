// Boxes over the graphs fitted to their room: messages wrapped to a width.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panel/kvrsgpBoxFit.h"

namespace {

std::vector<std::string> Wrap(const char* text, int widthInChars) {
    const kvrsgpFixedTextMetrics m(1, 1);
    std::vector<std::string> lines;
    for (const wxString& l : kvrsgpWrapText(text, widthInChars, m))
        lines.push_back(l.ToStdString());
    return lines;
}

using Lines = std::vector<std::string>;

}  // namespace

TEST(WrapText, BreaksAtSpacesAndKeepsEveryCharacter) {
    struct Case {
        const char* text;
        int width;
        Lines lines;
    };
    const Case cases[] = {
        {"fits on one line", 16, {"fits on one line"}},
        {"fits on one line", 100, {"fits on one line"}},
        {"The graph could only be zoomed", 12, {"The graph", "could only", "be zoomed"}},
        {"two  spaces", 6, {"two", "spaces"}},
        // a word wider than the room (a file name) is broken, not cut
        {"/var/log/ntpstats/loopstats.gz is damaged",
         10,
         {"/var/log/n", "tpstats/lo", "opstats.gz", "is damaged"}},
        {"ab cdefgh", 3, {"ab", "cde", "fgh"}},
        {"first\nsecond line", 6, {"first", "second", "line"}},
        {"x", 0, {"x"}},  // no room at all: one character a line, still ends
        {"", 10, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Wrap(c.text, c.width), c.lines) << c.text;
}
