// Fuzz target: arbitrary file bytes through the header walk and the integer
// and float block reads, opened by name through the real exports. The walk
// must give what the plain reference walk gives (walk.h): result, sample
// count, the whole record and the final position; once as the file is, once
// with reads that come back short or interrupted and fail at a bad offset
// (faultfile.h), both taken from the input itself.
#include "Plenvox.h"

#include "check.h"
#include "faultfile.h"
#include "memfile.h"
#include "slot.h"
#include "walk.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Large enough to cross any file libFuzzer makes, small enough to stay fast.
constexpr uint32_t kMaxItems = 1u << 14;

// A start of walk.h on a record of zeros; the "fmt " one whole, with a
// cbSize of its own, which no walk may change.
WaveHeader startRecord(StartRecord start)
{
    WaveHeader h;
    std::memset(&h, 0, sizeof h);
    setStartRecord(&h, start);
    if (start == StartRecord::PcmSeen) {
        h.fmtSize = 16;
        h.cbSize = 0x1234;
    }
    return h;
}

// The file's bytes as the reference walk reads them: up to the end, or up
// to the bad offset, where a read fails.
struct BytesSource {
    const uint8_t *data;
    size_t size;
    uint64_t bad;
    bool seekable = true;
    uint64_t seekEnd = UINT64_MAX;

    WalkRead read(uint64_t at, void *out, size_t n) const
    {
        auto *to = static_cast<uint8_t *>(out);
        size_t got = 0;
        for (; got < n; ++got) {
            if (at + got == bad)
                return {got, true};
            if (at + got >= size)
                break;
            to[got] = data[at + got];
        }
        return {got, false};
    }

    // Where reads from `from` stop: the end, or the bad offset.
    uint64_t end(uint64_t from) const { return bad >= from ? std::min<uint64_t>(size, bad) : size; }
};

void checkHeader(PlenvoxHandle file, const BytesSource &source, const WaveHeader &start,
                 const WaveHeader &h, uint32_t position, uint32_t count)
{
    WaveHeader expected = start;
    const WalkResult ref = referenceWalk(source, &expected);
    FUZZ_CHECK(position == ref.position);
    FUZZ_CHECK(count == ref.sampleCount);
    FUZZ_CHECK(std::memcmp(&h, &expected, sizeof h) == 0);
    FUZZ_CHECK(static_cast<uint64_t>(lseek(file, 0, SEEK_CUR)) == ref.at);
    FUZZ_CHECK(h.cbSize == start.cbSize);        // at most 16 body bytes are read
}

void checkIntRead(PlenvoxHandle file, const WaveHeader &h, uint32_t position,
                  const BytesSource &source)
{
    const uint8_t *data = source.data;
    const size_t left = source.end(position) - position;
    const uint32_t want =
        static_cast<uint32_t>(std::min<size_t>(kMaxItems, left / std::max<size_t>(1, h.nBlockAlign) + 1));
    // Exactly the room asked for, so that a store beyond it is caught.
    std::unique_ptr<int32_t[]> dest(new int32_t[want]);
    const uint32_t got = ReadIntBlock(file, dest.get(), want, &h);
    if (!itemsFit(h)) {
        FUZZ_CHECK(got == 0);
        FUZZ_CHECK(GetFilePointer(file) == position);
        return;
    }
    // Only whole items count.
    FUZZ_CHECK(got == std::min<size_t>(want, left / h.nBlockAlign));
    for (uint32_t i = 0; i < got; ++i)
        FUZZ_CHECK(dest[i] == slotFromBytes(data + position + size_t{i} * h.nBlockAlign, h));

    std::unique_ptr<float[]> samples(new float[got + 1]);
    Int2FloatBlock(dest.get(), samples.get(), got, 0);
    for (uint32_t i = 0; i < got; ++i)
        FUZZ_CHECK(samples[i] >= -1.0f && samples[i] <= 1.0f);
}

void checkFloatRead(PlenvoxHandle file, uint32_t position, const BytesSource &source)
{
    FUZZ_CHECK(ResetFilePointer(file) == 0);
    FUZZ_CHECK(MoveFilePointer(file, static_cast<int32_t>(position)) == position);
    const uint8_t *data = source.data;
    const size_t left = source.end(position) - position;
    const uint32_t want = static_cast<uint32_t>(std::min<size_t>(kMaxItems, left / 4 + 1));
    std::unique_ptr<float[]> dest(new float[want]);
    const uint32_t got = ReadFloatBlock(file, dest.get(), want);
    FUZZ_CHECK(got == std::min<size_t>(want, left / 4));
    FUZZ_CHECK(std::memcmp(dest.get(), data + position, size_t{got} * 4) == 0);

    SampleFunction shape = TanH;
    ProcessSampleBlock(dest.get(), got, &shape);
    for (uint32_t i = 0; i < got; ++i)
        FUZZ_CHECK(!(dest[i] < -1.0f) && !(dest[i] > 1.0f));
}

// A cheap digest of the input, for where its bad offset lies.
uint64_t digest(const uint8_t *data, size_t size)
{
    uint64_t h = 1469598103934665603u;
    for (size_t i = 0; i < size; ++i)
        h = (h ^ data[i]) * 1099511628211u;
    return h;
}

void readAll(const char *path, const BytesSource &source, StartRecord start)
{
    const PlenvoxHandle h = OpenSampleFile(path);
    FUZZ_CHECK(h != PLENVOX_INVALID_HANDLE);
    const WaveHeader record = startRecord(start);
    WaveHeader header = record;
    uint32_t count = 0xDEADBEEF;
    const uint32_t position = ReadWaveHeader(h, &header, &count);
    checkHeader(h, source, record, header, position, count);
    if (position != 0) {
        checkIntRead(h, header, position, source);
        checkFloatRead(h, position, source);
    }
    close(h);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static MemFile file("plenvox-fuzz-read");
    file.fill(data, size);

    for (unsigned start = 0; start < kStartRecordCount; ++start)
        readAll(file.path(), {data, size, faults::kNoOffset}, static_cast<StartRecord>(start));

    // The same file through short and interrupted reads (the input's own
    // bytes are the schedule; reads fail only by place), with a bad offset
    // somewhere in it or just behind it.
    faults::watch(faults::File, file.fd());
    faults::setSchedule(data, std::min<size_t>(size, 256));
    const uint64_t bad = digest(data, size) % (size + 8);
    faults::setBadOffset(bad, EIO);
    readAll(file.path(), {data, size, bad}, StartRecord::Zeros);
    faults::reset();
    return 0;
}
