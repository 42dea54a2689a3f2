// Injected faults: full disks, broken standard output, cut files, bad handles
// and bad names. Each case runs in a child process, so that a crash shows as
// a failed test and not as a lost test program.
#include <gtest/gtest.h>

#include "Plenvox.h"
#include "captured_output.h"
#include "child.h"
#include "scratch_dir.h"
#include "wave_bytes.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

// The library takes no memory from the heap; this program's own malloc,
// which the library binds to, can refuse, to show that nothing depends on it.
// Sanitizers bring their own malloc: there the case is skipped.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define PLENVOX_TEST_OWN_MALLOC 0
#else
// Used both as a preprocessor condition and as an ordinary value, so it is defined as 0 or 1 and
// never left undefined.
#define PLENVOX_TEST_OWN_MALLOC 1
// True only around the two block calls of LargeIntegerBlocksWithoutMemory; while it is set, every
// malloc in the process fails, the test's own strings and vectors included.
static bool gRefuseMemory = false;
// glibc's own allocator under its internal name. Calling malloc from the replacement would only
// call the replacement again.
extern "C" void *__libc_malloc(size_t size);
extern "C" void *malloc(size_t size)
{
    if (gRefuseMemory) {
        // Fails as a real malloc does, errno included, so a refused request inside the library
        // would also show in the errno that the test compares.
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_malloc(size);
}
#endif

// A file system without a lock manager, played by this program's fcntl(),
// which the library binds to: every lock request fails with ENOLCK.
static bool gNoLockManager = false;
extern "C" int fcntl(int fd, int cmd, ...)
{
    va_list args;
    va_start(args, cmd);
    void *arg = va_arg(args, void *);
    va_end(args);
    // Only requests that set a lock fail, whether they wait or not and whether the lock belongs to
    // the open file or the process. Every other command goes through to the system.
    if (gNoLockManager && (cmd == F_OFD_SETLK || cmd == F_OFD_SETLKW || cmd == F_SETLK
                           || cmd == F_SETLKW)) {
        errno = ENOLCK;
        return -1;
    }
    // fcntl64 is a separate symbol of the C library, so this call does not come back to the
    // function above.
    return fcntl64(fd, cmd, arg);
}

namespace {

using child::Failures;
using child::inChild;
using child::isOneErrorLine;
using testsupport::Bytes;
using testsupport::CapturedOutput;
using testsupport::pattern;
using testsupport::pcmHeader;
using testsupport::readAll;
using testsupport::ScratchDir;
using testsupport::waveFile;
using testsupport::writeAll;

// Sets how large a file this process may write. A write that crosses the limit is cut short, and
// one that starts at the limit fails with EFBIG and raises SIGXFSZ. Only the soft limit moves;
// lowering the hard one too would keep an unprivileged process from raising the limit again
// afterwards.
void limitFileSize(rlim_t bytes)
{
    rlimit r;
    getrlimit(RLIMIT_FSIZE, &r);
    r.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &r);
}

bool startsWith(const Bytes &whole, const Bytes &part)
{
    // The sizes are compared first because std::equal walks the whole of part and would read past
    // the end of a shorter whole. An empty part matches.
    return part.size() <= whole.size() && std::equal(part.begin(), part.end(), whole.begin());
}

// h with a format body of fmtSize bytes in the file.
WaveHeader withFormatBody(WaveHeader h, uint32_t fmtSize)
{
    h.fmtSize = fmtSize;
    return h;
}

// Reads n * 4 pattern bytes as n slots in the machine's byte order, which gives items with varied
// bytes for the write tests.
std::vector<int32_t> slotValues(size_t n)
{
    const Bytes b = pattern(n * 4, 7);
    std::vector<int32_t> v(n);
    std::memcpy(v.data(), b.data(), n * 4);
    return v;
}

// One-channel integer formats: block align and bits per sample.
struct IntFormat {
    // Bytes an item takes in the file, and the bits of it that count; for 20 bits the item still
    // takes 3 bytes.
    uint16_t blockAlign, bits;
};
constexpr IntFormat kIntFormats[] = {{1, 8}, {2, 16}, {3, 20}, {3, 24}, {4, 32}};

class Faults : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so each one starts with a scratch directory
    // object of its own. The children use the same paths, which lets the parent look at the files
    // afterwards.
    ScratchDir dir;
};

