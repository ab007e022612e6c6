#include "panel/kvrsgpReadThread.h"

#include "app/kvrLanguage.h"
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

wxThread::ExitCode kvrsgpReadFileThread::Entry() {
    wxCommandEvent done(kvrsgpEVT_READ_DONE, ID_READ_DONE);
    int status = READ_DONE;
    {
        kvrsgpInput input;
        if (input.Open(m_fileName, m_compression)) {
            kvrsgpLineReader reader(input.Fd(), m_panel->GetLineBufferSize());
            const char* piece;
            size_t length;
            bool first = true;
            for (;;) {
                if (StopRequested()) {
                    status = READ_CANCELLED;
                    break;
                }
                if (!reader.Next(piece, length)) break;
                if (first) {
                    first = false;
                    // Lines of a statistics file are about equally long.
                    if (m_compression == COMPRESSION_NONE && m_fileSize > 0 && length > 0)
                        m_panel->ReserveLoadingSamples(
                            static_cast<size_t>(m_fileSize / static_cast<int64_t>(length)) * 11 /
                                10 +
                            64);
                }
                m_panel->AddLine(piece, length);
            }
            if (status == READ_DONE) m_panel->TrimLoadingSamples();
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
