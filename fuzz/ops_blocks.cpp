// fuzz_ops' block transfers: ReadIntBlock, WriteIntBlock, ReadFloatBlock and
// WriteFloatBlock with ordinary and huge counts, into and out of the
// caller's guarded blocks, held to the model of the file.
#include "ops_operations.h"

#include "check.h"
#include "ops_memory.h"
#include "ops_checks.h"
#include "ops_signals.h"
#include "slot.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace opsfuzz {

namespace {

// Keeps huge counts cheap: where the file could move more than this limit, the count falls to
// kMaxRoom / 4, that is 16384 four-byte words.
constexpr size_t kMaxRoom = size_t{1} << 16;  // bytes a huge count may move

} // namespace

// Predicts from the model how many bytes the call can get, then holds the return value, the stored
// slots, the untouched rest of the block and the new position to that. The stored items end up as
// floats in s.samples; an unusable request leaves s.samples as it was.
void readInts(Session &s, Input &in)
{
    const Use u = s.use(in.u8());
    bool huge = false;
    uint32_t n = readCount(in, &huge);
    readSchedule(in);
    const WaveHeader h = s.record;
    const unsigned width = h.nBlockAlign;
    const bool usable = n != 0 && itemsFit(h);
    // A huge count gets a block as large as what the file can deliver.
    size_t room = n;
    // Counted in items, not bytes. With 10 bytes left and a width of 2, the block gets 5 slots
    // while n stays huge, so the call has to stop at the end of the file and not rely on n.
    if (huge) {
        const uint64_t can = usable ? available(s, u, UINT64_MAX) / width : 0;
        if (can > kMaxRoom)
            n = static_cast<uint32_t>(room = kMaxRoom / 4);
        else
            room = static_cast<size_t>(can);
    }
    Block<int32_t> dest(room);
    const uint32_t stored = call(s.caller, [&] { return ReadIntBlock(u.fd, dest.data(), n, &h); });
    const faults::Tally t = faults::tally(faults::File);
    FUZZ_CHECK(stored <= n && stored <= room);
    // A zero count or a record whose items do not fit must not reach the file, whatever the
    // handle: no request, nothing stored, position unchanged.
    if (!usable) {
        FUZZ_CHECK(stored == 0 && t.calls == 0);
        FUZZ_CHECK(dest.untouchedFrom(0));
        checkPosition(s, u);
        return;
    }
    const uint64_t wanted = uint64_t{n} * width;
    // Asked while the slot still has its old position; the position moves on only after the items
    // have been compared.
    const uint64_t got = available(s, u, wanted);
    checkReadEnd(u, t, got, wanted);
    // Whole items only: the bytes of a cut-off item are consumed, not stored.
    FUZZ_CHECK(stored == got / width);
    if (stored != 0) {
        const std::string items = s.model.bytes(u.slot->pos, size_t{stored} * width);
        const auto *item = reinterpret_cast<const uint8_t *>(items.data());
        for (uint32_t i = 0; i < stored; ++i)
            FUZZ_CHECK(dest.words[i] == slotFromBytes(item + size_t{i} * width, h));
    }
    // Each item fills a 4-byte slot whatever its width in the file: three 2-byte items take 6 file
    // bytes but 12 bytes of the block.
    FUZZ_CHECK(dest.untouchedFrom(size_t{stored} * 4));
    // Advances by the bytes consumed, not by stored * width: 7 bytes at width 4 store one item and
    // still move the position by 7.
    if (u.slot)
        u.slot->pos += got;
    checkPosition(s, u);
    s.samples.resize(stored);
    call(s.caller, [&] { Int2FloatBlock(dest.data(), s.samples.data(), stored, 0); });
}

