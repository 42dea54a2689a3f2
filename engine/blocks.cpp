// Sample block transfers between a file and the caller's blocks.
//
// No transfer takes memory from the heap. The integer transfers move bytes in
// requests through a buffer on the stack (6 KiB, with the rest of a call well
// inside the 8 KiB of stack that Plenvox.h promises) and unpack or pack the
// items in tight loops (SSE2 steps, and byte shuffles for 3-byte items where
// the CPU has SSSE3); their results, counts and final positions are those of
// a transfer that moves one item per request and continues short requests:
// - a read that ends inside an item neither stores nor counts it; the bytes
//   of that partial item have been consumed, so the position is where the
//   read stopped;
// - a write counts the items that are in the file whole; a failed write may
//   leave the first bytes of the next item behind the last one counted.
//
// Where the bytes sit in memory counts as well: the kernel's copy of a
// request between the page cache and memory takes 1.5 to 7 times as long
// when the destination lies 1 to 31 bytes above the source modulo 4096 (its
// loads seem to hit the stores it has just made, by their low 12 address
// bits; the longer the request, the worse). The
// page cache holds the bytes of a file position at the position's offset in
// a page, so the buffer of a transfer of many requests is placed by the
// position. Float blocks move in one request, straight between the file and
// the caller's block, wherever it lies: copied through the buffer, a badly
// placed block won at most a tenth on tmpfs and lost up to 1.6 times on ext4,
// where each request costs more, and every call paid for finding the
// position (bench/bench_blocks.cpp).
#include "Plenvox.h"
#include "fileio.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <tmmintrin.h>
#endif

static_assert(std::endian::native == std::endian::little,
              "samples are stored least significant byte first");

namespace {

// The buffer's address agrees with the file position modulo this: a
// distance of 0 or of whole cache lines either way is never a slow one (32
// would do on the CPU measured; a line also covers those that copy a line at
// a time).
constexpr uint64_t kPlacement = 64;

// Bytes per request: a whole number of items of every width 1 to 4 and of
// placements, so that every request after the first starts as well placed as
// the first.
constexpr size_t kRequestBytes = 12 * 512;
static_assert(kRequestBytes % (3 * 4 * kPlacement) == 0);

// Transfers of fewer requests are not placed: the position costs one more
// request to the system (0.46 us on the machine measured, where a read of 6
// KiB takes 1.1 us), up to half of a one-request transfer and a fifth of a
// two-request one, while an unplaced buffer lies at a slow distance from a
// position only for 31 of its 4096 places.
constexpr size_t kPlacedFromRequests = 3;

// The bytes of a transfer's requests, on the stack. A transfer of `bytes`
// bytes that takes enough requests starts at the file position's offset
// modulo kPlacement; on a handle without a position (a pipe) any place is as
// good.
class PlacedBuffer {
public:
    PlacedBuffer(PlenvoxHandle handle, uint64_t bytes) : bytes_(storage_)
    {
        if (bytes <= (kPlacedFromRequests - 1) * kRequestBytes)
            return;
        // A handle without a position is no failure of the transfer.
        const plenvox::fileio::ErrorCode kept = plenvox::fileio::lastError();
        uint64_t position = 0;
        if (plenvox::fileio::getPosition(handle, &position))
            bytes_ += (position - reinterpret_cast<uintptr_t>(storage_)) % kPlacement;
        plenvox::fileio::setLastError(kept);
    }
    PlacedBuffer(const PlacedBuffer &) = delete;
    PlacedBuffer &operator=(const PlacedBuffer &) = delete;
    unsigned char *bytes() { return bytes_; }

private:
    unsigned char storage_[kRequestBytes + kPlacement - 1];
    unsigned char *bytes_;
};

// Where an item sits in its 32-bit slot: `offset` low bytes lie below it, and
// 4 - offset bytes of room are above.
struct SlotPlace {
    unsigned offset;
    unsigned room;
};

SlotPlace slotPlace(uint16_t bitsPerSample)
{
    const unsigned offset = bitsPerSample <= 16 ? 2 : bitsPerSample <= 24 ? 1 : 0;
    return {offset, 4 - offset};
}

// The mask for the lowest stored byte: clears the bits below the sample in a
// container wider than the sample. The shift is (32 - bits) mod 8 with the
// sign of the dividend, and only its low 8 bits count, so widths above 32
// give 0xFF for whole bytes and 0 otherwise.
uint8_t lowByteMask(uint16_t bitsPerSample)
{
    const int remainder = (32 - int{bitsPerSample}) % 8;
    const unsigned shift = static_cast<unsigned>(remainder) & 0xFFu;
    return shift >= 8 ? 0 : static_cast<uint8_t>(0xFFu << shift);
}

// The item layout the integer transfers accept: a block align from 1 to the
// slot's room.
bool usableLayout(const WaveHeader *header, SlotPlace place)
{
    return header->nBlockAlign != 0 && header->nBlockAlign <= place.room;
}

// One item of Width bytes, least significant first.
template <unsigned Width>
uint32_t loadItem(const unsigned char *b)
{
    if constexpr (Width == 2 || Width == 4) {
        // Whole little-endian units: plain loads the compiler widens.
        std::conditional_t<Width == 2, uint16_t, uint32_t> unit;
        std::memcpy(&unit, b, Width);
        return unit;
    } else {
        uint32_t v = b[0];
        if constexpr (Width > 1)
            v |= uint32_t{b[1]} << 8;
        if constexpr (Width > 2)
            v |= uint32_t{b[2]} << 16;
        return v;
    }
}

#if defined(__SSE2__)
// Four 3-byte items a step into slots, one byte shuffle each, from a 16-byte
// load that reaches four bytes into the items after them: stops while those
// are in. Returns the items done.
__attribute__((target("ssse3"))) size_t unpack24Ssse3(const unsigned char *bytes, int32_t *dest,
                                                      size_t n, unsigned shift)
{
    // Byte k of the slots from byte order[k] of the items; -1 gives zero.
    const __m128i order =
        shift == 8 ? _mm_setr_epi8(-1, 0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11)
                   : _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    size_t i = 0;
    for (; i + 6 <= n; i += 4) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + 3 * i));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dest + i), _mm_shuffle_epi8(x, order));
    }
    return i;
}

