// Reading and writing the RIFF WAVE header.
#include "Plenvox.h"
#include "captured_output.h"
#include "child.h"
#include "scratch_dir.h"
#include "wave_bytes.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <random>

#include <unistd.h>

namespace {

using testsupport::ByteBuilder;
using testsupport::Bytes;
using testsupport::headerBytes;
using testsupport::pcmHeader;
using testsupport::readAll;
using testsupport::ScratchDir;

// Tests of ReadWaveHeader and WriteWaveHeader on real files. Read tests build bytes with
// ByteBuilder, pass them through readHeader and check the returned position, the sample count and
// the filled record. Write tests let WriteWaveHeader complete a record, then compare the file with
// headerBytes or read it back. Failure tests capture standard output, or run in a child process
// where a signal could end the run. In both directions 0 means failure, and another result is the
// position of the first sample byte. GoogleTest builds a new fixture for each test, so only the
// cases inside one test share files.
class WaveHeaderFiles : public ::testing::Test {
protected:
    // Reads the header of a file with the given bytes into *record.
    uint32_t readHeader(const Bytes &content, WaveHeader *record, uint32_t *count)
    {
        const std::string p = dir.writeFile("in.wav", content);
        const PlenvoxHandle h = OpenSampleFile(p.c_str());
        // EXPECT and not ASSERT: the ASSERT macros return without a value, which does not compile
        // in a function that returns one.
        EXPECT_NE(h, PLENVOX_INVALID_HANDLE);
        *count = 12345;   // must be overwritten
        const uint32_t result = ReadWaveHeader(h, record, count);
        if (result != 0) {
            // After a successful walk the handle must stand on the first sample byte, so that
            // block reads can follow without a seek.
            EXPECT_EQ(GetFilePointer(h), result);
        }
        close(h);
        return result;
    }

