// Fuzz target: arbitrary header records, sample counts and integer blocks
// through WriteWaveHeader and WriteIntBlock, into a small in-memory file and
// into /dev/null. What the header claims must match what was written, and a
// reader must get back what the writer was given.
//
// Input layout: 46 bytes of record, one mode byte, a 32-bit sample count
// (used when the mode's low bit is set; otherwise the header claims the items
// written), then the items as 32-bit little-endian slots.
#include "Plenvox.h"

#include "check.h"
#include "memfile.h"
#include "slot.h"
#include "wave_bytes.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t kRecordBytes = sizeof(WaveHeader);
constexpr size_t kPrefixBytes = kRecordBytes + 1 + 4;
constexpr uint32_t kMaxItems = 4096;

// The engine's standard output, caught so that its error line can be checked.
MemFile &standardOutput()
{
    static MemFile *out = [] {
        auto *f = new MemFile("plenvox-fuzz-stdout");
        std::fflush(stdout);
        FUZZ_CHECK(dup2(f->fd(), STDOUT_FILENO) == STDOUT_FILENO);
        return f;
    }();
    return *out;
}

// Headers the writer refuses: a format body longer than the record holds, or
// sizes that do not fit their 32-bit fields.
bool refused(const WaveHeader &h, uint32_t sampleCount)
{
    const uint64_t dataSize = uint64_t{h.nBlockAlign} * sampleCount * h.nChannels;
    return h.fmtSize > 18 || dataSize > 0xFFFFFFFFu ||
           uint64_t{h.fmtSize} + (h.fmtSize & 1) + 20 + dataSize > 0xFFFFFFFFu;
}

void checkErrorLine(bool expected)
{
    const std::string line = standardOutput().contents();
    if (!expected) {
        FUZZ_CHECK(line.empty());
        return;
    }
    FUZZ_CHECK(line.rfind("*ERROR*: ", 0) == 0);
    FUZZ_CHECK(line.find('\n') == line.size() - 1);
}

void writeToMemory(const WaveHeader &record, uint32_t sampleCount,
                   const std::vector<int32_t> &items)
{
    static MemFile file("plenvox-fuzz-write");
    file.clear();
    PlenvoxHandle out = CreateSampleFile(file.path(), 1);
    FUZZ_CHECK(out != PLENVOX_INVALID_HANDLE);

    WaveHeader h = record;
    const uint32_t position = WriteWaveHeader(out, &h, sampleCount);
    const bool refuse = refused(record, sampleCount);
    checkErrorLine(refuse);
    if (refuse) {
        FUZZ_CHECK(position == 0);
        close(out);
        return;
    }
    FUZZ_CHECK(position == 28 + record.fmtSize + (record.fmtSize & 1));
    FUZZ_CHECK(h.riffId == ChunkIdRiff && h.waveId == FormTypeWave);
    FUZZ_CHECK(h.fmtId == ChunkIdFmt && h.dataId == ChunkIdData);
    FUZZ_CHECK(h.dataSize == uint32_t{h.nBlockAlign} * sampleCount * h.nChannels);
    FUZZ_CHECK(h.riffSize == h.fmtSize + (h.fmtSize & 1) + 20 + h.dataSize);
    FUZZ_CHECK(std::memcmp(reinterpret_cast<const char *>(&h) + 16,
                           reinterpret_cast<const char *>(&record) + 16, 22) == 0);
    const testsupport::Bytes header = testsupport::headerBytes(h);
    FUZZ_CHECK(file.contents() == std::string(header.begin(), header.end()));

    const uint32_t written = WriteIntBlock(out, items.data(), static_cast<uint32_t>(items.size()), &h);
    close(out);
    std::string expected(header.begin(), header.end());
    if (itemsFit(h)) {
        FUZZ_CHECK(written == items.size());
        uint8_t bytes[4];
        for (int32_t v : items) {
            bytesFromSlot(v, h, bytes);
            expected.append(reinterpret_cast<const char *>(bytes), h.nBlockAlign);
        }
    } else {
        FUZZ_CHECK(written == 0);
    }
    const std::string contents = file.contents();
    FUZZ_CHECK(contents == expected);

    // A one-channel header that claims the items written describes the file.
    if (!itemsFit(h) || h.nChannels != 1 || sampleCount != written)
        return;
    FUZZ_CHECK(h.riffSize == contents.size() - 8);
    FUZZ_CHECK(h.dataSize == contents.size() - position);
    // Read back: a body with wBitsPerSample, and a format the reader counts.
    if (h.fmtSize < 16 || (h.wFormatTag != 1 && h.wFormatTag != 3))
        return;
    const PlenvoxHandle in = OpenSampleFile(file.path());
    FUZZ_CHECK(in != PLENVOX_INVALID_HANDLE);
    WaveHeader back{};
    uint32_t count = 0;
    FUZZ_CHECK(ReadWaveHeader(in, &back, &count) == position);
    FUZZ_CHECK(count == sampleCount);
    std::vector<int32_t> read(count);
    FUZZ_CHECK(ReadIntBlock(in, read.data(), count, &back) == count);
    uint8_t bytes[4];
    for (uint32_t i = 0; i < count; ++i) {
        bytesFromSlot(items[i], h, bytes);
        FUZZ_CHECK(read[i] == slotFromBytes(bytes, h));
    }
    close(in);
}

// /dev/null takes every byte and keeps none; nothing may fail but a refusal.
void writeToNull(const WaveHeader &record, uint32_t sampleCount,
                 const std::vector<int32_t> &items)
{
    PlenvoxHandle out = CreateSampleFile("/dev/null", 1);
    FUZZ_CHECK(out != PLENVOX_INVALID_HANDLE);
    WaveHeader h = record;
    WriteWaveHeader(out, &h, sampleCount);
    checkErrorLine(refused(record, sampleCount));
    const uint32_t written = WriteIntBlock(out, items.data(), static_cast<uint32_t>(items.size()), &h);
    FUZZ_CHECK(written == (itemsFit(h) ? items.size() : 0));
    close(out);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < kPrefixBytes)
        return 0;
    WaveHeader record;
    std::memcpy(&record, data, kRecordBytes);
    const uint8_t mode = data[kRecordBytes];
    uint32_t claimed;
    std::memcpy(&claimed, data + kRecordBytes + 1, 4);
    const size_t n = std::min<size_t>(kMaxItems, (size - kPrefixBytes) / 4);
    std::vector<int32_t> items(n);
    if (n != 0)
        std::memcpy(items.data(), data + kPrefixBytes, n * 4);
    const uint32_t sampleCount = (mode & 1) ? claimed : static_cast<uint32_t>(n);

    standardOutput().clear();
    writeToMemory(record, sampleCount, items);
    standardOutput().clear();
    writeToNull(record, sampleCount, items);
    return 0;
}
