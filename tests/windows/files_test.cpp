// The file functions on Win32 handles: sharing, the archive mark, the
// position limits and the error line with the system's message text.
#include "Plenvox.h"
#include "captured_output.h"
#include "scratch_dir.h"
#include "wave_bytes.h"
#include "win32_files.h"

#include <cstdint>
#include <string>

namespace {

using testsupport::captureStandardOutput;
using testsupport::pcmHeader;
using win32files::contentOf;
using win32files::makeFile;
using win32files::systemText;

// Each test gets its own ScratchDir object, destroyed after the body. The tests close their
// handles themselves, since Windows will not delete a file held open without delete sharing.
class Win32Files : public ::testing::Test {
protected:
    testsupport::ScratchDir dir;
};

// Passes the library's handle straight to GetFileType, ReadFile and CloseHandle. Reading 'a' also
// shows that a newly opened file starts at position 0.
TEST_F(Win32Files, HandlesAreOrdinaryWin32Handles)
{
    const std::string p = makeFile(dir.file("plain.wav"), "abcd");
    const PlenvoxHandle h = OpenSampleFile(p.c_str());
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileType(h), static_cast<DWORD>(FILE_TYPE_DISK));
    char c = 0;
    DWORD got = 0;
    EXPECT_TRUE(ReadFile(h, &c, 1, &got, nullptr));
    EXPECT_EQ(c, 'a');
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_EQ(PLENVOX_INVALID_HANDLE, INVALID_HANDLE_VALUE);
}

