#include "panel/kvrsgpReadThread.h"

#include <unistd.h>

#include <exception>
#include <memory>
#include <new>

#include "panel/kvrsgpBase.h"
#include "panel/kvrsgpFiles.h"
#include "panel/kvrsgpFollow.h"
#include "panel/kvrsgpSpan.h"
#include "ui/kvrLanguage.h"

kvrsgpReadThread::kvrsgpReadThread(kvrsgpBase* panel, const wxString& fileName, int compression,
                                   unsigned long readNumber, int64_t fileSize, int64_t start,
                                   int64_t startState)
    : wxThread(wxTHREAD_DETACHED),
      m_panel(panel),
      m_fileName(fileName.Clone()),  // own buffer: no sharing with the GUI thread's string
      m_compression(compression),
      m_readNumber(readNumber),
      m_fileSize(fileSize),
      m_start(start),
      m_startState(startState) {}

void kvrsgpReadThread::SetOlderFiles(const std::vector<wxString>& files, size_t estimate,
                                     std::shared_ptr<kvrsgpKeptFiles> kept) {
    m_spanEstimate = estimate;
    m_kept = std::move(kept);
    m_olderFiles.clear();
    m_olderFiles.reserve(files.size());
    for (const wxString& f : files) m_olderFiles.push_back(f.Clone());
}

kvrsgpReadThread::~kvrsgpReadThread() {
    wxCriticalSectionLocker lock(m_panel->m_threadCS);
    if (m_panel->m_liveThread == this) m_panel->m_liveThread = nullptr;
}

int kvrsgpReadFileThread::ReadOlderFiles(kvrsgpOverlap& overlap, wxString& message) {
    // Room for the whole span at once, as far as its plain files told when
    // it was put in order.
    if (m_spanEstimate > 0) m_panel->ReserveLoadingSamples(m_spanEstimate);

    const int bufferSize = m_panel->GetLineBufferSize();
    const char* piece;
    size_t length;
    m_panel->SetParseState(0);
    for (size_t i = 0; i < m_olderFiles.size(); ++i) {
        kvrsgpInput input;
        bool positioned = false;
        if (!kvrsgpOpenSpanFile(m_olderFiles[i], m_kept.get(), i, input, positioned)) {
            // Gone since the span was listed (logrotate's oldest day): the
            // rest is still shown, with a notice naming it.
            m_panel->m_loadingSkipped.push_back(m_olderFiles[i].Clone());
            continue;
        }
        const size_t before = m_panel->LoadingCount();
        const size_t block = kvrsgpSpanBlockSize(input.Fd());
        kvrsgpLineReader reader = positioned ? kvrsgpLineReader(input.Fd(), bufferSize, block, 0)
                                             : kvrsgpLineReader(input.Fd(), bufferSize, block);
        overlap.StartFile();
        while (reader.Next(piece, length)) {
            if (StopRequested()) return READ_CANCELLED;
            if (overlap.Repeats(piece, length)) continue;
            overlap.Note(piece, length);
            m_panel->AddLine(piece, length);
        }
        NoteIfDamaged(input, m_olderFiles[i]);
        if (!CheckSeam(before, m_olderFiles[i], message)) return READ_FAILED;
    }
    overlap.StartFile();
    return READ_DONE;
}

bool kvrsgpReadFileThread::CheckSeam(size_t before, const wxString& path, wxString& message) {
    const size_t after = m_panel->LoadingCount();
    if (after == before) return true;
    if (!m_lastFile.empty() && before > 0 &&
        kvrsgpFilesOverlap(m_lastFileFirst, m_panel->LoadingTime(before - 1),
                           m_panel->LoadingTime(before), m_panel->LoadingTime(after - 1))) {
        m_panel->m_loadingOverlapping = {m_lastFile.Clone(), path.Clone()};
        message = kvrsgpOverlapMessage(m_lastFile, path);
        return false;
    }
    m_lastFile = path;
    m_lastFileFirst = m_panel->LoadingTime(before);
    return true;
}

void kvrsgpReadFileThread::NoteIfDamaged(kvrsgpInput& input, const wxString& path) {
    // Read to its end: the decompressor's exit tells whether that was the
    // end of the file.
    input.Close();
    if (input.Damaged()) m_panel->m_loadingDamaged.push_back(path.Clone());
}

