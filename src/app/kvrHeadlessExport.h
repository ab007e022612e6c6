// --export: the picture of one statistics file, or of a span of several files
// of one kind, drawn by the statistics panel of its kind exactly as the
// window's "Save Picture" draws it, written as PNG and the program ended,
// without a window on screen. Without a display the program draws on a
// private X server (kvrPrivateDisplay).
#pragma once

#include <string>

#include "app/kvrCommandLine.h"

// Runs the whole export, toolkit start and end included; messages go to the
// error stream in the given language (0 English, 1 German). Returns the exit
// status: 0 written, 1 anything that kept the picture from being written (no
// file is left behind then), kvrEXIT_DAMAGED written from a damaged
// compressed file.
int kvrRunExport(const kvrCommandLine& line, int argc, char** argv, int languageIndex);

// The picture goes to a temporary file next to its target and is renamed
// into place only once it is complete, so a reader never sees half a PNG and
// a failure leaves the old file alone. The temporary file goes with this
// object unless committed, and also when SIGINT, SIGTERM or SIGHUP end the
// program meanwhile (kvrSignalCleanup; one pending file at a time).
class kvrPendingFile {
public:
    explicit kvrPendingFile(const std::string& target) : m_target(target) {}
    ~kvrPendingFile() { Discard(); }
    kvrPendingFile(const kvrPendingFile&) = delete;
    kvrPendingFile& operator=(const kvrPendingFile&) = delete;
    // Whether the target's directory lets a file be made in it (errno set
    // when not); asked before the slow work, the file is made after it.
    bool CanCreate() const;
    // Creates the temporary file; false (errno set) when the directory does
    // not allow it.
    bool Create();
    const std::string& TempPath() const { return m_temp; }
    // Gives the file the usual mode for new files and renames it into place;
    // false (errno set, temporary file removed) on failure.
    bool Commit();
    void Discard();

private:
    std::string Directory() const;
    std::string m_target;
    std::string m_temp;
};
