// The checks fuzz_ops makes after its operations (ops_checks.h).
#include "ops_checks.h"

#include "check.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace opsfuzz {

void checkPosition(const Session &s, const Use &u)
{
    if (!u.slot || !s.seekable())
        return;
    FUZZ_CHECK(static_cast<uint64_t>(lseek(u.fd, 0, SEEK_CUR)) == u.slot->pos);
}

void checkRegion(const Session &s, uint64_t from, size_t size)
{
    // What comes out of an outgoing pipe is all the library wrote into it;
    // an incoming one holds what the setup put in.
    if (s.kind == FileKind::PipeIn)
        return;
    if (s.kind == FileKind::PipeOut) {
        FUZZ_CHECK(s.drained == s.model.bytes(0, s.model.low.size()));
        return;
    }
    struct stat info {};
    FUZZ_CHECK(fstat(s.file, &info) == 0);
    FUZZ_CHECK(static_cast<uint64_t>(info.st_size) == s.model.size());
    // In pieces, through buffers kept from call to call: fresh large blocks
    // would cost more than the comparison.
    constexpr size_t kPiece = size_t{1} << 16;
    static std::vector<char> file(kPiece), model(kPiece);
    for (size_t done = 0; done < size;) {
        const size_t n = std::min(kPiece, size - done);
        const ssize_t got = pread(s.file, file.data(), n, static_cast<off_t>(from + done));
        FUZZ_CHECK(got > 0);
        s.model.copy(from + done, model.data(), static_cast<size_t>(got));
        FUZZ_CHECK(std::memcmp(file.data(), model.data(), static_cast<size_t>(got)) == 0);
        done += static_cast<size_t>(got);
    }
}

void checkWholeFile(const Session &s)
{
    if (s.isPipe() || s.file < 0)
        return;
    checkRegion(s, 0, s.model.low.size());
    if (!s.model.far.empty() && s.model.farAt + s.model.far.size() == s.model.size())
        checkRegion(s, s.model.farAt, s.model.far.size());
}

void checkReadEnd(const Use &u, const faults::Tally &t, uint64_t got, uint64_t wanted)
{
    if (!u.slot) {
        FUZZ_CHECK(got == 0 && t.calls == 0 && errno == EBADF);
        return;
    }
    FUZZ_CHECK(t.moved == got);
    FUZZ_CHECK(t.afterEnd == 0 && !t.lastInterrupted);
    FUZZ_CHECK(t.ended == (got < wanted));
    if (t.endedByFailure)
        FUZZ_CHECK(errno == t.lastError);
}

void checkWriteEnd(const Session &s, const Use &u, const faults::Tally &t, uint64_t moved,
                   uint64_t wanted)
{
    if (!u.slot) {
        FUZZ_CHECK(moved == 0 && t.calls == 0 && errno == EBADF);
        return;
    }
    FUZZ_CHECK(t.moved == moved);
    FUZZ_CHECK(t.afterEnd == 0 && !t.lastInterrupted);
    FUZZ_CHECK(t.ended == (moved < wanted));
    if (t.endedByFailure)
        FUZZ_CHECK(errno == t.lastError);
    else
        FUZZ_CHECK(errno == s.caller.errnoBefore || (t.interrupted != 0 && errno == EINTR));
}

} // namespace opsfuzz
