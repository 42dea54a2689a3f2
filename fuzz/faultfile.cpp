// The fault-injecting read() and write() of the fuzz executables.
#include "faultfile.h"

#include "check.h"

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <vector>

#include <pthread.h>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer with a predefined macro and Clang through __has_feature, so both
// are tested.
#  define FAULTS_ASAN 1
#elif defined(__has_feature)
#  if __has_feature(address_sanitizer)
#    define FAULTS_ASAN 1
#  endif
#endif
#if defined(FAULTS_ASAN)
#  include <sanitizer/asan_interface.h>
#endif

namespace faults {

namespace {

struct Watched {
    bool active = false;
    dev_t device = 0;
    ino_t inode = 0;
    uint64_t streamOffset = 0;     // bytes read, for files without a position
    Tally tally;
};

// One schedule serves both targets, in the order their calls arrive. The bad offset, size limit
// and seek rule are applied to File only, and their initial values inject nothing.
struct State {
    Watched targets[2];
    std::vector<uint8_t> schedule;
    size_t next = 0;
    uint64_t badOffset = kNoOffset;
    int badError = EIO;
    uint64_t sizeLimit = UINT64_MAX;
    bool seeksStopAtEnd = false;
};

State &state()
{
    static State *s = new State;   // never destroyed: calls may come at exit
    return *s;
}

// A scheduled failure picks its code by index, so reordering or resizing this list changes what an
// existing schedule does.
constexpr int kWriteErrors[] = {EIO, ENOSPC, EDQUOT, EPIPE, EFBIG, EAGAIN, EPERM, EBADF};

enum class Fate { Pass, Short, Interrupt, Fail, Nothing };

struct Decision {
    Fate fate = Fate::Pass;
    unsigned detail = 0;
};

// Uses up one schedule byte per call and passes once none are left. Byte 44 (binary 101100) has
// low bits 4 and high bits 5: a short call with detail 5, which keeps 6 bytes.
Decision nextDecision()
{
    State &s = state();
    if (s.next >= s.schedule.size())
        return {};
    const uint8_t b = s.schedule[s.next++];
    const unsigned kind = b & 7u;
    const unsigned detail = b >> 3;
    switch (kind) {
    case 4: return {Fate::Short, detail};
    case 5: return {Fate::Interrupt, detail};
    case 6: return {Fate::Fail, detail};
    case 7: return {Fate::Nothing, detail};
    default: return {};
    }
}

size_t shortLength(size_t size, unsigned detail)
{
    // A request of one byte cannot be shortened, and the clamp below needs an upper bound of at
    // least 1.
    if (size <= 1)
        return size;
    // Detail 20 on 1700 bytes keeps 1700 * 5 / 17 = 500. Detail 3 asks for 4 bytes, but a 2-byte
    // request is clamped to 1, so a short call still moves something and less than was asked.
    const size_t keep = detail < 16 ? detail + 1 : size * (detail - 15) / 17;
    return std::clamp<size_t>(keep, 1, size - 1);
}

// The watched target fd leads to, or nullptr.
Watched *watchedOf(int fd)
{
    State &s = state();
    if (!s.targets[File].active && !s.targets[Output].active)
        return nullptr;
    struct stat info {};
    if (fstat(fd, &info) != 0)
        return nullptr;
    // File is tried first, so it wins if both targets lead to the same inode.
    for (Watched &w : s.targets)
        if (w.active && w.device == info.st_dev && w.inode == info.st_ino)
            return &w;
    return nullptr;
}

bool isFile(const Watched *w) { return w == &state().targets[File]; }

// The offset a request on fd starts at; false for a pipe.
bool offsetOf(int fd, uint64_t *offset)
{
    // Goes past the lseek() defined below. On a pipe this sets errno, which is why read() and
    // write() restore it before the real call.
    const off_t at = systemSeek(fd, 0, SEEK_CUR);
    if (at < 0)
        return false;
    *offset = static_cast<uint64_t>(at);
    return true;
}

void begin(Watched *w)
{
    Tally &t = w->tally;
    ++t.calls;
    // Tested before this request's own outcome is known, so the request that ends a target is not
    // counted as coming after the end.
    if (t.ended)
        ++t.afterEnd;
    t.lastInterrupted = false;
}

// Leaves ended and lastError alone, so retrying after an injected EINTR does not count as a
// request after the end.
ssize_t interrupt(Watched *w)
{
    ++w->tally.interrupted;
    w->tally.lastInterrupted = true;
    errno = EINTR;
    return -1;
}

ssize_t fail(Watched *w, int error)
{
    Tally &t = w->tally;
    t.lastError = error;
    t.ended = true;
    t.endedByFailure = true;
    // The system raises these at the thread whose write failed.
    if (error == EPIPE)
        pthread_kill(pthread_self(), SIGPIPE);
    else if (error == EFBIG)
        pthread_kill(pthread_self(), SIGXFSZ);
    // Set after the signal is raised, because a handler may change errno.
    errno = error;
    return -1;
}

// Books what the system's call did.
ssize_t record(Watched *w, ssize_t result)
{
    Tally &t = w->tally;
    if (result < 0) {
        t.lastError = errno;
        t.ended = true;
        t.endedByFailure = true;
    } else if (result == 0) {
        // End of input or a write that took nothing: ended, but not by failure.
        t.ended = true;
    } else {
        t.moved += static_cast<size_t>(result);
    }
    return result;
}

// What the sanitizer's own interceptor would check: the bytes moved lie in
// memory the caller may use.
void checkRegion([[maybe_unused]] const void *buffer, [[maybe_unused]] ssize_t moved)
{
#if defined(FAULTS_ASAN)
    if (moved > 0)
        FUZZ_CHECK(__asan_region_is_poisoned(const_cast<void *>(buffer),
                                             static_cast<size_t>(moved)) == nullptr);
#endif
}

} // namespace

void watch(Target target, int fd)
{
    struct stat info {};
    FUZZ_CHECK(fstat(fd, &info) == 0);
    Watched &w = state().targets[target];
    w = Watched{};
    w.active = true;
    w.device = info.st_dev;
    w.inode = info.st_ino;
}

void unwatch(Target target) { state().targets[target] = Watched{}; }

void setSchedule(const uint8_t *bytes, size_t size)
{
    State &s = state();
    s.schedule.assign(bytes, bytes + size);
    s.next = 0;
}

void setBadOffset(uint64_t offset, int error)
{
    state().badOffset = offset;
    state().badError = error;
}

void setSizeLimit(uint64_t limit) { state().sizeLimit = limit; }

void setSeeksStopAtEnd(bool on) { state().seeksStopAtEnd = on; }

void resetTallies()
{
    // The watches, a pipe's stream offset and the schedule position stay as they are.
    for (Watched &w : state().targets)
        w.tally = Tally{};
}

// The reference is live: later calls on the target, resetTallies() and reset() show through it.
const Tally &tally(Target target) { return state().targets[target].tally; }

const int *writeErrors(size_t *count)
{
    *count = sizeof kWriteErrors / sizeof kWriteErrors[0];
    return kWriteErrors;
}

ssize_t systemRead(int fd, void *buffer, size_t size)
{
    // A plain read() here would bind to the definition below and recurse without end.
    return syscall(SYS_read, fd, buffer, size);
}

ssize_t systemWrite(int fd, const void *buffer, size_t size)
{
    return syscall(SYS_write, fd, buffer, size);
}

off_t systemSeek(int fd, off_t offset, int whence)
{
    return static_cast<off_t>(syscall(SYS_lseek, fd, offset, whence));
}

void reset()
{
    State &s = state();
    s = State{};
}

} // namespace faults