    ScratchDir dir;
};

// Bytes 0 to 11 of a file. Most walk cases leave the size at 0 and still expect a result, so the
// reader must not depend on that field.
ByteBuilder riff(uint32_t size = 0)
{
    ByteBuilder b;
    b.id("RIFF").u32(size).id("WAVE");
    return b;
}

// result is the expected position after the data chunk's header, or 0 if none is reached; count is
// the expected number of samples.
struct WalkCase {
    const char *name;
    Bytes content;
    uint32_t result;
    uint32_t count;
};

std::vector<WalkCase> walkCases()
{
    std::vector<WalkCase> cases;
    // 12 bytes of RIFF header, 8 + 16 of format chunk and 8 of data chunk header put the samples
    // at 44; 200 / (2 * 1) gives 100.
    cases.push_back({"canonical",
                     riff(236).id("fmt ").u32(16).formatBody(1, 1, 2, 16).id("data").u32(200).fill(200).bytes(),
                     44, 100});
    // The divisor is block align times channels, 4 * 2 = 8, so 200 bytes count as 25.
    cases.push_back({"two channels divide by block align times channels",
                     riff().id("fmt ").u32(16).formatBody(1, 2, 4, 16).id("data").u32(200).fill(200).bytes(),
                     44, 25});
    // No sample bytes follow the header: the count 400 / 4 = 100 comes from the size the data
    // chunk declares, not from the length of the file.
    cases.push_back({"float",
                     riff().id("fmt ").u32(16).formatBody(3, 1, 4, 32).id("data").u32(400).bytes(),
                     44, 100});
    cases.push_back({"format chunk of 18 bytes",
                     riff().id("fmt ").u32(18).formatBody(1, 1, 2, 16).u16(0).id("data").u32(200).bytes(),
                     46, 100});
    cases.push_back({"format chunk of 14 bytes",
                     riff().id("fmt ").u32(14).u16(1).u16(1).u32(8000).u32(16000).u16(2)
                         .id("data").u32(200).bytes(),
                     42, 100});
    // The walk still ends at 12 + 8 + 40 + 8 = 68, but the count stays 0 for tag 0xFFFE, although
    // 300 / 3 would divide evenly.
    cases.push_back({"format chunk of 40 bytes, extensible",
                     riff().id("fmt ").u32(40).formatBody(0xFFFE, 1, 3, 24).u16(22).fill(22)
                         .id("data").u32(300).bytes(),
                     68, 0});
    cases.push_back({"unknown chunk between format and data",
                     riff().id("fmt ").u32(16).formatBody(1, 1, 2, 16).id("junk").u32(26).fill(26)
                         .id("data").u32(200).bytes(),
                     78, 100});
    // The chunk body ends at 47, and the pad byte moves the next header to 48. A walk that forgot
    // the pad would read a chunk id one byte too early.
    cases.push_back({"odd chunk followed by its pad byte",
                     riff().id("fmt ").u32(16).formatBody(1, 1, 2, 16).id("LIST").u32(3).raw({'a', 'b', 'c', 0})
                         .id("data").u32(200).bytes(),
                     56, 100});
    cases.push_back({"odd format chunk followed by its pad byte",
                     riff().id("fmt ").u32(15).formatBody(1, 1, 2, 16)   // the bits' high byte is the pad
                         .id("data").u32(200).bytes(),
                     44, 100});
    cases.push_back({"unknown chunk before the format chunk",
                     riff().id("fact").u32(4).u32(100).id("fmt ").u32(16).formatBody(1, 1, 2, 16)
                         .id("data").u32(200).bytes(),
                     56, 100});
    // The division rounds down, 3 / 4 = 0. The header still counts as found, so only the position
    // tells this from a failure.
    cases.push_back({"data size below the divisor",
                     riff().id("fmt ").u32(16).formatBody(1, 1, 4, 32).id("data").u32(3).bytes(),
                     44, 0});
    cases.push_back({"format code without a count",
                     riff().id("fmt ").u32(16).formatBody(2, 1, 2, 16).id("data").u32(200).bytes(),
                     44, 0});
    // With 0 channels the divisor is 2 * 0 = 0, so the reader must give count 0 without dividing.
    // The position is still reported.
    cases.push_back({"no channels and a short format body",
                     riff().id("fmt ").u32(14).u16(1).u16(0).u32(8000).u32(16000).u16(2)
                         .id("data").u32(200).bytes(),
                     42, 0});
    cases.push_back({"block align 0",
                     riff().id("fmt ").u32(16).formatBody(1, 1, 0, 16).id("data").u32(200).bytes(),
                     44, 0});
    // The walk stops at the first data chunk, at 12 + 8 = 20, and does not look for a format
    // behind it. The zeroed record holds no format either, hence count 0.
    cases.push_back({"data before the format chunk",
                     riff().id("data").u32(200).fill(200).id("fmt ").u32(16).formatBody(1, 1, 2, 16).bytes(),
                     20, 0});
    cases.push_back({"ends after the format chunk",
                     riff().id("fmt ").u32(16).formatBody(1, 1, 2, 16).bytes(), 0, 0});
    cases.push_back({"ends inside a chunk header",
                     riff().id("fmt ").u32(16).formatBody(1, 1, 2, 16).id("data").bytes(), 0, 0});
    cases.push_back({"shorter than 12 bytes", ByteBuilder().id("RIFF").u32(4).bytes(), 0, 0});
    cases.push_back({"empty", Bytes{}, 0, 0});
    cases.push_back({"not RIFF",
                     ByteBuilder().id("RIFX").u32(36).id("WAVE").id("fmt ").u32(16).formatBody(1, 1, 2, 16)
                         .id("data").u32(0).bytes(),
                     0, 0});
    cases.push_back({"not WAVE",
                     ByteBuilder().id("RIFF").u32(36).id("AVI ").id("fmt ").u32(16).formatBody(1, 1, 2, 16)
                         .id("data").u32(0).bytes(),
                     0, 0});
    // The odd size 0xFFFFFFFF plus its pad byte is a skip of exactly 2^32 from position 44. In
    // 32-bit arithmetic that wraps back to 44, where a data header stands, so a wrapping walk
    // would wrongly succeed.
    cases.push_back({"skip beyond 32-bit positions",
                     riff().id("fmt ").u32(16).formatBody(1, 1, 2, 16).id("junk").u32(0xFFFFFFFFu)
                         .id("data").u32(0).bytes(),
                     0, 0});
    return cases;
}

TEST_F(WaveHeaderFiles, WalksTheChunks)
{
    for (const WalkCase &c : walkCases()) {
        // Zeroed for each case, as a format left over from the case before would be used when data
        // comes first.
        WaveHeader record{};
        uint32_t count = 0;
        EXPECT_EQ(readHeader(c.content, &record, &count), c.result) << c.name;
        EXPECT_EQ(count, c.count) << c.name;
    }
}

// The chunk declares 18 bytes and carries 0x1122 in its last two. Only the 16-byte body is stored:
// fmtSize reads 16 and cbSize keeps the 0xBEEF set beforehand.
TEST_F(WaveHeaderFiles, LongFormatChunkKeepsSixteenBytesAndTheCallersCbSize)
{
    WaveHeader record{};
    record.cbSize = 0xBEEF;
    uint32_t count = 0;
    const Bytes content =
        riff().id("fmt ").u32(18).formatBody(1, 1, 2, 16).u16(0x1122).id("data").u32(200).bytes();
    EXPECT_EQ(readHeader(content, &record, &count), 46u);
    EXPECT_EQ(record.fmtId, uint32_t{ChunkIdFmt});
    EXPECT_EQ(record.fmtSize, 16u);
    EXPECT_EQ(record.cbSize, 0xBEEF);
    EXPECT_EQ(record.wFormatTag, 1);
    EXPECT_EQ(record.nChannels, 1);
    EXPECT_EQ(record.nSamplesPerSec, 8000u);
    EXPECT_EQ(record.nAvgBytesPerSec, 16000u);
    EXPECT_EQ(record.nBlockAlign, 2);
    EXPECT_EQ(record.wBitsPerSample, 16);
    // Copies: gtest binds references, and these packed fields are unaligned.
    EXPECT_EQ(uint32_t{record.dataId}, uint32_t{ChunkIdData});
    EXPECT_EQ(uint32_t{record.dataSize}, 200u);
}

// A 14-byte body ends after the block align and has no bits field. The 16 expected here matches
// the 2-byte block align of a mono file, and fmtSize keeps the 14.
TEST_F(WaveHeaderFiles, ShortFormatChunkDerivesTheBitsPerSample)
{
    WaveHeader record{};
    uint32_t count = 0;
    const Bytes content = riff().id("fmt ").u32(14).u16(1).u16(1).u32(8000).u32(16000).u16(2)
                              .id("data").u32(200).bytes();
    EXPECT_EQ(readHeader(content, &record, &count), 42u);
    EXPECT_EQ(record.fmtSize, 14u);
    EXPECT_EQ(record.wBitsPerSample, 16);
}

TEST_F(WaveHeaderFiles, ExtensibleFormatIsReadButNotCounted)
{
    WaveHeader record{};
    uint32_t count = 0;
    const Bytes content = riff().id("fmt ").u32(40).formatBody(0xFFFE, 1, 3, 24).u16(22).fill(22, 0xAA)
                              .id("data").u32(300).bytes();
    EXPECT_EQ(readHeader(content, &record, &count), 68u);
    EXPECT_EQ(record.wFormatTag, 0xFFFE);
    EXPECT_EQ(record.fmtSize, 16u);
    EXPECT_EQ(record.nBlockAlign, 3);
    EXPECT_EQ(count, 0u);
}

TEST_F(WaveHeaderFiles, AFormatLeftInTheRecordCountsForDataFirst)
{
    // A filled format together with fmtId marks the record as already holding a format. The file
    // has only a data chunk, so the count 200 / (2 * 1) = 100 rests on the caller's fields.
    WaveHeader record = pcmHeader(1, 2, 16);
    record.fmtId = ChunkIdFmt;
    uint32_t count = 0;
    EXPECT_EQ(readHeader(riff().id("data").u32(200).bytes(), &record, &count), 20u);
    EXPECT_EQ(count, 100u);
}

TEST_F(WaveHeaderFiles, AWriteOnlyHandleReadsNoHeader)
{
    const PlenvoxHandle h = CreateSampleFile(dir.file("out.wav").c_str(), 1);
    ASSERT_NE(h, PLENVOX_INVALID_HANDLE);
    WaveHeader record{};
    // Preset to 7 to show that a failed read clears the count as well.
    uint32_t count = 7;
    EXPECT_EQ(ReadWaveHeader(h, &record, &count), 0u);
    EXPECT_EQ(count, 0u);
    close(h);
}

// Every byte of a valid header set to a few awkward values, and every
// truncation: the walk ends with 0 or a position inside the file, and the
// transfers after it stay inside their blocks.
TEST_F(WaveHeaderFiles, DamagedHeadersAreWalkedSafely)
{
    const Bytes valid = riff(60).id("fmt ").u32(18).formatBody(1, 1, 2, 16).u16(0)
                            .id("data").u32(16).fill(16, 0x55).bytes();
    std::vector<Bytes> damaged;
    // The header is 12 + 8 + 18 + 8 = 46 bytes long, so this loop changes header bytes only and
    // leaves the 16 data bytes alone.
    for (size_t at = 0; at < 46; ++at)
        for (uint8_t v : {0x00, 0x01, 0x03, 0x11, 0x7F, 0x80, 0xFE, 0xFF}) {
            Bytes b = valid;
            b[at] = v;
            damaged.push_back(b);
        }
    // Lengths from 0 up to one byte short of the valid file, so the cuts fall inside the header
    // and inside the data.
    for (size_t n = 0; n < valid.size(); ++n)
        damaged.emplace_back(valid.begin(), valid.begin() + static_cast<long>(n));

    for (const Bytes &content : damaged) {
        const std::string p = dir.writeFile("bad.wav", content);
        const PlenvoxHandle h = OpenSampleFile(p.c_str());
        ASSERT_NE(h, PLENVOX_INVALID_HANDLE);
        WaveHeader record{};
        uint32_t count = 99;
        const uint32_t at = ReadWaveHeader(h, &record, &count);
        EXPECT_LE(at, content.size());
        if (at == 0) {
            EXPECT_EQ(count, 0u);
        }
        // The reads run even when the walk failed, with whatever the record then holds. They ask
        // for 32 items, more than the 16 data bytes can fill, and the arrays have room for 40.
        int32_t ints[40] = {};
        float floats[40] = {};
        EXPECT_LE(ReadIntBlock(h, ints, 32, &record), 32u);
        EXPECT_LE(ReadFloatBlock(h, floats, 32), 32u);
        close(h);
    }
}

// ---- Writing ----

struct WriteCase {
    uint32_t fmtSize;
    uint16_t channels;
    uint16_t blockAlign;
    uint32_t count;
    uint32_t dataSize;
    uint32_t riffSize;
    uint32_t result;
};

// The sizes follow from the record: dataSize is count * blockAlign * channels, riffSize is 20 +
// fmtSize + pad + dataSize, and the result is 28 + fmtSize + pad. For fmtSize 17 and 200 data
// bytes that gives 20 + 17 + 1 + 200 = 238 and 46.
TEST_F(WaveHeaderFiles, WritesSizesAndBytes)
{
    const WriteCase cases[] = {
        {16, 1, 2, 100, 200, 236, 44},
        {18, 1, 2, 100, 200, 238, 46},
        {16, 2, 4, 10, 80, 116, 44},
        {16, 1, 2, 0, 0, 36, 44},
        {0, 1, 2, 5, 10, 30, 28},
        // An odd body is followed by a pad byte, counted in riffSize.
        {17, 1, 2, 100, 200, 238, 46},
        {15, 1, 2, 1, 2, 38, 44},
        // The largest count whose sizes still fit.
        {16, 1, 1, 0xFFFFFFDBu, 0xFFFFFFDBu, 0xFFFFFFFFu, 44},
    };
    for (const WriteCase &c : cases) {
        WaveHeader record = pcmHeader(c.channels, c.blockAlign, 16);
        record.fmtSize = c.fmtSize;
        // Nonzero, so that its place in the file shows: an 18-byte body must include it, a 16-byte
        // body must not, and after a 17-byte body the pad must be zero and not its high byte.
        record.cbSize = 0x1234;
        // Each case reuses the name, and a 44-byte header follows a 46-byte one, so the comparison
        // also needs CreateSampleFile to empty an existing file.
        const std::string p = dir.file("out.wav");
        const PlenvoxHandle h = CreateSampleFile(p.c_str(), 1);
        ASSERT_NE(h, PLENVOX_INVALID_HANDLE);
        EXPECT_EQ(WriteWaveHeader(h, &record, c.count), c.result);
        close(h);
        EXPECT_EQ(record.riffId, uint32_t{ChunkIdRiff});
        EXPECT_EQ(record.waveId, uint32_t{FormTypeWave});
        EXPECT_EQ(record.fmtId, uint32_t{ChunkIdFmt});
        EXPECT_EQ(uint32_t{record.dataId}, uint32_t{ChunkIdData});
        EXPECT_EQ(uint32_t{record.dataSize}, c.dataSize);
        EXPECT_EQ(record.riffSize, c.riffSize);

        // The file holds the record's first 20 bytes, fmtSize body bytes, a
        // zero pad byte after an odd body, and the data chunk header.
        EXPECT_EQ(readAll(p), headerBytes(record)) << "fmtSize " << c.fmtSize;
    }
}

TEST_F(WaveHeaderFiles, WrittenHeadersReadBack)
{
    for (uint16_t tag : {1, 3})
        for (uint16_t channels : {1, 2, 6})
            for (uint32_t count : {1u, 1000u, 1234567u}) {
                const uint16_t align = static_cast<uint16_t>(channels * (tag == 3 ? 4 : 2));
                WaveHeader out = pcmHeader(channels, align, tag == 3 ? 32 : 16, tag);
                const std::string p = dir.file("trip.wav");
                const PlenvoxHandle w = CreateSampleFile(p.c_str(), 1);
                ASSERT_EQ(WriteWaveHeader(w, &out, count), 44u);
                close(w);
                WaveHeader in{};
                uint32_t readCount = 0;
                const PlenvoxHandle r = OpenSampleFile(p.c_str());
                EXPECT_EQ(ReadWaveHeader(r, &in, &readCount), 44u);
                close(r);
                EXPECT_EQ(readCount, count);
                // The first 38 bytes run up to dataId and include cbSize. A 16-byte body does not
                // carry cbSize, so the match relies on it being zero in both records.
                EXPECT_EQ(std::memcmp(&in, &out, 38), 0);
                EXPECT_EQ(uint32_t{in.dataSize}, uint32_t{out.dataSize});
            }
}

// The writer adds a pad byte after the 17-byte body, 28 + 17 + 1 = 46, and the reader has to skip
// it to find the data chunk.
TEST_F(WaveHeaderFiles, OddFormatBodyReadsBack)
{
    WaveHeader out = pcmHeader(1, 2, 16);
    out.fmtSize = 17;
    const std::string p = dir.file("odd.wav");
    const PlenvoxHandle w = CreateSampleFile(p.c_str(), 1);
    ASSERT_EQ(WriteWaveHeader(w, &out, 7), 46u);
    close(w);
    WaveHeader in{};
    uint32_t count = 0;
    const PlenvoxHandle r = OpenSampleFile(p.c_str());
    EXPECT_EQ(ReadWaveHeader(r, &in, &count), 46u);
    close(r);
    EXPECT_EQ(count, 7u);
}

TEST_F(WaveHeaderFiles, RewritingTheHeaderKeepsTheSamples)
{
    const std::string p = dir.file("rewrite.wav");
    const PlenvoxHandle h = CreateSampleFile(p.c_str(), 1);
    WaveHeader record = pcmHeader(1, 2, 16);
    ASSERT_EQ(WriteWaveHeader(h, &record, 0), 44u);
    // Each sample sits in the upper 16 bits of its slot, so 0x01020000 is written as the
    // little-endian bytes 2, 1.
    const int32_t samples[3] = {0x01020000, 0x03040000, 0x05060000};
    ASSERT_EQ(WriteIntBlock(h, samples, 3, &record), 3u);
    // The handle stands at 50 after the samples, yet the header must go to the start of the file.
    // This is how a count unknown at first is filled in later.
    EXPECT_EQ(WriteWaveHeader(h, &record, 3), 44u);
    close(h);
    const Bytes file = readAll(p);
    ASSERT_EQ(file.size(), 50u);
    EXPECT_EQ(Bytes(file.begin() + 44, file.end()), (Bytes{2, 1, 4, 3, 6, 5}));
    EXPECT_EQ(uint32_t{record.dataSize}, 6u);
    // Offset 40 is the low byte of dataSize: 3 samples * 2 bytes = 6.
    EXPECT_EQ(file[40], 6);
}

// Refusals and failures: the result 0 and exactly one error line.
struct Failure {
    uint32_t result;
    std::string output;
};

Failure writeHeaderCapturing(PlenvoxHandle h, WaveHeader *record, uint32_t count)
{
    Failure f{};
    f.output = testsupport::captureStandardOutput([&] { f.result = WriteWaveHeader(h, record, count); });
    return f;
}

// Counts the lines of text that start with prefix.
int linesStartingWith(const std::string &text, const std::string &prefix)
{
    int n = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        // compare clamps the length to the end of the text, so a last line shorter than the prefix
        // simply does not match.
        if (text.compare(start, prefix.size(), prefix) == 0)
            ++n;
        start = end + 1;
    }
    return n;
}

