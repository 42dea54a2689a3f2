// Reading and writing the RIFF WAVE header.
#include "Plenvox.h"
#include "errorline.h"
#include "fileio.h"
#include "fullio.h"
#include "position.h"

#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little,
              "the header record is the file's little-endian image");

namespace {

// Format body bytes the record holds from offset 20 on: read at most 16 of
// them, write at most 18.
constexpr uint32_t kFormatBodyRead = 16;
constexpr uint32_t kFormatBodyWritten = 18;
constexpr size_t kFormatBodyOffset = offsetof(WaveHeader, wFormatTag);

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;

unsigned char *bytesOf(WaveHeader *header)
{
    return reinterpret_cast<unsigned char *>(header);
}

uint32_t littleEndian32(const unsigned char *bytes)
{
    uint32_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// Reads exactly size bytes; a short read is as bad as a failed one.
bool readWhole(PlenvoxHandle handle, void *buffer, size_t size)
{
    const plenvox::Transfer t = plenvox::readFull(handle, buffer, size);
    return !t.failed && t.bytes == size;
}

// Skips the rest of a chunk whose body started `consumed` bytes ago, with
// the pad byte that follows a body of odd size.
bool skipChunkRest(PlenvoxHandle handle, uint32_t chunkSize, uint32_t consumed)
{
    const int64_t rest = int64_t{chunkSize} - consumed + (chunkSize & 1u);
    if (rest == 0)
        return true;
    return plenvox::movePosition(handle, rest) != PLENVOX_BAD_POSITION;
}

} // namespace

extern "C" {

PLENVOX_API uint32_t PLENVOX_CALL ReadWaveHeader(PlenvoxHandle Handle, WaveHeader *Header,
                                                 uint32_t *SampleCount)
{
    *SampleCount = 0;
    ResetFilePointer(Handle);

    if (!readWhole(Handle, bytesOf(Header), 12) || Header->riffId != ChunkIdRiff
        || Header->waveId != FormTypeWave)
        return 0;

    for (;;) {
        unsigned char chunk[8];
        if (!readWhole(Handle, chunk, sizeof chunk))
            return 0;
        const uint32_t id = littleEndian32(chunk);
        const uint32_t size = littleEndian32(chunk + 4);

        if (id == ChunkIdFmt) {
            const uint32_t body = size < kFormatBodyRead ? size : kFormatBodyRead;
            Header->fmtId = id;
            Header->fmtSize = body;
            if (plenvox::readFull(Handle, bytesOf(Header) + kFormatBodyOffset, body).failed)
                return 0;
            // A body without wBitsPerSample: derive it from the block size,
            // unless there are no channels to divide by.
            if (body < kFormatBodyRead && Header->nChannels != 0)
                Header->wBitsPerSample =
                    static_cast<uint16_t>(uint32_t{Header->nBlockAlign} * 8u / Header->nChannels);
            if (!skipChunkRest(Handle, size, body))
                return 0;
        } else if (id == ChunkIdData) {
            Header->dataId = id;
            Header->dataSize = size;
            const uint32_t position = GetFilePointer(Handle);
            if (position == PLENVOX_BAD_POSITION)
                return 0;
            const uint32_t divisor = uint32_t{Header->nBlockAlign} * Header->nChannels;
            if (Header->fmtId == ChunkIdFmt
                && (Header->wFormatTag == kFormatPcm || Header->wFormatTag == kFormatFloat)
                && divisor != 0)
                *SampleCount = size / divisor;
            return position;
        } else if (!skipChunkRest(Handle, size, 0)) {
            return 0;
        }
    }
}

PLENVOX_API uint32_t PLENVOX_CALL WriteWaveHeader(PlenvoxHandle Handle, WaveHeader *Header,
                                                  uint32_t SampleCount)
{
    Header->riffId = ChunkIdRiff;
    Header->waveId = FormTypeWave;
    Header->fmtId = ChunkIdFmt;
    Header->dataId = ChunkIdData;

    // The record holds no more format body than this.
    if (Header->fmtSize > kFormatBodyWritten) {
        plenvox::writeErrorLine(plenvox::kInvalidArgument);
        return 0;
    }
    // A format body of odd size is followed by a pad byte, as RIFF requires
    // and as the reader expects.
    const uint32_t pad = Header->fmtSize & 1u;
    // Sizes that do not fit their 32-bit fields would make a corrupt header.
    const uint64_t dataSize =
        uint64_t{Header->nBlockAlign} * SampleCount * Header->nChannels;
    const uint64_t riffSize = uint64_t{Header->fmtSize} + pad + 20u + dataSize;
    if (riffSize > UINT32_MAX) {
        plenvox::writeErrorLine(plenvox::kFileTooLarge);
        return 0;
    }
    Header->dataSize = static_cast<uint32_t>(dataSize);
    Header->riffSize = static_cast<uint32_t>(riffSize);

    ResetFilePointer(Handle);

    const unsigned char *bytes = bytesOf(Header);
    static const unsigned char padByte = 0;
    const struct {
        const unsigned char *from;
        size_t size;
    } pieces[] = {
        {bytes, 12},                                      // riffId, riffSize, waveId
        {bytes + offsetof(WaveHeader, fmtId), 8},         // fmtId, fmtSize
        {bytes + kFormatBodyOffset, Header->fmtSize},     // the format body
        {&padByte, pad},
        {bytes + offsetof(WaveHeader, dataId), 8},        // dataId, dataSize
    };
    for (const auto &piece : pieces) {
        if (piece.size == 0)
            continue;
        if (plenvox::writeFull(Handle, piece.from, piece.size).failed) {
            plenvox::writeErrorLine(plenvox::fileio::lastError());
            return 0;
        }
    }

    const uint32_t position = GetFilePointer(Handle);
    if (position == PLENVOX_BAD_POSITION) {
        plenvox::writeErrorLine(plenvox::fileio::lastError());
        return 0;
    }
    return position;
}

} // extern "C"
