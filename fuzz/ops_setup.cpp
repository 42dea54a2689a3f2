// The file under test of a fuzz_ops input: made as the setup bytes say
// (ops.h), and taken down when the input ends.
#include "ops_session.h"

#include "check.h"
#include "ops_checks.h"
#include "ops_signals.h"
#include "ops_stdout.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

namespace opsfuzz {

namespace {

// The library opens the pipe by name, as it would a FIFO; the pipe's own
// ends are then closed but for the one the target reads.
void setUpPipe(Session &s, const uint8_t *content, size_t length)
{
    int ends[2];
    FUZZ_CHECK(pipe2(ends, O_CLOEXEC) == 0);
    if (s.kind == FileKind::PipeIn) {
        // The stream is in the pipe and its writer gone before the library
        // opens it, so that its reads end.
        s.model.low.assign(content, content + length);
        if (length != 0)
            FUZZ_CHECK(faults::systemWrite(ends[1], content, length) ==
                       static_cast<ssize_t>(length));
        close(ends[1]);
        s.slots[0].fd = OpenSampleFile(("/proc/self/fd/" + std::to_string(ends[0])).c_str());
        close(ends[0]);
        FUZZ_CHECK(s.slots[0].fd >= 0);
        faults::watch(faults::File, s.slots[0].fd);
        return;
    }
    s.file = ends[0];
    FUZZ_CHECK(fcntl(s.file, F_SETFL, O_NONBLOCK) == 0);
    // Short writes each take a page of the pipe's buffer even when they fill
    // only part of it: in the worst case half of its room holds data. A
    // quarter of it is what one operation may write.
    const int room = std::max(fcntl(s.file, F_SETPIPE_SZ, 1 << 20), fcntl(s.file, F_GETPIPE_SZ));
    FUZZ_CHECK(room > 0);
    s.pipeMax = std::min<size_t>(kPipeMax, static_cast<size_t>(room) / 4);
    s.slots[0].fd = CreateSampleFile(("/proc/self/fd/" + std::to_string(ends[1])).c_str(), 1);
    s.slots[0].writer = true;
    close(ends[1]);
    FUZZ_CHECK(s.slots[0].fd >= 0);
    faults::watch(faults::File, s.file);
}

void setUpMemoryFile(Session &s, Input &in, const uint8_t *content, size_t length)
{
    s.file = memfd_create("plenvox-fuzz-ops", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    FUZZ_CHECK(s.file >= 0);
    s.path = "/proc/self/fd/" + std::to_string(s.file);
    Model &model = s.model;
    model.low.assign(content, content + length);
    if (s.kind == FileKind::Far) {
        // A RIFF start whose first chunk leads just below or above 4 GiB,
        // where the content lies: the walk never crosses the gap between.
        const uint16_t near = in.u16();
        const uint64_t landing = 0xFFFF0000u + uint64_t{near} + in.u8() % 21;
        static const char *const kIds[] = {"junk", "fmt ", "LIST"};
        const char *id = kIds[in.u8() % 3];
        const uint64_t back = in.u8() % 64;
        const uint32_t size = static_cast<uint32_t>(landing - 20);
        uint8_t start[20] = {'R', 'I', 'F', 'F', 0xFF, 0xFF, 0xFF, 0xFF, 'W', 'A', 'V', 'E'};
        std::memcpy(start + 12, id, 4);
        std::memcpy(start + 16, &size, 4);
        model.far.assign(content, content + length);
        model.low.assign(start, start + sizeof start);
        model.farAt = landing - back;
        if (model.far.empty())
            model.far.push_back(0);
    }
    if (!model.low.empty())
        FUZZ_CHECK(pwrite(s.file, model.low.data(), model.low.size(), 0) ==
                   static_cast<ssize_t>(model.low.size()));
    if (!model.far.empty())
        FUZZ_CHECK(pwrite(s.file, model.far.data(), model.far.size(),
                          static_cast<off_t>(model.farAt)) ==
                   static_cast<ssize_t>(model.far.size()));
    faults::watch(faults::File, s.file);
}

} // namespace

void setUp(Session &s, Input &in)
{
    s.model.clear();
    standardOutput();
    clearStandardOutput();
    s.kind = static_cast<FileKind>(in.u8() % 4);
    s.limit = (uint64_t{in.u16()} + 1) * 16;
    size_t length = in.u16();
    if (s.isPipe())
        length = std::min(length, kPipeMax);
    const uint8_t *content = in.bytes(&length);
    s.record.fmtSize = 16;
    s.record.wFormatTag = 1;
    s.record.nChannels = 1;
    s.record.nBlockAlign = 2;
    s.record.wBitsPerSample = 16;

    if (s.isPipe())
        setUpPipe(s, content, length);
    else
        setUpMemoryFile(s, in, content, length);
    faults::watch(faults::Output, standardOutput());
    applyLimit(s);
}

void tearDown(Session &s)
{
    checkWholeFile(s);
    for (Slot &slot : s.slots)
        closeSlot(slot);
    if (s.stdoutIsFile)
        FUZZ_CHECK(dup2(standardOutput(), STDOUT_FILENO) == STDOUT_FILENO);
    if (s.file >= 0)
        close(s.file);
    takePendingSignals();
    sigset_t none;
    sigemptyset(&none);
    pthread_sigmask(SIG_SETMASK, &none, nullptr);
    faults::reset();
}

void closeSlot(Slot &slot)
{
    if (slot.fd >= 0)
        close(slot.fd);
    slot = Slot{};
}

// While bytes lie far out, nothing is written: a chunk walk over what writes
// left near the start could run into the gigabytes of zeros between.
void applyLimit(const Session &s)
{
    faults::setSizeLimit(s.model.far.empty() ? s.limit : 0);
}

// An outgoing pipe is read out after every operation, so that the library's
// writes never wait for room.
void drainPipe(Session &s)
{
    if (s.kind != FileKind::PipeOut || s.file < 0)
        return;
    char buffer[4096];
    for (;;) {
        const ssize_t n = faults::systemRead(s.file, buffer, sizeof buffer);
        if (n <= 0)
            break;
        s.drained.append(buffer, static_cast<size_t>(n));
    }
}

} // namespace opsfuzz
