// fuzz_ops' operations of the caller itself, around the library: it moves
// its handles and writes the file on its own, sets its signal mask and its
// standard output, its errno before each call and the traps it unmasks.
#include "ops_operations.h"

#include "check.h"
#include "ops_checks.h"
#include "ops_signals.h"
#include "ops_stdout.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cfenv>
#include <csignal>
#include <cstring>
#include <vector>

namespace opsfuzz {

namespace {

// What the caller may leave in errno before a call: codes the library
// itself reports among them, stale ones that must not mislead it.
constexpr int kErrnosBefore[] = {EDOM, EPIPE, EFBIG, EINTR, EWOULDBLOCK, ESPIPE, 0, EIO};
// The floating-point exceptions a caller may unmask, by bit of the input.
constexpr int kTraps[] = {FE_INVALID, FE_DIVBYZERO, FE_OVERFLOW, FE_UNDERFLOW};

} // namespace

// The caller owns its handles and may move them anywhere itself.
void callerSeek(Session &s, Input &in)
{
    const Use u = s.use(in.u8());
    const uint32_t low = in.u32();
    const uint64_t offset = low + ((in.u8() & 1) ? uint64_t{1} << 32 : 0);
    if (!u.slot || s.isPipe())
        return;
    const off_t at = lseek(u.fd, static_cast<off_t>(offset), SEEK_SET);
    if (offset > s.seekEnd()) {
        FUZZ_CHECK(at == -1 && errno == EINVAL);
        return;
    }
    FUZZ_CHECK(at == static_cast<off_t>(offset));
    u.slot->pos = offset;
}

// The caller writes the file itself: the way to large files from small inputs.
void callerFill(Session &s, Input &in)
{
    const uint64_t offset = in.u32() % kModelMax;
    const size_t words = in.u16() % kMaxCount;
    uint32_t seed = in.u32() | 1;
    if (s.isPipe() || s.seals != 0 || !s.model.far.empty())
        return;
    const size_t size = std::min<size_t>(words * 4, kModelMax - offset);
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; i += 4) {
        const uint32_t word = nextRandom(seed);
        std::memcpy(bytes.data() + i, &word, std::min<size_t>(4, size - i));
    }
    if (size != 0)
        FUZZ_CHECK(pwrite(s.file, bytes.data(), size, static_cast<off_t>(offset)) ==
                   static_cast<ssize_t>(size));
    s.model.put(offset, bytes.data(), size);
    checkRegion(s, offset, size);
}

// What the caller does with the write signals: block one or both, and have
// one pending already.
void setSignals(Input &in)
{
    const uint8_t which = in.u8() % 6;
    takePendingSignals();
    sigset_t set;
    sigemptyset(&set);
    if (which == 1 || which >= 3)
        sigaddset(&set, SIGPIPE);
    if (which == 2 || which >= 3)
        sigaddset(&set, SIGXFSZ);
    FUZZ_CHECK(pthread_sigmask(SIG_SETMASK, &set, nullptr) == 0);
    if (which == 4)
        pthread_kill(pthread_self(), SIGPIPE);
    if (which == 5)
        pthread_kill(pthread_self(), SIGXFSZ);
}

// A caller that closed its standard output may get that very descriptor back
// for the file it writes.
void stdoutToFile(Session &s, Input &in)
{
    const bool on = in.u8() & 1;
    if (s.isPipe() || on == s.stdoutIsFile)
        return;
    FUZZ_CHECK(dup2(on ? s.file : standardOutput(), STDOUT_FILENO) == STDOUT_FILENO);
    s.stdoutIsFile = on;
}

void setCaller(Session &s, Input &in)
{
    s.caller.errnoBefore = kErrnosBefore[in.u8() % (sizeof kErrnosBefore / sizeof kErrnosBefore[0])];
    const uint8_t traps = in.u8();
    s.caller.traps = 0;
    for (unsigned bit = 0; bit < 4; ++bit)
        if (traps & (1u << bit))
            s.caller.traps |= kTraps[bit];
}

} // namespace opsfuzz
