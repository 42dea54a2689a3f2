// ops_checks.h - what fuzz_ops holds the library to after an operation,
// beside the operation's own checks: handle positions, the file's bytes
// against the model, and how a transfer ended.
#pragma once

#include "faultfile.h"
#include "ops_session.h"

#include <cstddef>
#include <cstdint>

namespace opsfuzz {

// The handle's position is where the model has it (files that seek only).
void checkPosition(const Session &s, const Use &u);
// The file's size, and its bytes from `from` on, are the model's.
void checkRegion(const Session &s, uint64_t from, size_t size);
void checkWholeFile(const Session &s);
// A read transfer goes on over short and interrupted requests until it has
// what it wanted, the file ends or a request fails.
void checkReadEnd(const Use &u, const faults::Tally &t, uint64_t got, uint64_t wanted);
// A write transfer goes on until everything is written or a request fails
// (one that takes nothing counts as failed). errno keeps the caller's value,
// or what the writes left in it.
void checkWriteEnd(const Session &s, const Use &u, const faults::Tally &t, uint64_t moved,
                   uint64_t wanted);

} // namespace opsfuzz