// A file size limit cuts WriteIntBlock anywhere, also inside an item: the
// count is exactly the whole items in the file, and they are the right bytes.
TEST_F(Faults, DiskFillingUpDuringWriteIntBlock)
{
    EXPECT_TRUE(inChild([&](Failures &f) {
        // The default action of SIGXFSZ ends the process. Ignored, it leaves the write to fail
        // with an error code, which is the path under test.
        signal(SIGXFSZ, SIG_IGN);
        constexpr uint32_t kItems = 6;
        const std::vector<int32_t> items = slotValues(kItems);
        for (const IntFormat &fmt : kIntFormats) {
            const std::string whole = dir.file("whole.wav");
            WaveHeader h = pcmHeader(1, fmt.blockAlign, fmt.bits);
            PlenvoxHandle out = CreateSampleFile(whole.c_str(), 1);
            CHILD_CHECK(f, WriteWaveHeader(out, &h, kItems) == 44);
            CHILD_CHECK(f, WriteIntBlock(out, items.data(), kItems, &h) == kItems);
            close(out);
            // What the file holds without a limit, against which every cut file is compared.
            const Bytes complete = readAll(whole);

            // Room in bytes after the header, from none to two more than the block needs, so both
            // the exact fit and a limit that never bites are covered.
            for (uint32_t room = 0; room <= kItems * fmt.blockAlign + 2; ++room) {
                const std::string name = dir.file("limited.wav");
                out = CreateSampleFile(name.c_str(), 1);
                CHILD_CHECK(f, WriteWaveHeader(out, &h, kItems) == 44);
                // Set only after the header is in the file, so that the limit cuts the block and
                // nothing else.
                limitFileSize(44 + room);
                const uint32_t written = WriteIntBlock(out, items.data(), kItems, &h);
                // Lifted before the next round, which has to write a complete header again.
                limitFileSize(RLIM_INFINITY);
                close(out);
                const Bytes file = readAll(name);
                const std::string at = " [align " + std::to_string(fmt.blockAlign) + ", room " +
                                       std::to_string(room) + "]";
                // The size is tested first because the subtraction is unsigned and would wrap for
                // a file shorter than its header. With align 3 and room 7 the file may hold 51
                // bytes: 7 / 3 gives 2 whole items, and the odd byte does not count.
                f.check(file.size() >= 44 && written == (file.size() - 44) / fmt.blockAlign,
                        "count is the whole items in the file" + at);
                f.check(written == std::min(kItems, room / fmt.blockAlign), "count" + at);
                // Compares all bytes in the file, so the beginning of an item that was cut must be
                // right as well.
                f.check(startsWith(complete, file), "bytes in the file" + at);
            }
        }
    }));
}

