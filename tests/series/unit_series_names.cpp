// What the series of a page showing several hosts' files are called.
#include <gtest/gtest.h>

#include <vector>

#include "series/kvrsgpSeriesNames.h"

namespace {

// One case holds the paths, one flag per path marking a directory (left empty where every path is
// a file), the names expected in path order, and the reason printed on failure.
struct NamesCase {
    std::vector<wxString> paths;
    std::vector<bool> directories;
    std::vector<wxString> names;
    const char* why;
};

// A differing directory names the series even when the file names differ too, and when only the
// file names differ those are used. When neither part alone differs, enough trailing components
// are kept to tell the paths apart. Identical paths keep their full text. A lone path gives its
// last component, with trailing slashes ignored.
TEST(SeriesNames, ShortestPartThatTellsThemApart) {
    const NamesCase cases[] = {
        {{"/srv/hostA/loopstats", "/srv/hostB/loopstats"},
         {},
         {"hostA", "hostB"},
         "same file name on two hosts: the directories"},
        {{"/var/log/ntpsec/loopstats.20240101", "/var/log/ntpsec/loopstats.20240102"},
         {},
         {"loopstats.20240101", "loopstats.20240102"},
         "different file names: the file names"},
        {{"/srv/hostA/", "/srv/hostB//"},
         {true, true},
         {"hostA", "hostB"},
         "directories, trailing slashes"},
        {{"/srv/hostA", "/srv/hostB/loopstats"},
         {true, false},
         {"hostA", "hostB"},
         "a directory and a file in another"},
        {{"/srv/ntp", "/srv/ntp/loopstats"},
         {true, false},
         {"ntp", "loopstats"},
         "a directory and a file in it"},
        {{"/srv/hostA/loopstats.1", "/srv/hostB/loopstats.2"},
         {},
         {"hostA", "hostB"},
         "files of different names on two hosts: the hosts"},
        {{"/a/x/ntp/loopstats", "/b/y/ntp/loopstats"},
         {},
         {"x/ntp/loopstats", "y/ntp/loopstats"},
         "neither file nor directory differs: as much of the end as tells them apart"},
        {{"/a/ntp/loopstats", "/b/ntp/loopstats", "/b/ntpsec/loopstats"},
         {},
         {"a/ntp/loopstats", "b/ntp/loopstats", "b/ntpsec/loopstats"},
         "two of three directories repeat"},
        {{"/srv/loopstats", "/srv/loopstats"},
         {},
         {"/srv/loopstats", "/srv/loopstats"},
         "the same path twice: nothing tells them apart, the paths stay"},
        {{"loopstats"}, {}, {"loopstats"}, "one relative file"},
        {{"/srv/hostA/loopstats"}, {}, {"loopstats"}, "one file: its name"},
        {{"/srv/hostA/"}, {true}, {"hostA"}, "one directory: its name"},
    };
    for (const NamesCase& c : cases) {
        const std::vector<wxString> got = kvrsgpSeriesNames(c.paths, c.directories);
        // The size is asserted first because the loop then indexes c.names up to the length of the
        // result.
        ASSERT_EQ(got.size(), c.paths.size()) << c.why;
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i], c.names[i]) << c.why << " [" << i << "]";
    }
}

}  // namespace
