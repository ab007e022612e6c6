/*
 * Keeps a page's file history as two parallel lists, the labels the file list shows and the files
 * of each entry, which MoveToFront, Load and Clear change together so that one index names the
 * same entry in both. Load reads the numbered keys of the store and Save writes them back; a
 * span's files travel as one line through EncodeSpan and DecodeSpan, and the decoder rejects any
 * text whose files IsStorable would not accept. The free functions below serve the file chooser:
 * joining a directory and a name, comparing directories apart from trailing separators, and
 * planning which source and file item a path selects.
 */
#include "control/kvrsgpHistory.h"

#include <limits.h>
#include <wx/confbase.h>
#include <wx/filename.h>

#include <algorithm>

namespace {

constexpr wxChar Separator = '/';

// Gives -1 for anything that is not a hex digit, which the decoder takes as malformed text; 'b'
// gives 11.
int HexDigit(wxUniChar c) {
    if (c >= '0' && c <= '9') return static_cast<int>(c.GetValue() - '0');
    if (c >= 'A' && c <= 'F') return static_cast<int>(c.GetValue() - 'A' + 10);
    if (c >= 'a' && c <= 'f') return static_cast<int>(c.GetValue() - 'a' + 10);
    return -1;
}

// Bytes of the code point in UTF-8, since a wxString counts characters: 0xE9 takes 2, 0x20AC takes
// 3.
size_t Utf8Length(wxUint32 code) {
    return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
}

// Without trailing separators; the root directory stays "/".
wxString StripTrailingSeparators(const wxString& dir) {
    // The loop stops at one character, so "///" becomes "/" and "a//" becomes "a".
    size_t end = dir.length();
    while (end > 1 && dir[end - 1] == Separator) --end;
    return dir.Left(end);
}

}  // namespace

int kvrsgpHistory::MoveToFront(const wxString& path) {
    return MoveToFront(std::vector<wxString>{path});
}

int kvrsgpHistory::MoveToFront(const std::vector<wxString>& files) {
    // An empty list changes nothing; without this, files[0] below would read past the end.
    if (files.empty()) return -1;
    int removed = -1;
    // Whole lists compare, so a span and a single entry holding only its newest file stay two
    // entries.
    auto found = std::find(m_files.begin(), m_files.end(), files);
    if (found != m_files.end()) {
        removed = static_cast<int>(found - m_files.begin());
        m_files.erase(found);
        // The label goes at the same index, keeping both lists in step.
        m_entries.erase(m_entries.begin() + removed);
    } else if (m_entries.size() >= MaxEntries) {
        // Only when the files are new and the list is full: the last entry goes, so with ten
        // entries this returns 9.
        removed = static_cast<int>(m_entries.size()) - 1;
        m_entries.pop_back();
        m_files.pop_back();
    }
    m_files.insert(m_files.begin(), files);
    m_entries.insert(m_entries.begin(), files.size() > 1 ? SpanLabel(files) : files[0]);
    return removed;
}

wxString kvrsgpHistory::KeyName(std::size_t index) {
    return wxString::Format("HISTORY_ENTRY_%d", static_cast<int>(index));
}

wxString kvrsgpHistory::SpanKeyName(std::size_t index) {
    return wxString::Format("HISTORY_SPAN_%d", static_cast<int>(index));
}

wxString kvrsgpHistory::EncodeSpan(const std::vector<wxString>& files) {
    // One line of text: '|' between the paths, and the few characters that
    // would end a line or a path written as %XX.
    wxString text;
    for (size_t i = 0; i < files.size(); ++i) {
        if (i > 0) text += '|';
        for (wxUniChar c : files[i]) {
            // '%' is escaped too, so in the text every '%' starts an escape; "a|b" becomes
            // "a%7Cb".
            if (c == '%' || c == '|' || c == '\n' || c == '\r')
                text += wxString::Format("%%%02X", static_cast<unsigned>(c.GetValue()));
            else
                text += c;
        }
    }
    return text;
}

