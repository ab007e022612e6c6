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
    if (count <= skip) return wxString();
    wxString out;
    for (size_t i = parts.size() - count; i < parts.size() - skip; ++i)
        out += (out.empty() ? "" : "/") + parts[i];
    return out;
}

bool AllDistinct(const std::vector<wxString>& names) {
    std::set<wxString> seen;
    for (const wxString& n : names)
        if (n.empty() || !seen.insert(n).second) return false;
    return true;
}

}  // namespace

std::vector<wxString> kvrsgpSeriesNames(const std::vector<wxString>& paths) {
    std::vector<std::vector<wxString>> parts;
    size_t longest = 0;
    for (const wxString& p : paths) {
        parts.push_back(Components(p));
        longest = std::max(longest, parts.back().size());
    }
    // (count, skip): the file's name, its directory's, then ever more of
    // the path's end.
    std::vector<std::pair<size_t, size_t>> tries = {{1, 0}, {2, 1}};
    for (size_t count = 2; count <= longest; ++count) tries.emplace_back(count, 0);
    for (const auto& [count, skip] : tries) {
        std::vector<wxString> names;
        for (const auto& p : parts) names.push_back(Tail(p, count, skip));
        if (paths.size() == 1 && !names[0].empty()) return names;
        if (AllDistinct(names)) return names;
    }
    return paths;
}
