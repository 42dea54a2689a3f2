// Reading and writing the RIFF WAVE header.
#include "Plenvox.h"
#include "fileio.h"

#include <algorithm>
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

// The chunk walk reads the file in requests of this size.
constexpr size_t kWindowBytes = 4096;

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

// The walk's view of the file: chunk headers and format bodies come out of a
// window filled in large requests, while `position` moves as a walk that makes
// one request per header and body would move the file's own position. The
// file is put there again when the walk ends, so results, record and final
// position are those of that plain walk. Only disk files are read ahead:
// any other handle (a pipe, a terminal) gets requests of exactly the size
// asked for, and its skips are moves of its own position, which fail where
// it has none, as a plain walk's would.
class ChunkReader {
public:
    ChunkReader(PlenvoxHandle handle, bool readAhead) : handle_(handle), readAhead_(readAhead) {}

    // Up to size bytes at the position: fewer at the end of the file, and
    // failed when a request fails.
    plenvox::fileio::Transfer take(void *out, size_t size)
    {
        auto *to = static_cast<unsigned char *>(out);
        size_t done = 0;
        while (done < size) {
            if (position_ >= windowStart_ && position_ < windowStart_ + windowFilled_) {
                const size_t at = static_cast<size_t>(position_ - windowStart_);
                const size_t n = std::min(size - done, windowFilled_ - at);
                std::memcpy(to + done, window_ + at, n);
                done += n;
                position_ += n;
                continue;
            }
            if (!fill(size - done))
                return {done, true};
            if (windowFilled_ == 0)
                break;              // the end of the file
        }
        return {done, false};
    }

    // Exactly size bytes, or false.
    bool takeWhole(void *out, size_t size)
    {
        const plenvox::fileio::Transfer t = take(out, size);
        return !t.failed && t.bytes == size;
    }

    // Skips distance bytes, as a move of the file position would. A place
    // inside the bytes already read exists; one beyond them is asked of the
    // file, since some (devices of a fixed size) refuse moves past their end.
    bool skip(uint64_t distance)
    {
        if (distance == 0)
            return true;
        const uint64_t target = position_ + distance;
        if (target >= PLENVOX_BAD_POSITION)
            return false;
        if (!readAhead_ || target > windowStart_ + windowFilled_) {
            if (!plenvox::fileio::setPosition(handle_, target))
                return false;
            fileAt_ = target;
        }
        position_ = target;
        return true;
    }

    // Passes over chunk headers of size 0 that are neither "fmt " nor
    // "data": they change nothing but the position. A file of zeros is made of
    // them; whole runs of zero bytes go first, eight words at a time.
    void skipEmptyChunks()
    {
        for (;;) {
            if (position_ < windowStart_ || position_ >= windowStart_ + windowFilled_)
                return;
            const size_t at = static_cast<size_t>(position_ - windowStart_);
            const size_t headers = std::min<uint64_t>((windowFilled_ - at) / 8, headersBeforeLimit());
            const unsigned char *p = window_ + at;
            // All of it at once first: a hole of a sparse file is all zeros.
            size_t passed = allZero(p, headers * 8) ? headers : 0;
            while (passed + 8 <= headers && allZero(p + passed * 8, 64))
                passed += 8;
            while (passed < headers && isEmptyChunk(p + passed * 8))
                ++passed;
            position_ += passed * 8;
            if (passed < headers || passed == 0 || !readAhead_)
                return;
            // The window is used up: go on with the next one.
            if (!fill(sizeof window_) || windowFilled_ == 0)
                return;
        }
    }

    // Puts the file's own position where the walk is.
    bool settle()
    {
        if (fileAt_ == position_)
            return true;
        if (!plenvox::fileio::setPosition(handle_, position_))
            return false;
        fileAt_ = position_;
        return true;
    }

    // Whether size more bytes can still be walked over without reaching
    // PLENVOX_BAD_POSITION, which no position of the walk may reach.
    bool roomFor(uint64_t size) const { return position_ + size < PLENVOX_BAD_POSITION; }

private:
    // One request at the walk's position.
    bool fill(size_t wanted)
    {
        if (!settle())
            return false;
        size_t got = 0;
        const size_t request = readAhead_ ? sizeof window_ : std::min(wanted, sizeof window_);
        if (!plenvox::fileio::readSome(handle_, window_, request, &got)) {
            windowFilled_ = 0;
            return false;
        }
        windowStart_ = position_;
        windowFilled_ = got;
        fileAt_ = position_ + got;
        return true;
    }

    uint64_t headersBeforeLimit() const
    {
        return position_ + 8 < PLENVOX_BAD_POSITION ? (PLENVOX_BAD_POSITION - 1 - position_) / 8 : 0;
    }

    static bool allZero(const unsigned char *p, size_t size)
    {
        uint64_t any = 0;
        for (size_t i = 0; i < size; i += 8) {
            uint64_t word;
            std::memcpy(&word, p + i, 8);
            any |= word;
        }
        return any == 0;
    }