// Four slots a step into 3-byte items, one byte shuffle each, with a 16-byte
// store whose last four bytes (the next items' place) are written again
// after it: stops while those are inside the n items. Returns the items done.
__attribute__((target("ssse3"))) size_t pack24Ssse3(const int32_t *src, unsigned char *bytes,
                                                    size_t n, unsigned shift, uint8_t mask)
{
    const __m128i down = _mm_cvtsi32_si128(static_cast<int>(shift));
    const __m128i keep = _mm_set1_epi32(static_cast<int>(0xFFFFFF00u | mask));
    const __m128i order = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    size_t i = 0;
    for (; i + 6 <= n; i += 4) {
        const __m128i slots = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i));
        const __m128i items = _mm_and_si128(_mm_srl_epi32(slots, down), keep);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(bytes + 3 * i), _mm_shuffle_epi8(items, order));
    }
    return i;
}
#endif

// Unpacks n items of Width bytes into slots, shifted up by `shift` bits.
template <unsigned Width>
void unpackItems(const unsigned char *bytes, int32_t *dest, size_t n, unsigned shift)
{
    size_t i = 0;
#if defined(__SSE2__)
    if constexpr (Width == 2) {
        // Eight items a step, widened with zeros.
        const __m128i up = _mm_cvtsi32_si128(static_cast<int>(shift));
        const __m128i zero = _mm_setzero_si128();
        for (; i + 8 <= n; i += 8) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + 2 * i));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(dest + i),
                             _mm_sll_epi32(_mm_unpacklo_epi16(x, zero), up));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(dest + i + 4),
                             _mm_sll_epi32(_mm_unpackhi_epi16(x, zero), up));
        }
    }
    if constexpr (Width == 3) {
        if (__builtin_cpu_supports("ssse3"))
            i = unpack24Ssse3(bytes, dest, n, shift);
    }
#endif
    if constexpr (Width == 3) {
        // One 4-byte load per item, its fourth byte (the next item's first)
        // masked off; the last item is read byte by byte, so that no load
        // reaches past the bytes that came in.
        for (; i + 1 < n; ++i) {
            uint32_t v;
            std::memcpy(&v, bytes + i * 3, 4);
            dest[i] = static_cast<int32_t>((v & 0xFFFFFFu) << shift);
        }
    }
    for (; i < n; ++i)
        dest[i] = static_cast<int32_t>(loadItem<Width>(bytes + i * Width) << shift);
}

void unpack(const unsigned char *bytes, int32_t *dest, size_t n, unsigned width, unsigned offset)
{
    const unsigned shift = 8 * offset;
    switch (width) {
    case 1: unpackItems<1>(bytes, dest, n, shift); break;
    case 2: unpackItems<2>(bytes, dest, n, shift); break;
    case 3: unpackItems<3>(bytes, dest, n, shift); break;
    default: unpackItems<4>(bytes, dest, n, shift); break;
    }
}

// Packs n slots into items of Width bytes: the slot's bytes from `shift` / 8
// on, the lowest of them ANDed with mask.
template <unsigned Width>
void packItems(const int32_t *src, unsigned char *bytes, size_t n, unsigned shift, uint8_t mask)
{
    size_t i = 0;
#if defined(__SSE2__)
    if constexpr (Width == 2) {
        // Eight items a step: each slot's 16 bits from `shift` on, moved to
        // the top and sign-extended back, which the saturating pack keeps
        // as they are.
        const __m128i up = _mm_cvtsi32_si128(static_cast<int>(16 - shift));
        const __m128i keep = _mm_set1_epi16(static_cast<short>(0xFF00 | mask));
        for (; i + 8 <= n; i += 8) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i + 4));
            const __m128i items = _mm_packs_epi32(_mm_srai_epi32(_mm_sll_epi32(a, up), 16),
                                                  _mm_srai_epi32(_mm_sll_epi32(b, up), 16));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(bytes + 2 * i), _mm_and_si128(items, keep));
        }
    }
    if constexpr (Width == 3) {
        if (__builtin_cpu_supports("ssse3"))
            i = pack24Ssse3(src, bytes, n, shift, mask);
    }
