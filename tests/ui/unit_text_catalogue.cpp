// The text catalogue: every text has both languages, none is written twice,
// the two forms agree on their placeholders, the package files say what the
// catalogue says, and no German text hides in the code outside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ui/kvrTexts.h"

namespace {

// kvrAllTexts reports the entry count through its reference argument. The entries are handed out
// as pointers into its array.
std::vector<const kvrTextEntry*> Entries() {
    std::size_t count = 0;
    const kvrTextEntry* all = kvrAllTexts(count);
    std::vector<const kvrTextEntry*> entries;
    for (std::size_t i = 0; i < count; ++i) entries.push_back(&all[i]);
    return entries;
}

// "%s", "%u", "%1": what a caller fills in, in the order written.
std::multiset<std::string> Placeholders(const std::string& text) {
    // Compiled once, the pattern matches "%" with a digit, or %s, %d and %u with an optional l.
    // The multiset counts repeats, so two "%s" do not match one.
    static const std::regex placeholder("%[0-9]|%l?[sdu]");
    std::multiset<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder);
         it != std::sregex_iterator(); ++it)
        found.insert(it->str());
    return found;
}

// Reads the whole file as raw bytes, in binary mode so that no line endings are translated.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(TextCatalogue, EveryTextHasBothLanguagesOnceWithTheSamePlaceholders) {
    const auto entries = Entries();
    // Requiring more than 50 entries keeps an empty or truncated catalogue from passing the loop
    // trivially.
    ASSERT_GT(entries.size(), 50u);
    std::map<std::string, std::string> englishSeen;
    for (const kvrTextEntry* e : entries) {
        SCOPED_TRACE(e->name);
        ASSERT_NE(e->pair->english, nullptr);
        ASSERT_NE(e->pair->german, nullptr);
        const std::string english = e->pair->english, german = e->pair->german;
        EXPECT_FALSE(english.empty());
        EXPECT_FALSE(german.empty());
        // emplace fails when an English text was already recorded, and it->second then names the
        // earlier entry that holds it.
        const auto [it, fresh] = englishSeen.emplace(english, e->name);
        EXPECT_TRUE(fresh) << "\"" << english << "\" is written again as " << it->second;
        EXPECT_EQ(Placeholders(english), Placeholders(german));
        // A UTF-8 umlaut in an ISO-8859-1 text would show as two wrong signs.
        for (const std::string& text : {english, german})
            EXPECT_FALSE(std::regex_search(text, std::regex("\xC3[\x80-\xBF]")))
                << "UTF-8 in \"" << text << "\"";
    }
}

TEST(TextCatalogue, UsesFormsTheWindowCanShowAndTheTerminalCanPrint) {
    EXPECT_EQ(kvrLatin1ToUtf8("Gr\xF6\xDF"
                              "e \xDC"
                              "ber"),
              "Größe Über");
    // Index 1 returns the German form and index 0 the English one, both converted from ISO-8859-1
    // to UTF-8.
    EXPECT_EQ(kvrTextUtf8(kvrTexts::MenuAbout, 1), "Ü&ber");
    EXPECT_EQ(kvrTextUtf8(kvrTexts::MenuAbout, 0), "&About");
}

