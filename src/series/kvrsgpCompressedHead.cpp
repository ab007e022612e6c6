#include "series/kvrsgpCompressedHead.h"

#include <bzlib.h>
#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "series/kvrsgpFiles.h"

namespace {

// Copies what the decompressor would have written into the caller's text,
// no further than its limit.
struct Text {
    char* at;
    size_t limit;
    size_t kept = 0;

    bool Full() const { return kept >= limit; }
    void Keep(const char* bytes, size_t n) {
        n = std::min(n, limit - kept);
        std::memcpy(at + kept, bytes, n);
        kept += n;
    }
};

// zcat writes a member's text a window at a time. Damage found inside a
// member loses the window under way; a member cut short or failing its
// check value has already written all of it. Its own decoder differs from
// zlib on damaged members only: a back reference to before the member's
// start goes on with whatever its window held where zlib stops, and of a
// member cut short it sometimes holds back the last byte.
constexpr size_t kGzipWindow = 32768;

// zlib tells a failed check value from other damage only by its message.
bool GzipCheckFailed(const z_stream& z) {
    return z.msg && (std::strcmp(z.msg, "incorrect data check") == 0 ||
                     std::strcmp(z.msg, "incorrect length check") == 0);
}

size_t GzipHead(const kvrsgpPackedSource& source, Text& text) {
    z_stream z{};
    if (inflateInit2(&z, 15 + 16) != Z_OK) return 0;
    std::vector<unsigned char> packed(16384), window(kGzipWindow);
    const auto keepWindow = [&] {
        text.Keep(reinterpret_cast<const char*>(window.data()), kGzipWindow - z.avail_out);
        z.next_out = window.data();
        z.avail_out = kGzipWindow;
    };
    z.next_out = window.data();
    z.avail_out = kGzipWindow;
    while (!text.Full()) {
        if (z.avail_in == 0) {
            const ssize_t n = source(packed.data(), packed.size());
            if (n <= 0) {  // the end, or a member cut short: written as far as it got
                keepWindow();
                break;
            }
            z.next_in = packed.data();
            z.avail_in = static_cast<uInt>(n);
        }
        const int rc = inflate(&z, Z_NO_FLUSH);
        if (rc == Z_STREAM_END) {
            // What follows a member is the next one, or trailing garbage
            // that fails its header check with nothing written.
            keepWindow();
            if (inflateReset(&z) != Z_OK) break;
        } else if (rc != Z_OK) {
            if (GzipCheckFailed(z)) keepWindow();
            break;
        } else if (z.avail_out == 0) {
            keepWindow();
        }
    }
    inflateEnd(&z);
    return text.kept;
}

// bzcat asks for its text this many bytes at a time (BZ2_bzRead) and drops
// the piece under way when a stream turns out damaged or cut short.
constexpr size_t kBzip2Piece = 5000;

size_t Bzip2Head(const kvrsgpPackedSource& source, Text& text) {
    std::vector<char> packed(kBzip2Piece), piece(kBzip2Piece);
    bz_stream s{};
    bool dry = false;  // the source has nothing more
    // More input; false at its end or on a read error.
    const auto refill = [&] {
        if (dry) return false;
        const ssize_t n = source(reinterpret_cast<unsigned char*>(packed.data()), packed.size());
        dry = n <= 0;
        s.next_in = packed.data();
        s.avail_in = dry ? 0 : static_cast<unsigned>(n);
        return !dry;
    };
    enum Outcome { PIECE_FULL, STREAM_END, FAILED };
    const auto nextPiece = [&] {
        s.next_out = piece.data();
        s.avail_out = kBzip2Piece;
        if (s.avail_in == 0) refill();
        for (;;) {
            const int rc = BZ2_bzDecompress(&s);
            if (rc == BZ_STREAM_END) return STREAM_END;
            if (rc != BZ_OK) return FAILED;
            if (s.avail_out == 0) return PIECE_FULL;
            // bzcat looks for the end of the file right here: input that
            // ends now cuts the stream short, even where a damaged block
            // would still give text.
            if (s.avail_in == 0 && !refill()) return FAILED;
        }
    };
    // Streams that follow each other are one text; anything after a stream
    // that does not start like one is ignored.
    for (;;) {
        char* in = s.next_in;
        const unsigned avail = s.avail_in;
        if (BZ2_bzDecompressInit(&s, 0, 0) != BZ_OK) break;
        s.next_in = in;
        s.avail_in = avail;
        Outcome outcome;
        do {
            outcome = nextPiece();
            if (outcome != FAILED) text.Keep(piece.data(), kBzip2Piece - s.avail_out);
        } while (outcome == PIECE_FULL && !text.Full());
        BZ2_bzDecompressEnd(&s);
        if (outcome != STREAM_END || text.Full()) break;
        if (s.avail_in == 0 && !refill()) break;
    }
    return text.kept;
}

}  // namespace

size_t kvrsgpDecompressHead(int compression, const kvrsgpPackedSource& source, char* text,
                            size_t limit) {
    Text out{text, limit};
    if (compression == COMPRESSION_GZIP) return GzipHead(source, out);
    if (compression == COMPRESSION_BZIP2) return Bzip2Head(source, out);
    return 0;
}

int kvrsgpCompressedHeadFd(const std::string& nativePath, int compression, size_t limit) {
    const int in = nativePath.empty() ? -1 : kvrsgpOpenRegularFile(nativePath);
    if (in < 0) return -1;
    std::vector<char> text(limit);
    const size_t produced = kvrsgpDecompressHead(
        compression,
        [in](unsigned char* into, size_t size) {
            ssize_t n;
            do n = read(in, into, size);
            while (n < 0 && errno == EINTR);
            return n;
        },
        text.data(), limit);
    close(in);
    if (produced == 0) return -1;
    const int fd = memfd_create("first-lines", MFD_CLOEXEC);
    if (fd < 0) return -1;
    size_t done = 0;
    while (done < produced) {
        const ssize_t n = write(fd, text.data() + done, produced - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            close(fd);
            return -1;
        }
        done += static_cast<size_t>(n);
    }
    if (lseek(fd, 0, SEEK_SET) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}
