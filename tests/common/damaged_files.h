// Compressed statistics files with the damage they meet in practice: a copy
// cut short, a bit flipped on the disk, bytes appended behind a complete
// stream. Used by the reader's, the panel's and the command line's tests.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

enum DamageKind { DAMAGE_NONE, DAMAGE_CUT_AT_HALF, DAMAGE_FLIPPED_BYTE, DAMAGE_TRAILING_GARBAGE };

inline const char* DamageName(DamageKind kind) {
    switch (kind) {
        case DAMAGE_NONE:
            return "clean";
        case DAMAGE_CUT_AT_HALF:
            return "cut at half";
        case DAMAGE_FLIPPED_BYTE:
            return "flipped byte";
        case DAMAGE_TRAILING_GARBAGE:
            return "trailing garbage";
    }
    return "?";
}

// Whether the decompressor's output is not the whole file: trailing bytes
// behind a complete stream leave it whole.
inline bool DamageLosesData(DamageKind kind) {
    return kind == DAMAGE_CUT_AT_HALF || kind == DAMAGE_FLIPPED_BYTE;
}

// Writes `text` compressed with "gzip" or "bzip2" to `path` (which ends in
// .gz or .bz2), then damages it. bzip2 runs with 100 kB blocks, so that a
// file of a few hundred kB has blocks before the damage that still come out.
inline void WriteDamagedCompressed(const std::string& path, const std::string& text,
                                   const char* tool, DamageKind kind) {
    const std::string raw = path.substr(0, path.rfind('.'));
    {
        std::ofstream out(raw, std::ios::binary | std::ios::trunc);
        out << text;
    }
    const std::string command =
        std::string(tool) + (tool[0] == 'b' ? " -1" : "") + " -f '" + raw + "'";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("compression failed");
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    switch (kind) {
        case DAMAGE_NONE:
            break;
        case DAMAGE_CUT_AT_HALF:
            bytes.resize(bytes.size() / 2);
            break;
        case DAMAGE_FLIPPED_BYTE:
            bytes[bytes.size() / 2] = static_cast<char>(~bytes[bytes.size() / 2]);
            break;
        case DAMAGE_TRAILING_GARBAGE:
            bytes += "garbage behind the stream\n";
            break;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}