    static bool isEmptyChunk(const unsigned char *header)
    {
        const uint32_t id = littleEndian32(header);
        return littleEndian32(header + 4) == 0 && id != ChunkIdFmt && id != ChunkIdData;
    }

    PlenvoxHandle handle_;
    bool readAhead_;
    uint64_t position_ = 0;        // where the walk is
    uint64_t fileAt_ = 0;          // where the file's own position is
    uint64_t windowStart_ = 0;     // file offset of window_[0]
    size_t windowFilled_ = 0;
    unsigned char window_[kWindowBytes];
};

// Skips the rest of a chunk whose body started `consumed` bytes ago, with
// the pad byte that follows a body of odd size.
bool skipChunkRest(ChunkReader &reader, uint32_t chunkSize, uint32_t consumed)
{
    return reader.skip(uint64_t{chunkSize} - consumed + (chunkSize & 1u));
}

// The chunk walk up to the data chunk. Returns its position and sample
// count, or false.
bool walkChunks(ChunkReader &reader, WaveHeader *header, uint32_t *sampleCount)
{
    if (!reader.takeWhole(bytesOf(header), 12) || header->riffId != ChunkIdRiff
        || header->waveId != FormTypeWave)
        return false;

    for (;;) {
        reader.skipEmptyChunks();
        unsigned char chunk[8];
        if (!reader.roomFor(sizeof chunk) || !reader.takeWhole(chunk, sizeof chunk))
            return false;
        const uint32_t id = littleEndian32(chunk);
        const uint32_t size = littleEndian32(chunk + 4);

        if (id == ChunkIdFmt) {
            const uint32_t body = size < kFormatBodyRead ? size : kFormatBodyRead;
            header->fmtId = id;
            header->fmtSize = body;
            // The bytes delivered do not count, only whether the read failed.
            if (!reader.roomFor(body)
                || reader.take(bytesOf(header) + kFormatBodyOffset, body).failed)
                return false;
            // A body without wBitsPerSample: derive it from the block size,
            // unless there are no channels to divide by.
            if (body < kFormatBodyRead && header->nChannels != 0)
                header->wBitsPerSample =
                    static_cast<uint16_t>(uint32_t{header->nBlockAlign} * 8u / header->nChannels);
            if (!skipChunkRest(reader, size, body))
                return false;
        } else if (id == ChunkIdData) {
            header->dataId = id;
            header->dataSize = size;
            const uint32_t divisor = uint32_t{header->nBlockAlign} * header->nChannels;
            if (header->fmtId == ChunkIdFmt
                && (header->wFormatTag == kFormatPcm || header->wFormatTag == kFormatFloat)
                && divisor != 0)
                *sampleCount = size / divisor;
            return true;
        } else if (!skipChunkRest(reader, size, 0)) {
            return false;
        }
    }
}

} // namespace

extern "C" {

PLENVOX_API uint32_t PLENVOX_CALL ReadWaveHeader(PlenvoxHandle Handle, WaveHeader *Header,
                                                 uint32_t *SampleCount)
{
    *SampleCount = 0;
    // A handle without a position (a pipe) is walked from where it is.
    const bool atStart = plenvox::fileio::setPosition(Handle, 0);

    ChunkReader reader(Handle, atStart && plenvox::fileio::isDiskFile(Handle));
    uint32_t count = 0;
    const bool found = walkChunks(reader, Header, &count);
    if (!reader.settle() || !found)
        return 0;
    *SampleCount = count;
    // The position of the first sample byte as GetFilePointer gives it:
    // PLENVOX_BAD_POSITION on a handle without one, whose header was read
    // all the same.
    return plenvox::fileio::movePosition(Handle, 0);
}

PLENVOX_API uint32_t PLENVOX_CALL WriteWaveHeader(PlenvoxHandle Handle, WaveHeader *Header,
                                                  uint32_t SampleCount)
{
    plenvox::fileio::WriteSignalGuard guard;
    Header->riffId = ChunkIdRiff;
    Header->waveId = FormTypeWave;
    Header->fmtId = ChunkIdFmt;
    Header->dataId = ChunkIdData;

    // The record holds no more format body than this.
    if (Header->fmtSize > kFormatBodyWritten) {
        plenvox::fileio::writeErrorLine(plenvox::fileio::kInvalidArgument, Handle);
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
        plenvox::fileio::writeErrorLine(plenvox::fileio::kFileTooLarge, Handle);
        return 0;
    }
    Header->dataSize = static_cast<uint32_t>(dataSize);
    Header->riffSize = static_cast<uint32_t>(riffSize);

    plenvox::fileio::setPosition(Handle, 0);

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
        if (plenvox::fileio::writeFull(Handle, piece.from, piece.size, guard).failed) {
            plenvox::fileio::writeErrorLine(plenvox::fileio::lastError(), Handle);
            return 0;
        }
    }

    // Every byte is written: the position after the header as GetFilePointer
    // gives it, PLENVOX_BAD_POSITION on a handle without one (a pipe).
    return plenvox::fileio::movePosition(Handle, 0);
}

} // extern "C"
