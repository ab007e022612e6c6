// File recognition, directory scans, the line reader and the decompressor.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/dir.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <vector>

#include "common/damaged_files.h"
#include "common/fixture_text.h"
#include "common/pipe_watchdog.h"
#include "series/kvrsgpFiles.h"
#include "series/kvrsgpParse.h"

namespace {

// The file kinds used throughout: the glob given first is what directory scans match, and the
// regex is what a file's first line must satisfy for the file to count as valid.
const kvrsgpFileKind kLoopstats{"loopstats*", "loopstats", kvrsgpLoopstatsLineRegex, 100};
const kvrsgpFileKind kRedUdode{"redudode*", "redudode.log", kvrsgpRedUdodeLineRegex, 250};

// Paths are built as UTF-8 byte strings, so converting from UTF-8 keeps the non-ASCII directory
// names used below intact on their way into the wx-based functions.
wxString W(const std::string& s) {
    return wxString::FromUTF8(s.c_str());
}

// Reads a whole file through kvrsgpInput and kvrsgpLineReader and collects every piece Next
// yields. Each piece is copied with its explicit length, so embedded NUL bytes survive into the
// strings.
std::vector<std::string> Pieces(const std::string& path, int compression, int bufferSize,
                                size_t block) {
    kvrsgpInput input;
    EXPECT_TRUE(input.Open(W(path), compression));
    // The reader only borrows the input's descriptor, so the input must stay open until the loop
    // below ends; both are locals, and the input outlives the reader.
    kvrsgpLineReader reader(input.Fd(), bufferSize, block);
    std::vector<std::string> pieces;
    const char* piece;
    size_t length;
    while (reader.Next(piece, length)) pieces.emplace_back(piece, length);
    return pieces;
}

// Only a lowercase ".gz" or ".bz2" at the very end of the path selects a decompressor. An
// upper-case ".GZ", a ".gz" in a directory name, and ".gz.1" all read as plain.
TEST(Files, CompressionFromTheExtension) {
    struct Case {
        const char* path;
        int kind;
    } cases[] = {{"/var/log/ntpstats/loopstats.20240101.gz", COMPRESSION_GZIP},
                 {"loopstats.bz2", COMPRESSION_BZIP2},
                 {"loopstats.GZ", COMPRESSION_NONE},
                 {"loopstats", COMPRESSION_NONE},
                 {"/dir.gz/loopstats", COMPRESSION_NONE},
                 {"loopstats.gz.1", COMPRESSION_NONE}};
    for (const Case& c : cases) EXPECT_EQ(kvrsgpGetCompression(c.path), c.kind) << c.path;
}

// A missing file and an empty path both give a size of -1 rather than 0, so callers can tell them
// from an empty file.
TEST(Files, SizeAndExistence) {
    ScratchDir dir;
    WriteText(dir.File("five"), "12345");
    EXPECT_EQ(kvrsgpGetFileSize(W(dir.File("five"))), 5);
    EXPECT_EQ(kvrsgpGetFileSize(W(dir.File("missing"))), -1);
    EXPECT_EQ(kvrsgpGetFileSize(""), -1);
    // Beyond 2 GiB the size must not wrap (a sparse file costs no space).
    int fd = open(dir.File("big").c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    // 3221225472 is 3 GiB. That is past 2^31, so a size kept in a 32-bit signed integer would come
    // back negative.
    ASSERT_EQ(ftruncate(fd, 3221225472LL), 0);
    close(fd);
    EXPECT_EQ(kvrsgpGetFileSize(W(dir.File("big"))), 3221225472LL);

    EXPECT_TRUE(kvrsgpFileExists(W(dir.File("five"))));
    EXPECT_FALSE(kvrsgpFileExists(W(dir.File("missing"))));
    // A directory exists as a path but is not a file, so kvrsgpFileExists rejects it.
    EXPECT_FALSE(kvrsgpFileExists(W(dir.Path())));
}

// Opening a FIFO for reading blocks until a writer shows up, so each call on a non-regular path
// runs inside BlocksOnPipe. The test requires BlocksOnPipe to report false every time.
TEST(Files, PathsThatAreNoRegularFileAreNeverOpened) {
    ScratchDir dir;
    WriteText(dir.File("loopstats"), "60000 0.000 0.000001 1.0 0.0 0.0 6\n");
    ASSERT_EQ(mkfifo(dir.File("loopstats.pipe").c_str(), 0600), 0);
    // A FIFO with a ".gz" name checks that the decompressing path refuses it as well. Child()
    // staying -1 shows that no decompressor process was started.
    ASSERT_EQ(mkfifo(dir.File("loopstats.pipe.gz").c_str(), 0600), 0);
    ASSERT_EQ(mkdir(dir.File("loopstats.dir").c_str(), 0700), 0);
    struct Case {
        const char* name;
        kvrsgpPathKind kind;
    } cases[] = {{"loopstats", PATH_REGULAR},       {"missing", PATH_MISSING},
                 {"loopstats.dir", PATH_OTHER},     {"loopstats.pipe", PATH_OTHER},
                 {"loopstats.pipe.gz", PATH_OTHER}, {"/dev/null", PATH_OTHER}};
    for (const Case& c : cases) {
        // Only "/dev/null" is given absolutely; every other name is resolved inside the scratch
        // directory.
        const std::string path = c.name[0] == '/' ? c.name : dir.File(c.name);
        const wxString p = W(path);
        EXPECT_EQ(kvrsgpGetPathKind(p), c.kind) << c.name;
        // The regular file is left out here, because opening it is meant to succeed.
        if (c.kind == PATH_REGULAR) continue;
        const bool blocked = BlocksOnPipe(dir.File("loopstats.pipe"), [&] {
            EXPECT_EQ(kvrsgpGetFileSize(p), -1) << c.name;
            EXPECT_FALSE(kvrsgpFileExists(p)) << c.name;
            EXPECT_FALSE(kvrsgpIsValidFile(p, kLoopstats)) << c.name;
            kvrsgpInput input;
            EXPECT_FALSE(input.Open(p, kvrsgpGetCompression(p))) << c.name;
            EXPECT_EQ(input.Child(), -1) << c.name;
        });
        EXPECT_FALSE(blocked) << c.name;
    }
    // The directory holds two FIFOs and a subdirectory that all match "loopstats*", yet the scan
    // counts only the one regular file, and opening that file directly gives a descriptor.
    const bool blocked = BlocksOnPipe(dir.File("loopstats.pipe"), [&] {
        EXPECT_EQ(kvrsgpFindFiles(W(dir.Path()), kLoopstats).size(), 1u);
        EXPECT_GE(kvrsgpOpenRegularFile(dir.File("loopstats")), 0);
    });
    EXPECT_FALSE(blocked);
}

// A piece ends after a line feed, or once it holds bufferSize - 1 bytes. With a size of 4,
// "abcdef\n" gives "abc", "def", "\n", and "abc\n" leaves its line feed as a piece of its own. A
// last line without a line feed still comes out, and an empty file gives no pieces.
TEST(LineReader, PiecesHaveTheBufferSemantics) {
    struct Case {
        std::string text;
        int bufferSize;
        std::vector<std::string> pieces;
    } cases[] = {
        {"ab\ncd\n", 100, {"ab\n", "cd\n"}},
        {"ab\ncd", 100, {"ab\n", "cd"}},
        {"", 100, {}},
        {"\n\n", 100, {"\n", "\n"}},
        {"abcdef\n", 4, {"abc", "def", "\n"}},
        {"abc\n", 4, {"abc", "\n"}},
        {"ab\n", 4, {"ab\n"}},
        {"abcdefghij", 4, {"abc", "def", "ghi", "j"}},
        {std::string("a\0b\nc\n", 6), 100, {std::string("a\0b\n", 4), "c\n"}},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        WriteText(dir.File("in"), c.text);
        // A tiny block exercises the refills; the real one the common path.
        for (size_t block : {size_t(1), size_t(5), kvrsgpLineReader::kBlockSize})
            EXPECT_EQ(Pieces(dir.File("in"), COMPRESSION_NONE, c.bufferSize, block), c.pieces)
                << c.text << " block " << block;
    }
}

// Line starts in "ab\ncd\nef" are at 0, 3 and 6. kvrsgpFindLineStart returns the first start at or
// after from that lies below limit, else -1. Hence (1,8) and (3,8) give 3, (4,6) gives -1 because
// 6 is not below 6, and (7,8) gives -1 because no line starts after 6.
TEST(LineReader, PositionedRangesAndLineStarts) {
    ScratchDir dir;
    WriteText(dir.File("in"), "ab\ncd\nef");
    int fd = open(dir.File("in").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    struct Start {
        int64_t from, limit, start;
    } starts[] = {{0, 8, 0},  {1, 8, 3},  {2, 8, 3}, {3, 8, 3}, {4, 8, 6},
                  {7, 8, -1}, {4, 6, -1}, {4, 7, 6}, {0, 0, -1}};
    for (const Start& c : starts)
        EXPECT_EQ(kvrsgpFindLineStart(fd, c.from, c.limit), c.start) << c.from << " " << c.limit;

    struct Range {
        int64_t offset, limit;
        std::vector<std::string> pieces;
    } ranges[] = {{0, 3, {"ab\n"}}, {3, INT64_MAX, {"cd\n", "ef"}}, {3, 5, {"cd"}}, {8, 9, {}}};
    for (const Range& c : ranges)
        for (size_t block : {size_t(1), size_t(4096)}) {
            // One descriptor serves every range and both block sizes, so each reader has to start
            // at its own offset regardless of where the previous one left off.
            kvrsgpLineReader reader(fd, 100, block, c.offset, c.limit);
            std::vector<std::string> pieces;
            const char* piece;
            size_t length;
            while (reader.Next(piece, length)) pieces.emplace_back(piece, length);
            EXPECT_EQ(pieces, c.pieces) << c.offset << " " << c.limit << " block " << block;
        }
    close(fd);
}

// After the 32nd 50-byte piece, the estimate for a 5000-byte input is 5000/50 = 100 lines, plus 5%
// plus 64: 100*21/20 + 64 = 169. It is given only once, and never when the size is unknown (-1).
TEST(LineReader, LineEstimateFromTheFirstPieces) {
    kvrsgpLineEstimate estimate(5000);
    size_t got = 0;
    for (int i = 0; i < 31; ++i) EXPECT_EQ(estimate.Feed(50), 0u);
    got = estimate.Feed(50);
    EXPECT_EQ(got, 100u * 21 / 20 + 64);
    EXPECT_EQ(estimate.Feed(50), 0u);  // once only
    kvrsgpLineEstimate empty(5000);
    // One-byte pieces ask for only the 64 slack, not for thousands of lines.
    for (int i = 0; i < 32; ++i) EXPECT_EQ(empty.Feed(1), i == 31 ? 64u : 0u);
    kvrsgpLineEstimate unknown(-1);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(unknown.Feed(50), 0u);
}

// kvrsgpEstimateLines takes the file's size. Each case bounds its result, and 0, 0 means no
// estimate is expected, as for a file without line feeds, an empty one, or one of just two lines.
TEST(LineReader, LineCountFromTheMiddleOfTheFile) {
    ScratchDir dir;
    struct Case {
        std::string text;
        size_t low, high;  // the estimate lies in [low, high]; 0, 0: none
    } cases[] = {
        {std::string(100000, 'x'), 0, 0},
        {"", 0, 0},
        {std::string(10, 'x') + "\n" + std::string(20, 'y') + "\n", 0, 0},
        {LoopstatsText(20000), 20000, 20000 * 105 / 100 + 64},
        {LoopstatsText(100), 100, 100 * 105 / 100 + 64},
        // lines too short for a sample ask for no room
        {LoopstatsText(1) + std::string(200000, '\n') + LoopstatsText(1), 0, 64},
    };
    for (const Case& c : cases) {
        WriteText(dir.File("in"), c.text);
        int fd = open(dir.File("in").c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        // For 20000 loopstats lines the bounds are 20000 and 20000*105/100 + 64 = 21064.
        const size_t n = kvrsgpEstimateLines(fd, static_cast<int64_t>(c.text.size()));
        close(fd);
        EXPECT_GE(n, c.low) << c.text.size();
        EXPECT_LE(n, c.high) << c.text.size();
    }
}

// Each name is compressed next to its uncompressed twin. The tool's output is then read through
// Pieces, and the concatenated text must equal what was written.
TEST(Input, DecompressorsDeliverTheText) {
    // Names a shell would mangle, a leading dash and a non-ASCII directory.
    ScratchDir dir("d\xC3\xBC r");
    const std::string text = LoopstatsText(500);
    for (const char* name : {"plain", "-n.gz", "odd; $(touch pwned) x.bz2"}) {
        std::string path = dir.File(name);
        int kind = kvrsgpGetCompression(W(path));
        // COMPRESSION_NONE is falsy here. For a compressed name, the text is written under the
        // name minus its last extension, and the compressed file is then expected at the full
        // name.
        std::string raw = kind ? path.substr(0, path.rfind('.')) : path;
        WriteText(raw, text);
        if (kind) Compress(raw, kind == COMPRESSION_GZIP ? "gzip" : "bzip2");
        std::string got;
        for (const std::string& piece : Pieces(path, kind, 100, kvrsgpLineReader::kBlockSize))
            got += piece;
        EXPECT_EQ(got, text) << name;
    }
    // This file would exist only if the odd name had been run through a shell.
    EXPECT_FALSE(wxFileExists(W(dir.File("pwned"))));

    // Relative paths reach the decompressor too.
    char* cwd = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    std::string got;
    for (const std::string& piece : Pieces("-n.gz", COMPRESSION_GZIP, 100, 4096)) got += piece;
    EXPECT_EQ(got, text);
    ASSERT_EQ(chdir(cwd), 0);
    free(cwd);
}

// Both halves use one kvrsgpInput, so Open must also work again after Close.
TEST(Input, MissingCompressedFileGivesNoLinesAndNoChild) {
    ScratchDir dir;
    kvrsgpInput input;
    // a missing file starts no decompressor at all; one that fails on its
    // input gives no lines and is reaped
    EXPECT_FALSE(input.Open(W(dir.File("missing.gz")), COMPRESSION_GZIP));
    EXPECT_EQ(input.Child(), -1);
    WriteText(dir.File("garbage.gz"), "not compressed\n");
    ASSERT_TRUE(input.Open(W(dir.File("garbage.gz")), COMPRESSION_GZIP));
    pid_t child = input.Child();
    ASSERT_GT(child, 0);
    kvrsgpLineReader reader(input.Fd(), 100);
    const char* piece;
    size_t length;
    EXPECT_FALSE(reader.Next(piece, length));
    input.Close();
    // waitpid failing with ECHILD shows that Close already collected the decompressor, so no
    // zombie is left behind.
    EXPECT_EQ(waitpid(child, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    // An uncompressed missing file fails to open just like a compressed one.
    EXPECT_FALSE(input.Open(W(dir.File("missing")), COMPRESSION_NONE));
}

// With 200000 lines the decompressor still has output pending after the first piece. Close must
// return within 500 ms and leave the child reaped, so it cannot wait for the whole file to be
// decompressed.
TEST(Input, ClosingEarlyReapsTheDecompressorPromptly) {
    ScratchDir dir;
    std::string text = LoopstatsText(200000);
    for (const char* tool : {"gzip", "bzip2"}) {
        WriteText(dir.File("big"), text);
        Compress(dir.File("big"), tool);
        // The first letter of the tool name picks the extension the tool added.
        std::string path = dir.File(std::string("big.") + (tool[0] == 'g' ? "gz" : "bz2"));
        kvrsgpInput input;
        ASSERT_TRUE(input.Open(W(path), kvrsgpGetCompression(W(path))));
        pid_t child = input.Child();
        kvrsgpLineReader reader(input.Fd(), 100);
        const char* piece;
        size_t length;
        ASSERT_TRUE(reader.Next(piece, length));
        auto start = std::chrono::steady_clock::now();
        input.Close();
        auto took = std::chrono::steady_clock::now() - start;
        EXPECT_LT(took, std::chrono::milliseconds(500)) << tool;
        EXPECT_EQ(waitpid(child, nullptr, WNOHANG), -1) << tool;
        // Its death by SIGPIPE is our doing, not the file's.
        EXPECT_FALSE(input.Damaged()) << tool;
    }
}

// Every damage kind is tried with both formats. After a full read and Close, Damaged must equal
// exactly what DamageLosesData says about that kind.
TEST(Input, DamagedCompressedFileIsToldApartFromAWholeOne) {
    ScratchDir dir;
    const int total = 6000;
    const std::string text = LoopstatsText(total);
    for (const char* ext : {"gz", "bz2"}) {
        for (DamageKind kind :
             {DAMAGE_NONE, DAMAGE_CUT_AT_HALF, DAMAGE_FLIPPED_BYTE, DAMAGE_TRAILING_GARBAGE}) {
            const std::string what = std::string(ext) + ", " + DamageName(kind);
            const std::string path = dir.File(std::string("loopstats.") + ext);
            WriteDamagedCompressed(path, text, ext[0] == 'g' ? "gzip" : "bzip2", kind);
            kvrsgpInput input;
            ASSERT_TRUE(input.Open(W(path), kvrsgpGetCompression(W(path)))) << what;
            kvrsgpLineReader reader(input.Fd(), 100);
            const char* piece;
            size_t length;
            int lines = 0;
            while (reader.Next(piece, length)) ++lines;
            input.Close();
            EXPECT_EQ(input.Damaged(), DamageLosesData(kind)) << what;
            // What came before the damage still comes out.
            EXPECT_GT(lines, 0) << what;
            // A file cut in half yields some lines but fewer than were written.
            if (kind == DAMAGE_CUT_AT_HALF) {
                EXPECT_LT(lines, total) << what;
            }
            // Damage that loses no data still yields all 6000 lines.
            if (!DamageLosesData(kind)) {
                EXPECT_EQ(lines, total) << what;
            }

            // Stopped after the first line, the same file is no damage
            // found: the decompressor's end then tells nothing.
            ASSERT_TRUE(input.Open(W(path), kvrsgpGetCompression(W(path)))) << what;
            kvrsgpLineReader first(input.Fd(), 100);
            ASSERT_TRUE(first.Next(piece, length)) << what;
            input.Close();
            EXPECT_FALSE(input.Damaged()) << what;
        }
    }
}

// W_EXITCODE builds a status as waitpid reports it. The same exit code means different things per
// tool: gzip exit 2 is no loss, bzip2 exit 2 is. Any death by signal counts as failed.
TEST(Input, DecompressorEndsThatMeanLostData) {
    struct Case {
        int compression;
        int status;
        bool failed;
    } cases[] = {
        {COMPRESSION_GZIP, W_EXITCODE(0, 0), false},
        {COMPRESSION_GZIP, W_EXITCODE(1, 0), true},   // unexpected end, check sum
        {COMPRESSION_GZIP, W_EXITCODE(2, 0), false},  // warning: trailing garbage
        {COMPRESSION_GZIP, W_EXITCODE(0, SIGKILL), true},
        {COMPRESSION_BZIP2, W_EXITCODE(0, 0), false},
        {COMPRESSION_BZIP2, W_EXITCODE(1, 0), true},
        {COMPRESSION_BZIP2, W_EXITCODE(2, 0), true},  // damaged data
        {COMPRESSION_BZIP2, W_EXITCODE(0, SIGSEGV), true},
        {COMPRESSION_GZIP, W_EXITCODE(127, 0), true},  // the tool behind zcat missing
    };
    for (const Case& c : cases)
        EXPECT_EQ(kvrsgpDecompressorFailed(c.compression, c.status), c.failed)
            << c.compression << " " << c.status;
}

// kvrsgpIsValidFile judges only the first line, and that line must end in a bare line feed. A CR
// LF ending, a missing line feed, an empty file, or a valid line after an invalid first one all
// give false.
TEST(Recognition, FirstLineDecides) {
    ScratchDir dir;
    struct Case {
        const char* name;
        std::string text;
        // This is a reference into the namespace-scope kinds, which outlive every case.
        const kvrsgpFileKind& kind;
        bool valid;
    } cases[] = {
        {"loopstats", LoopstatsText(3), kLoopstats, true},
        {"loopstats.1", "60123 3600.5 0.000123 -12.5 0.00001 0.002 6\r\n", kLoopstats, false},
        {"loopstats.2", "", kLoopstats, false},
        {"loopstats.3", "60123 3600.5 0.000123 -12.5 0.00001 0.002 6", kLoopstats, false},
        // a first line longer than the buffer loses its line feed
        {"loopstats.4",
         "60123 3600.5 0.000123456789012345678901234567890 -12.5 0.00001 "
         "0.002000000000000000000000000000000 6\n",
         kLoopstats, false},
        {"loopstats.5", "garbage\n" + LoopstatsText(3), kLoopstats, false},
        {"redudode.log", RedUdodeText(3), kRedUdode, true},
        {"redudode.1", "1 2 3 4 5 6 7\n", kRedUdode, false},
    };
    for (const Case& c : cases) {
        WriteText(dir.File(c.name), c.text);
        EXPECT_EQ(kvrsgpIsValidFile(W(dir.File(c.name)), c.kind), c.valid) << c.name;
    }
    // A missing file, an empty path and a directory are all rejected.
    EXPECT_FALSE(kvrsgpIsValidFile(W(dir.File("missing")), kLoopstats));
    EXPECT_FALSE(kvrsgpIsValidFile("", kLoopstats));
    EXPECT_FALSE(kvrsgpIsValidFile(W(dir.Path()), kLoopstats));

    for (const char* tool : {"gzip", "bzip2"}) {
        WriteText(dir.File("loopstats.z"), LoopstatsText(3));
        Compress(dir.File("loopstats.z"), tool);
        std::string path = dir.File(std::string("loopstats.z.") + (tool[0] == 'g' ? "gz" : "bz2"));
        EXPECT_TRUE(kvrsgpIsValidFile(W(path), kLoopstats)) << tool;
        // The first line of the text decides, not that the file decompresses;
        // a file that does not decompress has none.
        WriteText(dir.File("loopstats.y"), "not a loopstats line\n" + LoopstatsText(3));
        Compress(dir.File("loopstats.y"), tool);
        path = dir.File(std::string("loopstats.y.") + (tool[0] == 'g' ? "gz" : "bz2"));
        EXPECT_FALSE(kvrsgpIsValidFile(W(path), kLoopstats)) << tool;
        // A file with plain text under a compressed name has no readable first line once
        // decompressed.
        path = dir.File(std::string("loopstats.x.") + (tool[0] == 'g' ? "gz" : "bz2"));
        WriteText(path, LoopstatsText(3));
        EXPECT_FALSE(kvrsgpIsValidFile(W(path), kLoopstats)) << tool;
    }
}

// Names come back without their directory. Empty and invalid files, hidden files and non-matching
// names are left out. The bare name comes first, and the suffixed names follow in descending
// order.
TEST(Recognition, FindFilesOrder) {
    ScratchDir dir("st\xC3\xBC");
    for (const char* name : {"loopstats", "loopstats.20240101", "loopstats.20240102"})
        WriteText(dir.File(name), LoopstatsText(2));
    WriteText(dir.File("loopstats.empty"), "");
    WriteText(dir.File("loopstats.bad"), "not a loopstats line\n");
    WriteText(dir.File(".loopstats.hidden"), LoopstatsText(2));
    WriteText(dir.File("peerstats"), LoopstatsText(2));

    wxArrayString files = kvrsgpFindFiles(W(dir.Path()), kLoopstats);
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0], "loopstats");
    EXPECT_EQ(files[1], "loopstats.20240102");
    EXPECT_EQ(files[2], "loopstats.20240101");
    // with a trailing separator as well
    EXPECT_EQ(kvrsgpFindFiles(W(dir.Path() + "/"), kLoopstats).size(), 3u);

    ASSERT_EQ(unlink(dir.File("loopstats").c_str()), 0);
    // With the bare name gone, the newest suffix leads.
    files = kvrsgpFindFiles(W(dir.Path()), kLoopstats);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0], "loopstats.20240102");

    // A directory that does not exist, or a kind with no matching file, gives an empty list.
    EXPECT_TRUE(kvrsgpFindFiles(W(dir.File("nonexistent")), kLoopstats).empty());
    EXPECT_TRUE(kvrsgpFindFiles(W(dir.Path()), kRedUdode).empty());
}

// kvrsgpIsValidDir returns the verdict on one file only, so the expectation below is taken from
// the order wxDir actually lists, which the filesystem decides.
TEST(Recognition, IsValidDirLooksAtTheFirstMatchOnly) {
    ScratchDir dir;
    WriteText(dir.File("loopstats.a"), LoopstatsText(2));
    EXPECT_TRUE(kvrsgpIsValidDir(W(dir.Path()), kLoopstats));  // no trailing separator
    EXPECT_TRUE(kvrsgpIsValidDir(W(dir.Path() + "/"), kLoopstats));
    EXPECT_FALSE(kvrsgpIsValidDir(W(dir.Path()), kRedUdode));
    EXPECT_FALSE(kvrsgpIsValidDir(W(dir.File("nonexistent")), kLoopstats));

    // With an invalid and a valid file, the answer is that of whichever the
    // directory lists first.
    WriteText(dir.File("loopstats.b"), "invalid\n");
    wxDir listing(W(dir.Path()));
    wxString first;
    ASSERT_TRUE(listing.GetFirst(&first, "loopstats*", wxDIR_FILES));
    EXPECT_EQ(kvrsgpIsValidDir(W(dir.Path()), kLoopstats), first == "loopstats.a");
}

// Per file, the first usable statsdir line wins. A commented line is ignored, and a bare "/" falls
// through to the next line. The value stops at a comma, tab or CR, and quotes let it hold spaces.
// A second space is kept as part of the value, "statsdir/var" is no keyword, and a 60-character
// value comes back as 49.
TEST(StatsDirs, ConfigurationLines) {
    struct Case {
        std::string conf;
        std::vector<std::string> dirs;
    } cases[] = {
        {"driftfile /var/lib/ntp/ntp.drift\nstatsdir /var/log/ntpstats/\n", {"/var/log/ntpstats/"}},
        {"#statsdir /var/log/ntpstats/\n", {}},
        {"#statsdir /commented/\nstatsdir /real/\n", {"/real/"}},
        {"statsdir \"/var/my stats/\" other\n", {"/var/my stats/"}},
        {"statsdir /\n", {}},
        {"statsdir /\nstatsdir /second/\n", {"/second/"}},
        {"statsdir /first/\nstatsdir /second/\n", {"/first/"}},
        {"statsdir  /x/\n", {" /x/"}},
        {"statsdir /a/,b\n", {"/a/"}},
        {"statsdir /a/\tb\n", {"/a/"}},
        {"statsdir /crlf/\r\n", {"/crlf/"}},
        {"  statsdir /indented/\n", {"/indented/"}},
        {"statsdir /no/newline", {"/no/newline"}},
        {"statsdir " + std::string(60, 'x') + "\n", {std::string(49, 'x')}},
        {"statsdir /var/l\xC3\xB6g/\n", {"/var/l\xC3\xB6g/"}},
        {"statsdir/var/log/\n", {}},
        {"", {}},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        WriteText(dir.File("ntp.conf"), c.conf);
        wxArrayString confs;
        confs.Add(W(dir.File("ntp.conf")));
        // Each case is read through a list holding a single configuration file.
        wxArrayString got = kvrsgpReadStatsDirs(confs);
        std::vector<std::string> dirs;
        for (const wxString& d : got) dirs.emplace_back(d.utf8_str());
        EXPECT_EQ(dirs, c.dirs) << c.conf;
    }
}

// A missing file adds nothing. Every listed file adds its first directory, in list order, and a
// file listed twice adds it twice.
TEST(StatsDirs, EachFileContributesOnceInFileOrder) {
    ScratchDir dir;
    WriteText(dir.File("a.conf"), "statsdir /one/\n");
    WriteText(dir.File("b.conf"), "statsdir /two/\nstatsdir /three/\n");
    wxArrayString confs;
    confs.Add(W(dir.File("missing.conf")));
    confs.Add(W(dir.File("b.conf")));
    confs.Add(W(dir.File("a.conf")));
    confs.Add(W(dir.File("a.conf")));
    wxArrayString got = kvrsgpReadStatsDirs(confs);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], "/two/");
    EXPECT_EQ(got[1], "/one/");
    EXPECT_EQ(got[2], "/one/");
}

}  // namespace
