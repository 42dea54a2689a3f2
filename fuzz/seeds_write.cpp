// The seeds of fuzz_write: header records with the items of a block.
#include "seeds.h"

#include "WaveObj.h"

namespace seeds {

namespace {

// The header goes in as its in-memory bytes, then one mode byte, the 32-bit count and the items;
// fmtSize is passed separately, so f.bodySize has no effect here.
Bytes record(const Format &f, uint32_t fmtSize, uint8_t mode, uint32_t count, size_t items)
{
    WaveHeader h{};
    h.fmtSize = fmtSize;
    h.wFormatTag = f.tag;
    h.nChannels = f.channels;
    h.nSamplesPerSec = 44100;
    h.nAvgBytesPerSec = 44100u * f.blockAlign;
    h.nBlockAlign = f.blockAlign;
    h.wBitsPerSample = f.bits;
    h.cbSize = 0;
    const auto *p = reinterpret_cast<const uint8_t *>(&h);
    ByteBuilder b;
    b.raw(Bytes(p, p + sizeof h)).raw({mode}).u32(count);
    // The product is cut to 32 bits: item 0 is zero, item 2 is 0x3C6EF372.
    for (size_t i = 0; i < items; ++i)
        b.u32(static_cast<uint32_t>(i * 0x9E3779B9u));
    return b.bytes();
}

} // namespace

std::vector<Bytes> writeSeeds()
{
    std::vector<Bytes> s;
    s.push_back(record({1, 1, 2, 16}, 16, 0, 0, 16));
    s.push_back(record({1, 1, 2, 16}, 18, 0, 0, 16));
    s.push_back(record({1, 1, 1, 8}, 16, 0, 0, 16));
    s.push_back(record({1, 1, 3, 24}, 16, 0, 0, 16));
    // 20 bits in 3 bytes make lowByteMask in slot.h 0xF0.
    s.push_back(record({1, 1, 3, 20}, 16, 0, 0, 16));
    s.push_back(record({1, 1, 4, 32}, 16, 0, 0, 16));
    s.push_back(record({3, 1, 4, 32}, 16, 0, 0, 16));
    // A 4-byte block at 16 bits exceeds the 2 bytes itemsFit allows.
    s.push_back(record({1, 2, 4, 16}, 16, 0, 0, 16));
    s.push_back(record({1, 1, 0, 16}, 16, 0, 0, 4));
    s.push_back(record({1, 1, 2, 16}, 14, 0, 0, 4));
    s.push_back(record({1, 1, 2, 16}, 19, 0, 0, 4));       // body longer than the record
    s.push_back(record({1, 2, 4, 16}, 16, 1, 0x20000000u, 4));  // sizes overflow
    // At 2 bytes each this count gives 0xFFFFFFE0, which 32 more bytes would carry past 32 bits.
    s.push_back(record({1, 1, 2, 16}, 16, 1, 0x7FFFFFF0u, 0));
    return s;
}

} // namespace seeds