TEST_F(Faults, DiskFillingUpDuringWriteFloatBlock)
{
    EXPECT_TRUE(inChild([&](Failures &f) {
        signal(SIGXFSZ, SIG_IGN);
        constexpr uint32_t kItems = 5;
        const float items[kItems] = {0.5f, -0.25f, 1.0f, -1.0f, 0.125f};
        WaveHeader h = pcmHeader(1, 4, 32, 3);
        // Five floats take 20 bytes; the rooms from 20 to 23 therefore all have to give the full
        // count.
        for (uint32_t room = 0; room <= kItems * 4 + 3; ++room) {
            const std::string name = dir.file("limited.wav");
            PlenvoxHandle out = CreateSampleFile(name.c_str(), 1);
            CHILD_CHECK(f, WriteWaveHeader(out, &h, kItems) == 44);
            limitFileSize(44 + room);
            const uint32_t written = WriteFloatBlock(out, items, kItems);
            limitFileSize(RLIM_INFINITY);
            close(out);
            const Bytes file = readAll(name);
            const std::string at = " [room " + std::to_string(room) + "]";
            f.check(file.size() >= 44 && written == (file.size() - 44) / 4,
                    "count is the whole items in the file" + at);
            f.check(written == std::min(kItems, room / 4), "count" + at);
            // A file shorter than the header is reported by the check above; here it is passed
            // over, as the unsigned length would wrap to a huge one.
            f.check(file.size() < 44 ||
                        std::memcmp(file.data() + 44, items, file.size() - 44) == 0,
                    "bytes in the file" + at);
        }
    }));
}

// The limit anywhere inside the header: 0 and one error line exactly when
// the header did not fit.
TEST_F(Faults, DiskFillingUpDuringWriteWaveHeader)
{
    EXPECT_TRUE(inChild([&](Failures &f) {
        signal(SIGXFSZ, SIG_IGN);
        for (uint32_t fmtSize : {16u, 18u}) {
            // 12 bytes of RIFF header, 8 of format chunk header, the format body and 8 of data
            // chunk header: 44 for a body of 16 bytes and 46 for 18.
            const uint32_t length = 28 + fmtSize;
            for (uint32_t room = 0; room <= length; ++room) {
                // A new capture in each round, so that the one expected line belongs to this call
                // and not to an earlier one.
                CapturedOutput output;
                const std::string name = dir.file("header.wav");
                PlenvoxHandle out = CreateSampleFile(name.c_str(), 1);
                WaveHeader h = withFormatBody(pcmHeader(1, 2, 16), fmtSize);
                limitFileSize(room);
                const uint32_t position = WriteWaveHeader(out, &h, 100);
                limitFileSize(RLIM_INFINITY);
                close(out);
                const std::string at = " [fmtSize " + std::to_string(fmtSize) + ", room " +
                                       std::to_string(room) + "]";
                // Room equal to the length is enough, so the last round of the loop is the one
                // that must succeed silently.
                if (room < length) {
                    f.check(position == 0, "result" + at);
                    f.check(isOneErrorLine(output.text()), "one error line" + at);
                } else {
                    f.check(position == length, "result" + at);
                    f.check(output.text().empty(), "no output" + at);
                }
                // Holds in both cases: a failed header may leave some bytes behind, but never more
                // than the limit allowed.
                f.check(readAll(name).size() <= room, "file within the limit" + at);
            }
        }
    }));
}

TEST_F(Faults, DeviceWithNoSpaceLeft)
{
    EXPECT_TRUE(inChild([&](Failures &f) {
        CapturedOutput output;
        // This Linux device opens for writing like a file, but each write to it fails with ENOSPC.
        PlenvoxHandle full = CreateSampleFile("/dev/full", 1);
        CHILD_CHECK(f, full != PLENVOX_INVALID_HANDLE);
        WaveHeader h = pcmHeader(1, 2, 16);
        const std::vector<int32_t> items = slotValues(4);
        const float samples[4] = {};
        CHILD_CHECK(f, WriteIntBlock(full, items.data(), 4, &h) == 0);
        CHILD_CHECK(f, WriteFloatBlock(full, samples, 4) == 0);
        CHILD_CHECK(f, WriteWaveHeader(full, &h, 4) == 0);
        close(full);
        // One line for three failed calls: the header write reports its failure, and the two block
        // writes tell theirs through the count alone.
        CHILD_CHECK(f, isOneErrorLine(output.text()));
    }));
}

