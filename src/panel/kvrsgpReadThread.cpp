#include "panel/kvrsgpReadThread.h"

#include <exception>
#include <utility>

#include "panel/kvrsgpBase.h"
#include "ui/kvrLanguage.h"

kvrsgpReadThread::kvrsgpReadThread(kvrsgpBase* panel, const kvrsgpReadRequest& request,
                                   unsigned long readNumber, bool mainRead)
    : wxThread(wxTHREAD_DETACHED),
      m_panel(panel),
      m_request(request),
      m_readNumber(readNumber),
      m_mainRead(mainRead) {
    // Own buffers: no sharing with the GUI thread's strings.
    m_request.newest = request.newest.Clone();
    for (wxString& f : m_request.older) f = f.Clone();
}

kvrsgpReadThread::~kvrsgpReadThread() {
    wxCriticalSectionLocker lock(m_panel->m_threadCS);
    if (m_panel->m_liveThread == this) m_panel->m_liveThread = nullptr;
}

wxThread::ExitCode kvrsgpReadThread::Entry() {
    wxCommandEvent done(kvrsgpEVT_READ_DONE, ID_READ_DONE);
    // Whatever ends the read, the panel hears of it: a loader that vanished
    // silently would leave the loading screen up for good. The read itself
    // never throws; the rest is copying what it found.
    kvrsgpReadResult result;
    try {
        m_panel->m_loadingDamaged.clear();
        m_panel->m_loadingSkipped.clear();
        m_panel->m_loadingOverlapping.clear();
        if (m_mainRead)
            result = kvrsgpReadSeries(m_request, *m_panel->m_loadingSamples,
                                      m_panel->SecondLoadingList(), &m_stop,
                                      m_panel->LoopLoadingColumns());
        if (result.status == READ_DONE) result.status = ReadCompared();
        if (m_mainRead) m_panel->m_loadingEnd = result.end;
        for (const wxString& f : result.report.damaged)
            m_panel->m_loadingDamaged.push_back(f.Clone());
        for (const wxString& f : result.report.skipped)
            m_panel->m_loadingSkipped.push_back(f.Clone());
        for (const wxString& f : result.report.overlapping)
            m_panel->m_loadingOverlapping.push_back(f.Clone());
    } catch (...) {
        result.status = READ_FAILED;
        result.message = BilingualString(kvrTexts::NotEnoughMemoryToRead);
        try {
            m_panel->ClearLoadingSamples();
        } catch (...) {
        }
    }
    m_panel->ReadEnded();
    done.SetString(result.message);
    done.SetInt(result.status);
    done.SetExtraLong(static_cast<long>(m_readNumber));
    wxQueueEvent(m_panel, done.Clone());
    return nullptr;
}

int kvrsgpReadThread::ReadCompared() {
    for (kvrsgpCompareLoad& load : m_panel->m_compareLoads) {
        if (StopRequested()) return READ_CANCELLED;
        load.data = std::make_unique<kvrsgpSeries>();
        wxString error;
        load.ok = kvrsgpLoadSeries(load.files, m_request.kind, *load.data, error, &m_stop);
        if (StopRequested()) return READ_CANCELLED;
        // A file of another kind or of nothing but damage gives no sample.
        if (load.ok && load.data->first.empty()) {
            load.ok = false;
            error = BilingualString(kvrTexts::CompareNoValues);
        }
        if (!load.ok) {
            load.data.reset();
            load.error = error.Clone();
        }
    }
    return READ_DONE;
}
