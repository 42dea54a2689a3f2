// Sample block transfers between files and blocks.
#include "Plenvox.h"
#include "child.h"
#include "scratch_dir.h"
#include "wave_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <random>

#include <csignal>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using testsupport::Bytes;
using testsupport::pcmHeader;
using testsupport::readAll;
using testsupport::ScratchDir;

// Fixture for the transfer tests: content goes to disk through dir, the library opens the file,
// and the tests compare slots, counts, positions and bytes read back. GoogleTest builds a new
// fixture for each test, so the fixed names in.raw and out.raw can't meet between tests. Within
// one test they are reused. The caller closes the handle openWith returns; writeSlots closes its
// own.
class Blocks : public ::testing::Test {
protected:
    // A read handle on a file holding content.
    PlenvoxHandle openWith(const Bytes &content)
    {
        const PlenvoxHandle h = OpenSampleFile(dir.writeFile("in.raw", content).c_str());
        // EXPECT, not ASSERT: the fatal macros return without a value, so a helper with a result
        // can't use them, and the test runs on after a failure here.
        EXPECT_NE(h, PLENVOX_INVALID_HANDLE);
        return h;
    }
    // Writes slots with the given layout into a fresh file; returns its bytes.
    Bytes writeSlots(const std::vector<int32_t> &slots, uint16_t blockAlign, uint16_t bits,
                     uint32_t expectedCount)
    {
        const std::string p = dir.file("out.raw");
        // The same path serves each call within a test, so the old content has to go: a one-item
        // file compared after a three-item one would otherwise keep the longer tail.
        const PlenvoxHandle h = CreateSampleFile(p.c_str(), 1);
        EXPECT_NE(h, PLENVOX_INVALID_HANDLE);
        const WaveHeader header = pcmHeader(1, blockAlign, bits);
        EXPECT_EQ(WriteIntBlock(h, slots.data(), static_cast<uint32_t>(slots.size()), &header),
                  expectedCount);
        close(h);
        return readAll(p);
    }

    ScratchDir dir;
};

Bytes randomBytes(size_t n, unsigned seed)
{
    // The fixed seed makes a failure repeatable: the standard defines the sequence of mt19937, of
    // which each byte takes the low eight bits of one draw.
    std::mt19937 gen(seed);
    Bytes b(n);
    for (auto &v : b)
        v = static_cast<uint8_t>(gen());
    return b;
}

// ---- Slot placement ----

TEST_F(Blocks, ReadPlacesItemsInTheSlot)
{
    // The bit width alone picks the slot byte where an item's first file byte lands: byte 2 up to
    // 16 bits, byte 1 for 17 to 24, byte 0 above that. blockAlign says how many bytes follow
    // upward. So 34 12 at 16 bits gives 0x12340000, but at 17 bits 0x00123400. Nothing is
    // sign-extended: 0xFF at 8 bits is 0x00FF0000 (16711680).
    struct Case {
        uint16_t bits;
        uint16_t blockAlign;
        Bytes file;
        int32_t slot;
    } cases[] = {
        {8, 1, {0x80}, 8388608},
        {8, 1, {0xFF}, 16711680},
        {0, 1, {0x01}, 65536},
        {16, 2, {0x34, 0x12}, 305397760},
        {16, 2, {0x00, 0x80}, INT32_MIN},
        {16, 2, {0xFF, 0x7F}, 2147418112},
        {12, 2, {0xF0, 0xFF}, -1048576},
        {16, 1, {0x12}, 0x00120000},
        {24, 3, {0x56, 0x34, 0x12}, 305419776},
        {20, 3, {0x50, 0x34, 0x12}, 0x12345000},
        {17, 2, {0x34, 0x12}, 0x00123400},
        {32, 4, {0x78, 0x56, 0x34, 0x12}, 305419896},
        {32, 3, {0x56, 0x34, 0x12}, 0x00123456},
        {64, 4, {0xFF, 0xFF, 0xFF, 0xFF}, -1},
    };
    for (const Case &c : cases) {
        Bytes file;
        for (int i = 0; i < 3; ++i)
            file.insert(file.end(), c.file.begin(), c.file.end());
        const PlenvoxHandle h = openWith(file);
        const WaveHeader header = pcmHeader(1, c.blockAlign, c.bits);
        // Sevens, not zeros, show that a stored item sets the whole slot: a 16-bit item must give
        // 0x12340000, not 0x12340007. The fourth slot, asked for but not in the file, must keep
        // its 7.
        int32_t slots[4] = {7, 7, 7, 7};
        EXPECT_EQ(ReadIntBlock(h, slots, 4, &header), 3u) << c.bits << "/" << c.blockAlign;
        EXPECT_EQ(slots[0], c.slot) << c.bits << "/" << c.blockAlign;
        EXPECT_EQ(slots[2], c.slot);
        EXPECT_EQ(slots[3], 7);
        EXPECT_EQ(GetFilePointer(h), file.size());
        close(h);
    }
}

