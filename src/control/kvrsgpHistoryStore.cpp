#include "control/kvrsgpHistoryStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/convauto.h>
#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <cerrno>
#include <string>

#include "panel/kvrsgpFiles.h"

namespace {

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

std::unique_ptr<wxFileConfig> kvrsgpOpenHistoryStore(const wxString& appName,
                                                     const wxString& localPath) {
    // The toolkit reports a garbled line in a dialog of its own; the lines
    // around it are read all the same.
    wxLogNull quiet;
    auto config = std::make_unique<wxFileConfig>(appName, "Kelvaro", localPath, wxEmptyString,
                                                 wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE,
                                                 wxConvAuto());
    // Stored paths are file names, and "$HOME" in one is part of the name.
    config->SetExpandEnvVars(false);
    return config;
}

wxString kvrsgpHistoryStorePath(const wxString& appName) {
    return wxFileConfig::GetLocalFileName(appName);
}

bool kvrsgpWriteHistoryStore(wxFileConfig& config, const wxString& path) {
    wxLogNull quiet;
    wxMemoryOutputStream text;
    if (!config.Save(text, wxConvUTF8)) return false;
    const std::string target = kvrsgpNativePath(path);
    if (target.empty()) return false;

    // The same directory, so that the rename replaces the file in one step;
    // created like any new file (the umask applies), or with the old file's
    // permissions.
    struct stat st;
    const bool existed = stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = target + "." + std::to_string(getpid()) + "-" + std::to_string(attempt);
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    const wxStreamBuffer* buffer = text.GetOutputStreamBuffer();
    bool ok = WriteAll(fd, static_cast<const char*>(buffer->GetBufferStart()),
                       static_cast<size_t>(text.GetLength())) &&
              (!existed || fchmod(fd, st.st_mode & 07777) == 0);
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) unlink(temp.c_str());
    return ok;
}
