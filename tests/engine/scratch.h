// scratch.h - test helpers: a scratch directory of its own per test program,
// canonical wave file bytes, and whole-file reads and writes.
#pragma once

#include "WaveObj.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace scratch {

using Bytes = std::vector<uint8_t>;

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class Directory {
public:
    Directory()
    {
        const char *base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/plenvox-test-XXXXXX";
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~Directory()
    {
        const std::string command = "rm -rf '" + path_ + "'";
        if (std::system(command.c_str()) != 0) {
            // Left behind in the temporary directory; nothing else to do.
        }
    }
    Directory(const Directory &) = delete;
    Directory &operator=(const Directory &) = delete;

    std::string file(const std::string &name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline Bytes readAll(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void writeAll(const std::string &path, const Bytes &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A record for one-channel samples of blockAlign bytes each.
inline WaveHeader header(uint16_t formatTag, uint16_t blockAlign, uint16_t bits,
                         uint32_t fmtSize = 16)
{
    WaveHeader h;
    std::memset(&h, 0, sizeof h);
    h.fmtSize = fmtSize;
    h.wFormatTag = formatTag;
    h.nChannels = 1;
    h.nSamplesPerSec = 8000;
    h.nAvgBytesPerSec = 8000u * blockAlign;
    h.nBlockAlign = blockAlign;
    h.wBitsPerSample = bits;
    return h;
}

// The file a writer makes of h and sample bytes: the header's first 20 bytes,
// fmtSize bytes of format body, "data" and its size, the samples.
inline Bytes waveFile(WaveHeader h, const Bytes &samples)
{
    h.riffId = ChunkIdRiff;
    h.waveId = FormTypeWave;
    h.fmtId = ChunkIdFmt;
    h.dataId = ChunkIdData;
    h.dataSize = static_cast<uint32_t>(samples.size());
    h.riffSize = h.fmtSize + 20 + h.dataSize;
    const auto *p = reinterpret_cast<const uint8_t *>(&h);
    Bytes b(p, p + 20);
    b.insert(b.end(), p + 20, p + 20 + h.fmtSize);
    b.insert(b.end(), p + 38, p + 46);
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

} // namespace scratch
