/*
 * Gives each path a short, distinct name. Each path is split into its non-empty components. A
 * directory is first named by its last component, and a file by the component before its last, its
 * directory. When those names are empty or not all distinct, growing suffixes of the last
 * components are tried, one component more each round. Whole paths are returned when even the
 * longest suffix cannot tell them apart.
 */
#include "series/kvrsgpSeriesNames.h"

#include <algorithm>
#include <set>
#include <utility>

namespace {

// The path's components, empty ones (doubled or trailing separators) left out.
std::vector<wxString> Components(const wxString& path) {
    std::vector<wxString> parts;
    wxString part;
    for (wxUniChar c : path) {
        if (c == '/') {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) parts.push_back(part);
    return parts;
}

// Components [end - count, end - skip) joined by "/" (all of them when the
// path has fewer); empty when nothing is left.
wxString Tail(const std::vector<wxString>& parts, size_t count, size_t skip) {
    count = std::min(count, parts.size());
    // For {"loopstats"} with count 2 and skip 1, count drops to 1, which is not above skip, so the
    // name is empty.
    if (count <= skip) return wxString();
    wxString out;
    for (size_t i = parts.size() - count; i < parts.size() - skip; ++i)
        out += (out.empty() ? "" : "/") + parts[i];
    return out;
}

bool AllDistinct(const std::vector<wxString>& names) {
    std::set<wxString> seen;
    // An empty name counts as a clash, so a bare file name with no directory falls through to the
    // suffix rounds.
    for (const wxString& n : names)
        if (n.empty() || !seen.insert(n).second) return false;
    return true;
}

}  // namespace

std::vector<wxString> kvrsgpSeriesNames(const std::vector<wxString>& paths,
                                        const std::vector<bool>& directories) {
    std::vector<std::vector<wxString>> parts;
    size_t longest = 0;
    for (const wxString& p : paths) {
        parts.push_back(Components(p));
        longest = std::max(longest, parts.back().size());
    }
    if (paths.size() == 1) {
        const wxString last = Tail(parts[0], 1, 0);
        // A path such as "/" has no components, so the path itself is returned.
        return {last.empty() ? paths[0] : last};
    }
    std::vector<wxString> names;
    for (size_t i = 0; i < parts.size(); ++i) {
        const bool dir = i < directories.size() && directories[i];
        // For "hostA/loopstats" the parts are {hostA, loopstats}, and Tail(2, 1) keeps index 0
        // only, which gives "hostA".
        names.push_back(dir ? Tail(parts[i], 1, 0) : Tail(parts[i], 2, 1));
    }
    if (AllDistinct(names)) return names;
    for (size_t count = 1; count <= longest; ++count) {
        names.clear();
        for (const auto& p : parts) names.push_back(Tail(p, count, 0));
        if (AllDistinct(names)) return names;
    }
    // This is reached when paths differ only in separators, as "a/b" and "a//b" do, or are the
    // same path twice.
    return paths;
}