TEST_F(Blocks, WriteTakesTheStoredBytesOfTheSlot)
{
    // The slot is 305419896, or 0x12345678. Writing takes bytes from the same place reading puts
    // them, then clears the bits of the lowest stored byte that the width doesn't cover. For 12
    // bits in two bytes, 0x1234 becomes 0x1230, stored as 30 12; for 17 bits in one byte, 0x56
    // keeps only its top bit, which is 0.
    struct Case {
        uint16_t bits;
        uint16_t blockAlign;
        Bytes file;
    } cases[] = {
        {16, 2, {0x34, 0x12}},
        {20, 3, {0x50, 0x34, 0x12}},
        {24, 3, {0x56, 0x34, 0x12}},
        {32, 4, {0x78, 0x56, 0x34, 0x12}},
        {8, 1, {0x34}},
        {12, 2, {0x30, 0x12}},
        {17, 1, {0x00}},
        {31, 4, {0x78, 0x56, 0x34, 0x12}},
        {30, 4, {0x78, 0x56, 0x34, 0x12}},
        {28, 4, {0x70, 0x56, 0x34, 0x12}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(writeSlots({305419896}, c.blockAlign, c.bits, 1), c.file) << c.bits;
        // Several items: each one's bytes, none spilling into the next.
        Bytes three;
        for (int i = 0; i < 3; ++i)
            three.insert(three.end(), c.file.begin(), c.file.end());
        EXPECT_EQ(writeSlots({305419896, 305419896, 305419896}, c.blockAlign, c.bits, 3), three)
            << c.bits;
    }
}

TEST_F(Blocks, WriteMasksTheLowestStoredByte)
{
    // An all-ones slot written as one byte shows the mask itself.
    const uint8_t byRemainder[8] = {0xFF, 0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE};
    // One byte fits the slot at each start the width can pick, and in an all-ones slot each start
    // reads 0xFF, so only the mask shows. A remainder of r keeps the top r bits: 12 bits leave 4,
    // so 0xF0. Above 32 bits only whole bytes keep anything: 40 gives 0xFF, 33 gives 0x00.
    for (unsigned bits = 0; bits <= 70; ++bits) {
        uint8_t expected;
        if (bits <= 32)
            expected = byRemainder[bits % 8];
        else
            expected = bits % 8 == 0 ? 0xFF : 0x00;
        const Bytes file = writeSlots({-1}, 1, static_cast<uint16_t>(bits), 1);
        // Fatal, because the next check indexes the first byte.
        ASSERT_EQ(file.size(), 1u);
        EXPECT_EQ(file[0], expected) << "bits " << bits;
    }
}

// ---- Counts and refused layouts ----

TEST_F(Blocks, CountZeroMovesNothing)
{
    // Eight bytes are waiting, so a result of 0 comes from the count and not from the end of the
    // file.
    const PlenvoxHandle h = openWith(Bytes(8, 1));
    const WaveHeader header = pcmHeader(1, 2, 16);
    int32_t slot = 5;
    EXPECT_EQ(ReadIntBlock(h, &slot, 0, &header), 0u);
    EXPECT_EQ(slot, 5);
    EXPECT_EQ(GetFilePointer(h), 0u);
    close(h);
    // An empty vector may hand over a null data pointer, so this also covers a zero count with no
    // block behind it.
    EXPECT_TRUE(writeSlots({}, 2, 16, 0).empty());
}

TEST_F(Blocks, LayoutsWiderThanTheSlotOrEmptyAreRefused)
{
    // A layout is refused when its start byte plus blockAlign passes the slot's four bytes, or
    // when blockAlign is 0. At 16 bits the start is 2, so 3 bytes would need 5; at 24 bits it is
    // 1, so 4 bytes don't fit either. Refusal means a count of 0 with neither the position nor the
    // file changed.
    struct Layout {
        uint16_t blockAlign;
        uint16_t bits;
    } refused[] = {{0, 16}, {0, 32}, {3, 16}, {4, 16}, {4, 8}, {4, 24}, {5, 32}, {65535, 32}};
    for (const Layout &l : refused) {
        const PlenvoxHandle h = openWith(Bytes(64, 0x11));
        const WaveHeader header = pcmHeader(2, l.blockAlign, l.bits);
        int32_t slots[8] = {};
        EXPECT_EQ(ReadIntBlock(h, slots, 8, &header), 0u) << l.blockAlign << "/" << l.bits;
        EXPECT_EQ(GetFilePointer(h), 0u);
        EXPECT_EQ(slots[0], 0);
        close(h);
        EXPECT_TRUE(writeSlots(std::vector<int32_t>(8, -1), l.blockAlign, l.bits, 0).empty());
    }
}

TEST_F(Blocks, AnItemCutByTheEndOfTheFileIsNotStored)
{
    // Each file ends inside an item: 7 bytes of 3-byte items are two whole ones and one byte over,
    // 11 bytes of 4-byte items two and three over.
    const struct {
        uint16_t blockAlign;
        uint16_t bits;
        size_t fileBytes;
        uint32_t whole;
    } cases[] = {{2, 16, 3, 1}, {2, 16, 1, 0}, {3, 24, 7, 2}, {4, 32, 11, 2}};
    for (const auto &c : cases) {
        const PlenvoxHandle h = openWith(Bytes(c.fileBytes, 0x7F));
        const WaveHeader header = pcmHeader(1, c.blockAlign, c.bits);
        int32_t slots[4] = {1, 1, 1, 1};
        EXPECT_EQ(ReadIntBlock(h, slots, 4, &header), c.whole) << c.fileBytes;
        EXPECT_EQ(slots[c.whole], 1) << "the cut item is not stored";
        // The cut item's bytes were read: the position is the end of file.
        EXPECT_EQ(GetFilePointer(h), c.fileBytes);
        // The position isn't moved back to the start of the cut item, so a second read finds
        // nothing at all.
        EXPECT_EQ(ReadIntBlock(h, slots, 4, &header), 0u);
        close(h);
    }
}

// Every layout of the integer transfers: the block align and a width of
// sample for each place in the slot.
struct Layout {
    uint16_t blockAlign;
    uint16_t bits;
};
// Each block align appears with each start byte that keeps it inside the slot: one and two bytes
// from 2, 1 and 0, three from 1 and 0, four from 0 only. Widths such as 12, 20 and 27 add a
// partial mask on writing. A layout outside this rule would be refused and fail the tests below.
constexpr Layout kLayouts[] = {{1, 8},  {1, 12}, {1, 20}, {1, 32}, {2, 12}, {2, 16}, {2, 20},
                               {2, 32}, {3, 20}, {3, 24}, {3, 28}, {3, 32}, {4, 27}, {4, 32}};

// Blocks of 1 to 20 items and then of whatever is left: every way a block can
// end inside the wide steps of the transfers, and ends of the buffer.
std::vector<uint32_t> blockSizes(uint32_t total)
{
    // The sizes add up to total: 30000 gives 1 to 20 (210 items) and then 29790, while 5 gives 1,
    // 2, 2. A total of 0 gives no blocks.
    std::vector<uint32_t> sizes;
    for (uint32_t n = 1; n <= 20 && total > 0; ++n) {
        sizes.push_back(std::min(n, total));
        total -= sizes.back();
    }
    if (total > 0)
        sizes.push_back(total);
    return sizes;
}

// Blocks of any size give what one item at a time gives, across buffer ends.
TEST_F(Blocks, LargeReadsMatchItemByItemReads)
{
    for (const Layout layout : kLayouts) {
        const uint16_t width = layout.blockAlign;
        // 70001 whole items and width - 1 bytes of one more, so for widths above 1 the file ends
        // inside an item.
        const Bytes file = randomBytes(width * 70001u + width - 1u, width + layout.bits);
        const WaveHeader header = pcmHeader(1, width, layout.bits);

        const PlenvoxHandle single = openWith(file);
        std::vector<int32_t> one;
        // Ends on the first read that stores nothing, which has by then consumed the cut item's
        // bytes; singleEnd is therefore the end of the file.
        for (int32_t slot; ReadIntBlock(single, &slot, 1, &header) == 1;)
            one.push_back(slot);
        const uint32_t singleEnd = GetFilePointer(single);
        close(single);
        ASSERT_EQ(one.size(), 70001u);

        const PlenvoxHandle bulk = openWith(file);
        std::vector<int32_t> many(80000, 0);
        uint32_t stored = 0;
        for (const uint32_t n : blockSizes(30000)) {
            EXPECT_EQ(ReadIntBlock(bulk, many.data() + stored, n, &header), n);
            stored += n;
        }
        // The position must stand right behind the items returned, whatever the transfer buffers
        // inside, or the next read would skip or repeat some.
        EXPECT_EQ(GetFilePointer(bulk), 30000u * width);
        // Asks for more than is left: 70001 - 30000 = 40001 items come, and the 50000 asked for
        // just fit the 80000 slots.
        EXPECT_EQ(ReadIntBlock(bulk, many.data() + 30000, 50000, &header), 40001u);
        EXPECT_EQ(GetFilePointer(bulk), singleEnd);
        close(bulk);
        many.resize(70001);
        EXPECT_EQ(many, one) << "align " << width << ", " << layout.bits << " bits";
    }
}

TEST_F(Blocks, LargeWritesMatchItemByItemWrites)
{
    std::mt19937 gen(7);
    std::vector<int32_t> slots(70001);
    // Random in all 32 bits, so bits outside the stored bytes or under the mask are set too and
    // would show if one path let them through.
    for (int32_t &slot : slots)
        slot = static_cast<int32_t>(gen());
    for (const Layout layout : kLayouts) {
        const WaveHeader header = pcmHeader(1, layout.blockAlign, layout.bits);
        const std::string singlePath = dir.file("single.raw");
        const PlenvoxHandle single = CreateSampleFile(singlePath.c_str(), 1);
        for (const int32_t slot : slots)
            ASSERT_EQ(WriteIntBlock(single, &slot, 1, &header), 1u);
        close(single);

        const std::string bulkPath = dir.file("bulk.raw");
        const PlenvoxHandle bulk = CreateSampleFile(bulkPath.c_str(), 1);
        uint32_t written = 0;
        for (const uint32_t n : blockSizes(static_cast<uint32_t>(slots.size()))) {
            EXPECT_EQ(WriteIntBlock(bulk, slots.data() + written, n, &header), n);
            written += n;
        }
        close(bulk);
        EXPECT_EQ(readAll(bulkPath), readAll(singlePath))
            << "align " << layout.blockAlign << ", " << layout.bits << " bits";
    }
}

TEST_F(Blocks, AFailedWriteCountsTheItemsInTheFileWhole)
{
    // The limits cut the file at chosen places: 1001 bytes are 500 two-byte items and one byte,
    // 100001 are 33333 three-byte items and two bytes, 99999 end exactly on an item, and 0 lets
    // nothing in. Each count needs more bytes than its limit, so each write fails.
    const struct {
        rlim_t limit;
        uint32_t count;
        uint16_t blockAlign;
        uint16_t bits;
    } cases[] = {
        {1001, 2000, 2, 16},
        {100001, 50000, 3, 24},     // in a later buffer, inside an item
        {99999, 50000, 3, 24},
        {0, 10, 4, 32},
    };
    for (const auto &c : cases) {
        const std::string p = dir.file("limited.raw");
        // In a child, whose file size limit ends with it.
        EXPECT_TRUE(child::inChild([&](child::Failures &f) {
            // By default this signal ends the process; ignored, it lets the write past the limit
            // fail with an error the library can count from.
            signal(SIGXFSZ, SIG_IGN);
            const struct rlimit cap = {c.limit, c.limit};
            setrlimit(RLIMIT_FSIZE, &cap);
            const PlenvoxHandle h = CreateSampleFile(p.c_str(), 1);
            const std::vector<int32_t> slots(c.count, 0x11223344);
            const WaveHeader header = pcmHeader(1, c.blockAlign, c.bits);
            const uint32_t written = WriteIntBlock(h, slots.data(), c.count, &header);
            close(h);
            const size_t size = readAll(p).size();
            // Bytes of a partly written item stay in the file, though the count leaves that item
            // out.
            CHILD_CHECK(f, size == c.limit);
            CHILD_CHECK(f, written == size / c.blockAlign);
        })) << "limit " << c.limit;
    }
}

// ---- Float transfers ----

TEST_F(Blocks, FloatReadsStopAtTheEndOfTheFile)
{
    // Two floats and half of a third. Unlike the integer read, which leaves a cut item's slot
    // alone, the float read puts the two extra bytes into the block without counting them; the
    // byte after them keeps its 0xEE.
    const Bytes file = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const PlenvoxHandle h = openWith(file);
    float block[4];
    std::memset(block, 0xEE, sizeof block);
    EXPECT_EQ(ReadFloatBlock(h, block, 4), 2u);
    const auto *bytes = reinterpret_cast<const uint8_t *>(block);
    EXPECT_EQ(Bytes(bytes, bytes + 10), file);
    EXPECT_EQ(bytes[10], 0xEE);
    EXPECT_EQ(ReadFloatBlock(h, block, 4), 0u);
    close(h);
}

TEST_F(Blocks, FloatsRoundTripBitForBit)
{
    const Bytes raw = randomBytes(4 * 100000, 42);   // any bit pattern, NaNs too
    std::vector<float> out(100000);
    std::memcpy(out.data(), raw.data(), raw.size());
    const std::string p = dir.file("f.raw");
    const PlenvoxHandle w = CreateSampleFile(p.c_str(), 1);
    EXPECT_EQ(WriteFloatBlock(w, out.data(), 100000), 100000u);
    close(w);
    EXPECT_EQ(readAll(p), raw);
    const PlenvoxHandle r = OpenSampleFile(p.c_str());
    std::vector<float> in(100000);
    EXPECT_EQ(ReadFloatBlock(r, in.data(), 100000), 100000u);
    close(r);
    // Compared as bytes, since a NaN is unequal even to itself.
    EXPECT_EQ(std::memcmp(in.data(), raw.data(), raw.size()), 0);
}

TEST_F(Blocks, FloatCountsOfTwoToTheThirtyAndMoreDoNotWrap)
{
    // Blocks with the room the counts claim: address space only, of which
    // the transfers touch what the file holds.
    const size_t span = size_t{UINT32_MAX} * sizeof(float);
    void *pages = mmap(nullptr, span, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(pages, MAP_FAILED);
    auto *block = static_cast<float *>(pages);

    // Reads stop at the end of the file.
    const PlenvoxHandle r = openWith(Bytes(40, 0));
    EXPECT_EQ(ReadFloatBlock(r, block, 1u << 30), 10u);
    // Without going back to the start, the second read would begin at the end of the file and
    // return 0.
    ASSERT_EQ(ResetFilePointer(r), 0u);
    EXPECT_EQ(ReadFloatBlock(r, block, UINT32_MAX), 10u);
    close(r);

    // Writes of 4 GiB and more into the null device, which reads nothing.
    const PlenvoxHandle w = CreateSampleFile("/dev/null", 1);
    ASSERT_NE(w, PLENVOX_INVALID_HANDLE);
    // Linux moves just under 2 GiB in one write call, so the full count can only come from
    // carrying on after a short write.
    EXPECT_EQ(WriteFloatBlock(w, block, 1u << 30), 1u << 30);
    EXPECT_EQ(WriteFloatBlock(w, block, UINT32_MAX), UINT32_MAX);
    close(w);
    munmap(pages, span);
}

// ---- Whole road: file bytes to floats and back ----

TEST_F(Blocks, SixteenAndTwentyFourBitSamplesSurviveTheRoundTrip)
{
    // A float holds 24 significant bits, so samples of both widths can pass through it unchanged;
    // full 32-bit ones could not in general.
    for (uint16_t width : {2, 3}) {
        const uint32_t count = 100003;
        const Bytes original = randomBytes(size_t{width} * count, 7u + width);
        const WaveHeader header = pcmHeader(1, width, static_cast<uint16_t>(width * 8));

        const PlenvoxHandle r = openWith(original);
        std::vector<int32_t> slots(count);
        EXPECT_EQ(ReadIntBlock(r, slots.data(), count, &header), count);
        close(r);

        std::vector<float> samples(count);
        Int2FloatBlock(slots.data(), samples.data(), count, 0);
        Float2IntBlock(samples.data(), slots.data(), count, 0);
        EXPECT_EQ(writeSlots(slots, width, static_cast<uint16_t>(width * 8), count), original)
            << "width " << width;

        // The same in place, one block serving both forms.
        std::vector<int32_t> block(count);
        const PlenvoxHandle again = openWith(original);
        EXPECT_EQ(ReadIntBlock(again, block.data(), count, &header), count);
        close(again);
        // Slots and floats are both four bytes wide, so item i of one form lies exactly over item
        // i of the other, and a conversion must read each item before storing over it.
        Int2FloatBlock(block.data(), reinterpret_cast<float *>(block.data()), count, 0);
        Float2IntBlock(reinterpret_cast<float *>(block.data()), block.data(), count, 0);
        // The slots here are already the result of the round trip through a separate float block,
        // so this holds the in-place result against that one.
        EXPECT_EQ(block, slots);
    }
}

} // namespace
