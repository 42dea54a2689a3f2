// No export takes memory from the heap, whatever the size of the block, its
// placement, the handle or the way the call ends. This program's own malloc
// family, which the library and the C library bind to, counts the calls made
// while an export runs. Sanitizers bring their own allocator: there the cases
// are skipped.
#include <gtest/gtest.h>

#include "Plenvox.h"
#include "captured_output.h"
#include "heap_calls.h"
#include "scratch_dir.h"
#include "wave_bytes.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define PLENVOX_TEST_OWN_MALLOC 0
#else
#define PLENVOX_TEST_OWN_MALLOC 1

extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *p, size_t size);
void __libc_free(void *p);
void *__libc_memalign(size_t alignment, size_t size);

void *malloc(size_t size)
{
    heap_calls::counted();
    return __libc_malloc(size);
}

void *calloc(size_t count, size_t size)
{
    heap_calls::counted();
    return __libc_calloc(count, size);
}

void *realloc(void *p, size_t size)
{
    heap_calls::counted();
    return __libc_realloc(p, size);
}

// Freeing nothing touches no heap (the C library's message lookup behind
// strerror_r does that).
void free(void *p)
{
    if (p)
        heap_calls::counted();
    __libc_free(p);
}

void *memalign(size_t alignment, size_t size)
{
    heap_calls::counted();
    return __libc_memalign(alignment, size);
}

void *aligned_alloc(size_t alignment, size_t size)
{
    heap_calls::counted();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void **p, size_t alignment, size_t size)
{
    heap_calls::counted();
    if (alignment % sizeof(void *) != 0 || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    *p = __libc_memalign(alignment, size);
    return *p ? 0 : ENOMEM;
}
}
#endif

namespace {

using heap_calls::heapCallsIn;
using heap_calls::kMost;
using heap_calls::kPlacements;
using heap_calls::kSizes;
using testsupport::pcmHeader;

constexpr uint32_t kHeaderBytes = 44;

// The integer layouts: block align and bits per sample.
const WaveHeader kFormats[] = {pcmHeader(1, 1, 8), pcmHeader(1, 2, 16), pcmHeader(1, 3, 24),
                               pcmHeader(1, 4, 32)};
const WaveHeader kFloatFormat = pcmHeader(1, 4, 32, 3);

// Memory for the blocks, from the system rather than the heap: room for kMost
// + 1 slots or floats at any of the placements.
class Pages {
public:
    Pages() : size_((kMost + 1) * 4 + 2 * 4096)
    {
        void *p = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        base_ = p == MAP_FAILED ? nullptr : static_cast<unsigned char *>(p);
    }
    ~Pages()
    {
        if (base_)
            munmap(base_, size_);
    }
    Pages(const Pages &) = delete;
    Pages &operator=(const Pages &) = delete;
    unsigned char *at(size_t offset) const { return base_ + offset; }
    bool ok() const { return base_ != nullptr; }

private:
    size_t size_;
    unsigned char *base_;
};

class Allocation : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!PLENVOX_TEST_OWN_MALLOC)
            GTEST_SKIP() << "the sanitizers' allocator is not this program's";
        ASSERT_TRUE(pages.ok());
    }

    // A file of kMost items of the format behind the canonical header, and the
    // first bytes of one more (for 1-byte items, none).
    std::string inputFor(const WaveHeader &format)
    {
        const size_t width = format.nBlockAlign;
        const std::string name = "in" + std::to_string(width) + "-" + std::to_string(format.wFormatTag);
        return dir.writeFile(name, testsupport::waveFile(format, testsupport::pattern(kMost * width + width / 2, width)));
    }

    testsupport::ScratchDir dir;
    Pages pages;
};

// The counting sees what a library allocates, not only this program.
TEST_F(Allocation, TheCountSeesTheHeapCallsOfALibrary)
{
    EXPECT_EQ(heapCallsIn([] { free(strdup("x")); }), 2u);
    EXPECT_EQ(heapCallsIn([] {}), 0u);
}