std::vector<wxString> kvrsgpHistory::DecodeSpan(const wxString& text) {
    // Starts with one empty file, so text without '|' yields one file, which the size check below
    // rejects.
    std::vector<wxString> files(1);
    const size_t length = text.length();
    for (size_t i = 0; i < length; ++i) {
        const wxUniChar c = text[i];
        if (c == '|') {
            files.emplace_back();
        } else if (c == '%') {
            // Not a number parser: it would take a sign or a space as well,
            // and "%-1" would become a character beyond Unicode.
            const int high = i + 2 < length ? HexDigit(text[i + 1]) : -1;
            // Both digits must exist before the end: a trailing "%4" fails, and two hex digits
            // give at most 255.
            const int low = i + 2 < length ? HexDigit(text[i + 2]) : -1;
            if (high < 0 || low < 0) return {};
            files.back() += wxUniChar(static_cast<unsigned>(high * 16 + low));
            // Skips the two digits just read.
            i += 2;
        } else {
            files.back() += c;
        }
    }
    // Fewer than two files, or an empty one as from "a||b", gives no files.
    if (files.size() < 2 || !IsStorable(files)) return {};
    return files;
}

bool kvrsgpHistory::IsStorablePath(const wxString& path) {
    if (path.empty()) return false;
    size_t bytes = 0;
    for (wxUniChar c : path) {
        const wxUint32 code = c.GetValue();
        // Code points above Unicode's range and surrogate halves have no UTF-8 form.
        if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        const bool lineBreak = code == '\n' || code == '\r';
        // C0 and C1 control characters, with DEL, are refused; line breaks pass.
        if (!lineBreak && (code < 0x20 || (code >= 0x7F && code <= 0x9F))) return false;
        bytes += Utf8Length(code);
        // Checked as the bytes add up, so a long path stops early.
        if (bytes > PATH_MAX) return false;
    }
    return true;
}

bool kvrsgpHistory::IsStorable(const std::vector<wxString>& files) {
    if (files.empty()) return false;
    for (const wxString& f : files)
        if (!IsStorablePath(f)) return false;
    // A single file has no span text to measure.
    if (files.size() == 1) return true;
    size_t bytes = 0;
    // Counts the encoded text, escapes included, against MaxSpanText.
    for (wxUniChar c : EncodeSpan(files)) bytes += Utf8Length(c.GetValue());
    return bytes <= MaxSpanText;
}

wxString kvrsgpHistory::SpanLabel(const std::vector<wxString>& files) {
    // Only the newest file's name appears; files "/x/a", "/x/b", "/x/c" show as "[3] /x/a ... c".
    wxFileName newest(files.back());
    // The count first: a narrow list still shows that the entry is a span.
    return wxString::Format("[%d] %s ... %s", static_cast<int>(files.size()), files.front(),
                            newest.GetFullName());
}

void kvrsgpHistory::Load(const wxConfigBase& config) {
    // Clearing first keeps the entries after a gap in the keys out of the list.
    Clear();
    for (std::size_t i = 0; i < MaxEntries; ++i) {
        wxString value;
        if (!config.Read(KeyName(i), &value) || !IsStorablePath(value)) break;
        std::vector<wxString> files;
        wxString span;
        if (config.Read(SpanKeyName(i), &span)) files = DecodeSpan(span);
        // A span whose newest file is not the entry's path falls back to the path alone.
        if (files.empty() || files.back() != value) files = {value};
        m_entries.push_back(files.size() > 1 ? SpanLabel(files) : value);
        m_files.push_back(std::move(files));
    }
}

bool kvrsgpHistory::Save(wxConfigBase& config) const {
    // An empty history leaves the store as it is.
    if (m_entries.empty()) return false;
    const std::size_t n = std::min(m_entries.size(), MaxEntries);
    for (std::size_t i = 0; i < n; ++i) {
        const std::vector<wxString>& files = m_files[i];
        // The entry key holds the newest file, the one a span follows.
        config.Write(KeyName(i), files.back());
        if (files.size() > 1)
            config.Write(SpanKeyName(i), EncodeSpan(files));
        else if (config.HasEntry(SpanKeyName(i)))
            config.DeleteEntry(SpanKeyName(i), false);
    }
    return true;
}

wxString kvrsgpDirWithSeparator(const wxString& dir) {
    // Empty stays empty rather than becoming the root.
    if (dir.empty()) return dir;
    wxString d = StripTrailingSeparators(dir);
    // The root has its separator already; adding one would give "//".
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
    // Starts at 1: item 0 is the history caption.
    for (size_t i = 1; i < sources.size(); ++i) {
        if (kvrsgpSameDir(sources[i], plan.dir)) {
            plan.sourceIndex = static_cast<int>(i);
            return plan;
        }
    }
    plan.appendSource = true;
    // The index the directory will have once appended at the end.
    plan.sourceIndex = static_cast<int>(sources.size());
    return plan;
}

int kvrsgpFindName(const std::vector<wxString>& files, const wxString& name) {
    auto found = std::find(files.begin(), files.end(), name);
    return found == files.end() ? -1 : static_cast<int>(found - files.begin());
}