#endif
    if constexpr (Width == 3) {
        // One 4-byte store per item; its fourth byte is overwritten by the
        // next item's first. The last item is stored byte by byte, so that no
        // store reaches past its own bytes.
        const uint32_t keep = 0xFFFFFF00u | mask;
        for (; i + 1 < n; ++i) {
            const uint32_t v = (static_cast<uint32_t>(src[i]) >> shift) & keep;
            std::memcpy(bytes + i * 3, &v, 4);
        }
    }
    for (; i < n; ++i) {
        const uint32_t v = static_cast<uint32_t>(src[i]) >> shift;
        unsigned char *b = bytes + i * Width;
        b[0] = static_cast<unsigned char>(v & mask);
        if constexpr (Width > 1)
            b[1] = static_cast<unsigned char>(v >> 8);
        if constexpr (Width > 2)
            b[2] = static_cast<unsigned char>(v >> 16);
        if constexpr (Width > 3)
            b[3] = static_cast<unsigned char>(v >> 24);
    }
}

void pack(const int32_t *src, unsigned char *bytes, size_t n, unsigned width, unsigned offset,
          uint8_t mask)
{
    const unsigned shift = 8 * offset;
    switch (width) {
    case 1: packItems<1>(src, bytes, n, shift, mask); break;
    case 2: packItems<2>(src, bytes, n, shift, mask); break;
    case 3: packItems<3>(src, bytes, n, shift, mask); break;
    default: packItems<4>(src, bytes, n, shift, mask); break;
    }
}

// Bytes of Count floats. Only where size_t has 32 bits can that overflow,
// and no block of 2^30 floats fits there: keep to what size_t can count.
size_t floatBytes(uint32_t count)
{
#if SIZE_MAX / 4 > UINT32_MAX
    return size_t{count} * sizeof(float);
#else
    constexpr size_t kMostFloats = SIZE_MAX / sizeof(float);
    return (count < kMostFloats ? size_t{count} : kMostFloats) * sizeof(float);
#endif
}

} // namespace

extern "C" {

PLENVOX_API uint32_t PLENVOX_CALL ReadIntBlock(PlenvoxHandle Handle, int32_t *Dest, uint32_t Count,
                                               const WaveHeader *Header)
{
    const SlotPlace place = slotPlace(Header->wBitsPerSample);
    if (Count == 0 || !usableLayout(Header, place))
        return 0;
    const unsigned width = Header->nBlockAlign;

    PlacedBuffer buffer(Handle, uint64_t{Count} * width);
    const size_t perRequest = kRequestBytes / width;
    uint32_t stored = 0;
    while (stored < Count) {
        const size_t wanted = std::min<size_t>(Count - stored, perRequest);
        const plenvox::fileio::Transfer t = plenvox::fileio::readFull(Handle, buffer.bytes(), wanted * width);
        const size_t whole = t.bytes / width;
        unpack(buffer.bytes(), Dest + stored, whole, width, place.offset);
        stored += static_cast<uint32_t>(whole);
        if (t.failed || whole < wanted)
            break;
    }
    return stored;
}

PLENVOX_API uint32_t PLENVOX_CALL WriteIntBlock(PlenvoxHandle Handle, const int32_t *Src,
                                                uint32_t Count, const WaveHeader *Header)
{
    const SlotPlace place = slotPlace(Header->wBitsPerSample);
    if (Count == 0 || !usableLayout(Header, place))
        return 0;
    const unsigned width = Header->nBlockAlign;
    const uint8_t mask = lowByteMask(Header->wBitsPerSample);

    PlacedBuffer buffer(Handle, uint64_t{Count} * width);
    const size_t perRequest = kRequestBytes / width;
    plenvox::fileio::WriteSignalGuard guard;
    uint32_t written = 0;
    while (written < Count) {
        const size_t items = std::min<size_t>(Count - written, perRequest);
        pack(Src + written, buffer.bytes(), items, width, place.offset, mask);
        const plenvox::fileio::Transfer t = plenvox::fileio::writeFull(Handle, buffer.bytes(), items * width, guard);
        written += static_cast<uint32_t>(t.bytes / width);
        if (t.failed)
            break;
    }
    return written;
}

PLENVOX_API uint32_t PLENVOX_CALL ReadFloatBlock(PlenvoxHandle Handle, float *Dest, uint32_t Count)
{
    // The file's little-endian floats are the block's memory image.
    const plenvox::fileio::Transfer t = plenvox::fileio::readFull(Handle, Dest, floatBytes(Count));
    return static_cast<uint32_t>(t.bytes / sizeof(float));
}

PLENVOX_API uint32_t PLENVOX_CALL WriteFloatBlock(PlenvoxHandle Handle, const float *Src,
                                                  uint32_t Count)
{
    plenvox::fileio::WriteSignalGuard guard;
    const plenvox::fileio::Transfer t = plenvox::fileio::writeFull(Handle, Src, floatBytes(Count), guard);
    return static_cast<uint32_t>(t.bytes / sizeof(float));
}

} // extern "C"
