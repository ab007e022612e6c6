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

    // The same directory, so that the rename replaces the file in one step.
    std::string temp = target + ".XXXXXX";
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    mode_t mode;
    if (stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    const wxStreamBuffer* buffer = text.GetOutputStreamBuffer();
    bool ok = WriteAll(fd, static_cast<const char*>(buffer->GetBufferStart()),
                       static_cast<size_t>(text.GetLength())) &&
              fchmod(fd, mode) == 0;
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) unlink(temp.c_str());
    return ok;
}
