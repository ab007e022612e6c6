// The first bytes of a compressed file's text, decompressed in the process.
// Ordering a month of rotated days needs a few lines of each file; starting
// a decompressor per file for them costs tens of milliseconds each.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>

// Hands over up to `size` compressed bytes; 0 at the end of the input,
// negative on a read error.
using kvrsgpPackedSource = std::function<ssize_t(unsigned char* into, size_t size)>;

// Decompresses into `text` at most `limit` bytes of what the system's
// decompressor (zcat or bzcat, by `compression` as kvrsgpGetCompression
// names it) would print for the same input, and returns how many. Streams
// that follow each other are joined as the decompressor joins them, and of
// damaged or cut input exactly what the decompressor prints before it gives
// up is kept, so that the head and a full read through the decompressor
// never disagree. 0 for any other compression.
size_t kvrsgpDecompressHead(int compression, const kvrsgpPackedSource& source, char* text,
                            size_t limit);

// The same for the file at `nativePath`, as an anonymous memory file
// (close-on-exec) positioned at its start; -1 when the file cannot be read
// or no text came out.
int kvrsgpCompressedHeadFd(const std::string& nativePath, int compression, size_t limit);
