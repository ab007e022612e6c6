// The background loader: a detached thread that reads the panel's file (or
// span) into the panel's loading lists through the reading library and
// queues the completion event.
#pragma once

#include <wx/string.h>
#include <wx/thread.h>

#include <atomic>

#include "series/kvrsgpSeriesReader.h"

class kvrsgpBase;

class kvrsgpReadThread : public wxThread {
public:
    // The request's paths must not share their buffers with the GUI
    // thread's strings: the constructor makes its own copies.
    // mainRead false: only the panel's compared series are read.
    kvrsgpReadThread(kvrsgpBase* panel, const kvrsgpReadRequest& request, unsigned long readNumber,
                     bool mainRead = true);
    // Tells the panel that the loader is gone (its last touch of the panel).
    ~kvrsgpReadThread() override;

    // Called with the panel's thread lock held; seen before the next line.
    void RequestStop() { m_stop.store(true, std::memory_order_relaxed); }
    bool StopRequested() const { return m_stop.load(std::memory_order_relaxed); }

protected:
    ExitCode Entry() override;
    // Reads the panel's compared series one after the other; READ_CANCELLED
    // when asked to stop, READ_DONE otherwise (a series that cannot be read
    // says why in its load, and the others are read all the same).
    int ReadCompared();

    kvrsgpBase* m_panel;
    kvrsgpReadRequest m_request;
    unsigned long m_readNumber;
    bool m_mainRead;
    std::atomic<bool> m_stop{false};
};