// Works like readInts without a record: the file's bytes must arrive unchanged, so they are
// compared with the model directly. The whole floats replace s.samples.
void readFloats(Session &s, Input &in)
{
    const Use u = s.use(in.u8());
    bool huge = false;
    uint32_t n = readCount(in, &huge);
    readSchedule(in);
    size_t room = n;
    // Rounded up so that a cut-off float has room too: 10 bytes need 3 floats, of which the call
    // reports 2.
    if (huge) {
        const uint64_t can = available(s, u, UINT64_MAX);
        if (can > kMaxRoom)
            n = static_cast<uint32_t>(room = kMaxRoom / 4);
        else
            room = static_cast<size_t>((can + 3) / 4);
    }
    Block<float> dest(room);
    const uint32_t got = call(s.caller, [&] { return ReadFloatBlock(u.fd, dest.data(), n); });
    const faults::Tally t = faults::tally(faults::File);
    const uint64_t wanted = uint64_t{n} * 4;
    const uint64_t bytes = available(s, u, wanted);
    // errno must still be the library's here, so nothing between the call and this check may
    // change it. A zero count leaves it alone even on an invalid handle.
    if (n == 0)
        FUZZ_CHECK(t.calls == 0 && errno == s.caller.errnoBefore);
    else
        checkReadEnd(u, t, bytes, wanted);
    // Whole floats count; the bytes of a cut-off one are there as well.
    FUZZ_CHECK(got == bytes / 4);
    if (bytes != 0)
        FUZZ_CHECK(std::memcmp(dest.bytes(), s.model.bytes(u.slot->pos, bytes).data(), bytes) == 0);
    FUZZ_CHECK(dest.untouchedFrom(bytes));
    if (u.slot)
        u.slot->pos += bytes;
    checkPosition(s, u);
    s.samples.assign(dest.data(), dest.data() + got);
}

// Here the tally, not the model, says how many bytes went out, as a fault can stop the write
// early. Those bytes are rebuilt from the source, put into the model and compared with the file.
void writeInts(Session &s, Input &in)
{
    const Use u = s.use(in.u8());
    bool huge = false;
    uint32_t n = readCount(in, &huge);
    uint32_t seed = in.u32() | 1;
    readSchedule(in);
    const WaveHeader h = s.record;
    const unsigned width = h.nBlockAlign;
    const bool usable = n != 0 && itemsFit(h);
    // A huge count goes where the file can take little; elsewhere it shrinks.
    const uint64_t take = acceptable(s, u);
    if (huge && take > kMaxRoom)
        n = kMaxRoom / 4;
    // The pipe is drained only after the call returns, so the count is first cut to what the pipe
    // has room for.
    if (s.isPipe() && uint64_t{n} * width > pipeRoom(s, u))
        n = static_cast<uint32_t>(pipeRoom(s, u) / std::max(1u, width));
    // Only the items the file can take and one request more are read.
    size_t filled = n;
    int32_t *src;
    std::vector<int32_t> small;
    if (huge && take <= kMaxRoom) {
        // The record is not yet known to be usable, so width may be 0 here; max keeps the division
        // valid. With take 1000 and width 2, 500 + 8192 items are filled.
        filled = static_cast<size_t>(std::min<uint64_t>(n, take / std::max(1u, width) + 8192));
        src = reinterpret_cast<int32_t *>(hugeSource());
    } else {
        small.resize(n);
        src = small.data();
    }
    for (size_t i = 0; i < filled; ++i)
        src[i] = static_cast<int32_t>(nextRandom(seed));
    // A sample of up to 4096 items, compared after the call to show that the library does not
    // alter its source.
    const std::vector<int32_t> copy(src, src + std::min<size_t>(filled, 4096));

    // Writing to a pipe without a reader raises SIGPIPE, and passing the size limit SIGXFSZ; the
    // caller's signal state must come out of the call as it went in.
    const SignalState before = signalState();
    const uint32_t written = call(s.caller, [&] { return WriteIntBlock(u.fd, src, n, &h); });
    const faults::Tally t = faults::tally(faults::File);
    FUZZ_CHECK(sameSignals(before, signalState()));
    FUZZ_CHECK(std::equal(copy.begin(), copy.end(), src));
    FUZZ_CHECK(written <= n);
    if (!usable) {
        FUZZ_CHECK(written == 0 && t.calls == 0);
        FUZZ_CHECK(errno == s.caller.errnoBefore);
        checkPosition(s, u);
        return;
    }
    const uint64_t moved = t.moved;
    checkWriteEnd(s, u, t, moved, uint64_t{n} * width);
    FUZZ_CHECK(moved <= take);
    // Whole items count; the first bytes of the next may be behind them.
    FUZZ_CHECK(written == moved / width);
    FUZZ_CHECK(moved / width <= filled);
    if (u.slot) {
        std::vector<uint8_t> bytes(static_cast<size_t>(moved));
        uint8_t item[4];
        // The last item may be partial: 7 bytes at width 2 give written = 3, and the final round
        // copies only one byte of the fourth item.
        for (uint64_t i = 0; i < moved; i += width) {
            bytesFromSlot(src[i / width], h, item);
            std::memcpy(bytes.data() + i, item, std::min<uint64_t>(width, moved - i));
        }
        const uint64_t from = u.slot->pos;
        s.model.put(from, bytes.data(), bytes.size());
        u.slot->pos += moved;
        // Must come before checkRegion, which for an outgoing pipe compares everything drained so
        // far with the model.
        drainPipe(s);
        checkRegion(s, from, bytes.size());
    }
    checkPosition(s, u);
}

