// What the program leaves in the file system while it works (an output's
// temporary file, the private X server's authority file) is removed when
// SIGINT, SIGTERM or SIGHUP end the program; the signal then ends it as it
// would have. A signal the program was started with ignored stays ignored.
#pragma once

#include <string>

enum {
    kvrCLEANUP_AUTHORITY_FILE,
    kvrCLEANUP_AUTHORITY_DIR,
    kvrCLEANUP_OUTPUT_FIRST,  // temporary files of outputs being written
    kvrCLEANUP_OUTPUT_LAST = kvrCLEANUP_OUTPUT_FIRST + 3,
    kvrCLEANUP_SLOTS
};

// Sets the path a slot removes (a file, or an empty directory); an empty path
// clears the slot. Paths too long for the slot are not guarded.
void kvrCleanupOnSignal(int slot, const std::string& path);

// A free output slot, taken until given back with kvrReleaseCleanupSlot;
// -1 when all are taken (the file is then not guarded).
int kvrTakeOutputCleanupSlot(const std::string& path);
void kvrReleaseCleanupSlot(int slot);
