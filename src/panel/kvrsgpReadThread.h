// The background loader: a detached thread that reads the panel's file line
// by line into the panel's loading list(s) and queues the completion event.
#pragma once

#include <wx/string.h>
#include <wx/thread.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class kvrsgpBase;
class kvrsgpInput;
class kvrsgpKeptFiles;
class kvrsgpOverlap;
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

    // The older files of a span, in time order: a read of the whole span
    // reads them first, then the file itself as their continuation. Set
    // before the thread runs.
    // `estimate`: samples their plain files can give, 0 when unknown;
    // `kept`: the span's files (the older ones, then the file itself) as
    // opened to put them in order, or none.
    void SetOlderFiles(const std::vector<wxString>& files, size_t estimate,
                       std::shared_ptr<kvrsgpKeptFiles> kept);
    // For a read of a span's newest file from its start that leaves the
    // older files alone: their end, to drop the lines repeated from it.
    void SetOlderTail(std::shared_ptr<const kvrsgpOverlap> tail) { m_olderTail = std::move(tail); }

protected:
    kvrsgpBase* m_panel;
    wxString m_fileName;
    int m_compression;
    unsigned long m_readNumber;
    int64_t m_fileSize;
    int64_t m_start;
    int64_t m_startState;
    std::atomic<bool> m_stop{false};
    std::vector<wxString> m_olderFiles;
    size_t m_spanEstimate = 0;
    std::shared_ptr<kvrsgpKeptFiles> m_kept;
    std::shared_ptr<const kvrsgpOverlap> m_olderTail;
};

class kvrsgpReadFileThread : public kvrsgpReadThread {
public:
    using kvrsgpReadThread::kvrsgpReadThread;

protected:
    ExitCode Entry() override;
    // All lines of the input from m_start on in one go; true when a stop
    // request ended it. Notes where the read ended in `end`.
    bool ReadLines(int fd, kvrsgpReadEnd& end, kvrsgpOverlap* overlap);
    // The older files of the span into the loading lists; the parse state
    // runs on from file to file. READ_* and the failure message.
    int ReadOlderFiles(kvrsgpOverlap& overlap, wxString& message);
    // Closes an input read to its end and notes the file when its
    // decompressor reported it damaged.
    void NoteIfDamaged(kvrsgpInput& input, const wxString& path);
    // After a file of a span was read from sample `before` on: false, with
    // the message, when its samples begin before those of the file read
    // before it end (two series).
    bool CheckSeam(size_t before, const wxString& path, wxString& message);
    wxString m_lastFile;         // the last file of the span that gave samples
    int64_t m_lastFileFirst = 0;  // the time of its first sample
};
