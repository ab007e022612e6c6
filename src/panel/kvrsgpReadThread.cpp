#include "panel/kvrsgpReadThread.h"

#include "ui/kvrLanguage.h"
#include "panel/kvrsgpBase.h"
#include "panel/kvrsgpFiles.h"

kvrsgpReadThread::kvrsgpReadThread(kvrsgpBase* panel, const wxString& fileName, int compression,
                                   unsigned long readNumber, int64_t fileSize)
    : wxThread(wxTHREAD_DETACHED),
      m_panel(panel),
      m_fileName(fileName.Clone()),  // own buffer: no sharing with the GUI thread's string
      m_compression(compression),
      m_readNumber(readNumber),
      m_fileSize(fileSize) {}

kvrsgpReadThread::~kvrsgpReadThread() {
    wxCriticalSectionLocker lock(m_panel->m_threadCS);
    if (m_panel->m_liveThread == this) m_panel->m_liveThread = nullptr;
}

bool kvrsgpReadFileThread::ReadLines(int fd) {
    kvrsgpLineReader reader(fd, m_panel->GetLineBufferSize());
    const char* piece;
    size_t length;
    // The lines of a statistics file are about equally long; a compressed
    // file's size says nothing about its lines.
    kvrsgpLineEstimate estimate(m_compression == COMPRESSION_NONE ? m_fileSize : -1);
    if (m_compression == COMPRESSION_NONE) {
        if (size_t n = kvrsgpEstimateLines(fd, m_fileSize)) {
            m_panel->ReserveLoadingSamples(n);
            estimate = kvrsgpLineEstimate(-1);  // settled
        }
    }
    for (;;) {
        if (StopRequested()) return true;
        if (!reader.Next(piece, length)) return false;
        if (size_t n = estimate.Feed(length)) m_panel->ReserveLoadingSamples(n);
        m_panel->AddLine(piece, length);
    }
}

wxThread::ExitCode kvrsgpReadFileThread::Entry() {
    wxCommandEvent done(kvrsgpEVT_READ_DONE, ID_READ_DONE);
    int status = READ_DONE;
    {
        kvrsgpInput input;
        if (input.Open(m_fileName, m_compression)) {
            bool cancelled = false;
            if (m_compression != COMPRESSION_NONE ||
                !m_panel->ReadInTwoParts(input.Fd(), m_fileSize, *this, cancelled))
                cancelled = ReadLines(input.Fd());
            if (cancelled)
                status = READ_CANCELLED;
            else
                m_panel->TrimLoadingSamples();
        } else {
            status = READ_FAILED;
            done.SetString(BilingualString("The file could not be opened!",
                                           "Die Datei konnte nicht ge\xF6"
                                           "ffnet werden"));
        }
        // The input is closed and a decompressor reaped before the panel
        // hears of the end, so no child outlives a completed read.
    }
    done.SetInt(status);
    done.SetExtraLong(static_cast<long>(m_readNumber));
    wxQueueEvent(m_panel, done.Clone());
    return nullptr;
}