// Standard output that cannot take the error line: closed, a pipe nobody
// reads, a full device. WriteWaveHeader still just returns 0, and no SIGPIPE
// reaches the process, whether it has a handler or the default action.
TEST_F(Faults, StandardOutputThatCannotTakeTheErrorLine)
{
    const std::string name = dir.file("input.wav");
    const Bytes original = waveFile(pcmHeader(1, 2, 16), pattern(20));
    writeAll(name, original);

    enum class Output { Closed, BrokenPipe, BrokenPipeWithHandler, Full };
    for (Output kind : {Output::Closed, Output::BrokenPipe, Output::BrokenPipeWithHandler, Output::Full}) {
        EXPECT_TRUE(inChild([&](Failures &f) {
            // Static, so that the signal handler, a lambda that can capture nothing, can reach it;
            // volatile sig_atomic_t is the type a handler may portably write. Each output kind has
            // its own child and starts from 0.
            static volatile sig_atomic_t handled = 0;
            // Opened first, so that it does not take over a freed descriptor 1.
            PlenvoxHandle in = OpenSampleFile(name.c_str());
            switch (kind) {
            case Output::Closed:
                close(STDOUT_FILENO);
                break;
            case Output::BrokenPipe:
            case Output::BrokenPipeWithHandler: {
                int p[2];
                CHILD_CHECK(f, pipe(p) == 0);
                // With the only read end closed, a write to the pipe fails with EPIPE and raises
                // SIGPIPE.
                close(p[0]);
                dup2(p[1], STDOUT_FILENO);
                // Descriptor 1 stays as the one write end of the pipe.
                close(p[1]);
                // With a handler, a delivered signal shows in handled. Under the default action it
                // would end the child, and the test would fail by that.
                if (kind == Output::BrokenPipeWithHandler)
                    signal(SIGPIPE, [](int) { handled = 1; });
                else
                    signal(SIGPIPE, SIG_DFL);
                break;
            }
            case Output::Full:
                dup2(open("/dev/full", O_WRONLY), STDOUT_FILENO);
                break;
            }
            sigset_t maskBefore, maskAfter, pending;
            // With a null set the call changes nothing and only reports the current mask.
            sigprocmask(SIG_BLOCK, nullptr, &maskBefore);

            // A read-only handle: the first header write fails.
            WaveHeader h = pcmHeader(1, 2, 16);
            // Called twice, so that whatever the first call might leave behind, such as a blocked
            // or waiting signal, is there when the second one runs.
            CHILD_CHECK(f, WriteWaveHeader(in, &h, 10) == 0);
            CHILD_CHECK(f, WriteWaveHeader(in, &h, 10) == 0);
            close(in);

            sigprocmask(SIG_BLOCK, nullptr, &maskAfter);
            sigpending(&pending);
            // Blocking SIGPIPE during the print would be one way to hold it back, but the caller
            // must get its mask back unchanged, with no SIGPIPE left waiting to strike once it is
            // unblocked.
            CHILD_CHECK(f, sigismember(&maskAfter, SIGPIPE) == sigismember(&maskBefore, SIGPIPE));
            CHILD_CHECK(f, !sigismember(&pending, SIGPIPE));
            CHILD_CHECK(f, handled == 0);
        })) << "output kind " << static_cast<int>(kind);
    }
    // The writes went to a handle opened for reading, so the input file must be untouched.
    EXPECT_EQ(readAll(name), original);
}

