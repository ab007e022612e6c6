// The background loader: a detached thread that reads the panel's file line
// by line into the panel's loading list(s) and queues the completion event.
#pragma once

#include <wx/string.h>
#include <wx/thread.h>

#include <atomic>
#include <cstdint>

class kvrsgpBase;
struct kvrsgpReadEnd;

class kvrsgpReadThread : public wxThread {
public:
    // fileSize: the size at the check that started the read, for an estimate
    // of the number of lines (-1 or 0: unknown). start > 0: a plain file is
    // read from that offset on (a line start), with the parse state
    // `startState` there.
    kvrsgpReadThread(kvrsgpBase* panel, const wxString& fileName, int compression,
                     unsigned long readNumber, int64_t fileSize = -1, int64_t start = 0,
                     int64_t startState = 0);
    // Tells the panel that the loader is gone (its last touch of the panel).
    ~kvrsgpReadThread() override;

    // Called with the panel's thread lock held; seen before the next line.
    void RequestStop() { m_stop.store(true, std::memory_order_relaxed); }
    bool StopRequested() const { return m_stop.load(std::memory_order_relaxed); }

protected:
    kvrsgpBase* m_panel;
    wxString m_fileName;
    int m_compression;
    unsigned long m_readNumber;
    int64_t m_fileSize;
    int64_t m_start;
    int64_t m_startState;
    std::atomic<bool> m_stop{false};
};

class kvrsgpReadFileThread : public kvrsgpReadThread {
public:
    using kvrsgpReadThread::kvrsgpReadThread;

protected:
    ExitCode Entry() override;
    // All lines of the input from m_start on in one go; true when a stop
    // request ended it. Notes where the read ended in `end`.
    bool ReadLines(int fd, kvrsgpReadEnd& end);
};