// Follows writeInts, but floats go out as they lie in memory, so the source bytes enter the model
// without conversion.
void writeFloats(Session &s, Input &in)
{
    const Use u = s.use(in.u8());
    bool huge = false;
    uint32_t n = readCount(in, &huge);
    uint32_t seed = in.u32() | 1;
    readSchedule(in);
    const uint64_t take = acceptable(s, u);
    if (huge && take > kMaxRoom)
        n = kMaxRoom / 4;
    if (s.isPipe() && uint64_t{n} * 4 > pipeRoom(s, u))
        n = static_cast<uint32_t>(pipeRoom(s, u) / 4);
    size_t filled = n;
    float *src;
    std::vector<float> small;
    if (huge && take <= kMaxRoom) {
        // The extra float covers a partial one: if the file takes 10 bytes, 3 floats are filled
        // and the last 2 bytes come from the third.
        filled = static_cast<size_t>(std::min<uint64_t>(n, take / 4 + 1));
        src = reinterpret_cast<float *>(hugeSource());
    } else {
        small.resize(n);
        src = small.data();
    }
    // Raw random bits, so NaN patterns can occur as well; they too must reach the file bit for
    // bit.
    for (size_t i = 0; i < filled; ++i)
        src[i] = std::bit_cast<float>(nextRandom(seed));

    const SignalState before = signalState();
    const uint32_t written =
        call(s.caller, [&] { return WriteFloatBlock(u.fd, n == 0 ? nullptr : src, n); });
    const faults::Tally t = faults::tally(faults::File);
    FUZZ_CHECK(sameSignals(before, signalState()));
    const uint64_t moved = t.moved;
    // An empty block passes a null source and must succeed quietly: no request and errno
    // untouched, where a nonzero count on an invalid handle has to give EBADF.
    if (n == 0)
        FUZZ_CHECK(t.calls == 0 && errno == s.caller.errnoBefore);
    else
        checkWriteEnd(s, u, t, moved, uint64_t{n} * 4);
    FUZZ_CHECK(moved <= take && moved <= uint64_t{filled} * 4);
    FUZZ_CHECK(written == moved / 4);
    if (u.slot) {
        const uint64_t from = u.slot->pos;
        s.model.put(from, reinterpret_cast<const uint8_t *>(src), static_cast<size_t>(moved));
        u.slot->pos += moved;
        drainPipe(s);
        checkRegion(s, from, static_cast<size_t>(moved));
    }
    checkPosition(s, u);
}

} // namespace opsfuzz
