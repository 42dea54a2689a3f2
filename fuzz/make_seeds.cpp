// make_seeds - writes the seed corpus of one fuzz target into a directory:
// small valid and broken wave files for "read", header records with blocks
// for "write", special values for "math".
//
//   make_seeds read|write|math DIRECTORY
#include "WaveObj.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

void put16(Bytes &b, uint16_t v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(Bytes &b, uint32_t v)
{
    put16(b, static_cast<uint16_t>(v));
    put16(b, static_cast<uint16_t>(v >> 16));
}

void putId(Bytes &b, const char *id) { b.insert(b.end(), id, id + 4); }

struct Format {
    uint16_t tag = 1, channels = 1, blockAlign = 2, bits = 16;
    uint32_t bodySize = 16;            // bytes of format body in the file
};

Bytes formatChunk(const Format &f)
{
    Bytes body;
    put16(body, f.tag);
    put16(body, f.channels);
    put32(body, 8000);
    put32(body, 8000u * f.blockAlign);
    put16(body, f.blockAlign);
    put16(body, f.bits);
    body.resize(f.bodySize, 0);        // shorter bodies lose their tail
    Bytes chunk;
    putId(chunk, "fmt ");
    put32(chunk, f.bodySize);
    chunk.insert(chunk.end(), body.begin(), body.end());
    return chunk;
}

Bytes chunk(const char *id, const Bytes &body, uint32_t claimedSize)
{
    Bytes c;
    putId(c, id);
    put32(c, claimedSize);
    c.insert(c.end(), body.begin(), body.end());
    return c;
}

Bytes chunk(const char *id, const Bytes &body)
{
    return chunk(id, body, static_cast<uint32_t>(body.size()));
}

Bytes samples(size_t n)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = static_cast<uint8_t>(i * 37 + 11);
    return b;
}

Bytes wave(const std::vector<Bytes> &chunks)
{
    Bytes inner;
    putId(inner, "WAVE");
    for (const Bytes &c : chunks)
        inner.insert(inner.end(), c.begin(), c.end());
    return chunk("RIFF", inner);
}

Bytes simple(const Format &f, size_t dataBytes)
{
    return wave({formatChunk(f), chunk("data", samples(dataBytes))});
}

std::vector<Bytes> readSeeds()
{
    std::vector<Bytes> s;
    s.push_back(simple({1, 1, 1, 8, 16}, 64));
    s.push_back(simple({1, 1, 2, 16, 16}, 200));
    s.push_back(simple({1, 2, 4, 16, 16}, 200));           // block wider than a slot
    s.push_back(simple({1, 1, 3, 24, 16}, 99));
    s.push_back(simple({1, 1, 3, 20, 16}, 99));
    s.push_back(simple({1, 1, 4, 32, 16}, 128));
    s.push_back(simple({3, 1, 4, 32, 16}, 400));
    s.push_back(simple({1, 1, 2, 16, 18}, 100));
    s.push_back(simple({1, 1, 2, 16, 14}, 100));           // no wBitsPerSample
    s.push_back(simple({1, 0, 2, 16, 14}, 100));           // ... and no channels
    s.push_back(simple({1, 0, 0, 16, 16}, 100));
    s.push_back(simple({0xFFFE, 2, 4, 16, 40}, 64));
    s.push_back(simple({1, 1, 2, 16, 16}, 7));             // ends inside an item
    s.push_back(wave({formatChunk({}), chunk("LIST", samples(26)), chunk("data", samples(40))}));
    s.push_back(wave({formatChunk({}), chunk("odd ", samples(3)), Bytes{0},
                      chunk("data", samples(20))}));
    s.push_back(wave({chunk("data", samples(20)), formatChunk({})}));
    s.push_back(wave({formatChunk({}), chunk("data", samples(16), 0xFFFFFFF0u)}));
    s.push_back(wave({formatChunk({}), chunk("junk", {}, 0x7FFFFFFFu)}));
    s.push_back(wave({formatChunk({})}));                  // no data chunk
    s.push_back(Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V'});
    s.push_back(Bytes{'R', 'I', 'F', 'X', 4, 0, 0, 0, 'W', 'A', 'V', 'E'});
    // A canonical file cut inside each part of its header.
    const Bytes whole = simple({}, 8);
    for (size_t cut : {12u, 16u, 20u, 30u, 36u, 40u, 44u, 45u})
        s.emplace_back(whole.begin(), whole.begin() + cut);
    return s;
}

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
    Bytes b(sizeof h);
    std::memcpy(b.data(), &h, sizeof h);
    b.push_back(mode);
    put32(b, count);
    for (size_t i = 0; i < items; ++i)
        put32(b, static_cast<uint32_t>(i * 0x9E3779B9u));
    return b;
}