// Files cut at every length: the header is found only when whole, and the
// block reads give exactly the whole items that remain.
TEST_F(Faults, FilesEndingAnywhereInTheHeaderOrTheBlock)
{
    struct Layout {
        const char *what;
        WaveHeader header;
        Bytes extraChunk;          // placed between the format and data chunks
    };
    // A complete chunk of 14 bytes: the name, the size 6 in little-endian order and 6 bytes of
    // content. The reader has to step over it to find the data chunk.
    const Bytes list = {'L', 'I', 'S', 'T', 6, 0, 0, 0, 1, 2, 3, 4, 5, 6};
    const Layout layouts[] = {
        {"8-bit", pcmHeader(1, 1, 8), {}},
        {"16-bit", pcmHeader(1, 2, 16), {}},
        {"24-bit, 18-byte format", withFormatBody(pcmHeader(1, 3, 24), 18), {}},
        {"float with a chunk before the data", pcmHeader(1, 4, 32, 3), list},
        {"14-byte format", withFormatBody(pcmHeader(1, 2, 16), 14), {}},
    };
    for (const Layout &layout : layouts) {
        EXPECT_TRUE(inChild([&](Failures &f) {
            const WaveHeader &h = layout.header;
            // 40 bytes are whole items for 1, 2 and 4 bytes each, but with 3 bytes they make 13
            // items and leave one byte over.
            constexpr uint32_t kDataBytes = 40;
            Bytes whole = waveFile(h, pattern(kDataBytes, 3));
            // The format chunk ends after 12 + 8 + fmtSize bytes, at 36 for the usual 16-byte
            // body, and the extra chunk goes in right there.
            whole.insert(whole.begin() + 20 + h.fmtSize, layout.extraChunk.begin(),
                         layout.extraChunk.end());
            // Offset of the first sample: 44 for a 16-byte format body, 46 for 18, 42 for 14, and
            // 58 with the 14 bytes of the extra chunk.
            const uint32_t dataAt = 28 + h.fmtSize + static_cast<uint32_t>(layout.extraChunk.size());
            const uint32_t align = h.nBlockAlign;
            const uint32_t declared = kDataBytes / align;

            // Items as the whole file gives them.
            const std::string name = dir.file("cut.wav");
            writeAll(name, whole);
            std::vector<int32_t> reference(declared);
            {
                PlenvoxHandle in = OpenSampleFile(name.c_str());
                WaveHeader r{};
                uint32_t count = 0;
                CHILD_CHECK(f, ReadWaveHeader(in, &r, &count) == dataAt);
                CHILD_CHECK(f, ReadIntBlock(in, reference.data(), declared, &r) == declared);
                close(in);
            }

            for (uint32_t length = 0; length <= whole.size(); ++length) {
                writeAll(name, Bytes(whole.begin(), whole.begin() + length));
                const std::string at = std::string(" [") + layout.what + ", length " +
                                       std::to_string(length) + "]";
                PlenvoxHandle in = OpenSampleFile(name.c_str());
                WaveHeader r{};
                // A value no layout declares, so that the 0 expected for a missing header must
                // really have been stored.
                uint32_t count = 12345;
                const uint32_t position = ReadWaveHeader(in, &r, &count);
                if (length < dataAt) {
                    f.check(position == 0 && count == 0, "header not found" + at);
                    close(in);
                    continue;
                }
                // The count is the one the header declares, even when the file ends before that
                // many items; how many are really there shows only in the block read.
                f.check(position == dataAt && count == declared, "header found" + at);
                // Sample bytes that survived the cut. A 16-bit file cut at 51 has 7 left, which
                // are 3 whole items and, read as floats, 1.
                const uint32_t left = length - dataAt;
                // Exactly the room asked for, one item more than the file holds.
                std::vector<int32_t> items(declared + 1, -1);
                const uint32_t got = ReadIntBlock(in, items.data(), declared + 1, &r);
                f.check(got == left / align, "whole items" + at);
                // Bounded by declared as well, so that a count that is too high fails the check
                // above and does not make this one read past reference.
                f.check(std::equal(items.begin(), items.begin() + std::min(got, declared),
                                   reference.begin()),
                        "item values" + at);
                // The buffer was filled with -1, so this shows that a partial last item leaves its
                // slot alone.
                f.check(std::all_of(items.begin() + got, items.end(), [](int32_t v) { return v == -1; }),
                        "nothing stored past the items read" + at);

                // An item takes at most 4 bytes here, so declared is at least 10 and the buffer
                // has room for the 11 floats asked for below.
                std::vector<float> floats(declared + 1);
                // The integer read has moved the file position, so it goes back to the start and
                // from there to the data again.
                f.check(ResetFilePointer(in) == 0 && MoveFilePointer(in, static_cast<int32_t>(dataAt)) == dataAt,
                        "back to the first sample" + at);
                // ReadFloatBlock gets no header and counts in items of 4 bytes whatever the file's
                // format is, so left / 4 holds for the 8-bit and 24-bit layouts too.
                f.check(ReadFloatBlock(in, floats.data(), kDataBytes / 4 + 1) == left / 4,
                        "whole floats" + at);
                close(in);
            }
        })) << layout.what;
    }
}