// Pairs of (English, German) the package files state, in UTF-8.
std::vector<std::pair<std::string, std::string>> PackagePairs() {
    // TSV_SOURCE_DIR is a macro supplied at build time that gives the source tree, so the test
    // reads the files it ships rather than installed copies.
    const std::filesystem::path data = std::filesystem::path(TSV_SOURCE_DIR) / "data";
    std::vector<std::pair<std::string, std::string>> pairs;
    const std::string desktop = ReadFile(data / "de.kelvaro.TimestatsViewer.desktop");
    for (const char* key : {"Name", "GenericName", "Comment"}) {
        std::smatch en, de;
        const std::string k = key;
        // The leading newline anchors the key at the start of a line. Without it, "Name=" would
        // also match inside "GenericName=".
        EXPECT_TRUE(std::regex_search(desktop, en, std::regex("\n" + k + "=([^\n]*)"))) << k;
        EXPECT_TRUE(std::regex_search(desktop, de, std::regex("\n" + k + "\\[de\\]=([^\n]*)")))
            << k;
        // A pair is kept only when both the plain line and its [de] line were found. A missing one
        // has already failed the EXPECT above.
        if (!en.empty() && !de.empty()) pairs.emplace_back(en[1], de[1]);
    }
    const std::string meta = ReadFile(data / "de.kelvaro.TimestatsViewer.metainfo.xml");
    const std::string types = ReadFile(data / "de.kelvaro.TimestatsViewer.xml");
    const std::pair<const std::string*, const char*> tagged[] = {
        {&meta, "name"}, {&meta, "summary"}, {&types, "comment"}};
    for (const auto& [text, tag] : tagged) {
        const std::string t = tag;
        // The English element must be followed, with only whitespace between, by its xml:lang="de"
        // sibling of the same tag. [^<]* keeps each capture inside a single element.
        const std::regex both("<" + t + ">([^<]*)</" + t + ">\\s*<" + t +
                              " xml:lang=\"de\">([^<]*)</" + t + ">");
        std::size_t found = 0;
        for (auto it = std::sregex_iterator(text->begin(), text->end(), both);
             it != std::sregex_iterator(); ++it, ++found)
            pairs.emplace_back((*it)[1], (*it)[2]);
        EXPECT_GT(found, 0u) << t;
    }
    return pairs;
}

TEST(TextCatalogue, PackageTextsAreTheCataloguesOwn) {
    std::set<std::pair<std::string, std::string>> catalogue;
    for (const kvrTextEntry* e : Entries())
        catalogue.emplace(kvrTextUtf8(*e->pair, 0), kvrTextUtf8(*e->pair, 1));
    const auto pairs = PackagePairs();
    EXPECT_GE(pairs.size(), 11u);
    for (const auto& p : pairs)
        EXPECT_TRUE(catalogue.count(p))
            << "\"" << p.first << "\" / \"" << p.second << "\" is not a catalogue text";
}

TEST(TextCatalogue, NoGermanTextOutsideTheCatalogue) {
    // Umlauts as ISO-8859-1 or UTF-8 escapes, or written out; a pair handed
    // to the language functions as literals.
    const std::regex german(
        R"(\\x(E4|F6|FC|C4|D6|DC|DF|e4|f6|fc|c4|d6|dc|df)\b|\\xC3\\x|ä|ö|ü|Ä|Ö|Ü|ß)");
    // Catches a string literal passed straight to BilingualString or BilingualText as the first
    // argument, which would bypass the catalogue.
    const std::regex inlinePair(R"(Bilingual(String|Text)\(\s*")");
    const std::filesystem::path src = std::filesystem::path(TSV_SOURCE_DIR) / "src";
    std::size_t files = 0;
    for (const auto& f : std::filesystem::recursive_directory_iterator(src)) {
        // Only .cpp and .h files are scanned. Other files under src are skipped and not counted.
        const std::string ext = f.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        ++files;
        std::istringstream lines(ReadFile(f.path()));
        std::string line;
        for (int n = 1; std::getline(lines, line); ++n) {
            // Everything after the first "//" is cut off, so trailing comments may hold German
            // text.
            const auto code = line.substr(0, line.find("//"));
            EXPECT_FALSE(std::regex_search(code, german)) << f.path() << ":" << n << ": " << line;
            EXPECT_FALSE(std::regex_search(code, inlinePair))
                << f.path() << ":" << n << ": " << line;
        }
    }
    // More than 50 files proves the walk actually found the source tree, rather than passing on an
    // empty or wrong directory.
    EXPECT_GT(files, 50u);
}

}  // namespace
