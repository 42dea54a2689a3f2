// fuzz_ops' operations on handles: opening, creating and closing them, and
// moving, asking for and resetting their positions.
#include "ops_operations.h"

#include "check.h"
#include "ops_checks.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>

namespace opsfuzz {

namespace {

// The status flags a handle must come with: its access mode, and blocking.
constexpr int kOpenFlags = O_ACCMODE | O_NONBLOCK | O_APPEND;

const Slot &otherSlot(const Session &s, const Slot &slot)
{
    return s.slots[&slot == &s.slots[0] ? 1 : 0];
}

} // namespace

void openFile(Session &s, Input &in)
{
    Slot &slot = s.slots[in.u8() % 2];
    const uint8_t path = in.u8() % 3;
    if (s.isPipe())
        return;            // a pipe has one handle, opened by the setup
    closeSlot(slot);
    const Slot &other = otherSlot(s, slot);
    const bool missing = path == 1, folder = path == 2;
    const std::string name = missing ? s.path + "/missing" : folder ? "/proc/self/fd" : s.path;
    const int fd = call(s.caller, [&] { return OpenSampleFile(name.c_str()); });
    if (missing || folder) {
        FUZZ_CHECK(fd == PLENVOX_INVALID_HANDLE && errno == (missing ? ENOTDIR : EISDIR));
        return;
    }
    // Readers share the file; a writer holds it alone.
    if (other.fd >= 0 && other.writer) {
        FUZZ_CHECK(fd == PLENVOX_INVALID_HANDLE && errno == EWOULDBLOCK);
        return;
    }
    FUZZ_CHECK(fd >= 0);
    FUZZ_CHECK((fcntl(fd, F_GETFL) & kOpenFlags) == O_RDONLY);
    FUZZ_CHECK(fcntl(fd, F_GETFD) == FD_CLOEXEC);
    slot.fd = fd;
    slot.writer = false;
    slot.pos = 0;
    checkPosition(s, {fd, &slot});
}

void createFile(Session &s, Input &in)
{
    Slot &slot = s.slots[in.u8() % 2];
    const uint8_t overwrite = in.u8() % 3;   // 2: any other nonzero value
    if (s.isPipe())
        return;
    closeSlot(slot);
    const Slot &other = otherSlot(s, slot);
    const int fd = call(s.caller, [&] {
        return CreateSampleFile(s.path.c_str(), overwrite == 2 ? 0x80 : overwrite);
    });
    if (!overwrite) {
        FUZZ_CHECK(fd == PLENVOX_INVALID_HANDLE && errno == EEXIST);
        return;
    }
    if (other.fd >= 0) {
        FUZZ_CHECK(fd == PLENVOX_INVALID_HANDLE && errno == EWOULDBLOCK);
        return;
    }
    // Only a file that can shrink is emptied.
    if ((s.seals & F_SEAL_SHRINK) && s.model.size() != 0) {
        FUZZ_CHECK(fd == PLENVOX_INVALID_HANDLE && errno == EPERM);
        checkWholeFile(s);
        return;
    }
    FUZZ_CHECK(fd >= 0);
    FUZZ_CHECK((fcntl(fd, F_GETFL) & kOpenFlags) == O_WRONLY);
    slot.fd = fd;
    slot.writer = true;
    slot.pos = 0;
    s.model.clear();
    applyLimit(s);
    checkRegion(s, 0, 0);
    checkPosition(s, {fd, &slot});
}

void closeFile(Session &s, Input &in)
{
    closeSlot(s.slots[in.u8() % 2]);
}

void moveFilePointer(Session &s, Input &in)
{
    const Use u = s.use(in.u8());
    const uint8_t kind = in.u8() % 4;
    const uint32_t raw = in.u32();
    const int64_t pos = u.slot ? static_cast<int64_t>(u.slot->pos) : 0;
    // Raw, small, or aimed at the edges: the start, the last valid
    // position and the failure value, each give or take a little.
    static const int64_t kEdges[] = {0, int64_t{kBad} - 1, int64_t{kBad}};
    int64_t d = static_cast<int32_t>(raw);
    if (kind == 1)
        d = static_cast<int8_t>(raw);
    else if (kind >= 2)
        d = kEdges[raw % 3] - pos + static_cast<int8_t>(raw >> 8) % 3;
    if (d < INT32_MIN || d > INT32_MAX)
        d = static_cast<int32_t>(raw);
    const uint32_t result =
        call(s.caller, [&] { return MoveFilePointer(u.fd, static_cast<int32_t>(d)); });
    // A move by 0 only asks where the file is, which never fails on a file.
    const int64_t target = pos + d;
    if (!u.slot || s.isPipe() || target < 0 || target >= int64_t{kBad} ||
        (d != 0 && static_cast<uint64_t>(target) > s.seekEnd())) {
        FUZZ_CHECK(result == kBad);
    } else {
        FUZZ_CHECK(result == target);
        u.slot->pos = static_cast<uint64_t>(target);
    }
    checkPosition(s, u);
}

void tellFilePointer(Session &s, Input &in)
{
    const Use u = s.use(in.u8());
    const uint32_t result = call(s.caller, [&] { return GetFilePointer(u.fd); });
    if (!u.slot || s.isPipe())
        FUZZ_CHECK(result == kBad);
    else
        FUZZ_CHECK(result == std::min(u.slot->pos, kBad));
    checkPosition(s, u);
}

void rewindFile(Session &s, Input &in)
{
    const Use u = s.use(in.u8());
    const uint32_t result = call(s.caller, [&] { return ResetFilePointer(u.fd); });
    if (!u.slot || s.isPipe()) {
        FUZZ_CHECK(result == kBad);
    } else {
        FUZZ_CHECK(result == 0);
        u.slot->pos = 0;
    }
    checkPosition(s, u);
}

} // namespace opsfuzz
