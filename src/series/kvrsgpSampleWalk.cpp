/*
 * Walks the given files one by one, in the order kvrsgpOrderSpan puts several paths in, and hands
 * out each parsed sample with the line piece it came from. OpenNext closes the current file and
 * opens the next with the compression its path implies. Next pulls pieces from it and skips the
 * ones kvrsgpOverlap finds repeated from the previous file's end. m_state carries the parse state
 * on across file boundaries, and a file that cannot be opened ends the walk and sets m_failed.
 */
#include "series/kvrsgpSampleWalk.h"

#include "series/kvrsgpFiles.h"

// m_paths and m_overlap are built from m_kind, which is declared before them and so is already
// set.
kvrsgpSampleWalk::kvrsgpSampleWalk(const std::vector<wxString>& paths, int kind)
    : m_kind(kvrsgpGetSeriesKind(kind)),
      m_paths(paths.size() > 1 ? kvrsgpOrderSpan(paths, m_kind) : paths),
      m_overlap(m_kind.files.lineBufferSize) {}

kvrsgpSampleWalk::~kvrsgpSampleWalk() {
    // The reader holds the input's descriptor: it goes first, then the input
    // closes and reaps its decompressor.
    m_reader.reset();
    m_input.reset();
}

bool kvrsgpSampleWalk::OpenNext() {
    m_reader.reset();
    m_input.reset();
    // m_failed is checked after the release, so a failed walk stays ended and holds no file.
    if (m_failed || m_nextPath >= m_paths.size()) return false;
    const wxString& path = m_paths[m_nextPath++];
    m_input = std::make_unique<kvrsgpInput>();
    if (!m_input->Open(path, kvrsgpGetCompression(path))) {
        m_failed = true;
        m_input.reset();
        return false;
    }
    m_reader = std::make_unique<kvrsgpLineReader>(m_input->Fd(), m_kind.files.lineBufferSize);
    m_overlap.StartFile();
    return true;
}

bool kvrsgpSampleWalk::Next(kvrsgpSamplePair& pair, const char*& line, size_t& length) {
    for (;;) {
        if (!m_reader && !OpenNext()) return false;
        const char* piece;
        size_t size;
        // At a file's end the reader is dropped before its input, as in the destructor, and the
        // loop opens the next file.
        if (!m_reader->Next(piece, size)) {
            m_reader.reset();
            m_input.reset();
            continue;
        }
        // Every piece that is not a repeat is noted, even one that does not parse, so the next
        // file's repeats are still found.
        if (m_overlap.Repeats(piece, size)) continue;
        m_overlap.Note(piece, size);
        if (!m_kind.parse(piece, size, pair, m_state)) continue;
        line = piece;
        length = size;
        return true;
    }
}