// The whole captured output must equal this line, so additional output of another kind fails the
// test too.
void expectOneErrorLine(const Failure &f, const char *text)
{
    EXPECT_EQ(f.result, 0u);
    EXPECT_EQ(f.output, std::string("*ERROR*: ") + text + "\n");
    EXPECT_EQ(linesStartingWith(f.output, "*ERROR*: "), 1);
}

TEST_F(WaveHeaderFiles, RefusesRecordsItCannotWriteWhole)
{
    // A body may have at most 18 bytes, the format fields and cbSize. The 1u << 30 case needs 2^33
    // data bytes; 0xFFFFFFF0 fits as dataSize but not once 36 is added. The last product stays
    // just below 2^64, so the check needs 64-bit arithmetic.
    struct Refusal {
        uint32_t fmtSize;
        uint16_t channels;
        uint16_t blockAlign;
        uint32_t count;
        int error;
    } refusals[] = {
        {19, 1, 2, 10, EINVAL},
        {0xFFFFFFFFu, 1, 2, 10, EINVAL},
        {16, 2, 4, 1u << 30, EFBIG},                  // dataSize beyond 32 bits
        {16, 1, 1, 0xFFFFFFF0u, EFBIG},               // riffSize beyond 32 bits
        {18, 65535, 65535, 0xFFFFFFFFu, EFBIG},
    };
    for (const Refusal &r : refusals) {
        const std::string p = dir.file("refused.wav");
        const PlenvoxHandle h = CreateSampleFile(p.c_str(), 1);
        WaveHeader record = pcmHeader(r.channels, r.blockAlign, 16);
        record.fmtSize = r.fmtSize;
        expectOneErrorLine(writeHeaderCapturing(h, &record, r.count), std::strerror(r.error));
        close(h);
        // The sizes must be checked before the first write, as a refusal leaves the file empty.
        EXPECT_TRUE(readAll(p).empty());
    }
}