bool kvrsgpReadFileThread::ReadLines(int fd, kvrsgpReadEnd& end, kvrsgpOverlap* overlap) {
    const bool plain = m_compression == COMPRESSION_NONE;
    // Plain files are read with positioned reads from the start offset.
    kvrsgpLineReader reader = plain ? kvrsgpLineReader(fd, m_panel->GetLineBufferSize(),
                                                       kvrsgpLineReader::kBlockSize, m_start)
                                    : kvrsgpLineReader(fd, m_panel->GetLineBufferSize());
    const char* piece;
    size_t length;
    // The lines of a statistics file are about equally long; a compressed
    // file's size says nothing about its lines.
    kvrsgpLineEstimate estimate(plain ? m_fileSize - m_start : -1);
    if (plain && m_start == 0) {
        if (size_t n = kvrsgpEstimateLines(fd, m_fileSize)) {
            m_panel->ReserveLoadingSamples(m_panel->LoadingCount() + n);
            estimate = kvrsgpLineEstimate(-1);  // settled
        }
    }
    m_panel->SetParseState(m_startState);
    int64_t position = m_start;
    end.resumeOffset = m_start;
    // The older files of a span stay when the file grows before its first
    // complete line.
    end.resumeSamples = m_panel->LoadingCount();
    end.resumeState = m_startState;
    for (;;) {
        if (StopRequested()) return true;
        if (!reader.Next(piece, length)) break;
        if (size_t n = estimate.Feed(length))
            m_panel->ReserveLoadingSamples(m_panel->LoadingCount() + n);
        // A line the previous file of a span ended with is read only once.
        if (!overlap || !overlap->Repeats(piece, length)) m_panel->AddLine(piece, length);
        position += static_cast<int64_t>(length);
        if (piece[length - 1] == '\n') {
            end.resumeOffset = position;
            end.resumeSamples = m_panel->LoadingCount();
            end.resumeState = m_panel->GetParseState();
        }
    }
    end.end = position;
    return false;
}

wxThread::ExitCode kvrsgpReadFileThread::Entry() {
    wxCommandEvent done(kvrsgpEVT_READ_DONE, ID_READ_DONE);
    int status = READ_DONE;
    wxString message;
    // Whatever ends the read, the panel hears of it: a loader that vanished
    // silently would leave the loading screen up for good.
    try {
        kvrsgpReadEnd& end = m_panel->m_loadingEnd;
        end = kvrsgpReadEnd();
        m_panel->m_loadingDamaged.clear();
        m_panel->m_loadingSkipped.clear();
        m_panel->m_loadingOverlapping.clear();
        const bool span = m_start == 0 && !m_olderFiles.empty();
        std::unique_ptr<kvrsgpOverlap> overlap;
        if (span) {
            overlap = std::make_unique<kvrsgpOverlap>(m_panel->GetLineBufferSize());
            status = ReadOlderFiles(*overlap, message);
            m_startState = m_panel->GetParseState();
            if (status == READ_DONE) end.olderTail = std::make_shared<kvrsgpOverlap>(*overlap);
        } else if (m_olderTail && m_start == 0) {
            overlap = std::make_unique<kvrsgpOverlap>(*m_olderTail);
        }
        if (!span) end.olderTail = m_olderTail;
        kvrsgpInput input;
        // Plain files are read with positioned reads: a kept descriptor's
        // offset does not matter.
        const int kept = span && m_kept && m_compression == COMPRESSION_NONE
                             ? m_kept->Take(m_olderFiles.size())
                             : -1;
        if (kept >= 0) input.Adopt(kept);
        const size_t newestFrom = m_panel->LoadingCount();
        if (status == READ_DONE && (kept >= 0 || input.Open(m_fileName, m_compression))) {
            bool cancelled = false;
            // The two-part read fills the lists from their start: only for
            // a file read on its own.
            if (overlap || m_compression != COMPRESSION_NONE || m_start > 0 ||
                !m_panel->ReadInTwoParts(input.Fd(), m_fileSize, *this, cancelled, end))
                cancelled = ReadLines(input.Fd(), end, overlap.get());
            if (cancelled) {
                status = READ_CANCELLED;
            } else if (span && !CheckSeam(newestFrom, m_fileName, message)) {
                status = READ_FAILED;
            } else {
                m_panel->TrimLoadingSamples();
                if (m_compression == COMPRESSION_NONE) {
                    end.stamp = kvrsgpStampOfFd(input.Fd());
                    kvrsgpTakeFingerprint(input.Fd(), end);
                } else {
                    NoteIfDamaged(input, m_fileName);
                }
            }
        } else if (status == READ_DONE) {
            status = READ_FAILED;
            message = BilingualString("The file could not be opened!",
                                      "Die Datei konnte nicht ge\xF6"
                                      "ffnet werden");
        }
        // The input is closed and a decompressor reaped before the panel
        // hears of the end, so no child outlives a completed read.
    } catch (const std::bad_alloc&) {
        status = READ_FAILED;
        message = BilingualString("Not enough memory to read the file!",
                                  "Nicht genug Speicher, um die Datei zu lesen!");
    } catch (...) {
        status = READ_FAILED;
        message = BilingualString("The file could not be read!",
                                  "Die Datei konnte nicht gelesen werden!");
    }
    if (status == READ_FAILED) {
        // What was read so far is of no use; give its memory back now.
        try {
            m_panel->ClearLoadingSamples();
        } catch (...) {
        }
    }
    done.SetString(message);
    done.SetInt(status);
    done.SetExtraLong(static_cast<long>(m_readNumber));
    wxQueueEvent(m_panel, done.Clone());
    return nullptr;
}
