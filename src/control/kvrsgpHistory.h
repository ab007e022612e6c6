// File history of one notebook page and the path rules of the file chooser.
// Kept free of windows so that the order rules can be tested without a display.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <vector>

class wxConfigBase;

// The files a page has opened, the most recent first, at most ten. An entry
// is one file, or the files of a span shown as one series (oldest first).
//
// In the store, HISTORY_ENTRY_<i> holds the entry's newest file (for a span,
// the one followed), so that a program that knows nothing of spans opens
// that file; a span adds HISTORY_SPAN_<i> with all its files. A span key
// counts only when its newest file is the entry's path: one left behind by
// a program that rewrote the entries without it is ignored.
class kvrsgpHistory {
public:
    static constexpr std::size_t MaxEntries = 10;
    // A span's text in the store, in bytes: the store's line for it, with
    // every character perhaps escaped once more, stays below the store
    // reader's longest line (kvrsgpSTORE_LONGEST_LINE). Some 800 daily files.
    static constexpr std::size_t MaxSpanText = 32000;

    // Puts path at the front. Returns the index the list lost on the way: the
    // old position of path when it was already there, the dropped last entry
    // when the list was full, otherwise -1. Paths compare exactly (a Linux file
    // system tells letter cases apart).
    int MoveToFront(const wxString& path);
    // The same for a span (one file: as MoveToFront(path)); spans compare by
    // all their files.
    int MoveToFront(const std::vector<wxString>& files);

    // Reads HISTORY_ENTRY_0, _1, ... up to the first missing key and keeps the
    // stored order, so that entry 0 stays the file looked at last. A value
    // that is no storable path ends the list as a missing key does: the
    // store's reader drops the lines of such values, and a value must not
    // count or not depending on how it was written.
    void Load(const wxConfigBase& config);

    // Writes the entries under their keys; false for an empty history, which
    // writes nothing (the store keeps what it holds). Entry keys are never
    // deleted; a span key goes when its entry is no span any more.
    // Putting the store into its file is the caller's business.
    bool Save(wxConfigBase& config) const;

    void Clear() {
        m_entries.clear();
        m_files.clear();
    }
    bool Empty() const { return m_entries.empty(); }
    std::size_t Count() const { return m_entries.size(); }
    // What the file list shows for the entry: the path, or for a span the
    // number of its files, its oldest path and its newest name.
    const wxString& operator[](std::size_t i) const { return m_entries[i]; }
    const std::vector<wxString>& Entries() const { return m_entries; }
    // The files of an entry, oldest first (one for a single file).
    const std::vector<wxString>& Files(std::size_t i) const { return m_files[i]; }

    bool operator==(const kvrsgpHistory&) const = default;

    // A path the store keeps as it is: not empty, at most PATH_MAX bytes of
    // UTF-8, valid characters and no control characters apart from line
    // breaks (a file name may hold them, and both ways of storing a path
    // escape them). Others would not come back from the store, or would
    // take the next line with them.
    static bool IsStorablePath(const wxString& path);
    // Every file of an entry is, and a span's text is at most MaxSpanText.
    static bool IsStorable(const std::vector<wxString>& files);

    static wxString KeyName(std::size_t index);
    static wxString SpanKeyName(std::size_t index);
    // A span's files as one line of text and back. Decoding takes '%' only
    // with two hex digits after it; text that is no span, or a span with a
    // file that is no storable path, gives no files.
    static wxString EncodeSpan(const std::vector<wxString>& files);
    static std::vector<wxString> DecodeSpan(const wxString& text);
    static wxString SpanLabel(const std::vector<wxString>& files);

private:
    std::vector<wxString> m_entries;
    std::vector<std::vector<wxString>> m_files;
};

// dir and name joined by exactly one path separator, whether or not dir ends
// with one ("statsdir /var/log/ntpstats" is as common as ".../ntpstats/").
wxString kvrsgpJoinPath(const wxString& dir, const wxString& name);

// dir with exactly one trailing separator (empty stays empty).
wxString kvrsgpDirWithSeparator(const wxString& dir);

// Two directory strings name the same directory: exact comparison apart from
// trailing separators.
bool kvrsgpSameDir(const wxString& a, const wxString& b);

// A full path split into its directory (ending with the separator) and name.
struct kvrsgpPathParts {
    wxString dir;
    wxString name;
};
kvrsgpPathParts kvrsgpSplitPath(const wxString& path);

// What SelectPath does with the two lists for a path: which source item shows
// its directory (appending it when needed) and which file item its name.
struct kvrsgpSourcePlan {
    wxString dir;
    wxString name;
    int sourceIndex = -1;       // item to select in the source list
    bool appendSource = false;  // dir must be appended first (it becomes sourceIndex)
};

// sources holds the source list's items; item 0 is the history caption and
// never matches a directory.
kvrsgpSourcePlan kvrsgpPlanSource(const std::vector<wxString>& sources, const wxString& path);

// Index of the file item equal to name (exactly), or -1.
int kvrsgpFindName(const std::vector<wxString>& files, const wxString& name);