TEST_F(WaveHeaderFiles, AFullDiskGivesOneErrorLine)
{
    // On Linux this device opens normally and fails every write with ENOSPC, so the error comes
    // from the write and not from the record.
    const PlenvoxHandle h = CreateSampleFile("/dev/full", 1);
    ASSERT_NE(h, PLENVOX_INVALID_HANDLE);
    WaveHeader record = pcmHeader(1, 2, 16);
    expectOneErrorLine(writeHeaderCapturing(h, &record, 100), std::strerror(ENOSPC));
    close(h);
}

TEST_F(WaveHeaderFiles, AReadHandleGivesOneErrorLineAndKeepsTheFile)
{
    const Bytes content = riff(36).id("fmt ").u32(16).formatBody(1, 1, 2, 16).id("data").u32(0).bytes();
    const std::string p = dir.writeFile("in.wav", content);
    const PlenvoxHandle h = OpenSampleFile(p.c_str());
    WaveHeader record = pcmHeader(1, 2, 16);
    // The record itself is valid; EBADF comes from writing through a handle opened for reading.
    expectOneErrorLine(writeHeaderCapturing(h, &record, 100), std::strerror(EBADF));
    close(h);
    EXPECT_EQ(readAll(p), content);
}

// In a child: WriteWaveHeader fails with standard output set up by
// `prepare`, giving 0 and keeping the child's signal state.
template <typename Prepare>
void expectFailureSurvives(const std::string &readable, Prepare prepare)
{
    EXPECT_TRUE(child::inChild([&](child::Failures &f) {
        // The default action of SIGPIPE ends the process. An inherited "ignore" would hide a
        // missing guard in the engine.
        signal(SIGPIPE, SIG_DFL);
        // Opened before prepare runs: once standard output is closed, the next open would receive
        // its descriptor number. The read-only handle makes WriteWaveHeader fail and report its
        // error on the broken output.
        const PlenvoxHandle h = OpenSampleFile(readable.c_str());
        prepare(f);
        sigset_t maskBefore, maskAfter, pending;
        pthread_sigmask(SIG_SETMASK, nullptr, &maskBefore);
        WaveHeader record = pcmHeader(1, 2, 16);
        const uint32_t result = WriteWaveHeader(h, &record, 10);
        pthread_sigmask(SIG_SETMASK, nullptr, &maskAfter);
        sigpending(&pending);
        CHILD_CHECK(f, result == 0);
        CHILD_CHECK(f, sigismember(&maskAfter, SIGPIPE) == sigismember(&maskBefore, SIGPIPE));
        // A SIGPIPE that was blocked during the write but not consumed would stay pending and
        // strike when the caller unblocks it.
        CHILD_CHECK(f, !sigismember(&pending, SIGPIPE));
    }));
}

TEST_F(WaveHeaderFiles, AClosedPipeOnStandardOutputDoesNotEndTheProcess)
{
    // Zero bytes are enough, as the header of this file is never parsed.
    const std::string p = dir.writeFile("in.wav", Bytes(44, 0));
    expectFailureSurvives(p, [](child::Failures &f) {
        int ends[2];
        CHILD_CHECK(f, pipe(ends) == 0);
        // With the read end gone and standard output moved onto the write end, a write there fails
        // with EPIPE and raises SIGPIPE.
        close(ends[0]);
        dup2(ends[1], STDOUT_FILENO);
        close(ends[1]);
    });
}

TEST_F(WaveHeaderFiles, AClosedStandardOutputDoesNotEndTheProcess)
{
    const std::string p = dir.writeFile("in.wav", Bytes(44, 0));
    // Here descriptor 1 does not exist at all, so a write to it fails with EBADF and raises no
    // signal.
    expectFailureSurvives(p, [](child::Failures &) { close(STDOUT_FILENO); });
}

} // namespace
