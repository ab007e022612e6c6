/*
 * Keeps a fixed table of paths that a handler for SIGINT, SIGTERM and SIGHUP removes before
 * letting the signal end the program; the handler is installed when the first path is set. Output
 * slots are handed out and taken back through the taken flag, while set tells the handler which
 * slots hold a complete path.
 */
#include "panel/kvrSignalCleanup.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace {

struct Slot {
    volatile sig_atomic_t set = 0;
    bool taken = false;  // an output slot in use (main thread only)
    char path[4096] = {};
};
Slot s_slots[kvrCLEANUP_SLOTS];
bool s_installed = false;

void RemoveAndEnd(int sig) {
    for (Slot& slot : s_slots)
        if (slot.set && unlink(slot.path) != 0) rmdir(slot.path);
    signal(sig, SIG_DFL);
    raise(sig);
}

void Install() {
    s_installed = true;
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction old = {};
        sigaction(sig, nullptr, &old);
        if (old.sa_handler == SIG_IGN) continue;  // nohup and the like
        struct sigaction action = {};
        action.sa_handler = RemoveAndEnd;
        sigemptyset(&action.sa_mask);
        sigaction(sig, &action, nullptr);
    }
}

}  // namespace

void kvrCleanupOnSignal(int slot, const std::string& path) {
    if (slot < 0 || slot >= kvrCLEANUP_SLOTS) return;
    Slot& s = s_slots[slot];
    // Cleared before the copy, so a signal arriving meanwhile never reads a half-written path.
    s.set = 0;
    if (path.empty() || path.size() >= sizeof s.path) return;
    std::memcpy(s.path, path.c_str(), path.size() + 1);
    if (!s_installed) Install();
    s.set = 1;
}

int kvrTakeOutputCleanupSlot(const std::string& path) {
    for (int slot = kvrCLEANUP_OUTPUT_FIRST; slot <= kvrCLEANUP_OUTPUT_LAST; ++slot) {
        if (s_slots[slot].taken) continue;
        s_slots[slot].taken = true;
        kvrCleanupOnSignal(slot, path);
        return slot;
    }
    return -1;
}

void kvrReleaseCleanupSlot(int slot) {
    if (slot < 0 || slot >= kvrCLEANUP_SLOTS) return;
    kvrCleanupOnSignal(slot, std::string());
    s_slots[slot].taken = false;
}
