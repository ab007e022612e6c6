// The statistics directory named by a configuration file of any content.
#include <wx/arrstr.h>

#include "fuzz_support.h"
#include "series/kvrsgpFiles.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzInitToolkit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const ScratchFile file("ntp.conf");
    file.Write(data, size);
    wxArrayString confs;
    confs.Add(file.WxPath());
    confs.Add(file.WxPath() + "-missing");
    confs.Add(file.WxPath());
    const wxArrayString dirs = kvrsgpReadStatsDirs(confs);
    // At most one directory per file, and the same one from the same file.
    if (dirs.size() != 0 && dirs.size() != 2) abort();
    if (dirs.size() == 2 && dirs[0] != dirs[1]) abort();
    for (const wxString& dir : dirs) {
        // At least two bytes, which may be one character in UTF-8.
        if (dir.length() < 1 || dir.length() > 49) abort();
        for (wxUniChar c : dir)
            if (c == '"' || c == ',' || c == '\r' || c == '\n' || c == '\t') abort();
    }
    return 0;
}
