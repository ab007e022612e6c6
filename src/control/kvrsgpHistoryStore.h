// The history's configuration store, opened and written so that nothing of
// the toolkit's own handling reaches the user: no expansion of "$NAME" in
// stored paths, no error dialogs, no temporary files left behind.
#pragma once

#include <wx/string.h>

#include <memory>

class wxFileConfig;

// The store of the application `appName` (the user's file and the
// system-wide one, as the toolkit names them), or the user's file at
// `localPath` when given. A garbled file yields the keys it still holds.
std::unique_ptr<wxFileConfig> kvrsgpOpenHistoryStore(const wxString& appName,
                                                     const wxString& localPath = wxString());

// Where the store of `appName` keeps the user's file.
wxString kvrsgpHistoryStorePath(const wxString& appName);

// Writes what the store holds to `path`: a temporary file next to it, renamed
// over it; the temporary file is removed again when anything fails. False on
// failure, which nobody is told about (the history is a convenience). The
// store counts as saved afterwards either way, so that its destructor does
// not try again (and complain) after the window has gone.
bool kvrsgpWriteHistoryStore(wxFileConfig& config, const wxString& path);