using namespace faults;

extern "C" ssize_t read(int fd, void *buffer, size_t size)
{
    const int saved = errno;
    // Empty requests go straight to the system, using no schedule byte and leaving the tally
    // unchanged.
    Watched *w = size == 0 ? nullptr : watchedOf(fd);
    if (!w) {
        errno = saved;
        return systemRead(fd, buffer, size);
    }
    begin(w);
    // Fail and Nothing have no branch here, so such a read passes but still uses up its schedule
    // byte.
    const Decision d = nextDecision();
    if (d.fate == Fate::Interrupt)
        return interrupt(w);
    size_t n = d.fate == Fate::Short ? shortLength(size, d.detail) : size;
    uint64_t at = 0;
    const bool seekable = offsetOf(fd, &at);
    if (!seekable)
        at = w->streamOffset;
    const State &s = state();
    if (isFile(w) && s.badOffset != kNoOffset) {
        if (at == s.badOffset)
            return fail(w, s.badError);
        // With the bad offset at 1010, a 4096-byte read at 1000 is cut to 10 bytes, and the next
        // one starts at 1010 and fails.
        if (at < s.badOffset && s.badOffset - at < n)
            n = static_cast<size_t>(s.badOffset - at);
    }
    // The fstat() and seek probes may have changed errno; the caller should see only what the read
    // itself does to it.
    errno = saved;
    const ssize_t result = record(w, systemRead(fd, buffer, n));
    checkRegion(buffer, result);
    // A pipe has no position to ask for, so the bytes actually moved are added up to place the bad
    // offset.
    if (!seekable && result > 0)
        w->streamOffset += static_cast<uint64_t>(result);
    return result;
}

