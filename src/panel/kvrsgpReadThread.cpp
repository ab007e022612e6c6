#include "panel/kvrsgpReadThread.h"

#include "app/kvrLanguage.h"
#include "panel/kvrsgpBase.h"
#include "panel/kvrsgpFiles.h"

kvrsgpReadThread::kvrsgpReadThread(kvrsgpBase* panel, const wxString& fileName, int compression,
                                   unsigned long readNumber)
    : wxThread(wxTHREAD_DETACHED),
      m_panel(panel),
      m_fileName(fileName.Clone()),  // own buffer: no sharing with the GUI thread's string
      m_compression(compression),
      m_readNumber(readNumber) {}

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
            for (;;) {
                if (StopRequested()) {
                    status = READ_CANCELLED;
                    break;
                }
                if (!reader.Next(piece, length)) break;
                m_panel->AddLine(piece, length);
            }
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
