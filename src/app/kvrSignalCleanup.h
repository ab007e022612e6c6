// What a run without a window leaves in the file system while it works (the
// picture's temporary file, the private X server's authority file) is removed
// when SIGINT, SIGTERM or SIGHUP end the program; the signal then ends it as
// it would have. A signal the program was started with ignored stays ignored.
#pragma once

#include <string>

enum { kvrCLEANUP_PICTURE, kvrCLEANUP_AUTHORITY_FILE, kvrCLEANUP_AUTHORITY_DIR, kvrCLEANUP_SLOTS };

// Sets the path a slot removes (a file, or an empty directory); an empty path
// clears the slot. Paths too long for the slot are not guarded.
void kvrCleanupOnSignal(int slot, const std::string& path);
