// Guards a test against a reader stuck in opening a named pipe: a read-write
// open of the pipe lets a waiting reader through, so the test ends and fails
// instead of hanging.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

// Runs `check`; true when the watchdog had to release a reader of `pipe`
// after `patienceMs`.
inline bool BlocksOnPipe(const std::string& pipe, const std::function<void()>& check,
                         int patienceMs = 2000) {
    std::atomic<bool> done{false}, rescued{false};
    std::thread watchdog([&] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(patienceMs);
        while (!done && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        while (!done) {
            rescued = true;
            int fd = open(pipe.c_str(), O_RDWR | O_NONBLOCK);
            if (fd >= 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                close(fd);
            }
        }
    });
    check();
    done = true;
    watchdog.join();
    return rescued;
}
