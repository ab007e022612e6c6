// The history's configuration store, read and written so that nothing of
// the toolkit's own handling reaches the user: no expansion of "$NAME" in
// stored paths, no dialogs, no temporary files left behind. Its text goes
// through the store reader first (kvrsgpStoreFile.h).
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

class wxFileConfig;
class kvrsgpHistory;

// The store of the application `appName`: the user's file, or the file at
// `localPath` when given, with the keys of the system-wide file (as the
// toolkit names it) that the user's file lacks. A garbled file yields the
// keys it still holds. The result writes nothing by itself.
std::unique_ptr<wxFileConfig> kvrsgpOpenHistoryStore(const wxString& appName,
                                                     const wxString& localPath = wxString());

// The longest line the history's store keeps for `key`: a span's line holds
// several paths, the others one (kvrsgpLineLimit).
std::size_t kvrsgpHistoryLineLimit(std::string_view key);

// Where the store of `appName` keeps the user's file.
wxString kvrsgpHistoryStorePath(const wxString& appName);

// Writes what the store holds to `path` (kvrsgpWriteWholeFile). False on
// failure, which nobody is told about (the history is a convenience).
bool kvrsgpWriteHistoryStore(wxFileConfig& config, const wxString& path);

// Puts `files` at the front of the history as the store at `path` holds it
// now, under the store's lock, and writes it back: what other windows of
// the program wrote since this one read the store stays. `history` is this
// window's list with `files` already in front; it becomes the list as
// written. Should the store have no file to read, or be unreadable, it is
// written as it is. Files that are no storable paths change nothing. False
// when nothing was written (not reported either).
bool kvrsgpAddToHistoryStore(const wxString& appName, const wxString& path,
                             const std::vector<wxString>& files, kvrsgpHistory& history);
