// Shared pieces of the fuzz targets: the toolkit's base library started once,
// and a scratch file that the functions under test read through a path.
#pragma once

#include <fcntl.h>
#include <unistd.h>
#include <wx/init.h>
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

// wxFileConfig and the standard paths need the base library initialised.
inline void FuzzInitToolkit() {
    static wxInitializer initializer;
    if (!initializer.IsOk()) abort();
}

// A file of its own in a fresh directory, rewritten for every input.
class ScratchFile {
public:
    explicit ScratchFile(const char* name) {
        const char* tmp = getenv("TMPDIR");
        std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/tsv-fuzz-XXXXXX";
        if (!mkdtemp(templ.data())) abort();
        m_dir = templ;
        m_path = m_dir + "/" + name;
    }
    ~ScratchFile() {
        unlink(m_path.c_str());
        rmdir(m_dir.c_str());
    }
    const std::string& Path() const { return m_path; }
    wxString WxPath() const { return wxString::FromUTF8(m_path); }
    std::string Sibling(const char* name) const { return m_dir + "/" + name; }

    void Write(const uint8_t* data, size_t size) const { Put(data, size, O_TRUNC); }
    void Append(const uint8_t* data, size_t size) const { Put(data, size, O_APPEND); }

private:
    void Put(const uint8_t* data, size_t size, int mode) const {
        int fd = open(m_path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | mode, 0600);
        if (fd < 0) abort();
        while (size > 0) {
            ssize_t n = write(fd, data, size);
            if (n <= 0) abort();
            data += n;
            size -= static_cast<size_t>(n);
        }
        close(fd);
    }

    std::string m_dir;
    std::string m_path;
};

// Two doubles are the same result: equal bits, or both NaN.
inline bool SameDouble(double a, double b) {
    if (a != a && b != b) return true;
    return __builtin_memcmp(&a, &b, sizeof a) == 0;
}