TEST_F(Win32Files, ReadersShareAndKeepWritersOut)
{
    const std::string p = makeFile(dir.file("shared.wav"), "RIFF");
    const HANDLE first = OpenSampleFile(p.c_str());
    const HANDLE second = OpenSampleFile(p.c_str());
    // The second open succeeds while the first handle is still held, so readers share reading with
    // each other.
    EXPECT_NE(first, INVALID_HANDLE_VALUE);
    EXPECT_NE(second, INVALID_HANDLE_VALUE);
    // A reader does not share writing: neither a create nor a plain writer gets in.
    EXPECT_EQ(CreateSampleFile(p.c_str(), 1), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    // This writer offers to share both reading and writing, so its refusal can only come from what
    // the open readers allow.
    EXPECT_EQ(CreateFileA(p.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    CloseHandle(first);
    CloseHandle(second);
}

TEST_F(Win32Files, ACreatedFileIsSharedWithNobody)
{
    const std::string p = dir.file("exclusive.wav");
    const HANDLE writer = CreateSampleFile(p.c_str(), 0);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    EXPECT_EQ(CreateSampleFile(p.c_str(), 1), INVALID_HANDLE_VALUE);
    // The last error is read directly after the failed call, before another system call can
    // replace it.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(OpenSampleFile(p.c_str()), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    // Even a reader that shares everything is refused, which shows that the created handle shares
    // nothing, not merely no writing.
    EXPECT_EQ(CreateFileA(p.c_str(), GENERIC_READ,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    CloseHandle(writer);
    // Once the writer is closed the same open succeeds: the refusals came from the open handle,
    // not from the file itself.
    const HANDLE reader = OpenSampleFile(p.c_str());
    EXPECT_NE(reader, INVALID_HANDLE_VALUE);
    CloseHandle(reader);
}

TEST_F(Win32Files, CreateReportsTheSystemsReason)
{
    const std::string p = makeFile(dir.file("exists.wav"), "keep");
    // With 0 for overwriting, an existing file makes the create fail, and the system's code must
    // still be there for the caller.
    EXPECT_EQ(CreateSampleFile(p.c_str(), 0), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
    EXPECT_EQ(OpenSampleFile(dir.file("missing.wav").c_str()), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(Win32Files, CreatedFilesCarryTheArchiveMark)
{
    for (uint8_t overwrite : {0, 1}) {
        const std::string p = dir.file(overwrite ? "archive-over.wav" : "archive-new.wav");
        const HANDLE h = CreateSampleFile(p.c_str(), overwrite);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        CloseHandle(h);
        const DWORD attributes = GetFileAttributesA(p.c_str());
        // INVALID_FILE_ATTRIBUTES has all bits set, so without this stop a failed query would pass
        // the archive check.
        ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
        // The value is turned into an int because a uint8_t would print as a character.
        EXPECT_NE(attributes & FILE_ATTRIBUTE_ARCHIVE, 0u) << int{overwrite};
        EXPECT_EQ(attributes & FILE_ATTRIBUTE_READONLY, 0u);
    }
}

// The system's own view of the position, in 64 bits.
uint64_t positionOf(HANDLE h)
{
    // Moving by 0 from the current position changes nothing and reports where the handle stands,
    // independently of the library's own position functions.
    LARGE_INTEGER zero{}, at{};
    EXPECT_TRUE(SetFilePointerEx(h, zero, &at, FILE_CURRENT));
    return static_cast<uint64_t>(at.QuadPart);
}

// Positions are kept in 64 bits: only results of 4294967295 and beyond, or
// before the start, fail, wherever the move starts. A failure and
// GetFilePointer leave the position where it was.
TEST_F(Win32Files, PositionsFailOnlyWhereTheResultLeavesThirtyTwoBits)
{
    // 4294967296, one more than the failure value 4294967295. A start such as k4G + 10 therefore
    // lies beyond what a 32-bit result can express.
    constexpr uint64_t k4G = uint64_t{1} << 32;
    constexpr uint32_t kBad = PLENVOX_BAD_POSITION;
    struct Case {
        uint64_t start;
        int32_t distance;
        uint32_t result;
    };
    // The rows sit close to both limits. From 0x7FFFFFFF a move by INT32_MAX gives 4294967294, the
    // largest result that can be reported. From k4G + 10 a move by -12 gives that same value,
    // while -11 gives 4294967295, which cannot be told from failure and so counts as one.
    const Case cases[] = {
        {0, -1, kBad},
        {0, INT32_MAX, 0x7FFFFFFFu},
        {0x7FFFFFFF, INT32_MAX, 0xFFFFFFFEu},
        {10, INT32_MIN, kBad},
        {0xFFFFFFFE, 0, 0xFFFFFFFEu},
        {0xFFFFFFFE, 1, kBad},
        {0xFFFFFFFE, INT32_MAX, kBad},
        // At and beyond the failure value: moves back below it succeed.
        {0xFFFFFFFF, -1, 0xFFFFFFFEu},
        {0xFFFFFFFF, 0, kBad},
        {0xFFFFFFFF, 1, kBad},
        {k4G + 10, -20, 0xFFFFFFF6u},
        {k4G + 10, -12, 0xFFFFFFFEu},
        {k4G + 10, -11, kBad},
        {k4G + 10, -10, kBad},
        {k4G + 10, 0, kBad},
        {k4G + 10, 20, kBad},
        {k4G + 10, INT32_MIN, 0x8000000Au},
        {uint64_t{1} << 40, INT32_MIN, kBad},
    };
    // The file stays empty throughout: Win32 lets a position lie beyond the end, so no gigabytes
    // are needed on disk.
    const HANDLE h = CreateSampleFile(dir.file("far.wav").c_str(), 1);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.start << " by " << c.distance);
        LARGE_INTEGER start{};
        start.QuadPart = static_cast<LONGLONG>(c.start);
        // The start is set through the system, as the 32-bit distance of MoveFilePointer could not
        // reach the far ones in one step.
        ASSERT_TRUE(SetFilePointerEx(h, start, nullptr, FILE_BEGIN));
        // From k4G + 10 the expected value is kBad, although the position itself is valid; the
        // next check shows that asking did not move it.
        EXPECT_EQ(GetFilePointer(h), c.start < kBad ? c.start : kBad);
        EXPECT_EQ(positionOf(h), c.start);
        EXPECT_EQ(MoveFilePointer(h, c.distance), c.result);
        // After a failure the position must be the start again: from 0xFFFFFFFE by 1 the call
        // returns kBad and the handle still stands at 4294967294.
        EXPECT_EQ(positionOf(h), c.result != kBad ? c.result : c.start);
    }
    // From wherever the position is, the start is always reachable.
    EXPECT_EQ(ResetFilePointer(h), 0u);
    // The last row failed and left the handle at 2^40, so the reset is tested from far beyond 32
    // bits.
    EXPECT_EQ(positionOf(h), 0u);
    // Moving past the end does not extend the file.
    LARGE_INTEGER size{};
    ASSERT_TRUE(GetFileSizeEx(h, &size));
    EXPECT_EQ(size.QuadPart, 0);
    CloseHandle(h);
}

// The handle comes from OpenSampleFile and cannot write, so the header write fails in the system
// and the error path runs.
TEST_F(Win32Files, AFailedHeaderWriteGivesOneLineWithTheSystemsText)
{
    const std::string p = makeFile(dir.file("readonly.wav"), "unchanged");
    const HANDLE h = OpenSampleFile(p.c_str());
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    WaveHeader header = pcmHeader(1, 2, 16);
    // Starts at 1 so that the 0 expected below must come from the call.
    uint32_t result = 1;
    DWORD error = 0;
    const std::string out = captureStandardOutput([&] {
        result = WriteWaveHeader(h, &header, 100);
        // Read inside the capture, because ending the capture may make system calls that change
        // the last error. It also shows that printing the line keeps the code for the caller.
        error = GetLastError();
    });
    CloseHandle(h);
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_ACCESS_DENIED));
    const std::string text = systemText(ERROR_ACCESS_DENIED);
    // An empty text would reduce the next comparison to the bare prefix, so the test stops here
    // instead.
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(out, "*ERROR*: " + text + "\r\n");
    EXPECT_EQ(contentOf(p), "unchanged");
}

// Standard output may lead into the very file a failed WriteWaveHeader was
// writing: the line goes there never, however it gets there, and once to
// any other file. The header is refused (fmtSize 19) on a handle that can
// write, or its write fails on a handle that can only read.
TEST_F(Win32Files, TheErrorLineNeverGoesIntoTheFileBeingWritten)
{
    // Created is the library's exclusive handle, whose file is emptied on creation. SharedWriter
    // and SharedReader are plain handles that let the file be opened a second time; the reader
    // makes the write itself fail.
    enum class File { Created, SharedWriter, SharedReader };
    // The ways standard output can lead to the file: the same handle, a duplicate, a second open
    // by name, or one through a hard link. OtherFile is the counterpart, where the line must
    // appear.
    enum class Output { FileHandle, Duplicate, SameName, OtherLink, OtherFile };
    struct Case {
        const char *name;
        File file;
        Output output;
    };
    // Created is not combined with SameName or OtherLink, because its exclusive handle would keep
    // the second open from succeeding.
    const Case cases[] = {
        {"refused, output is the created handle", File::Created, Output::FileHandle},
        {"refused, output is a duplicate of it", File::Created, Output::Duplicate},
        {"refused, output opens the same name", File::SharedWriter, Output::SameName},
        {"refused, output opens another link", File::SharedWriter, Output::OtherLink},
        {"write fails, output opens the same name", File::SharedReader, Output::SameName},
        {"write fails, output opens another link", File::SharedReader, Output::OtherLink},
        {"refused, output is another file", File::Created, Output::OtherFile},
        {"write fails, output is another file", File::SharedReader, Output::OtherFile},
    };
    // Both opens of one file must grant each other's access, so every plain handle here shares
    // everything.
    constexpr DWORD kShared = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    int round = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new name for each round keeps files and links of earlier rounds out of the way.
        const std::string name = "target" + std::to_string(++round);
        const std::string p = makeFile(dir.file(name + ".wav"), "unchanged");
        const std::string link = dir.file(name + "-link.wav");
        const std::string other = dir.file(name + "-out.txt");

        HANDLE h = INVALID_HANDLE_VALUE;
        if (c.file == File::Created)
            h = CreateSampleFile(p.c_str(), 1);
        else
            h = CreateFileA(p.c_str(), c.file == File::SharedWriter ? GENERIC_WRITE : GENERIC_READ,
                            kShared, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);

        HANDLE out = INVALID_HANDLE_VALUE;
        switch (c.output) {
        case Output::FileHandle:
            out = h;
            break;
        case Output::Duplicate:
            // A duplicate has another handle value but the same open file and position, so
            // comparing handle values would not recognize it.
            ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), h, GetCurrentProcess(), &out, 0,
                                        FALSE, DUPLICATE_SAME_ACCESS));
            break;
        case Output::SameName:
            out = CreateFileA(p.c_str(), GENERIC_WRITE, kShared, nullptr, OPEN_EXISTING, 0, nullptr);
            break;
        case Output::OtherLink:
            // A hard link is a second name for the same file, so comparing paths would not reveal
            // that both handles lead to it.
            ASSERT_TRUE(CreateHardLinkA(link.c_str(), p.c_str(), nullptr)) << GetLastError();
            out = CreateFileA(link.c_str(), GENERIC_WRITE, kShared, nullptr, OPEN_EXISTING, 0,
                              nullptr);
            break;
        case Output::OtherFile:
            out = CreateFileA(other.c_str(), GENERIC_WRITE, kShared, nullptr, CREATE_ALWAYS, 0,
                              nullptr);
            break;
        }
        ASSERT_NE(out, INVALID_HANDLE_VALUE);

        WaveHeader header = pcmHeader(1, 2, 16);
        // The writable handles need a header that is refused. The reader keeps the valid one, so
        // that the failure comes from the write and not from the header check.
        if (c.file != File::SharedReader)
            header.fmtSize = 19;
        const HANDLE saved = GetStdHandle(STD_OUTPUT_HANDLE);
        // Standard output is switched for this one call, so whatever lands in out was written by
        // WriteWaveHeader.
        SetStdHandle(STD_OUTPUT_HANDLE, out);
        const uint32_t result = WriteWaveHeader(h, &header, 100);
        SetStdHandle(STD_OUTPUT_HANDLE, saved);
        // In the FileHandle case out and h are the same handle, which must be closed just once.
        if (out != h)
            CloseHandle(out);
        // Must come before the content is read: a created file is shared with nobody while its
        // handle is open.
        CloseHandle(h);

        EXPECT_EQ(result, 0u);
        // Neither a refusal nor a failed write changed the file; a created
        // one was emptied when it was created.
        EXPECT_EQ(contentOf(p), c.file == File::Created ? "" : "unchanged");
        // In the other cases a stray line would have shown up in the content of p, which was
        // checked above.
        if (c.output == Output::OtherFile) {
            // A failed write reports the system's access error, a refused header the invalid
            // parameter code.
            const DWORD code = c.file == File::SharedReader ? ERROR_ACCESS_DENIED
                                                            : ERROR_INVALID_PARAMETER;
            EXPECT_EQ(contentOf(other), "*ERROR*: " + systemText(code) + "\r\n");
        }
    }
}