// Handles that are not open, and handles of the wrong direction.
TEST_F(Faults, InvalidHandles)
{
    EXPECT_TRUE(inChild([&](Failures &f) {
        CapturedOutput output;
        // Opening and closing a file gives a descriptor number that was valid a moment ago. The
        // capture is set up first, so that it does not take that number.
        const int closed = open("/dev/null", O_RDONLY);
        close(closed);
        for (PlenvoxHandle bad : {PLENVOX_INVALID_HANDLE, closed, 1 << 20}) {
            WaveHeader h = pcmHeader(1, 2, 16);
            // Starts at 77 so that the test sees ReadWaveHeader store 0 when it fails.
            uint32_t count = 77;
            int32_t slots[4] = {1, 2, 3, 4};
            float samples[4] = {};
            const std::string at = " [handle " + std::to_string(bad) + "]";
            f.check(ReadWaveHeader(bad, &h, &count) == 0 && count == 0, "ReadWaveHeader" + at);
            f.check(ReadIntBlock(bad, slots, 4, &h) == 0, "ReadIntBlock" + at);
            f.check(WriteIntBlock(bad, slots, 4, &h) == 0, "WriteIntBlock" + at);
            f.check(ReadFloatBlock(bad, samples, 4) == 0, "ReadFloatBlock" + at);
            f.check(WriteFloatBlock(bad, samples, 4) == 0, "WriteFloatBlock" + at);
            f.check(GetFilePointer(bad) == PLENVOX_BAD_POSITION, "GetFilePointer" + at);
            f.check(MoveFilePointer(bad, 4) == PLENVOX_BAD_POSITION, "MoveFilePointer" + at);
            f.check(ResetFilePointer(bad) == PLENVOX_BAD_POSITION, "ResetFilePointer" + at);
            // Checked before the header write, so the single line found after it can only come
            // from WriteWaveHeader.
            f.check(output.text().empty(), "nothing printed before the header write" + at);
            f.check(WriteWaveHeader(bad, &h, 4) == 0, "WriteWaveHeader" + at);
            f.check(isOneErrorLine(output.text()), "one error line" + at);
            // Emptied for the next handle, which again expects exactly one line.
            output.clear();
        }
    }));
}

TEST_F(Faults, HandlesOfTheWrongDirection)
{
    const std::string name = dir.file("input.wav");
    const Bytes original = waveFile(pcmHeader(1, 2, 16), pattern(20));
    writeAll(name, original);
    const std::string created = dir.file("created.wav");

    EXPECT_TRUE(inChild([&](Failures &f) {
        CapturedOutput output;
        int32_t slots[4] = {1, 2, 3, 4};
        float samples[4] = {};

        PlenvoxHandle in = OpenSampleFile(name.c_str());
        WaveHeader h = pcmHeader(1, 2, 16);
        CHILD_CHECK(f, WriteWaveHeader(in, &h, 4) == 0);
        CHILD_CHECK(f, WriteIntBlock(in, slots, 4, &h) == 0);
        CHILD_CHECK(f, WriteFloatBlock(in, samples, 4) == 0);
        close(in);
        // The three failed writes together print one line, as only the header write reports.
        CHILD_CHECK(f, isOneErrorLine(output.text()));

        PlenvoxHandle out = CreateSampleFile(created.c_str(), 1);
        uint32_t count = 77;
        // The failed read must also set the count to 0 and not leave the 77.
        CHILD_CHECK(f, ReadWaveHeader(out, &h, &count) == 0 && count == 0);
        CHILD_CHECK(f, ReadIntBlock(out, slots, 4, &h) == 0);
        CHILD_CHECK(f, ReadFloatBlock(out, samples, 4) == 0);
        close(out);
    }));
    // Compared in the parent after the child has ended, when all its writes are done.
    EXPECT_EQ(readAll(name), original);
}

