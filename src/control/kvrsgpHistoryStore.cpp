#include "control/kvrsgpHistoryStore.h"

#include <wx/fileconf.h>
#include <wx/log.h>

#include <string>
#include <string_view>

#include "control/kvrsgpHistory.h"
#include "control/kvrsgpStoreFile.h"
#include "series/kvrsgpFiles.h"

namespace {

// The keys of the system-wide file that `store` lacks. Only the top level:
// the history has no groups. The file is the one the toolkit names on Unix;
// asking the toolkit for the name needs an application object, which the
// display-free users of the store do not have.
void AddSystemDefaults(wxFileConfig& store, const wxString& appName) {
    const std::string path = kvrsgpNativePath("/etc/" + appName + ".conf");
    const kvrsgpStoreText text = kvrsgpReadStoreText(path, kvrsgpHistoryLineLimit);
    if (!text.found) return;
    std::unique_ptr<wxFileConfig> defaults = kvrsgpParseStore(text.text);
    wxString key;
    long index = 0;
    for (bool more = defaults->GetFirstEntry(key, index); more;
         more = defaults->GetNextEntry(key, index)) {
        if (!store.HasEntry(key)) store.Write(key, defaults->Read(key, wxString()));
    }
}

}  // namespace

std::size_t kvrsgpHistoryLineLimit(std::string_view key) {
    return key.substr(0, 13) == "HISTORY_SPAN_" ? kvrsgpSTORE_LONGEST_LINE
                                                : kvrsgpStoreLineLimit(key);
}

std::unique_ptr<wxFileConfig> kvrsgpOpenHistoryStore(const wxString& appName,
                                                     const wxString& localPath) {
    wxLogNull quiet;
    const wxString local = localPath.empty() ? kvrsgpHistoryStorePath(appName) : localPath;
    std::unique_ptr<wxFileConfig> store =
        kvrsgpReadStore(kvrsgpNativePath(local), kvrsgpHistoryLineLimit);
    AddSystemDefaults(*store, appName);
    return store;
}

wxString kvrsgpHistoryStorePath(const wxString& appName) {
    return wxFileConfig::GetLocalFileName(appName);
}

bool kvrsgpWriteHistoryStore(wxFileConfig& config, const wxString& path) {
    return kvrsgpWriteStore(config, kvrsgpNativePath(path));
}

bool kvrsgpAddToHistoryStore(const wxString& appName, const wxString& path,
                             const std::vector<wxString>& files, kvrsgpHistory& history) {
    if (!kvrsgpHistory::IsStorable(files)) return false;
    return kvrsgpUpdateStore(
        kvrsgpNativePath(path),
        [&](wxFileConfig& store, const kvrsgpStoreText& read) {
            if (read.found) {
                // The list as this window would read it now, with the
                // system-wide defaults; only the user's own keys and the
                // history's are written back, as before.
                std::unique_ptr<wxFileConfig> view = kvrsgpParseStore(read.text);
                AddSystemDefaults(*view, appName);
                kvrsgpHistory current;
                current.Load(*view);
                current.MoveToFront(files);
                history = std::move(current);
            }
            return history.Save(store);
        },
        kvrsgpHistoryLineLimit);
}