TEST_F(Win32Files, AFailedHeaderWriteWithoutStandardOutputStillReturns)
{
    const std::string p = makeFile(dir.file("nostdout.wav"), "x");
    const HANDLE h = OpenSampleFile(p.c_str());
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // The format size is valid and the handle is read-only, so the call reaches its failure path
    // and has a line to report.
    WaveHeader header{};
    header.fmtSize = 16;
    const HANDLE saved = GetStdHandle(STD_OUTPUT_HANDLE);
    // Two forms of having no standard output: null, as in a process without a console, and the
    // value GetStdHandle returns when it fails.
    for (HANDLE none : {static_cast<HANDLE>(nullptr), INVALID_HANDLE_VALUE}) {
        SetStdHandle(STD_OUTPUT_HANDLE, none);
        const uint32_t result = WriteWaveHeader(h, &header, 1);
        // Restored before the check, so that a failure message does not meet the missing output.
        SetStdHandle(STD_OUTPUT_HANDLE, saved);
        EXPECT_EQ(result, 0u);
    }
    CloseHandle(h);
}

TEST_F(Win32Files, HeaderAndBlocksRoundTripOnWin32Handles)
{
    const std::string p = dir.file("round.wav");
    const HANDLE out = CreateSampleFile(p.c_str(), 1);
    ASSERT_NE(out, INVALID_HANDLE_VALUE);
    WaveHeader header = pcmHeader(1, 2, 16);
    // A 16-bit sample sits in the upper half of its slot: 0x12340000 stands for 0x1234 and
    // -0x10000 for -1. The lower halves are zero, so the values survive the round trip exactly.
    const int32_t slots[3] = {0x12340000, -0x10000, 0x7FFF0000};
    EXPECT_EQ(WriteWaveHeader(out, &header, 3), 44u);
    EXPECT_EQ(WriteIntBlock(out, slots, 3, &header), 3u);
    // 44 header bytes and 3 samples of 2 bytes.
    EXPECT_EQ(GetFilePointer(out), 50u);
    CloseHandle(out);

    const HANDLE in = OpenSampleFile(p.c_str());
    ASSERT_NE(in, INVALID_HANDLE_VALUE);
    WaveHeader back{};
    uint32_t count = 0;
    EXPECT_EQ(ReadWaveHeader(in, &back, &count), 44u);
    EXPECT_EQ(count, 3u);
    int32_t read[4] = {};
    // Four are asked for and three exist; the count returned is that of the samples read.
    EXPECT_EQ(ReadIntBlock(in, read, 4, &back), 3u);
    EXPECT_EQ(read[0], slots[0]);
    EXPECT_EQ(read[1], slots[1]);
    EXPECT_EQ(read[2], slots[2]);
    float floats[2];
    EXPECT_EQ(ReadFloatBlock(in, floats, 2), 0u);   // at the end
    CloseHandle(in);
}

