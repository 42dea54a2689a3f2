// wave_bytes.h - wave file bytes and header records as the tests, the fuzz
// seeds and the benchmarks build them: piece by piece, or from a record.
#pragma once

#include "WaveObj.h"
#include "bytes.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace testsupport {

// Little-endian file content built piece by piece.
class ByteBuilder {
public:
    ByteBuilder &id(const char (&four)[5])
    {
        for (int i = 0; i < 4; ++i)
            bytes_.push_back(static_cast<uint8_t>(four[i]));
        return *this;
    }
    ByteBuilder &u16(uint16_t v)
    {
        bytes_.push_back(static_cast<uint8_t>(v));
        bytes_.push_back(static_cast<uint8_t>(v >> 8));
        return *this;
    }
    ByteBuilder &u32(uint32_t v)
    {
        return u16(static_cast<uint16_t>(v)).u16(static_cast<uint16_t>(v >> 16));
    }
    ByteBuilder &raw(std::initializer_list<uint8_t> list)
    {
        bytes_.insert(bytes_.end(), list);
        return *this;
    }
    ByteBuilder &raw(const Bytes &more)
    {
        bytes_.insert(bytes_.end(), more.begin(), more.end());
        return *this;
    }
    ByteBuilder &fill(size_t n, uint8_t value = 0)
    {
        bytes_.insert(bytes_.end(), n, value);
        return *this;
    }
    // The usual 16 bytes of a format chunk body, at 8000 items a second.
    ByteBuilder &formatBody(uint16_t tag, uint16_t channels, uint16_t blockAlign,
                            uint16_t bits)
    {
        return u16(tag).u16(channels).u32(8000).u32(8000u * blockAlign).u16(blockAlign).u16(bits);
    }
    const Bytes &bytes() const { return bytes_; }

private:
    Bytes bytes_;
};

// A record of the given layout with fmtSize 16, PCM unless tag says else.
inline WaveHeader pcmHeader(uint16_t channels, uint16_t blockAlign, uint16_t bits,
                            uint16_t tag = 1, uint32_t rate = 8000)
{
    WaveHeader h{};
    h.fmtSize = 16;
    h.wFormatTag = tag;
    h.nChannels = channels;
    h.nSamplesPerSec = rate;
    h.nAvgBytesPerSec = rate * blockAlign;
    h.nBlockAlign = blockAlign;
    h.wBitsPerSample = bits;
    return h;
}

// h with the chunk ids and sizes that a writer puts in for dataSize bytes
// of samples.
inline WaveHeader completed(WaveHeader h, uint32_t dataSize)
{
    h.riffId = ChunkIdRiff;
    h.waveId = FormTypeWave;
    h.fmtId = ChunkIdFmt;
    h.dataId = ChunkIdData;
    h.dataSize = dataSize;
    h.riffSize = 20 + h.fmtSize + h.fmtSize % 2 + dataSize;
    return h;
}

// The header bytes a writer makes of the record h: its first 20 bytes,
// fmtSize bytes of format body and a zero pad byte after an odd one, then
// "data" and its size.
inline Bytes headerBytes(const WaveHeader &h)
{
    const auto *p = reinterpret_cast<const uint8_t *>(&h);
    Bytes b(p, p + 20);
    b.insert(b.end(), p + 20, p + 20 + h.fmtSize);
    if (h.fmtSize % 2)
        b.push_back(0);
    b.insert(b.end(), p + 38, p + 46);
    return b;
}

// The file a writer makes of h and the sample bytes.
inline Bytes waveFile(const WaveHeader &h, const Bytes &samples)
{
    Bytes b = headerBytes(completed(h, static_cast<uint32_t>(samples.size())));
    b.insert(b.end(), samples.begin(), samples.end());
    return b;
}

// Deterministic sample bytes that differ from item to item.
inline Bytes pattern(size_t n, uint32_t seed = 1)
{
    Bytes b(n);
    uint32_t x = seed * 2654435761u + 1;
    for (auto &v : b) {
        x = x * 1664525u + 1013904223u;
        v = static_cast<uint8_t>(x >> 24);
    }
    return b;
}

} // namespace testsupport
