// Opening, creating and positioning files.
#include "Plenvox.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::Bytes;
using testsupport::readAll;
using testsupport::ScratchDir;

// Drives the open, create and position calls against real files in a scratch directory and checks
// three things: the returned value, errno on refusals, and the bytes on disk read back by path.
// Handles are ordinary file descriptors, so the tests pass them straight to write, fcntl, lseek
// and close to observe what the library calls alone would not show. Each test gets a fresh fixture
// and closes its own handles.
class FileAccess : public ::testing::Test {
protected:
    ScratchDir dir;
};

TEST_F(FileAccess, OpenFailsForAMissingFile)
{
    // Cleared first, so that a stale ENOENT from an earlier call cannot satisfy the check below.
    errno = 0;
    EXPECT_EQ(OpenSampleFile(dir.file("missing.wav").c_str()), PLENVOX_INVALID_HANDLE);
    EXPECT_EQ(errno, ENOENT);
}

TEST_F(FileAccess, OpenGivesAReadOnlyHandleAtTheStart)
{
    const std::string p = dir.writeFile("in.wav", Bytes{1, 2, 3, 4});
    const PlenvoxHandle h = OpenSampleFile(p.c_str());
    ASSERT_NE(h, PLENVOX_INVALID_HANDLE);
    EXPECT_EQ(GetFilePointer(h), 0u);
    EXPECT_EQ(write(h, "x", 1), -1);
    // Close-on-exec keeps the handle from leaking into programs the host process starts.
    EXPECT_NE(fcntl(h, F_GETFD) & FD_CLOEXEC, 0);
    close(h);
    EXPECT_EQ(readAll(p), (Bytes{1, 2, 3, 4}));
}

TEST_F(FileAccess, CreateWithoutOverwriteKeepsAnExistingFile)
{
    const std::string p = dir.writeFile("out.wav", Bytes{9, 9, 9});
    errno = 0;
    EXPECT_EQ(CreateSampleFile(p.c_str(), 0), PLENVOX_INVALID_HANDLE);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(readAll(p), (Bytes{9, 9, 9}));
}

