// Fuzz target: arbitrary file bytes through the header walk and the integer
// and float block reads, opened by name through the real exports.
#include "Plenvox.h"

#include "check.h"
#include "memfile.h"
#include "slot.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Large enough to cross any file libFuzzer makes, small enough to stay fast.
constexpr uint32_t kMaxItems = 1u << 14;

// The walk never clears the record, so what the caller left in it matters:
// nothing, all bits set, and a "fmt " of 16-bit PCM met before.
WaveHeader startRecord(int kind)
{
    WaveHeader h;
    std::memset(&h, kind == 1 ? 0xFF : 0, sizeof h);
    if (kind == 2) {
        h.fmtId = ChunkIdFmt;
        h.fmtSize = 16;
        h.wFormatTag = 1;
        h.nChannels = 1;
        h.nBlockAlign = 2;
        h.wBitsPerSample = 16;
        h.cbSize = 0x1234;
    }
    return h;
}

void checkHeader(PlenvoxHandle file, const WaveHeader &start, const WaveHeader &h,
                 uint32_t position, uint32_t count, size_t size)
{
    FUZZ_CHECK(h.cbSize == start.cbSize);        // at most 16 body bytes are read
    if (position == 0) {
        FUZZ_CHECK(count == 0);
        return;
    }
    FUZZ_CHECK(GetFilePointer(file) == position);
    FUZZ_CHECK(position >= 20 && position <= size);
    FUZZ_CHECK(h.riffId == ChunkIdRiff && h.waveId == FormTypeWave);
    FUZZ_CHECK(h.dataId == ChunkIdData);
    const uint32_t divisor = uint32_t{h.nBlockAlign} * h.nChannels;
    const bool counted = h.fmtId == ChunkIdFmt && (h.wFormatTag == 1 || h.wFormatTag == 3) &&
                         divisor != 0;
    FUZZ_CHECK(count == (counted ? h.dataSize / divisor : 0));
}

void checkIntRead(PlenvoxHandle file, const WaveHeader &h, uint32_t position,
                  const uint8_t *data, size_t size)
{
    const size_t left = size - position;
    const uint32_t want =
        static_cast<uint32_t>(std::min<size_t>(kMaxItems, left / std::max<size_t>(1, h.nBlockAlign) + 1));
    // Exactly the room asked for, so that a store beyond it is caught.
    std::unique_ptr<int32_t[]> dest(new int32_t[want]);
    const uint32_t got = ReadIntBlock(file, dest.get(), want, &h);
    if (!itemsFit(h)) {
        FUZZ_CHECK(got == 0);
        FUZZ_CHECK(GetFilePointer(file) == position);
        return;
    }
    // Only whole items count.
    FUZZ_CHECK(got == std::min<size_t>(want, left / h.nBlockAlign));
    for (uint32_t i = 0; i < got; ++i)
        FUZZ_CHECK(dest[i] == slotFromBytes(data + position + size_t{i} * h.nBlockAlign, h));

    std::unique_ptr<float[]> samples(new float[got + 1]);
    Int2FloatBlock(dest.get(), samples.get(), got, 0);
    for (uint32_t i = 0; i < got; ++i)
        FUZZ_CHECK(samples[i] >= -1.0f && samples[i] <= 1.0f);
}

void checkFloatRead(PlenvoxHandle file, uint32_t position, const uint8_t *data, size_t size)
{
    FUZZ_CHECK(ResetFilePointer(file) == 0);
    FUZZ_CHECK(MoveFilePointer(file, static_cast<int32_t>(position)) == position);
    const size_t left = size - position;
    const uint32_t want = static_cast<uint32_t>(std::min<size_t>(kMaxItems, left / 4 + 1));
    std::unique_ptr<float[]> dest(new float[want]);
    const uint32_t got = ReadFloatBlock(file, dest.get(), want);
    FUZZ_CHECK(got == std::min<size_t>(want, left / 4));
    FUZZ_CHECK(std::memcmp(dest.get(), data + position, size_t{got} * 4) == 0);

    SampleFunction shape = TanH;
    ProcessSampleBlock(dest.get(), got, &shape);
    for (uint32_t i = 0; i < got; ++i)
        FUZZ_CHECK(!(dest[i] < -1.0f) && !(dest[i] > 1.0f));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static MemFile file("plenvox-fuzz-read");
    file.fill(data, size);

    for (int kind = 0; kind < 3; ++kind) {
        const PlenvoxHandle h = OpenSampleFile(file.path());
        FUZZ_CHECK(h != PLENVOX_INVALID_HANDLE);
        const WaveHeader start = startRecord(kind);
        WaveHeader header = start;
        uint32_t count = 0xDEADBEEF;
        const uint32_t position = ReadWaveHeader(h, &header, &count);
        checkHeader(h, start, header, position, count, size);
        if (position != 0) {
            checkIntRead(h, header, position, data, size);
            checkFloatRead(h, position, data, size);
        }
        close(h);
    }
    return 0;
}
