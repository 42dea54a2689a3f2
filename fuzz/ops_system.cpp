// fuzz_ops' operations of the system on the file under test: seals, a bad
// offset for reads, a size limit for writes, seeks that stop at the end, and
// the reader of an outgoing pipe going away (faultfile.h does the rest).
#include "ops_operations.h"

#include "check.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace opsfuzz {

namespace {

constexpr int kReadErrors[] = {EIO, ENXIO, ETIMEDOUT, EBADMSG};

} // namespace

// Seals make the system itself refuse: shrinking, growing, writing.
void seal(Session &s, Input &in)
{
    const uint8_t which = in.u8();
    if (s.isPipe())
        return;
    int seals = 0;
    if (which & 1)
        seals |= F_SEAL_SHRINK;
    if (which & 2)
        seals |= F_SEAL_GROW;
    if (which & 4)
        seals |= F_SEAL_WRITE;
    FUZZ_CHECK(fcntl(s.file, F_ADD_SEALS, seals) == 0);
    s.seals |= seals;
}

void badOffset(Session &s, Input &in)
{
    const uint8_t where = in.u8() % 4;
    const uint32_t offset = in.u32();
    const int error = kReadErrors[in.u8() % (sizeof kReadErrors / sizeof kReadErrors[0])];
    switch (where) {
    case 0: s.bad = faults::kNoOffset; break;
    case 1: s.bad = offset % (s.model.size() + 1); break;
    case 2: s.bad = s.slots[0].pos + offset % 65536; break;
    default:
        s.bad = s.model.far.empty() ? offset : s.model.farAt + offset % (s.model.far.size() + 1);
        break;
    }
    faults::setBadOffset(s.bad, error);
}

void sizeLimit(Session &s, Input &in)
{
    s.limit = in.u32() % (kModelMax + 1);
    applyLimit(s);
}

void seekEnd(Session &s, Input &in)
{
    s.seeksStopAtEnd = in.u8() & 1;
    faults::setSeeksStopAtEnd(s.seeksStopAtEnd);
}

// Without a reader, a write to a pipe fails with EPIPE and the system raises
// SIGPIPE for real.
void closeReader(Session &s)
{
    if (s.kind != FileKind::PipeOut || s.file < 0)
        return;
    drainPipe(s);
    close(s.file);
    s.file = -1;
}

} // namespace opsfuzz
