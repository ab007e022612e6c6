#include "control/kvrsgpHistory.h"

#include <wx/confbase.h>
#include <wx/filename.h>

#include <algorithm>

namespace {

constexpr wxChar Separator = '/';

// Without trailing separators; the root directory stays "/".
wxString StripTrailingSeparators(const wxString& dir) {
    size_t end = dir.length();
    while (end > 1 && dir[end - 1] == Separator) --end;
    return dir.Left(end);
}

}  // namespace

int kvrsgpHistory::MoveToFront(const wxString& path) {
    int removed = -1;
    auto found = std::find(m_entries.begin(), m_entries.end(), path);
    if (found != m_entries.end()) {
        removed = static_cast<int>(found - m_entries.begin());
        m_entries.erase(found);
    } else if (m_entries.size() >= MaxEntries) {
        removed = static_cast<int>(m_entries.size()) - 1;
        m_entries.pop_back();
    }
    m_entries.insert(m_entries.begin(), path);
    return removed;
}

wxString kvrsgpHistory::KeyName(std::size_t index) {
    return wxString::Format("HISTORY_ENTRY_%d", static_cast<int>(index));
}

void kvrsgpHistory::Load(const wxConfigBase& config) {
    m_entries.clear();
    for (std::size_t i = 0; i < MaxEntries; ++i) {
        wxString value;
        if (!config.Read(KeyName(i), &value)) break;
        m_entries.push_back(value);
    }
}

bool kvrsgpHistory::Save(wxConfigBase& config) const {
    if (m_entries.empty()) return false;
    const std::size_t n = std::min(m_entries.size(), MaxEntries);
    for (std::size_t i = 0; i < n; ++i) config.Write(KeyName(i), m_entries[i]);
    return true;
}

wxString kvrsgpDirWithSeparator(const wxString& dir) {
    if (dir.empty()) return dir;
    wxString d = StripTrailingSeparators(dir);
    if (d == "/") return d;
    return d + Separator;
}

wxString kvrsgpJoinPath(const wxString& dir, const wxString& name) {
    if (dir.empty()) return name;
    size_t start = 0;
    while (start < name.length() && name[start] == Separator) ++start;
    return kvrsgpDirWithSeparator(dir) + name.Mid(start);
}

bool kvrsgpSameDir(const wxString& a, const wxString& b) {
    return StripTrailingSeparators(a) == StripTrailingSeparators(b);
}

kvrsgpPathParts kvrsgpSplitPath(const wxString& path) {
    wxFileName fn(path);
    kvrsgpPathParts parts;
    parts.dir = fn.GetPathWithSep();
    parts.name = fn.GetFullName();
    return parts;
}

kvrsgpSourcePlan kvrsgpPlanSource(const std::vector<wxString>& sources, const wxString& path) {
    kvrsgpSourcePlan plan;
    kvrsgpPathParts parts = kvrsgpSplitPath(path);
    plan.dir = parts.dir;
    plan.name = parts.name;
    for (size_t i = 1; i < sources.size(); ++i) {
        if (kvrsgpSameDir(sources[i], plan.dir)) {
            plan.sourceIndex = static_cast<int>(i);
            return plan;
        }
    }
    plan.appendSource = true;
    plan.sourceIndex = static_cast<int>(sources.size());
    return plan;
}

int kvrsgpFindName(const std::vector<wxString>& files, const wxString& name) {
    auto found = std::find(files.begin(), files.end(), name);
    return found == files.end() ? -1 : static_cast<int>(found - files.begin());
}
