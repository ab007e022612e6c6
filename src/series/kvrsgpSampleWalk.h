// The samples of files read again, one at a time, with the line each came
// from: for what the sample columns do not keep (the digits below the second,
// the service log's further fields), read when a file is exported rather than
// held for every line of every read. Display-free.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "series/kvrsgpSample.h"
#include "series/kvrsgpSpan.h"

class kvrsgpInput;
class kvrsgpLineReader;

// Walks the files (kind kvrsgpKIND_*) as kvrsgpLoadSeries reads them as one
// series: same order, same pieces, rotation repeats left out, so that the
// n-th sample it gives is the n-th sample of that read.
class kvrsgpSampleWalk {
public:
    kvrsgpSampleWalk(const std::vector<wxString>& paths, int kind);
    ~kvrsgpSampleWalk();
    kvrsgpSampleWalk(const kvrsgpSampleWalk&) = delete;
    kvrsgpSampleWalk& operator=(const kvrsgpSampleWalk&) = delete;

    // The next sample and the piece of line it was parsed from (valid until
    // the next call); false at the end, or when a file cannot be opened.
    bool Next(kvrsgpSamplePair& pair, const char*& line, size_t& length);
    // A file could not be opened: the walk ended before the files did.
    bool Failed() const { return m_failed; }

private:
    bool OpenNext();

    kvrsgpSeriesKind m_kind;
    std::vector<wxString> m_paths;
    size_t m_nextPath = 0;
    std::unique_ptr<kvrsgpInput> m_input;
    std::unique_ptr<kvrsgpLineReader> m_reader;
    kvrsgpOverlap m_overlap;
    int64_t m_state = 0;
    bool m_failed = false;
};