std::vector<Bytes> writeSeeds()
{
    std::vector<Bytes> s;
    s.push_back(record({1, 1, 2, 16}, 16, 0, 0, 16));
    s.push_back(record({1, 1, 2, 16}, 18, 0, 0, 16));
    s.push_back(record({1, 1, 1, 8}, 16, 0, 0, 16));
    s.push_back(record({1, 1, 3, 24}, 16, 0, 0, 16));
    s.push_back(record({1, 1, 3, 20}, 16, 0, 0, 16));
    s.push_back(record({1, 1, 4, 32}, 16, 0, 0, 16));
    s.push_back(record({3, 1, 4, 32}, 16, 0, 0, 16));
    s.push_back(record({1, 2, 4, 16}, 16, 0, 0, 16));
    s.push_back(record({1, 1, 0, 16}, 16, 0, 0, 4));
    s.push_back(record({1, 1, 2, 16}, 14, 0, 0, 4));
    s.push_back(record({1, 1, 2, 16}, 19, 0, 0, 4));       // body longer than the record
    s.push_back(record({1, 2, 4, 16}, 16, 1, 0x20000000u, 4));  // sizes overflow
    s.push_back(record({1, 1, 2, 16}, 16, 1, 0x7FFFFFF0u, 0));
    return s;
}

Bytes floats(std::initializer_list<float> values)
{
    Bytes b;
    for (float v : values)
        put32(b, std::bit_cast<uint32_t>(v));
    return b;
}

std::vector<Bytes> mathSeeds()
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float below1 = std::nextafter(1.0f, 0.0f);
    const float tiny = std::numeric_limits<float>::denorm_min();
    const float big = std::numeric_limits<float>::max();
    return {
        floats({0.0f, -0.0f, 1.0f, -1.0f, 0.5f, -0.5f, below1, -below1}),
        floats({tiny, -tiny, 1e-25f, 9.0f, 9.011f, 10.0f, -10.0f, 1e30f}),
        floats({inf, -inf, nan, big, -big, 770.63678f, 770.63684f, -903.1f}),
        floats({1.5f, -1.5f, 2.0f, 4294967296.0f, -4294967296.0f, 2147483648.0f}),
        floats({0.25f, -0.5f, 0.75f, 2.0f, 3.0f, -2.0f}),
        Bytes{0x00, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0xFF, 0x7F, 0xC0, 0xFF, 0xFF, 0x7F,
              0x01, 0x00, 0x00, 0x00},
    };
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_seeds read|write|math DIRECTORY\n");
        return 2;
    }
    const std::string kind = argv[1];
    std::vector<Bytes> seeds;
    if (kind == "read")
        seeds = readSeeds();
    else if (kind == "write")
        seeds = writeSeeds();
    else if (kind == "math")
        seeds = mathSeeds();
    else {
        std::fprintf(stderr, "make_seeds: unknown kind %s\n", argv[1]);
        return 2;
    }
    for (size_t i = 0; i < seeds.size(); ++i) {
        const std::string path = std::string(argv[2]) + "/seed-" + std::to_string(i);
        FILE *f = std::fopen(path.c_str(), "wb");
        if (!f || std::fwrite(seeds[i].data(), 1, seeds[i].size(), f) != seeds[i].size() ||
            std::fclose(f) != 0) {
            std::perror(path.c_str());
            return 1;
        }
    }
    return 0;
}
