// walk.h - the chunk walk of ReadWaveHeader done the plain way, as the
// reference the fuzz targets hold the library to: one read request per
// 12-byte start, 8-byte chunk header and format body, each continued over
// short reads until it is whole, the file ends or a read fails, and one
// relative seek per skip. No request or skip may reach the position
// 4294967295.
#pragma once

#include "WaveObj.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

// What the walk sees of a file: Source::read(at, out, size) delivers bytes
// from offset `at` as one whole read would, and says whether it failed;
// Source::seekable tells whether skips can be made at all, and
// Source::seekEnd the furthest offset a seek may go to.
struct WalkRead {
    size_t bytes;
    bool failed;
};

struct WalkResult {
    uint32_t position;      // ReadWaveHeader's result
    uint32_t sampleCount;
    uint64_t at;            // where the file's position is left
};

// The walk never clears the record, so what the caller left in it matters:
// the targets start it all zeros, all ones, or with the "fmt " of 16-bit mono
// PCM as if met before, set over what the record holds.
enum class StartRecord : uint8_t { Zeros, Ones, PcmSeen };
constexpr unsigned kStartRecordCount = 3;

inline void setStartRecord(WaveHeader *header, StartRecord start)
{
    switch (start) {
    case StartRecord::Zeros:
        std::memset(header, 0, sizeof *header);
        break;
    case StartRecord::Ones:
        std::memset(header, 0xFF, sizeof *header);
        break;
    case StartRecord::PcmSeen:
        header->fmtId = ChunkIdFmt;
        header->wFormatTag = 1;
        header->nChannels = 1;
        header->nBlockAlign = 2;
        header->wBitsPerSample = 16;
        break;
    }
}

template <class Source>
WalkResult referenceWalk(const Source &source, WaveHeader *header)
{
    constexpr uint64_t kLimit = 0xFFFFFFFFu;
    uint64_t at = 0;
    auto readWhole = [&](void *out, size_t size) {
        const WalkRead r = source.read(at, out, size);
        at += r.bytes;
        return r;
    };
    auto skip = [&](uint64_t distance) {
        if (distance == 0)
            return true;
        if (!source.seekable || at + distance >= kLimit)
            return false;
        if (at + distance > source.seekEnd)
            return false;
        at += distance;
        return true;
    };
    auto word = [](const unsigned char *p) {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    };

    unsigned char *record = reinterpret_cast<unsigned char *>(header);
    uint32_t count = 0;
    bool found = false;
    [&] {
        const WalkRead start = readWhole(record, 12);
        if (start.failed || start.bytes < 12 || header->riffId != ChunkIdRiff ||
            header->waveId != FormTypeWave)
            return;
        for (;;) {
            unsigned char chunk[8];
            if (at + 8 >= kLimit)
                return;
            const WalkRead r = readWhole(chunk, 8);
            if (r.failed || r.bytes < 8)
                return;
            const uint32_t id = word(chunk), size = word(chunk + 4);
            const uint64_t pad = size & 1u;
            if (id == ChunkIdFmt) {
                const uint32_t body = std::min<uint32_t>(size, 16);
                header->fmtId = id;
                header->fmtSize = body;
                if (at + body >= kLimit)
                    return;
                // A short body is what it is; only a failed read ends the walk.
                if (body != 0 && readWhole(record + offsetof(WaveHeader, wFormatTag), body).failed)
                    return;
                if (body < 16 && header->nChannels != 0)
                    header->wBitsPerSample = static_cast<uint16_t>(
                        uint32_t{header->nBlockAlign} * 8u / header->nChannels);
                if (!skip(uint64_t{size} - body + pad))
                    return;
            } else if (id == ChunkIdData) {
                header->dataId = id;
                header->dataSize = size;
                const uint32_t divisor = uint32_t{header->nBlockAlign} * header->nChannels;
                if (header->fmtId == ChunkIdFmt &&
                    (header->wFormatTag == 1 || header->wFormatTag == 3) && divisor != 0)
                    count = size / divisor;
                found = true;
                return;
            } else if (!skip(uint64_t{size} + pad)) {
                return;
            }
        }
    }();
    if (!found)
        return {0, 0, at};
    // Without seeks the position cannot be asked for either: the header is
    // read all the same, and the result is what GetFilePointer says there.
    if (!source.seekable)
        return {static_cast<uint32_t>(kLimit), count, at};
    return {static_cast<uint32_t>(at), count, at};
}