// Names that do not exist or cannot be created give the invalid handle and
// leave what exists as it was.
TEST_F(Faults, NamesThatDoNotExistOrCannotBeCreated)
{
    const std::string existing = dir.file("existing.wav");
    const Bytes original = pattern(50);
    writeAll(existing, original);
    // Longer than Linux allows for one name, 255 bytes, and for a whole path, 4096.
    const std::string tooLong = dir.file(std::string(5000, 'x'));

    EXPECT_TRUE(inChild([&](Failures &f) {
        // A missing file, an empty name, a path that goes through an ordinary file, one that is
        // too long, and one through a missing directory. Messages keep 80 characters, because of
        // the long name.
        for (const std::string &name :
             {dir.file("missing.wav"), std::string(), existing + "/inside.wav", tooLong,
              dir.file("no-such-directory/file.wav")})
            f.check(OpenSampleFile(name.c_str()) == PLENVOX_INVALID_HANDLE, "open " + name.substr(0, 80));
        // None of these names can be created, so the permission to overwrite must make no
        // difference.
        for (uint8_t overwrite : {uint8_t{0}, uint8_t{1}})
            for (const std::string &name :
                 {std::string(), existing + "/inside.wav", tooLong, dir.file("no-such-directory/f.wav"),
                  dir.file("")})
                f.check(CreateSampleFile(name.c_str(), overwrite) == PLENVOX_INVALID_HANDLE,
                        "create " + name.substr(0, 80));
        // Here the name is fine and the file is there: without permission to overwrite, creating
        // it must fail, and the comparison below shows that its content was kept.
        f.check(CreateSampleFile(existing.c_str(), 0) == PLENVOX_INVALID_HANDLE, "create existing");
    }));
    EXPECT_EQ(readAll(existing), original);
}

// A directory is refused as a sample file, for reading and writing alike.
TEST_F(Faults, DirectoryInsteadOfAFile)
{
    const std::string name = dir.file("");
    errno = 0;
    // On Linux a plain open() for reading accepts a directory, so the refusal and its EISDIR are
    // not something the system call gives by itself. errno is cleared before each call so that the
    // value seen belongs to that call.
    EXPECT_EQ(OpenSampleFile(name.c_str()), PLENVOX_INVALID_HANDLE);
    EXPECT_EQ(errno, EISDIR);
    errno = 0;
    EXPECT_EQ(CreateSampleFile(name.c_str(), 1), PLENVOX_INVALID_HANDLE);
    EXPECT_EQ(errno, EISDIR);
}

