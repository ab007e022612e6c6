// The first bytes of a compressed file decompressed in the process: they must
// be what the system's decompressor prints for the same file, whole, joined,
// damaged or not compressed at all.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/fixture_text.h"
#include "series/kvrsgpCompressedHead.h"
#include "series/kvrsgpFiles.h"

namespace {

struct Format {
    const char* name;
    int compression;
    const char* pack;    // compresses standard input; small blocks, so that
                         // a text of a few hundred kB spans several of them
    const char* unpack;  // what the program runs to read such a file
};

const Format kFormats[] = {
    {"gzip", COMPRESSION_GZIP, "gzip -1 -n -c", "zcat"},
    {"bzip2", COMPRESSION_BZIP2, "bzip2 -1 -c", "bzcat"},
};

// `text` compressed by the format's tool.
std::string Pack(const ScratchDir& dir, const Format& f, const std::string& text) {
    const std::string raw = dir.File("raw");
    WriteText(raw, text);
    return Output(std::string(f.pack) + " < '" + raw + "'");
}

// What the memory file of the head holds; "" for none.
std::string Head(const std::string& path, int compression, size_t limit) {
    const int fd = kvrsgpCompressedHeadFd(path, compression, limit);
    if (fd < 0) return "";
    std::string text;
    char buf[65536];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
    close(fd);
    return text;
}

}  // namespace

TEST(CompressedHead, IsWhatTheDecompressorPrints) {
    const std::string day = LoopstatsText(1350, 60000);
    const std::string more = LoopstatsText(5000, 60001);  // ~280 kB: several blocks
    for (const Format& f : kFormats) {
        ScratchDir dir;
        const std::string packedDay = Pack(dir, f, day);
        const std::string packedMore = Pack(dir, f, more);
        struct Case {
            const char* what;
            std::string bytes;
        };
        std::string damaged = packedMore;
        damaged[damaged.size() * 7 / 10] ^= 0x5a;
        const Case cases[] = {
            {"one stream", packedDay},
            {"several blocks", packedMore},
            {"streams one after the other", packedDay + Pack(dir, f, "header\n") + packedMore},
            {"a stream of a few bytes", Pack(dir, f, "x\n")},
            {"trailing garbage after the stream", packedDay + "not compressed\n"},
            // The blocks before the damage come out; the decompressor gives up
            // at the damaged one.
            {"damaged after the first block", damaged},
            {"damaged in the second stream", packedDay + damaged},
            {"not compressed at all", day},
            {"empty", ""},
        };
        for (const Case& c : cases) {
            const std::string path = dir.File("x");
            WriteText(path, c.bytes);
            const std::string want =
                Output(std::string(f.unpack) + " < '" + path + "' 2>/dev/null");
            // Limits within a piece the decompressor writes at a time, on
            // the edges of bzcat's and zcat's pieces, and beyond the text.
            for (size_t limit :
                 {size_t(100), size_t(5000), size_t(6400), size_t(32768), size_t(1) << 20}) {
                const std::string got = Head(path, f.compression, limit);
                const std::string what =
                    std::string(f.name) + ", " + c.what + ", limit " + std::to_string(limit);
                ASSERT_EQ(got.size(), std::min(want.size(), limit)) << what;
                EXPECT_TRUE(got == want.substr(0, limit)) << what;
            }
        }
    }
}

// A file cut short: bzcat prints its text up to the piece under way; zcat
// prints all that its decoder got to, except that it sometimes still holds
// back the very last byte.
TEST(CompressedHead, FileCutShort) {
    const std::string more = LoopstatsText(5000, 60001);
    for (const Format& f : kFormats) {
        ScratchDir dir;
        const std::string packed = Pack(dir, f, more);
        for (size_t cut :
             {size_t(20), packed.size() / 3, packed.size() * 2 / 3, packed.size() - 3}) {
            const std::string path = dir.File("x");
            WriteText(path, packed.substr(0, cut));
            const std::string want =
                Output(std::string(f.unpack) + " < '" + path + "' 2>/dev/null");
            const std::string got = Head(path, f.compression, size_t(1) << 20);
            const std::string what = std::string(f.name) + ", cut at " + std::to_string(cut);
            if (f.compression == COMPRESSION_BZIP2) {
                EXPECT_TRUE(got == want) << what << ": " << got.size() << " vs " << want.size();
            } else {
                ASSERT_GE(got.size(), want.size()) << what;
                EXPECT_LE(got.size(), want.size() + 1) << what;
                EXPECT_TRUE(got.compare(0, want.size(), want) == 0) << what;
            }
        }
    }
}

// zcat writes a member's text a window (32 kB) at a time and gives up at a
// block of no known type without writing the window under way.
TEST(CompressedHead, GzipBlockOfNoKnownType) {
    const std::string text = LoopstatsText(1000, 60000);
    // A member of one stored block of `n` bytes of the text, then a block
    // that is the last one and of type 3.
    const auto member = [&text](size_t n) {
        std::string m("\x1f\x8b\x08\0\0\0\0\0\0\x03", 10);
        m += '\0';  // a stored block, not the last
        const unsigned len = static_cast<unsigned>(n), nlen = ~len & 0xffff;
        m += {char(len & 0xff), char(len >> 8), char(nlen & 0xff), char(nlen >> 8)};
        return m + text.substr(0, n) + "\x07" + std::string(20, '\0');
    };
    ScratchDir dir;
    const std::string whole = Pack(dir, kFormats[0], text);
    for (const std::string& bytes : {member(20000), member(40000), whole + member(40000)}) {
        const std::string path = dir.File("x.gz");
        WriteText(path, bytes);
        const std::string want = Output("zcat < '" + path + "' 2>/dev/null");
        const std::string got = Head(path, COMPRESSION_GZIP, size_t(1) << 20);
        EXPECT_TRUE(got == want) << got.size() << " vs " << want.size();
    }
}

TEST(CompressedHead, NothingForMissingFilesAndOtherCompressions) {
    ScratchDir dir;
    const std::string plain = dir.File("plain");
    WriteText(plain, "61000 0.000 0.0 0.0 0.0 0.0 6\n");
    EXPECT_EQ(kvrsgpCompressedHeadFd(dir.File("missing.gz"), COMPRESSION_GZIP, 100), -1);
    EXPECT_EQ(kvrsgpCompressedHeadFd(dir.Path(), COMPRESSION_BZIP2, 100), -1);
    EXPECT_EQ(kvrsgpCompressedHeadFd(plain, COMPRESSION_NONE, 100), -1);
    EXPECT_EQ(kvrsgpCompressedHeadFd("", COMPRESSION_GZIP, 100), -1);
}
