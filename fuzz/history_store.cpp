// The history read from a store file of any content, written back and read
// again: the same entries must come back.
#include <wx/fileconf.h>

#include "control/kvrsgpHistory.h"
#include "control/kvrsgpHistoryStore.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzInitToolkit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const ScratchFile file("history");
    static const wxString copy = wxString::FromUTF8(file.Sibling("copy"));
    file.Write(data, size);

    kvrsgpHistory read;
    {
        auto store = kvrsgpOpenHistoryStore("tsv-fuzz-history", file.WxPath());
        read.Load(*store);
    }
    if (read.Count() > kvrsgpHistory::MaxEntries) abort();

    // The entries were held in memory and are written as the program does.
    {
        wxRemoveFile(copy);
        auto store = kvrsgpOpenHistoryStore("tsv-fuzz-history", copy);
        read.Save(*store);
        if (!kvrsgpWriteHistoryStore(*store, copy)) abort();
    }
    kvrsgpHistory again;
    {
        auto store = kvrsgpOpenHistoryStore("tsv-fuzz-history", copy);
        again.Load(*store);
    }
    if (again.Entries() != read.Entries()) abort();
    return 0;
}
