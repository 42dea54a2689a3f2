// faultfile.h - files whose reads and writes fail where a fuzz input says.
//
// A fuzz executable that links faultfile.cpp defines read(), write() and
// lseek() itself. The library's calls of them bind to these definitions, ahead of
// the C library's and of the sanitizer runtime's (which are weak symbols);
// calls on every other descriptor go straight to the system. Calls on a
// watched file -- any descriptor of the same device and inode, since the
// library opens its files anew by name -- take their fate from a schedule,
// one byte per call while it lasts, then pass:
//
//   low 3 bits  0-3 pass, 4 short, 5 interrupted (EINTR), 6 failed,
//               7 a write that takes nothing (a read passes)
//   high 5 bits a short call's length: 0-15 keep 1 to 16 bytes, 16-31 keep
//               1/17 to 16/17 of the request; a failed write's code, from
//               writeErrors() (a failed read passes: reads fail by place)
//
// Reads fail by place, as at a bad sector: a read that starts at the bad
// offset fails, one that would cross it stops short before it. A file's
// writes stop at its size limit as under RLIMIT_FSIZE: a write that would
// cross it is cut short there, one from the limit on fails with EFBIG.
// Failed writes raise what the system raises with them: SIGPIPE with EPIPE,
// SIGXFSZ with EFBIG, at the calling thread. The file under test may also
// seek as a device of fixed size does (a block device): lseek() to beyond
// its end fails with EINVAL. Apart from that, errno changes only as a failing
// system call changes it.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

namespace faults {

// The two watched files: the file under test and the library's standard
// output.
enum Target { File = 0, Output = 1 };

// What the calls on one watched file did since the last resetTallies().
struct Tally {
    size_t calls = 0;          // requests, interrupted ones included
    size_t interrupted = 0;    // requests that got EINTR
    size_t moved = 0;          // bytes transferred
    int lastError = 0;         // errno of the latest failure
    bool ended = false;        // a request failed, or moved nothing
    bool endedByFailure = false;
    size_t afterEnd = 0;       // requests made after that
    bool lastInterrupted = false;
};

constexpr uint64_t kNoOffset = UINT64_MAX;

// Watches the file that fd leads to as target (replacing what it watched),
// with fresh tallies and, for a pipe, stream offset 0.
void watch(Target target, int fd);
void unwatch(Target target);

// The schedule of the next calls on either target; copied.
void setSchedule(const uint8_t *bytes, size_t size);

// Reads of the file under test fail with `error` at `offset` (a pipe's
// offset counts the bytes read from it since watch()); kNoOffset for none.
void setBadOffset(uint64_t offset, int error);

// Writes of the file under test stop at `limit` bytes (not for pipes).
void setSizeLimit(uint64_t limit);

// Whether seeks of the file under test to beyond its end fail.
void setSeeksStopAtEnd(bool on);

void resetTallies();
const Tally &tally(Target target);

// The failure codes of scheduled failed writes.
const int *writeErrors(size_t *count);

// The system's own calls, for the fuzz target's bookkeeping.
ssize_t systemRead(int fd, void *buffer, size_t size);
ssize_t systemWrite(int fd, const void *buffer, size_t size);
off_t systemSeek(int fd, off_t offset, int whence);

// Puts everything back: nothing watched, no schedule, no faults.
void reset();

} // namespace faults
