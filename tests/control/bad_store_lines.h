// Store lines that once stopped the start with the toolkit's assert dialog,
// lost every later entry or took seconds to read, shared by the tests of
// both stores; and a recorder of the toolkit's failed checks.
#pragma once

#include <wx/debug.h>
#include <wx/string.h>

#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

// Collects the toolkit's failed checks for as long as it lives, instead of
// the dialog or the report on stderr.
class CheckRecorder {
public:
    CheckRecorder() {
        Checks().clear();
        m_previous = wxSetAssertHandler(&Record);
    }
    ~CheckRecorder() { wxSetAssertHandler(m_previous); }
    CheckRecorder(const CheckRecorder&) = delete;
    CheckRecorder& operator=(const CheckRecorder&) = delete;

    static std::vector<std::string>& Checks() {
        static std::vector<std::string> checks;
        return checks;
    }
    static std::string First() { return Checks().empty() ? std::string() : Checks()[0]; }

private:
    static void Record(const wxString& file, int line, const wxString&, const wxString& cond,
                       const wxString& msg) {
        Checks().push_back(file.utf8_string() + ":" + std::to_string(line) + ": " +
                           cond.utf8_string() + " " + msg.utf8_string());
    }
    wxAssertHandler_t m_previous;
};

struct BadStoreLine {
    const char* name;
    std::string line;  // without its line end
};

// Its name, not its bytes, in test names and messages.
inline void PrintTo(const BadStoreLine& line, std::ostream* os) {
    *os << line.name;
}

// Each goes between two good lines of a store. In a history store, whose
// good lines are HISTORY_ENTRY_0=/d/zero and HISTORY_ENTRY_1=/d/ü-one, a
// span line belongs to entry 0 and must leave it the single file it names.
inline const std::vector<BadStoreLine>& BadStoreLines() {
    static const std::vector<BadStoreLine> lines = {
        {"EmptyKey", "=x"},
        {"SpaceAsKey", "  = x"},
        {"SignedEscape", "HISTORY_SPAN_0=%-1|/d/zero"},
        {"EscapeWithSpace", "HISTORY_SPAN_0=/d/a% 7C|/d/zero"},
        {"EscapedNul", "HISTORY_SPAN_0=/d/a%00b|/d/zero"},
        {"EscapedControl", "HISTORY_SPAN_0=/d/a%07b|/d/zero"},
        {"NoHexDigits", "HISTORY_SPAN_0=/d/a%ZZ|/d/zero"},
        {"RawNul", std::string("HISTORY_ENTRY_2=/d/a\0b", 22)},
        {"LoneCarriageReturn", "HISTORY_ENTRY_2=/d/a\rHISTORY_ENTRY_3=/d/b"},
        {"ThreeMegabytePath", "HISTORY_ENTRY_2=/d/" + std::string(3000000, 'x')},
        {"ThreeMegabyteSpan", "HISTORY_SPAN_0=/d/" + std::string(3000000, 'x') + "|/d/zero"},
        {"NotUtf8", "HISTORY_ENTRY_2=/d/\xff\xfe-latin1-\xe4"},
        {"LatinOneSpan", "HISTORY_SPAN_0=/d/\xe4|/d/zero"},
    };
    return lines;
}

inline std::string StoreText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every line ends with its line end and holds no NUL.
inline bool WholeLines(const std::string& text) {
    return (text.empty() || text.back() == '\n') && text.find('\0') == std::string::npos;
}
