// The line reader over arbitrary bytes, buffer sizes, block sizes and ways
// the bytes arrive (a file read on, positioned reads of a range, a pipe that
// delivers them in small chunks): the pieces must give back exactly the bytes,
// each ending after its line feed or at the buffer's limit.
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>

#include "fuzz_support.h"
#include "series/kvrsgpFiles.h"

namespace {

void CheckPieces(kvrsgpLineReader& reader, const std::string& expected, int bufferSize) {
    const size_t maxPiece = bufferSize > 1 ? static_cast<size_t>(bufferSize - 1) : 1;
    std::string got;
    const char* piece;
    size_t length;
    bool lastCut = false;  // the previous piece ended neither line nor input
    while (reader.Next(piece, length)) {
        if (lastCut) abort();
        if (length == 0 || length > maxPiece) abort();
        const void* nl = std::memchr(piece, '\n', length);
        if (nl && nl != piece + length - 1) abort();
        lastCut = !nl && length < maxPiece;
        got.append(piece, length);
    }
    if (got != expected) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5) return 0;
    const int bufferSize = data[0] % 260;  // 0 and 1 included: pieces of one byte
    const size_t blockSize = 1 + data[1] % 64;
    const int mode = data[2] % 3;
    const size_t chunk = 1 + data[3] % 17;
    const uint8_t split = data[4];
    data += 5;
    size -= 5;
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    if (mode == 2) {
        // A pipe written in small chunks: reads come back short.
        int fds[2];
        if (pipe(fds) != 0) abort();
        std::thread writer([&] {
            for (size_t at = 0; at < size;) {
                ssize_t n = write(fds[1], data + at, std::min(chunk, size - at));
                if (n <= 0) abort();
                at += static_cast<size_t>(n);
            }
            close(fds[1]);
        });
        kvrsgpLineReader reader(fds[0], bufferSize, blockSize);
        CheckPieces(reader, bytes, bufferSize);
        writer.join();
        close(fds[0]);
        return 0;
    }

    int fd = memfd_create("lines", MFD_CLOEXEC);
    if (fd < 0) abort();
    if (size > 0 && write(fd, data, size) != static_cast<ssize_t>(size)) abort();
    if (mode == 0) {
        lseek(fd, 0, SEEK_SET);
        kvrsgpLineReader reader(fd, bufferSize, blockSize);
        CheckPieces(reader, bytes, bufferSize);
    } else {
        // A range of the file, as the follow and the two-part read use it.
        const size_t from = size ? split % (size + 1) : 0;
        const size_t to = from + (size - from) * (split & 0x0f) / 15;
        kvrsgpLineReader reader(fd, bufferSize, blockSize, static_cast<int64_t>(from),
                                static_cast<int64_t>(to));
        CheckPieces(reader, bytes.substr(from, to - from), bufferSize);
        // A line start found from any offset is the byte after the first line
        // feed at or after the byte before it (the file's start is one), and
        // only one before the limit counts.
        const int64_t start =
            kvrsgpFindLineStart(fd, static_cast<int64_t>(from), static_cast<int64_t>(size));
        int64_t expected = size > 0 ? 0 : -1;
        if (from > 0) {
            const size_t nl = bytes.find('\n', from - 1);
            expected =
                nl == std::string::npos || nl + 1 >= size ? -1 : static_cast<int64_t>(nl + 1);
        }
        if (start != expected) abort();
    }
    close(fd);
    return 0;
}