// The chunk walk skips by SetFilePointer: an 18-byte format chunk and an
// unknown chunk between it and the data.
TEST_F(Win32Files, ReadWaveHeaderSkipsChunksOnWin32Handles)
{
    // The RIFF size is left at zero, and the header must be read all the same.
    std::string file = "RIFF" + std::string(4, '\0') + "WAVE";
    // The chunk size is 0x12, that is 18: the 16 basic bytes and a 2-byte cbSize.
    file += std::string("fmt ") + '\x12' + std::string(3, '\0');
    // Little-endian fields: PCM, 1 channel, 0x1F40 = 8000 samples and 0x3E80 = 16000 bytes a
    // second, 2 bytes per sample, 16 bits, cbSize 0.
    const char body[18] = {1, 0, 1, 0, 0x40, 0x1F, 0, 0, (char)0x80, 0x3E, 0, 0, 2, 0, 16, 0, 0, 0};
    file += std::string(body, sizeof body);
    // 0x1A announces the 26 bytes that the reader has to skip.
    file += std::string("LIST") + '\x1A' + std::string(3, '\0') + std::string(26, 'x');
    // 0xC8 announces 200 data bytes, which make 100 samples of 2 bytes.
    file += std::string("data") + '\xC8' + std::string(3, '\0') + std::string(200, '\0');
    const HANDLE h = OpenSampleFile(makeFile(dir.file("chunks.wav"), file).c_str());
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    WaveHeader header{};
    // A mark that differs from the 0 in the file: finding it unchanged below shows that the file's
    // cbSize is not stored in the record.
    header.cbSize = 0xBEEF;
    uint32_t count = 0;
    // The result is the offset of the first sample, 80: the RIFF head, the format chunk, the
    // skipped chunk and the data chunk's 8-byte head.
    EXPECT_EQ(ReadWaveHeader(h, &header, &count), 12u + 8u + 18u + 8u + 26u + 8u);
    EXPECT_EQ(count, 100u);
    // The record reports 16 although the chunk in the file has 18 bytes.
    EXPECT_EQ(header.fmtSize, 16u);
    EXPECT_EQ(header.cbSize, 0xBEEF);
    CloseHandle(h);
}

