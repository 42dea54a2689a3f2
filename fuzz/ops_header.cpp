// fuzz_ops' operations on header records: the walk of ReadWaveHeader against
// the reference walk, the record the caller sets, and WriteWaveHeader with
// the error line it prints.
#include "ops_operations.h"

#include "check.h"
#include "ops_checks.h"
#include "ops_signals.h"
#include "ops_stdout.h"
#include "walk.h"
#include "wave_bytes.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

namespace opsfuzz {

namespace {

// One "*ERROR*: " line per failure, in one request, never into the file.
void checkErrorLine(const Session &s, const faults::Tally &out, bool line, int code)
{
    struct stat info {};
    FUZZ_CHECK(fstat(standardOutput(), &info) == 0);
    if (s.stdoutIsFile) {
        FUZZ_CHECK(out.calls == 0 && info.st_size == 0);
    } else if (!line) {
        FUZZ_CHECK(out.calls == 0);
    } else {
        const std::string expected = std::string("*ERROR*: ") + std::strerror(code) + "\n";
        FUZZ_CHECK(out.calls == out.interrupted + 1 && !out.lastInterrupted);
        FUZZ_CHECK(out.moved <= expected.size());
        FUZZ_CHECK(static_cast<uint64_t>(info.st_size) == out.moved);
        FUZZ_CHECK(contentsOf(standardOutput(), 0, out.moved) == expected.substr(0, out.moved));
    }
}

} // namespace

void readHeader(Session &s, Input &in)
{
    const Use u = s.use(in.u8());
    const uint8_t start = in.u8() % 4;   // 0 keeps the record, then walk.h's starts
    readSchedule(in);
    WaveHeader h = s.record;
    if (start != 0)
        setStartRecord(&h, static_cast<StartRecord>(start - 1));
    WaveHeader expected = h;
    const uint64_t base = s.isPipe() && u.slot ? u.slot->pos : 0;
    const ModelSource source{&s.model, u.readable(), u.slot != nullptr && s.seekable(),
                             s.seekEnd(), base, u.readable() ? s.bad : faults::kNoOffset};
    const WalkResult ref = referenceWalk(source, &expected);

    uint32_t samples = 0xDEADBEEF;
    const uint32_t position = call(s.caller, [&] { return ReadWaveHeader(u.fd, &h, &samples); });
    FUZZ_CHECK(position == ref.position);
    FUZZ_CHECK(samples == ref.sampleCount);
    FUZZ_CHECK(std::memcmp(&h, &expected, sizeof h) == 0);
    if (u.slot) {
        if (s.isPipe())
            FUZZ_CHECK(faults::tally(faults::File).moved == ref.at);
        u.slot->pos = base + ref.at;
    }
    checkPosition(s, u);
    s.record = h;
}

void setFormat(Session &s, Input &in)
{
    s.record.fmtSize = in.u8();
    static const uint16_t kTags[] = {1, 3, 0xFFFE};
    const uint8_t tag = in.u8();
    s.record.wFormatTag = tag < 3 ? kTags[tag] : tag;
    s.record.nChannels = in.u8();
    s.record.nBlockAlign = in.u8();
    s.record.wBitsPerSample = in.u8();
}

void writeHeader(Session &s, Input &in)
{
    const Use u = s.use(in.u8());
    const uint32_t samples = in.u32();
    readSchedule(in);
    // Standard output that is the file under test takes the line of a
    // handle that is not that file; the model does not follow it there.
    if (s.stdoutIsFile && !u.slot)
        return;
    if (s.isPipe() && u.slot && u.slot->pos + sizeof(WaveHeader) > kModelMax)
        return;
    WaveHeader h = s.record;
    const SignalState before = signalState();
    const uint32_t position = call(s.caller, [&] { return WriteWaveHeader(u.fd, &h, samples); });
    const int error = errno;
    int code = error;             // what the error line tells
    FUZZ_CHECK(sameSignals(before, signalState()));
    const faults::Tally file = faults::tally(faults::File);
    const faults::Tally out = faults::tally(faults::Output);

    // The identifiers are set whatever happens; the rest of the format as given.
    FUZZ_CHECK(h.riffId == ChunkIdRiff && h.waveId == FormTypeWave);
    FUZZ_CHECK(h.fmtId == ChunkIdFmt && h.dataId == ChunkIdData);
    FUZZ_CHECK(std::memcmp(reinterpret_cast<const char *>(&h) + 16,
                           reinterpret_cast<const char *>(&s.record) + 16, 22) == 0);
    const uint64_t dataSize = uint64_t{h.nBlockAlign} * samples * h.nChannels;
    const uint64_t riffSize = uint64_t{h.fmtSize} + (h.fmtSize & 1) + 20 + dataSize;
    bool line = true;
    if (h.fmtSize > 18 || riffSize > UINT32_MAX) {
        FUZZ_CHECK(position == 0 && file.calls == 0);
        // Refused before any write: errno as the caller left it, the line
        // tells why.
        FUZZ_CHECK(error == s.caller.errnoBefore);
        code = h.fmtSize > 18 ? EINVAL : EFBIG;
    } else {
        FUZZ_CHECK(h.dataSize == dataSize && h.riffSize == riffSize);
        const testsupport::Bytes bytes = testsupport::headerBytes(h);
        // Written from the start of the file, where the handle can seek.
        if (u.slot && s.seekable())
            u.slot->pos = 0;
        const uint64_t moved = file.moved;
        FUZZ_CHECK(moved <= bytes.size());
        FUZZ_CHECK(file.afterEnd == 0 && !file.lastInterrupted);
        if (u.slot) {
            FUZZ_CHECK(file.ended == (moved < bytes.size()));
            s.model.put(u.slot->pos, bytes.data(), moved);
            u.slot->pos += moved;
        } else {
            FUZZ_CHECK(file.calls == 0 && error == EBADF);
        }
        if (moved == bytes.size() && u.slot) {
            // Every byte is out: the position after the header, or on a pipe,
            // which has none, what GetFilePointer says there.
            if (s.seekable()) {
                FUZZ_CHECK(position == bytes.size());
                FUZZ_CHECK(error == s.caller.errnoBefore ||
                           (file.interrupted != 0 && error == EINTR));
            } else {
                FUZZ_CHECK(position == kBad);
                FUZZ_CHECK(error == ESPIPE);
            }
            line = false;
        } else {
            FUZZ_CHECK(position == 0);
            if (file.endedByFailure)
                FUZZ_CHECK(error == file.lastError);
        }
        drainPipe(s);
        checkRegion(s, 0, std::min<size_t>(bytes.size(), s.model.low.size()));
    }
    checkPosition(s, u);
    checkErrorLine(s, out, line, code);
    clearStandardOutput();
}

} // namespace opsfuzz
