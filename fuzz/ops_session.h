// ops_session.h - the state of one fuzz_ops input: the file under test and
// its model, the two handle slots, the faults in force, the caller's record
// and samples. The operations (ops_operations.h) and the checks
// (ops_checks.h) take it; ops_setup.cpp makes and ends it.
#pragma once

#include "Plenvox.h"

#include "faultfile.h"
#include "ops.h"
#include "ops_call.h"
#include "ops_input.h"
#include "ops_model.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace opsfuzz {

constexpr uint64_t kBad = PLENVOX_BAD_POSITION;
constexpr size_t kPipeMax = 60000;            // what a pipe holds unread

struct Slot {
    int fd = -1;
    bool writer = false;
    uint64_t pos = 0;     // for a pipe: the stream offset
};

// A handle an operation uses: a slot, or the invalid handle.
struct Use {
    int fd;
    Slot *slot;           // nullptr for the invalid handle

    bool readable() const { return slot && !slot->writer; }
    bool writable() const { return slot && slot->writer; }
};

struct Session {
    explicit Session(Model &kept) : model(kept) {}

    FileKind kind = FileKind::Regular;
    Model &model;             // kept from input to input, for its storage
    int file = -1;            // the memfd, or the target's end of the pipe
    std::string path;         // the name the library opens
    Slot slots[2];
    uint64_t limit = 0;
    uint64_t bad = faults::kNoOffset;
    int seals = 0;
    bool stdoutIsFile = false;
    bool seeksStopAtEnd = false;
    std::string drained;      // what came out of an outgoing pipe
    size_t pipeMax = kPipeMax;
    WaveHeader record {};
    std::vector<float> samples;
    Caller caller;

    // The handle a `slot` byte names.
    Use use(uint8_t which)
    {
        const unsigned i = which % 3u;
        if (i == 2 || slots[i].fd < 0)
            return {-1, nullptr};
        return {slots[i].fd, &slots[i]};
    }
    bool seekable() const { return kind == FileKind::Regular || kind == FileKind::Far; }
    bool isPipe() const { return !seekable(); }
    // The furthest offset the file under test can seek to.
    uint64_t seekEnd() const { return seeksStopAtEnd ? model.size() : UINT64_MAX; }
};

// What one write operation may put into an outgoing pipe: what the pipe
// holds, within the model.
inline uint64_t pipeRoom(const Session &s, const Use &u)
{
    return std::min<uint64_t>(s.pipeMax, kModelMax - (u.slot ? u.slot->pos : 0));
}

// Bytes a read from u may get: up to the end of the file or the bad offset.
inline uint64_t available(const Session &s, const Use &u, uint64_t wanted)
{
    if (!u.readable())
        return 0;
    const uint64_t pos = u.slot->pos;
    uint64_t end = s.model.size();
    if (s.bad != faults::kNoOffset && s.bad >= pos)
        end = std::min(end, s.bad);
    return end > pos ? std::min(wanted, end - pos) : 0;
}

// Bytes a write through u can place at most, for huge counts.
inline uint64_t acceptable(const Session &s, const Use &u)
{
    if (!u.writable())
        return 0;
    if (s.isPipe())
        return UINT64_MAX;
    const uint64_t limit = s.model.far.empty() ? s.limit : 0;
    return limit > u.slot->pos ? limit - u.slot->pos : 0;
}

// The file under test as the input's setup describes it, and its end.
void setUp(Session &s, Input &in);
void tearDown(Session &s);

void closeSlot(Slot &slot);
// The size limit in force, as far as the file may be written at all.
void applyLimit(const Session &s);
// Reads out an outgoing pipe.
void drainPipe(Session &s);

} // namespace opsfuzz