// A wave file through an anonymous pipe: the header goes out and comes in
// whole, with the position the pipe reports as the result, the sample count,
// no error line, and the samples right after it (nothing read ahead).
TEST_F(Win32Files, WaveFilesGoThroughPipes)
{
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
    WaveHeader sent = pcmHeader(1, 2, 16);
    const int32_t slots[3] = {0x12340000, -0x10000, 0x7FFF0000};
    uint32_t written = 0;
    const std::string out = captureStandardOutput([&] {
        written = WriteWaveHeader(writeEnd, &sent, 3);
    });
    // The expected value is whatever the library reports as the pipe's position, not 44 as on a
    // disk file.
    EXPECT_EQ(written, GetFilePointer(writeEnd));
    EXPECT_NE(written, 0u);
    EXPECT_EQ(out, "");
    EXPECT_EQ(WriteIntBlock(writeEnd, slots, 3, &sent), 3u);
    // Closing the write end lets the later request for 4 samples end after 3; with it open, the
    // read would wait for more bytes.
    CloseHandle(writeEnd);

    WaveHeader received{};
    uint32_t count = 0;
    const uint32_t result = ReadWaveHeader(readEnd, &received, &count);
    EXPECT_EQ(result, GetFilePointer(readEnd));
    EXPECT_NE(result, 0u);
    EXPECT_EQ(count, 3u);
    int32_t back[4] = {};
    // Correct samples here show that ReadWaveHeader took exactly the header's bytes, as a pipe
    // cannot be moved back.
    EXPECT_EQ(ReadIntBlock(readEnd, back, 4, &received), 3u);
    EXPECT_EQ(back[0], slots[0]);
    EXPECT_EQ(back[1], slots[1]);
    EXPECT_EQ(back[2], slots[2]);
    CloseHandle(readEnd);
}

