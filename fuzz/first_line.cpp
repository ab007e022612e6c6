// Recognition of both file kinds by their first line: whatever bytes a file
// holds, a file taken for one kind gives a sample from that first line.
#include <cstring>

#include "fuzz_support.h"
#include "series/kvrsgpFiles.h"
#include "series/kvrsgpParse.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzInitToolkit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const ScratchFile file("statistics");
    static const kvrsgpFileKind loopstats{"loopstats*", "loopstats", kvrsgpLoopstatsLineRegex, 100};
    static const kvrsgpFileKind service{"redudode*", "redudode.log", kvrsgpRedUdodeLineRegex, 250};
    file.Write(data, size);

    const char* text = reinterpret_cast<const char*>(data);
    kvrsgpSamplePair pair;
    if (kvrsgpIsValidFile(file.WxPath(), loopstats)) {
        const void* nl = std::memchr(text, '\n', size < 99 ? size : 99);
        if (!nl) abort();  // the expression asks for the whole line
        int64_t next = 0;
        const size_t length = static_cast<size_t>(static_cast<const char*>(nl) - text) + 1;
        if (!kvrsgpParseLoopstatsLine(text, length, pair, next)) abort();
    }
    if (kvrsgpIsValidFile(file.WxPath(), service)) {
        const void* nl = std::memchr(text, '\n', size < 249 ? size : 249);
        const size_t length = nl ? static_cast<size_t>(static_cast<const char*>(nl) - text) + 1
                                 : (size < 249 ? size : 249);
        if (!kvrsgpParseRedUdodeLine(text, length, pair)) abort();
    }
    return 0;
}
