// A store file of any content read the way the program reads it (its own
// reader first, then the toolkit's parser), the history taken from it, a
// file added the way a window adds one (lock, read again, write), and a
// window-store key set in the same file: the history must come back as
// written, every line written must end with its line end, and no check of
// the toolkit may fail anywhere on the way (the program would have shown a
// dialog there).
#include <wx/fileconf.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "control/kvrsgpHistory.h"
#include "control/kvrsgpHistoryStore.h"
#include "control/kvrsgpStoreFile.h"
#include "fuzz_support.h"

namespace {

const char* const kApp = "tsv-fuzz-history";

void AbortOnCheck(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg) {
    std::fprintf(stderr, "toolkit check failed: %s:%d: %s: %s: %s\n", file.utf8_str().data(), line,
                 func.utf8_str().data(), cond.utf8_str().data(), msg.utf8_str().data());
    abort();
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

kvrsgpHistory Read(const wxString& path) {
    kvrsgpHistory h;
    h.Load(*kvrsgpOpenHistoryStore(kApp, path));
    return h;
}

// Whole lines, each of which the reader keeps as it is.
void CheckWritten(const std::string& text) {
    if (!text.empty() && text.back() != '\n') abort();
    if (kvrsgpFilterStoreText(text, kvrsgpHistoryLineLimit) != text) abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzInitToolkit();
    wxSetAssertHandler(AbortOnCheck);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const ScratchFile file("history");
    static const ScratchFile copyFile("copy");
    static const wxString copy = copyFile.WxPath();
    file.Write(data, size);
    copyFile.Write(data, size);

    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string filtered = kvrsgpFilterStoreText(bytes);
    if (kvrsgpFilterStoreText(filtered) != filtered) abort();

    const kvrsgpHistory read = Read(file.WxPath());
    if (read.Count() > kvrsgpHistory::MaxEntries) abort();
    for (size_t i = 0; i < read.Count(); ++i)
        if (!kvrsgpHistory::IsStorable(read.Files(i))) abort();

    // The entries held in memory, written into a file of their own.
    {
        const std::string freshPath = copyFile.Path() + ".fresh";
        const wxString fresh = wxString::FromUTF8(freshPath);
        unlink(freshPath.c_str());
        auto store = kvrsgpOpenHistoryStore(kApp, fresh);
        read.Save(*store);
        if (!read.Empty() && !kvrsgpWriteHistoryStore(*store, fresh)) abort();
        if (Read(fresh) != read) abort();
        unlink(freshPath.c_str());
    }

    // A file opened: put in front of what the store holds, the rest of the
    // garbled file kept as far as the reader keeps it.
    const std::vector<wxString> opened = {"/fuzz/loopstats.1", "/fuzz/loopstats"};
    kvrsgpHistory expected = read;
    expected.MoveToFront(opened);
    kvrsgpHistory merged = read;
    merged.MoveToFront(opened);
    if (!kvrsgpAddToHistoryStore(kApp, copy, opened, merged)) abort();
    if (merged != expected) abort();
    CheckWritten(Slurp(copyFile.Path()));
    // Entry keys beyond the list are never deleted, and the list read again
    // goes on with them when the garbled file had them after a gap.
    const kvrsgpHistory written = Read(copy);
    if (written.Count() < expected.Count()) abort();
    for (size_t i = 0; i < expected.Count(); ++i)
        if (written.Files(i) != expected.Files(i) || written[i] != expected[i]) abort();

    // A window-store key set in the same file leaves the history alone.
    const bool set =
        kvrsgpUpdateStore(copyFile.Path(), [](wxFileConfig& store, const kvrsgpStoreText&) {
            return store.Write("Window/Geometry", "10,20,700,500,0");
        });
    if (!set) abort();
    CheckWritten(Slurp(copyFile.Path()));
    if (kvrsgpReadStore(copyFile.Path())->Read("Window/Geometry", "") != "10,20,700,500,0") abort();
    if (Read(copy) != written) abort();
    return 0;
}