extern "C" ssize_t write(int fd, const void *buffer, size_t size)
{
    const int saved = errno;
    Watched *w = size == 0 ? nullptr : watchedOf(fd);
    if (!w) {
        errno = saved;
        return systemWrite(fd, buffer, size);
    }
    begin(w);
    const Decision d = nextDecision();
    switch (d.fate) {
    case Fate::Interrupt:
        return interrupt(w);
    case Fate::Fail:
        return fail(w, kWriteErrors[d.detail % (sizeof kWriteErrors / sizeof kWriteErrors[0])]);
    case Fate::Nothing:
        errno = saved;
        // Returns 0 without reaching the system, which marks the target as ended.
        return record(w, 0);
    default:
        break;
    }
    size_t n = d.fate == Fate::Short ? shortLength(size, d.detail) : size;
    uint64_t at = 0;
    if (isFile(w) && offsetOf(fd, &at)) {
        const uint64_t limit = state().sizeLimit;
        if (at >= limit)
            return fail(w, EFBIG);
        // With a limit of 100, a write at 90 is cut to 10 bytes, and the next one, at 100, fails
        // with EFBIG.
        if (limit - at < n)
            n = static_cast<size_t>(limit - at);
    }
    errno = saved;
    const ssize_t result = record(w, systemWrite(fd, buffer, n));
    checkRegion(buffer, result);
    return result;
}

extern "C" off_t lseek(int fd, off_t offset, int whence)
{
    const int saved = errno;
    // Asking where the file is works everywhere, beyond the end as well.
    const bool asking = whence == SEEK_CUR && offset == 0;
    Watched *w = !state().seeksStopAtEnd || asking ? nullptr : watchedOf(fd);
    if (w && isFile(w)) {
        struct stat info {};
        const off_t from = whence == SEEK_SET   ? 0
                           : whence == SEEK_CUR ? systemSeek(fd, 0, SEEK_CUR)
                           : fstat(fd, &info) == 0 ? info.st_size
                                                   : -1;
        // The second fstat() is needed because only the SEEK_END case has filled info so far. A
        // negative base falls through, so the system reports its own error. Comparing against the
        // room left avoids overflow in from + offset: with size 100 and base 40, offset 60 is
        // allowed and 61 is refused.
        if (fstat(fd, &info) == 0 && from >= 0 && S_ISREG(info.st_mode) &&
            offset > info.st_size - from) {
            errno = EINVAL;
            return -1;
        }
    }
    errno = saved;
    return systemSeek(fd, offset, whence);
}