// Reads and writes of every kind, size and block placement on a disk file
// (the larger integer transfers find the position to place their buffer);
// the float ones move exactly the file's bytes, a cut float's included.
TEST_F(Allocation, BlockTransfersOnFilesTakeNone)
{
    std::vector<std::string> inputs;
    for (const WaveHeader &format : kFormats)
        inputs.push_back(inputFor(format));
    const std::string floats = inputFor(kFloatFormat);
    const testsupport::Bytes floatFile = testsupport::readAll(floats);
    const std::string out = dir.file("out.raw");

    for (const uint32_t n : kSizes) {
        for (const size_t placement : kPlacements) {
            SCOPED_TRACE(testing::Message() << n << " items, " << placement << " bytes past a page");
            // Asking for one item more than the file holds whole: the read
            // ends inside the cut item, and a cut float's bytes land in the
            // block as well.
            const uint32_t asked = n == kMost ? n + 1 : n;
            unsigned char *const block = pages.at(placement);
            auto *const slots = reinterpret_cast<int32_t *>(block);
            auto *const samples = reinterpret_cast<float *>(block);
            for (size_t f = 0; f < std::size(kFormats); ++f) {
                const WaveHeader &format = kFormats[f];
                const uint32_t width = format.nBlockAlign;
                PlenvoxHandle h = OpenSampleFile(inputs[f].c_str());
                ASSERT_EQ(lseek(h, kHeaderBytes, SEEK_SET), kHeaderBytes);
                uint32_t result = 0;
                EXPECT_EQ(heapCallsIn([&] { result = ReadIntBlock(h, slots, asked, &format); }), 0u)
                    << "ReadIntBlock " << format.wBitsPerSample;
                EXPECT_EQ(result, n);
                // The read of the whole file ends inside the cut item.
                const off_t end = kHeaderBytes + n * width + (n == kMost ? width / 2 : 0);
                EXPECT_EQ(lseek(h, 0, SEEK_CUR), end);
                close(h);

                h = CreateSampleFile(out.c_str(), 1);
                ASSERT_EQ(lseek(h, kHeaderBytes, SEEK_SET), kHeaderBytes);
                EXPECT_EQ(heapCallsIn([&] { result = WriteIntBlock(h, slots, n, &format); }), 0u)
                    << "WriteIntBlock " << format.wBitsPerSample;
                EXPECT_EQ(result, n);
                close(h);
            }

            const size_t arrived = n * 4 + (n == kMost ? 2 : 0);
            std::memset(block, 0, asked * 4);
            PlenvoxHandle h = OpenSampleFile(floats.c_str());
            ASSERT_EQ(lseek(h, kHeaderBytes, SEEK_SET), kHeaderBytes);
            uint32_t result = 0;
            EXPECT_EQ(heapCallsIn([&] { result = ReadFloatBlock(h, samples, asked); }), 0u)
                << "ReadFloatBlock";
            EXPECT_EQ(result, n);
            EXPECT_EQ(lseek(h, 0, SEEK_CUR), kHeaderBytes + arrived);
            close(h);
            EXPECT_EQ(std::memcmp(block, floatFile.data() + kHeaderBytes, arrived), 0);

            h = CreateSampleFile(out.c_str(), 1);
            ASSERT_EQ(lseek(h, kHeaderBytes, SEEK_SET), kHeaderBytes);
            EXPECT_EQ(heapCallsIn([&] { result = WriteFloatBlock(h, samples, n); }), 0u)
                << "WriteFloatBlock";
            EXPECT_EQ(result, n);
            close(h);
            const testsupport::Bytes written = testsupport::readAll(out);
            ASSERT_EQ(written.size(), kHeaderBytes + n * 4);
            EXPECT_EQ(std::memcmp(written.data() + kHeaderBytes, block, n * 4), 0);
        }
    }
}