// Directories are no sample files: refused for reading and writing alike.
TEST_F(Win32Files, DirectoriesAreRefused)
{
    const std::string folder = dir.file("folder");
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    // An open without backup semantics is answered by Windows with access denied for a directory,
    // and that code must reach the caller.
    EXPECT_EQ(OpenSampleFile(folder.c_str()), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(CreateSampleFile(folder.c_str(), 1), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    RemoveDirectoryA(folder.c_str());
}

TEST_F(Win32Files, ReadFloatBlockGivesTheWholeItemsBeforeTheEnd)
{
    // 10 bytes are two whole 4-byte floats and half of a third.
    const HANDLE h = OpenSampleFile(makeFile(dir.file("short.raw"), std::string(10, '\x3F')).c_str());
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    float block[4] = {};
    EXPECT_EQ(ReadFloatBlock(h, block, 4), 2u);
    // The position is at 10, not 8: the two bytes of the cut item were consumed although they are
    // not counted.
    EXPECT_EQ(GetFilePointer(h), 10u);
    CloseHandle(h);
}

// Failures the engine finds itself name the system's texts for them too.
TEST_F(Win32Files, RefusedHeadersGiveTheSystemsTextForTheirReason)
{
    struct Case {
        uint32_t fmtSize;
        uint16_t channels;
        uint32_t count;
        DWORD code;
    };
    // In the second row the 4294967280 one-byte samples would fit 32 bits by themselves, but with
    // the 44 header bytes the file comes to 4294967324, past 4294967295.
    const Case cases[] = {
        {19, 1, 10, ERROR_INVALID_PARAMETER},
        {16, 1, 0xFFFFFFF0u, ERROR_FILE_TOO_LARGE},
    };
    for (const auto &c : cases) {
        const std::string p = dir.file(c.code == ERROR_FILE_TOO_LARGE ? "big.wav" : "odd.wav");
        const HANDLE h = CreateSampleFile(p.c_str(), 1);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        WaveHeader header = pcmHeader(c.channels, 1, 8);
        // Set after pcmHeader, so that the first row changes just the format size of an otherwise
        // ordinary header.
        header.fmtSize = c.fmtSize;
        uint32_t result = 1;
        const std::string out = captureStandardOutput([&] {
            result = WriteWaveHeader(h, &header, c.count);
        });
        CloseHandle(h);
        EXPECT_EQ(result, 0u) << c.code;
        // systemText builds the expected text for the code at run time, so the check does not
        // depend on the system's language.
        EXPECT_EQ(out, "*ERROR*: " + systemText(c.code) + "\r\n") << c.code;
    }
}

} // namespace