TEST_F(FileAccess, CreateWithoutOverwriteMakesANewEmptyFile)
{
    const std::string p = dir.file("new.wav");
    // The umask masks the mode of a new file, so it is pinned to 022 to make 0644 predictable in
    // any environment. It is process-wide, hence restored before the first ASSERT, which could
    // leave the test early.
    const mode_t oldMask = umask(022);
    const PlenvoxHandle h = CreateSampleFile(p.c_str(), 0);
    umask(oldMask);
    ASSERT_NE(h, PLENVOX_INVALID_HANDLE);
    char c;
    EXPECT_EQ(read(h, &c, 1), -1);   // write only
    close(h);
    struct stat info {};
    ASSERT_EQ(stat(p.c_str(), &info), 0);
    EXPECT_EQ(info.st_size, 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST_F(FileAccess, CreateWithOverwriteTruncatesAnyNonzeroFlag)
{
    // 2 has its lowest bit clear, so an implementation that looked at bit 0 alone would fail here;
    // 255 is the largest flag a uint8_t holds.
    for (uint8_t overwrite : {1, 2, 255}) {
        // Refilled with 100 bytes on every pass, otherwise the later flags would find a file that
        // is already empty.
        const std::string p = dir.writeFile("out.wav", Bytes(100, 7));
        const PlenvoxHandle h = CreateSampleFile(p.c_str(), overwrite);
        ASSERT_NE(h, PLENVOX_INVALID_HANDLE) << int{overwrite};
        EXPECT_EQ(GetFilePointer(h), 0u);
        close(h);
        EXPECT_TRUE(readAll(p).empty()) << int{overwrite};
    }
}

TEST_F(FileAccess, ReadersShareAFileAndKeepWritersOut)
{
    const std::string p = dir.writeFile("shared.wav", Bytes(16, 1));
    const PlenvoxHandle first = OpenSampleFile(p.c_str());
    const PlenvoxHandle second = OpenSampleFile(p.c_str());
    EXPECT_NE(first, PLENVOX_INVALID_HANDLE);
    EXPECT_NE(second, PLENVOX_INVALID_HANDLE);
    errno = 0;
    // Overwrite is requested, yet the refusal must come before any truncation: a create that
    // emptied the file while opening it would fail here and still destroy the readers' data.
    EXPECT_EQ(CreateSampleFile(p.c_str(), 1), PLENVOX_INVALID_HANDLE);
    EXPECT_EQ(errno, EWOULDBLOCK);
    // The refused writer took nothing away from the readers.
    EXPECT_EQ(readAll(p).size(), 16u);
    close(first);
    close(second);
}

TEST_F(FileAccess, AWriterHasTheFileAlone)
{
    const std::string p = dir.file("alone.wav");
    const PlenvoxHandle writer = CreateSampleFile(p.c_str(), 1);
    ASSERT_NE(writer, PLENVOX_INVALID_HANDLE);
    ASSERT_EQ(write(writer, "abcd", 4), 4);
    // The conflict arises within one process, so the lock has to belong to the open handle; a
    // classic per-process fcntl lock would let this open through.
    EXPECT_EQ(OpenSampleFile(p.c_str()), PLENVOX_INVALID_HANDLE);
    EXPECT_EQ(errno, EWOULDBLOCK);
    EXPECT_EQ(CreateSampleFile(p.c_str(), 1), PLENVOX_INVALID_HANDLE);
    EXPECT_EQ(readAll(p), (Bytes{'a', 'b', 'c', 'd'}));
    close(writer);
    // Closing the writer is all it takes to release the file.
    const PlenvoxHandle reader = OpenSampleFile(p.c_str());
    EXPECT_NE(reader, PLENVOX_INVALID_HANDLE);
    close(reader);
}

TEST_F(FileAccess, PositionsMoveAndFailWithoutMoving)
{
    const std::string p = dir.writeFile("pos.wav", Bytes(50, 0));
    const PlenvoxHandle h = OpenSampleFile(p.c_str());
    ASSERT_NE(h, PLENVOX_INVALID_HANDLE);

    EXPECT_EQ(MoveFilePointer(h, -1), PLENVOX_BAD_POSITION);
    EXPECT_EQ(GetFilePointer(h), 0u);
    EXPECT_EQ(MoveFilePointer(h, 20), 20u);
    EXPECT_EQ(MoveFilePointer(h, -5), 15u);
    // 15 - 16 = -1 lies before the start, so the position stays at 15.
    EXPECT_EQ(MoveFilePointer(h, -16), PLENVOX_BAD_POSITION);
    EXPECT_EQ(GetFilePointer(h), 15u);
    // Past the end is allowed and does not grow the file.
    EXPECT_EQ(MoveFilePointer(h, 1000), 1015u);
    EXPECT_EQ(readAll(p).size(), 50u);
    EXPECT_EQ(ResetFilePointer(h), 0u);
    EXPECT_EQ(GetFilePointer(h), 0u);

    // The last 32-bit value is the failure value, never a position.
    EXPECT_EQ(MoveFilePointer(h, INT32_MAX), 2147483647u);
    // 2 * 2147483647 = 4294967294, the largest reportable position; one more byte would equal the
    // failure value.
    EXPECT_EQ(MoveFilePointer(h, INT32_MAX), 4294967294u);
    EXPECT_EQ(MoveFilePointer(h, 1), PLENVOX_BAD_POSITION);
    EXPECT_EQ(GetFilePointer(h), 4294967294u);
    EXPECT_EQ(MoveFilePointer(h, INT32_MIN), 2147483646u);
    close(h);
}

// At and beyond the last 32-bit value a move fails only when its result lies
// before the start or not below 4294967295; a failed one does not move.
TEST_F(FileAccess, MovesFromPositionsBeyondThirtyTwoBits)
{
    constexpr uint64_t k4G = uint64_t{1} << 32;
    struct Case {
        uint64_t from;
        int32_t distance;
        uint32_t result;
    };
    // Worked from k4G + 10 = 4294967306: a move of -10 gives 4294967296, still too far, while -12
    // gives 4294967294, which fits. In the last row 4294967296 + 2147483646 - 2147483648 is again
    // 4294967294.
    const Case cases[] = {
        {4294967295, -1, 4294967294},
        {4294967295, 0, PLENVOX_BAD_POSITION},
        {4294967294, 1, PLENVOX_BAD_POSITION},
        {k4G + 10, -20, static_cast<uint32_t>(k4G - 10)},
        {k4G + 10, -10, PLENVOX_BAD_POSITION},
        {k4G + 10, -11, PLENVOX_BAD_POSITION},   // lands on the failure value
        {k4G + 10, -12, 4294967294},
        {k4G << 1, -1, PLENVOX_BAD_POSITION},
        {k4G << 1, INT32_MIN, PLENVOX_BAD_POSITION},
        {k4G + INT32_MAX - 1, INT32_MIN, 4294967294},
    };
    const std::string p = dir.writeFile("far.wav", Bytes{});
    const PlenvoxHandle h = OpenSampleFile(p.c_str());
    ASSERT_NE(h, PLENVOX_INVALID_HANDLE);
    for (const Case &c : cases) {
        // Plain lseek sets the start, because MoveFilePointer refuses to go this far. Seeking past
        // the end leaves the file empty.
        ASSERT_EQ(lseek(h, static_cast<off_t>(c.from), SEEK_SET), static_cast<off_t>(c.from));
        EXPECT_EQ(MoveFilePointer(h, c.distance), c.result) << c.from << " " << c.distance;
        // A refused move must leave the handle at its starting offset.
        const uint64_t expected = c.result == PLENVOX_BAD_POSITION ? c.from : c.result;
        EXPECT_EQ(static_cast<uint64_t>(lseek(h, 0, SEEK_CUR)), expected) << c.from << " " << c.distance;
    }
    // Beyond the range, the position is not reported, and stays.
    ASSERT_EQ(lseek(h, off_t{1} << 33, SEEK_SET), off_t{1} << 33);
    // Cut to 32 bits, 2^33 would read as 0 and pass for the start of the file, so failure is
    // reported instead.
    EXPECT_EQ(GetFilePointer(h), PLENVOX_BAD_POSITION);
    EXPECT_EQ(lseek(h, 0, SEEK_CUR), off_t{1} << 33);
    // Reset works from out here too, since its result, 0, is in range.
    EXPECT_EQ(ResetFilePointer(h), 0u);
    EXPECT_EQ(readAll(p).size(), 0u);
    close(h);
}

// No file is involved, so this needs no fixture. The failure value differs from 0, which is a
// valid position.
TEST(FileAccessHandles, InvalidHandlesFail)
{
    EXPECT_EQ(GetFilePointer(PLENVOX_INVALID_HANDLE), PLENVOX_BAD_POSITION);
    EXPECT_EQ(MoveFilePointer(PLENVOX_INVALID_HANDLE, 4), PLENVOX_BAD_POSITION);
    EXPECT_EQ(ResetFilePointer(PLENVOX_INVALID_HANDLE), PLENVOX_BAD_POSITION);
}

} // namespace