// On handles without a position: a pipe with the bytes waiting, an empty one
// with its reader there, and one whose reader has gone (the write fails with
// EPIPE and the guard takes its signal off again).
TEST_F(Allocation, BlockTransfersOnPipesTakeNone)
{
    const WaveHeader &format = kFormats[1];
    int32_t *const slots = reinterpret_cast<int32_t *>(pages.at(0));
    float *const samples = reinterpret_cast<float *>(pages.at(16));
    for (const uint32_t n : {1u, 4096u}) {
        SCOPED_TRACE(testing::Message() << n << " items");
        const std::string bytes(n * 4, '\x5A');
        struct Case {
            const char *name;
            bool readerGone;
            bool filled;
            std::function<uint32_t(int)> call;
            uint32_t result;
        };
        const Case cases[] = {
            {"ReadIntBlock", false, true, [&](int fd) { return ReadIntBlock(fd, slots, n, &format); }, n},
            {"ReadFloatBlock", false, true, [&](int fd) { return ReadFloatBlock(fd, samples, n); }, n},
            {"WriteIntBlock", false, false, [&](int fd) { return WriteIntBlock(fd, slots, n, &format); }, n},
            {"WriteFloatBlock", false, false, [&](int fd) { return WriteFloatBlock(fd, samples, n); }, n},
            {"WriteIntBlock, reader gone", true, false, [&](int fd) { return WriteIntBlock(fd, slots, n, &format); }, 0},
            {"WriteFloatBlock, reader gone", true, false, [&](int fd) { return WriteFloatBlock(fd, samples, n); }, 0},
        };
        for (const Case &c : cases) {
            int ends[2];
            ASSERT_EQ(pipe(ends), 0);
            if (c.filled) {
                ASSERT_EQ(write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
            }
            if (c.readerGone)
                close(ends[0]);
            const bool reads = c.filled;
            uint32_t result = UINT32_MAX;
            EXPECT_EQ(heapCallsIn([&] { result = c.call(reads ? ends[0] : ends[1]); }), 0u) << c.name;
            EXPECT_EQ(result, c.result) << c.name;
            if (!c.readerGone)
                close(ends[0]);
            close(ends[1]);
        }
    }
}

// The file functions, as they succeed and as they fail: the header write's
// failures write the error line, with the system's text.
TEST_F(Allocation, FileFunctionsTakeNone)
{
    const std::string wave = inputFor(kFormats[1]);
    const std::string junk = dir.writeFile("junk.raw", testsupport::pattern(100));
    const std::string missing = dir.file("missing.wav");
    const std::string out = dir.file("out.wav");
    PlenvoxHandle opened = PLENVOX_INVALID_HANDLE;
    WaveHeader record{};
    uint32_t count = 0;
    // Each call on a handle opened for it outside the count: reading, writing
    // or none.
    enum Open { kNone, kRead, kWrite };
    struct Case {
        const char *name;
        Open open;
        const std::string *file;
        std::function<void(PlenvoxHandle)> call;
    };
    const auto header = [&](PlenvoxHandle h, uint16_t fmtSize, uint32_t samples) {
        WaveHeader w = kFormats[1];
        w.fmtSize = fmtSize;
        WriteWaveHeader(h, &w, samples);
    };
    const Case cases[] = {
        {"OpenSampleFile", kNone, nullptr, [&](PlenvoxHandle) { opened = OpenSampleFile(wave.c_str()); }},
        {"OpenSampleFile, no such file", kNone, nullptr,
         [&](PlenvoxHandle) { opened = OpenSampleFile(missing.c_str()); }},
        {"CreateSampleFile", kNone, nullptr, [&](PlenvoxHandle) { opened = CreateSampleFile(out.c_str(), 1); }},
        {"CreateSampleFile, file exists", kNone, nullptr,
         [&](PlenvoxHandle) { opened = CreateSampleFile(wave.c_str(), 0); }},
        {"ReadWaveHeader", kRead, &wave, [&](PlenvoxHandle h) { ReadWaveHeader(h, &record, &count); }},
        {"ReadWaveHeader, no wave file", kRead, &junk, [&](PlenvoxHandle h) { ReadWaveHeader(h, &record, &count); }},
        {"WriteWaveHeader", kWrite, &out, [&](PlenvoxHandle h) { header(h, 16, kMost); }},
        {"WriteWaveHeader, odd format size", kWrite, &out, [&](PlenvoxHandle h) { header(h, 17, kMost); }},
        {"WriteWaveHeader, format too large", kWrite, &out, [&](PlenvoxHandle h) { header(h, 40, kMost); }},
        {"WriteWaveHeader, sizes too large", kWrite, &out, [&](PlenvoxHandle h) { header(h, 16, 0xFFFFFFF0u); }},
        {"WriteWaveHeader, failed write", kRead, &wave, [&](PlenvoxHandle h) { header(h, 16, kMost); }},
        {"GetFilePointer", kRead, &wave, [](PlenvoxHandle h) { GetFilePointer(h); }},
        {"MoveFilePointer", kRead, &wave, [](PlenvoxHandle h) { MoveFilePointer(h, 100); }},
        {"MoveFilePointer, before the start", kRead, &wave, [](PlenvoxHandle h) { MoveFilePointer(h, -100); }},
        {"ResetFilePointer", kRead, &wave, [](PlenvoxHandle h) { ResetFilePointer(h); }},
    };
    for (const Case &c : cases) {
        const PlenvoxHandle h = c.open == kRead    ? OpenSampleFile(c.file->c_str())
                                : c.open == kWrite ? CreateSampleFile(c.file->c_str(), 1)
                                                   : PLENVOX_INVALID_HANDLE;
        if (c.open != kNone) {
            ASSERT_NE(h, PLENVOX_INVALID_HANDLE) << c.name;
        }
        unsigned long calls = 0;
        testsupport::captureStandardOutput([&] { calls = heapCallsIn([&] { c.call(h); }); });
        EXPECT_EQ(calls, 0u) << c.name;
        if (h != PLENVOX_INVALID_HANDLE)
            close(h);
        if (opened != PLENVOX_INVALID_HANDLE)
            close(opened);
        opened = PLENVOX_INVALID_HANDLE;
    }

    // The position functions and the header walk on a pipe.
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const testsupport::Bytes file = testsupport::readAll(wave);
    ASSERT_EQ(write(ends[1], file.data(), 4096), 4096);
    EXPECT_EQ(heapCallsIn([&] {
                  ReadWaveHeader(ends[0], &record, &count);
                  GetFilePointer(ends[0]);
                  MoveFilePointer(ends[0], 10);
                  ResetFilePointer(ends[0]);
              }),
              0u);
    close(ends[0]);
    close(ends[1]);
}

// The conversions, block functions and math functions, for every size.
TEST_F(Allocation, ConversionsAndMathTakeNone)
{
    heap_calls::expectConversionsAndMathTakeNone(reinterpret_cast<int32_t *>(pages.at(0)),
                                                 reinterpret_cast<float *>(pages.at(16)));
}

} // namespace
