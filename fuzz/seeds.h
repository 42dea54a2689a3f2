// seeds.h - the seed corpora make_seeds writes, one function per fuzz
// target, and the wave files they are made of.
#pragma once

#include "wave_bytes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace seeds {

using testsupport::ByteBuilder;
using testsupport::Bytes;

std::vector<Bytes> readSeeds();   // seeds_read.cpp
std::vector<Bytes> writeSeeds();  // seeds_write.cpp
std::vector<Bytes> mathSeeds();   // seeds_math.cpp
std::vector<Bytes> opsSeeds();    // seeds_ops.cpp

struct Format {
    uint16_t tag = 1, channels = 1, blockAlign = 2, bits = 16;
    uint32_t bodySize = 16;            // bytes of format body in the file
};

inline Bytes chunk(const char (&id)[5], const Bytes &body, uint32_t claimedSize)
{
    return ByteBuilder().id(id).u32(claimedSize).raw(body).bytes();
}

inline Bytes chunk(const char (&id)[5], const Bytes &body)
{
    return chunk(id, body, static_cast<uint32_t>(body.size()));
}

inline Bytes formatChunk(const Format &f)
{
    Bytes body = ByteBuilder().formatBody(f.tag, f.channels, f.blockAlign, f.bits).bytes();
    body.resize(f.bodySize, 0);        // shorter bodies lose their tail
    return chunk("fmt ", body);
}

inline Bytes samples(size_t n)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = static_cast<uint8_t>(i * 37 + 11);
    return b;
}

inline Bytes wave(const std::vector<Bytes> &chunks)
{
    ByteBuilder inner;
    inner.id("WAVE");
    for (const Bytes &c : chunks)
        inner.raw(c);
    return chunk("RIFF", inner.bytes());
}

inline Bytes simple(const Format &f, size_t dataBytes)
{
    return wave({formatChunk(f), chunk("data", samples(dataBytes))});
}

} // namespace seeds
