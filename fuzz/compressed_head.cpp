// The head of a compressed file against a full decompression of the same
// bytes through the libraries' stream interfaces: whatever the bytes, the
// head is a beginning of the full text (the head may drop a damaged stream's
// last piece, as the system's decompressor does, never add to it), all of it
// up to the limit when the input is intact, and the same whatever the limit
// and however the input arrives.
//
// Input: a format byte (bit 0: gzip or bzip2), two bytes of limit, one byte
// of read size, then the compressed bytes.
#include <bzlib.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "series/kvrsgpCompressedHead.h"
#include "series/kvrsgpFiles.h"

namespace {

// All the text the library gives before the end or the first error; `intact`
// when every stream ended cleanly and nothing followed them.
std::string FullGzip(const uint8_t* data, size_t size, bool& intact) {
    std::string text;
    z_stream z{};
    if (inflateInit2(&z, 15 + 16) != Z_OK) abort();
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(size);
    char out[16384];
    intact = false;
    for (;;) {
        z.next_out = reinterpret_cast<Bytef*>(out);
        z.avail_out = sizeof out;
        const int rc = inflate(&z, Z_NO_FLUSH);
        text.append(out, sizeof out - z.avail_out);
        if (rc == Z_STREAM_END) {
            if (z.avail_in == 0) {
                intact = true;
                break;
            }
            if (inflateReset(&z) != Z_OK) abort();
        } else if (rc != Z_OK) {
            break;
        }
    }
    inflateEnd(&z);
    return text;
}

std::string FullBzip2(const uint8_t* data, size_t size, bool& intact) {
    std::string text;
    bz_stream s{};
    s.next_in = reinterpret_cast<char*>(const_cast<uint8_t*>(data));
    s.avail_in = static_cast<unsigned>(size);
    // Where damage is noticed depends on the room given for the text: the
    // same as bzcat gives.
    char out[5000];
    intact = false;
    for (bool more = size > 0; more;) {
        more = false;
        char* in = s.next_in;
        const unsigned avail = s.avail_in;
        if (BZ2_bzDecompressInit(&s, 0, 0) != BZ_OK) abort();
        s.next_in = in;
        s.avail_in = avail;
        for (;;) {
            s.next_out = out;
            s.avail_out = sizeof out;
            const unsigned before = s.avail_in;
            const int rc = BZ2_bzDecompress(&s);
            text.append(out, sizeof out - s.avail_out);
            if (rc == BZ_STREAM_END) {
                intact = s.avail_in == 0;
                more = !intact;
                break;
            }
            // Damaged blocks can return with room left and text still to
            // come: only a call that does nothing is the end.
            if (rc != BZ_OK || (s.avail_in == before && s.avail_out == sizeof out)) break;
        }
        BZ2_bzDecompressEnd(&s);
    }
    return text;
}

std::string Head(int compression, const uint8_t* data, size_t size, size_t readSize, size_t limit) {
    std::string text(limit, '\0');
    size_t at = 0;
    const size_t n = kvrsgpDecompressHead(
        compression,
        [&](unsigned char* into, size_t room) -> ssize_t {
            const size_t k = std::min({room, readSize, size - at});
            std::memcpy(into, data + at, k);
            at += k;
            return static_cast<ssize_t>(k);
        },
        text.data(), limit);
    if (n > limit) abort();
    text.resize(n);
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const int compression = data[0] & 1 ? COMPRESSION_BZIP2 : COMPRESSION_GZIP;
    const size_t limit = 1 + ((size_t(data[1]) << 8 | data[2]) & 0x7fff) * 3;
    const size_t readSize = 1 + size_t(data[3]) * 67;
    data += 4;
    size -= 4;

    bool intact = false;
    const std::string full = compression == COMPRESSION_GZIP ? FullGzip(data, size, intact)
                                                             : FullBzip2(data, size, intact);
    const std::string head = Head(compression, data, size, readSize, limit);
    if (full.compare(0, head.size(), head) != 0) abort();
    if (intact && head.size() != std::min(limit, full.size())) abort();

    // Any limit gives the beginning of what a larger one gives, and the way
    // the input is cut into reads changes nothing.
    const std::string whole = Head(compression, data, size, size + 1, full.size() + 1);
    if (full.compare(0, whole.size(), whole) != 0) abort();
    if (whole.compare(0, head.size(), head) != 0) abort();
    if (head.size() < limit && head != whole) abort();
    return 0;
}