// On a file system without a lock manager every lock fails with ENOLCK:
// files open there all the same, without the sharing lock, and errno stays
// as the caller left it.
TEST_F(Faults, FileSystemWithoutALockManager)
{
    const std::string name = dir.file("in.wav");
    writeAll(name, waveFile(pcmHeader(1, 2, 16), Bytes(8, 0)));
    // This test runs in the main process, so the flag is on for the two opens only and goes off
    // before any expectation is checked.
    gNoLockManager = true;
    // EDOM is a mathematical error that file calls do not set, so finding it later means that
    // errno was left alone or put back.
    errno = EDOM;
    const PlenvoxHandle in = OpenSampleFile(name.c_str());
    // Saved at once, as the calls that follow may change errno before it is compared.
    const int openErrno = errno;
    const PlenvoxHandle out = CreateSampleFile(dir.file("out.wav").c_str(), 0);
    const int createErrno = errno;
    gNoLockManager = false;
    EXPECT_NE(in, PLENVOX_INVALID_HANDLE);
    EXPECT_NE(out, PLENVOX_INVALID_HANDLE);
    EXPECT_EQ(openErrno, EDOM);
    EXPECT_EQ(createErrno, EDOM);
    WaveHeader h{};
    uint32_t count = 0;
    // The handle must be usable and not merely valid: the header is found, and its 8 data bytes
    // make 4 items of 16 bits.
    EXPECT_EQ(ReadWaveHeader(in, &h, &count), 44u);
    EXPECT_EQ(count, 4u);
    close(in);
    close(out);
}

// Without memory to be had, large integer blocks go through all the same
// (their buffer is on the stack): the same items, the same file, and errno as
// the caller left it.
TEST_F(Faults, LargeIntegerBlocksWithoutMemory)
{
    // An ordinary condition, so the rest of the body is compiled under sanitizers too; that is why
    // the lines that touch gRefuseMemory, which does not exist there, have their own preprocessor
    // guards.
    if (!PLENVOX_TEST_OWN_MALLOC)
        GTEST_SKIP() << "the sanitizers' malloc cannot be made to refuse";
    EXPECT_TRUE(inChild([&](Failures &f) {
        constexpr uint32_t kItems = 50000;
        const std::vector<int32_t> items = slotValues(kItems);
        for (const IntFormat &fmt : kIntFormats) {
            const WaveHeader h = pcmHeader(1, fmt.blockAlign, fmt.bits);
            // These files hold bare items without a header; h only tells the block functions how
            // the items are laid out.
            const std::string plain = dir.file("plain.raw"), refused = dir.file("refused.raw");
            // First a round with memory available, whose file and items are the reference for the
            // second round.
            PlenvoxHandle out = CreateSampleFile(plain.c_str(), 1);
            CHILD_CHECK(f, WriteIntBlock(out, items.data(), kItems, &h) == kItems);
            close(out);

            std::vector<int32_t> back(kItems), backRefused(kItems);
            PlenvoxHandle in = OpenSampleFile(plain.c_str());
            CHILD_CHECK(f, ReadIntBlock(in, back.data(), kItems, &h) == kItems);
            close(in);

            out = CreateSampleFile(refused.c_str(), 1);
            in = OpenSampleFile(plain.c_str());
#if PLENVOX_TEST_OWN_MALLOC
            // Both files are open and all buffers allocated by now, so only the two block calls
            // run without memory.
            gRefuseMemory = true;
#endif
            errno = EDOM;
            const uint32_t written = WriteIntBlock(out, items.data(), kItems, &h);
            // Kept before the read, so that each call is judged by itself. The read starts with
            // the errno that the write left, which is EDOM if the write kept its promise.
            const int writeErrno = errno;
            const uint32_t read = ReadIntBlock(in, backRefused.data(), kItems, &h);
            const int readErrno = errno;
#if PLENVOX_TEST_OWN_MALLOC
            // Must come before the checks: readAll and the strings take memory, and with malloc
            // still refusing they would fail in place of the library.
            gRefuseMemory = false;
#endif
            close(out);
            close(in);
            CHILD_CHECK(f, written == kItems && read == kItems);
            // A buffer sought on the heap first would have set errno to ENOMEM, even if the call
            // then found another way to finish.
            CHILD_CHECK(f, writeErrno == EDOM && readErrno == EDOM);
            CHILD_CHECK(f, readAll(refused) == readAll(plain));
            CHILD_CHECK(f, backRefused == back);
        }
    }));
}

} // namespace
