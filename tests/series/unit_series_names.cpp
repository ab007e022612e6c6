// What the series of a page showing several hosts' files are called.
#include <gtest/gtest.h>

#include <vector>

#include "series/kvrsgpSeriesNames.h"

namespace {

struct NamesCase {
    std::vector<wxString> paths;
    std::vector<wxString> names;
    const char* why;
};

TEST(SeriesNames, ShortestPartThatTellsThemApart) {
    const NamesCase cases[] = {
        {{"/srv/hostA/loopstats", "/srv/hostB/loopstats"},
         {"hostA", "hostB"},
         "same file name on two hosts: the directories"},
        {{"/var/log/ntpsec/loopstats.20240101", "/var/log/ntpsec/loopstats.20240102"},
         {"loopstats.20240101", "loopstats.20240102"},
         "different file names: the file names"},
        {{"/srv/hostA/", "/srv/hostB//"}, {"hostA", "hostB"}, "directories, trailing slashes"},
        {{"/srv/hostA", "/srv/hostB/loopstats"}, {"hostA", "loopstats"}, "a directory and a file"},
        {{"/a/x/ntp/loopstats", "/b/y/ntp/loopstats"},
         {"x/ntp/loopstats", "y/ntp/loopstats"},
         "neither file nor directory differs: as much of the end as tells them apart"},
        {{"/a/ntp/loopstats", "/b/ntp/loopstats", "/b/ntpsec/loopstats"},
         {"a/ntp/loopstats", "b/ntp/loopstats", "b/ntpsec/loopstats"},
         "two of three directories repeat"},
        {{"/srv/loopstats", "/srv/loopstats"},
         {"/srv/loopstats", "/srv/loopstats"},
         "the same path twice: nothing tells them apart, the paths stay"},
        {{"loopstats"}, {"loopstats"}, "one relative file"},
        {{"/srv/hostA/loopstats"}, {"loopstats"}, "one file: its name"},
    };
    for (const NamesCase& c : cases) {
        const std::vector<wxString> got = kvrsgpSeriesNames(c.paths);
        ASSERT_EQ(got.size(), c.paths.size()) << c.why;
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i], c.names[i]) << c.why << " [" << i << "]";
    }
}

}  // namespace
