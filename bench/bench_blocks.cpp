// Block transfers of 16-bit one-channel samples as floats, against the plain
// system calls with a plain conversion loop (the limit) and against
// libsndfile, in blocks of 4096 samples; 24-bit transfers against libsndfile
// and the bare system calls.
//
// All runs work on files in one temporary directory, held in the page cache:
// the reads take a file written at start-up, the writes make a new one of
// the same size each time.
//
// Then every transfer kind (ReadIntBlock and WriteIntBlock at 16 and 24 bits,
// ReadFloatBlock and WriteFloatBlock) in blocks of 1024 to 65536 items, from
// a page-aligned block and from one placed as malloc places large blocks (16
// bytes past a page), on tmpfs (/dev/shm) and on the page cache of the disk
// file system of the temporary directory: against libsndfile moving the same
// sample format (sf_read_int and sf_write_int, sf_read_float and
// sf_write_float of float files) and against the floor, the bare requests
// that carry the same bytes from a buffer placed at the file position's
// offset in its page (no conversion, no signal guard): for the integer
// transfers in pieces of the largest request the stack allows them, for the
// float ones the whole block in one request.
#include "Plenvox.h"

#include <benchmark/benchmark.h>
#include "harness.h"
#include "scratch_dir.h"
#include "wave_bytes.h"
#include <sndfile.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

constexpr uint32_t kBlock = 4096;
constexpr uint32_t kSamples = 32u << 20;            // 64 MiB of 16-bit samples
constexpr size_t kDataBytes = size_t{kSamples} * 2;
constexpr off_t kHeaderBytes = 44;
constexpr float kScale16 = 32768.0f;
constexpr uint32_t kRate = 44100;

const testsupport::ScratchDir *gDir;
std::string gInput;
std::string gInput24;

std::string outputPath(const char *name)
{
    return gDir->file(name);
}

// The record of a one-channel file of integer items `bytes` bytes wide.
WaveHeader record(uint16_t bytes)
{
    return testsupport::pcmHeader(1, bytes, static_cast<uint16_t>(8 * bytes), 1, kRate);
}

// The canonical 44-byte header of the one-channel 16-bit files.
const testsupport::Bytes &header16()
{
    static const testsupport::Bytes h =
        testsupport::headerBytes(testsupport::completed(record(2), static_cast<uint32_t>(kDataBytes)));
    return h;
}

void writeInputFile()
{
    const int fd = open(gInput.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const testsupport::Bytes &header = header16();
    if (fd < 0 || write(fd, header.data(), header.size()) != kHeaderBytes) {
        std::perror("bench input");
        std::exit(1);
    }
    std::vector<int16_t> chunk(1 << 16);
    for (size_t done = 0; done < kSamples; done += chunk.size()) {
        for (size_t i = 0; i < chunk.size(); ++i)
            chunk[i] = static_cast<int16_t>(30000.0 * std::sin(0.001 * static_cast<double>(done + i)));
        if (write(fd, chunk.data(), chunk.size() * 2) != static_cast<ssize_t>(chunk.size() * 2)) {
            std::perror("bench input");
            std::exit(1);
        }
    }
    close(fd);
}

// Samples every write benchmark stores, block after block.
const std::vector<float> &sourceBlock()
{
    static const std::vector<float> block = [] {
        std::vector<float> b(kBlock);
        for (uint32_t i = 0; i < kBlock; ++i)
            b[i] = static_cast<float>(0.9 * std::sin(0.01 * i));
        return b;
    }();
    return block;
}

// Each write run starts without the file of the run before, so that none
// pays for cutting the last one's pages; the removal is not timed.
void removeUntimed(benchmark::State &state, const std::string &p)
{
    state.PauseTiming();
    unlink(p.c_str());
    state.ResumeTiming();
}

// Bytes of samples moved, at `bytes` bytes a sample.
void finish(benchmark::State &state, int bytes = 2)
{
    state.SetBytesProcessed(state.iterations() * int64_t{kSamples} * bytes);
}

// ---- Reading ----

void ReadLimit(benchmark::State &state)
{
    std::vector<int16_t> raw(kBlock);
    std::vector<float> out(kBlock);
    for (auto _ : state) {
        const int fd = open(gInput.c_str(), O_RDONLY | O_CLOEXEC);
        lseek(fd, kHeaderBytes, SEEK_SET);
        ssize_t n;
        while ((n = read(fd, raw.data(), kBlock * 2)) > 0) {
            const size_t items = static_cast<size_t>(n) / 2;
            for (size_t i = 0; i < items; ++i)
                out[i] = static_cast<float>(raw[i]) / kScale16;
            benchmark::DoNotOptimize(out.data());
        }
        close(fd);
    }
    finish(state);
}

// Samples of `Bytes` bytes each: the 16-bit input, or the 24-bit one.
template <int Bytes>
const std::string &input()
{
    return Bytes == 2 ? gInput : gInput24;
}

template <int Bytes>
void ReadSndfile(benchmark::State &state)
{
    std::vector<float> out(kBlock);
    for (auto _ : state) {
        SF_INFO info{};
        SNDFILE *file = sf_open(input<Bytes>().c_str(), SFM_READ, &info);
        while (sf_read_float(file, out.data(), kBlock) > 0)
            benchmark::DoNotOptimize(out.data());
        sf_close(file);
    }
    finish(state, Bytes);
}

template <int Bytes>
void ReadPlenvox(benchmark::State &state)
{
    std::vector<int32_t> slots(kBlock);
    std::vector<float> out(kBlock);
    for (auto _ : state) {
        const PlenvoxHandle h = OpenSampleFile(input<Bytes>().c_str());
        WaveHeader header{};
        uint32_t count = 0;
        ReadWaveHeader(h, &header, &count);
        uint32_t n;
        while ((n = ReadIntBlock(h, slots.data(), kBlock, &header)) > 0) {
            Int2FloatBlock(slots.data(), out.data(), n, 0);
            benchmark::DoNotOptimize(out.data());
        }
        close(h);
    }
    finish(state, Bytes);
}

// ---- Writing ----

void WriteLimit(benchmark::State &state)
{
    const std::vector<float> &src = sourceBlock();
    std::vector<int16_t> raw(kBlock);
    const std::string p = outputPath("limit.wav");
    for (auto _ : state) {
        removeUntimed(state, p);
        const int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        benchmark::DoNotOptimize(write(fd, header16().data(), kHeaderBytes));
        for (uint32_t done = 0; done < kSamples; done += kBlock) {
            for (uint32_t i = 0; i < kBlock; ++i)
                raw[i] = static_cast<int16_t>(std::clamp(src[i] * kScale16, -32768.0f, 32767.0f));
            benchmark::DoNotOptimize(write(fd, raw.data(), kBlock * 2));
        }
        close(fd);
    }
    finish(state);
}

template <int Bytes>
void WriteSndfile(benchmark::State &state)
{
    const std::vector<float> &src = sourceBlock();
    const std::string p = outputPath(Bytes == 2 ? "sndfile.wav" : "sndfile24.wav");
    for (auto _ : state) {
        removeUntimed(state, p);
        SF_INFO info{};
        info.samplerate = 44100;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | (Bytes == 2 ? SF_FORMAT_PCM_16 : SF_FORMAT_PCM_24);
        SNDFILE *file = sf_open(p.c_str(), SFM_WRITE, &info);
        for (uint32_t done = 0; done < kSamples; done += kBlock)
            sf_write_float(file, src.data(), kBlock);
        sf_close(file);
    }
    finish(state, Bytes);
}

template <int Bytes>
void WritePlenvox(benchmark::State &state)
{
    const std::vector<float> &src = sourceBlock();
    std::vector<int32_t> slots(kBlock);
    const std::string p = outputPath(Bytes == 2 ? "plenvox.wav" : "plenvox24.wav");
    for (auto _ : state) {
        removeUntimed(state, p);
        const PlenvoxHandle h = CreateSampleFile(p.c_str(), 1);
        WaveHeader header = record(Bytes);
        WriteWaveHeader(h, &header, kSamples);
        for (uint32_t done = 0; done < kSamples; done += kBlock) {
            Float2IntBlock(src.data(), slots.data(), kBlock, 0);
            WriteIntBlock(h, slots.data(), kBlock, &header);
        }
        close(h);
    }
    finish(state, Bytes);
}

// The input of the 24-bit cases: the same samples as 24-bit items, whose
// three bytes no plain load or store of the CPU moves; only libsndfile to
// compare with there.
void writeInput24File()
{
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    SNDFILE *file = sf_open(gInput24.c_str(), SFM_WRITE, &info);
    std::vector<float> chunk(1 << 16);
    for (size_t done = 0; file && done < kSamples; done += chunk.size()) {
        for (size_t i = 0; i < chunk.size(); ++i)
            chunk[i] = static_cast<float>(0.9 * std::sin(0.001 * static_cast<double>(done + i)));
        sf_write_float(file, chunk.data(), static_cast<sf_count_t>(chunk.size()));
    }
    if (!file || sf_close(file) != 0) {
        std::fprintf(stderr, "bench input: %s\n", sf_strerror(nullptr));
        std::exit(1);
    }
}

// ---- The system calls alone ----
// Reading and writing the 24-bit files' bytes in requests of one block,
// converting nothing: the floor under every library's 24-bit transfers.

void Read24Calls(benchmark::State &state)
{
    std::vector<unsigned char> raw(kBlock * 3);
    for (auto _ : state) {
        const int fd = open(gInput24.c_str(), O_RDONLY | O_CLOEXEC);
        lseek(fd, kHeaderBytes, SEEK_SET);
        while (read(fd, raw.data(), raw.size()) > 0)
            benchmark::DoNotOptimize(raw.data());
        close(fd);
    }
    finish(state, 3);
}

void Write24Calls(benchmark::State &state)
{
    const std::vector<unsigned char> raw(kBlock * 3, 0x5A);
    const std::string p = outputPath("calls24.wav");
    for (auto _ : state) {
        removeUntimed(state, p);
        const int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        benchmark::DoNotOptimize(write(fd, header16().data(), kHeaderBytes));
        for (uint32_t done = 0; done < kSamples; done += kBlock)
            benchmark::DoNotOptimize(write(fd, raw.data(), raw.size()));
        close(fd);
    }
    finish(state, 3);
}

// ---- Small writes ----
// 64 items a call, as an audio callback writes them: what each call costs
// beyond its one write request (the guard against SIGPIPE and SIGXFSZ).

constexpr uint32_t kSmallBlock = 64;
constexpr int kSmallWritesPerFile = 4096;

void Small64Limit(benchmark::State &state)
{
    const std::vector<float> &src = sourceBlock();
    std::vector<int16_t> raw(kSmallBlock);
    const std::string p = outputPath("small-limit.wav");
    const int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    int n = 0;
    for (auto _ : state) {
        for (uint32_t i = 0; i < kSmallBlock; ++i)
            raw[i] = static_cast<int16_t>(std::clamp(src[i] * kScale16, -32768.0f, 32767.0f));
        benchmark::DoNotOptimize(write(fd, raw.data(), kSmallBlock * 2));
        if (++n == kSmallWritesPerFile) {
            n = 0;
            lseek(fd, kHeaderBytes, SEEK_SET);
        }
    }
    close(fd);
}

void Small64Plenvox(benchmark::State &state)
{
    const std::vector<float> &src = sourceBlock();
    std::vector<int32_t> slots(kSmallBlock);
    const std::string p = outputPath("small-plenvox.wav");
    const PlenvoxHandle h = CreateSampleFile(p.c_str(), 1);
    WaveHeader header = record(2);
    WriteWaveHeader(h, &header, 0);
    int n = 0;
    for (auto _ : state) {
        Float2IntBlock(src.data(), slots.data(), kSmallBlock, 0);
        benchmark::DoNotOptimize(WriteIntBlock(h, slots.data(), kSmallBlock, &header));
        if (++n == kSmallWritesPerFile) {
            n = 0;
            lseek(h, kHeaderBytes, SEEK_SET);
        }
    }
    close(h);
}

// ---- The header walk over 4 GiB of zero-size chunks ----
// A sparse file: "RIFF", "WAVE" and then nothing but zero bytes up to 4 GiB
// and beyond. The walk must stop at the last 32-bit position; the limit is
// reading the same bytes in requests of the walk's size.

constexpr uint64_t kZeroFileBytes = (uint64_t{1} << 32) + 4096;

const std::string &zeroChunkFile()
{
    static const std::string p = [] {
        const std::string name = outputPath("zero-chunks.wav");
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const unsigned char start[12] = {'R', 'I', 'F', 'F', 0xFF, 0xFF, 0xFF, 0xFF,
                                         'W', 'A', 'V', 'E'};
        if (fd < 0 || write(fd, start, sizeof start) != sizeof start
            || ftruncate(fd, static_cast<off_t>(kZeroFileBytes)) != 0) {
            std::perror("bench zero-chunk file");
            std::exit(1);
        }
        close(fd);
        return name;
    }();
    return p;
}

void ZeroChunksLimit(benchmark::State &state)
{
    std::vector<unsigned char> buffer(4096);
    for (auto _ : state) {
        const int fd = open(zeroChunkFile().c_str(), O_RDONLY | O_CLOEXEC);
        uint64_t total = 0;
        ssize_t n;
        while (total < 0xFFFFFFFFu && (n = read(fd, buffer.data(), buffer.size())) > 0) {
            total += static_cast<uint64_t>(n);
            benchmark::DoNotOptimize(buffer.data());
        }
        close(fd);
    }
}

void ZeroChunksPlenvox(benchmark::State &state)
{
    for (auto _ : state) {
        const PlenvoxHandle h = OpenSampleFile(zeroChunkFile().c_str());
        WaveHeader header{};
        uint32_t count = 0;
        benchmark::DoNotOptimize(ReadWaveHeader(h, &header, &count));
        close(h);
    }
}

BENCHMARK(ReadLimit)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(ReadSndfile<2>)->Name("ReadSndfile")->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(ReadPlenvox<2>)->Name("ReadPlenvox")->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(WriteLimit)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(WriteSndfile<2>)->Name("WriteSndfile")->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(WritePlenvox<2>)->Name("WritePlenvox")->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(Read24Calls)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(Write24Calls)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(ReadSndfile<3>)->Name("Read24Sndfile")->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(ReadPlenvox<3>)->Name("Read24Plenvox")->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(WriteSndfile<3>)->Name("Write24Sndfile")->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(WritePlenvox<3>)->Name("Write24Plenvox")->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(Small64Limit)->Unit(benchmark::kNanosecond)->Repetitions(5);
BENCHMARK(Small64Plenvox)->Unit(benchmark::kNanosecond)->Repetitions(5);
BENCHMARK(ZeroChunksLimit)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(ZeroChunksPlenvox)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// ---- Every transfer kind, placement and file system ----

enum Kind : int64_t { kReadInt16, kReadInt24, kWriteInt16, kWriteInt24, kReadFloat, kWriteFloat,
                      kKindCount };
const char *const kKindNames[] = {"ReadIntBlock 16", "ReadIntBlock 24", "WriteIntBlock 16",
                                  "WriteIntBlock 24", "ReadFloatBlock", "WriteFloatBlock"};
enum Placement : int64_t { kPageAligned, kMallocPlaced, kPlacementCount };
const char *const kPlacementNames[] = {"page-aligned", "malloc'd"};
enum FileSystem : int64_t { kTmpfs, kDiskCache, kFileSystemCount };
const char *const kFileSystemNames[] = {"tmpfs", "disk cache"};

constexpr int64_t kMatrixBlocks[] = {1024, 4096, 65536};
// Items a run moves: 4 MiB of 16-bit items, 8 MiB of floats.
constexpr uint32_t kMatrixItems = 1u << 21;
// The largest request the integer transfers make through their stack buffer.
constexpr size_t kStackRequest = 6144;
constexpr size_t kPage = 4096;

// The matrix's directory on each file system; empty where there is none.
std::string gMatrixDirs[kFileSystemCount];

bool isRead(Kind k)
{
    return k == kReadInt16 || k == kReadInt24 || k == kReadFloat;
}

bool isFloat(Kind k)
{
    return k == kReadFloat || k == kWriteFloat;
}

uint16_t kindBytes(Kind k)
{
    return isFloat(k) ? 4 : k == kReadInt16 || k == kWriteInt16 ? 2 : 3;
}

WaveHeader kindRecord(Kind k)
{
    const uint16_t bytes = kindBytes(k);
    return testsupport::pcmHeader(1, bytes, static_cast<uint16_t>(8 * bytes), isFloat(k) ? 3 : 1,
                                  kRate);
}

std::string matrixInput(FileSystem fs, Kind k)
{
    return gMatrixDirs[fs] + "/in" + std::to_string(kindBytes(k)) + ".wav";
}

std::string matrixOutput(FileSystem fs, const char *who)
{
    return gMatrixDirs[fs] + "/" + who + ".wav";
}

// Memory of its own for a block of `bytes` at the placement, with the
// samples every write stores: a sine as floats, or as slots.
class PlacedBlock {
public:
    PlacedBlock(size_t bytes, Placement placement, bool floats)
        : memory_(static_cast<unsigned char *>(std::aligned_alloc(kPage, (bytes / kPage + 2) * kPage)))
    {
        at_ = memory_ + (placement == kMallocPlaced ? 16 : 0);
        for (size_t i = 0; i < bytes / 4; ++i) {
            const double v = 0.9 * std::sin(0.01 * static_cast<double>(i));
            if (floats)
                reinterpret_cast<float *>(at_)[i] = static_cast<float>(v);
            else
                reinterpret_cast<int32_t *>(at_)[i] = static_cast<int32_t>(v * 2147483647.0);
        }
    }
    ~PlacedBlock() { std::free(memory_); }
    PlacedBlock(const PlacedBlock &) = delete;
    PlacedBlock &operator=(const PlacedBlock &) = delete;
    float *floats() { return reinterpret_cast<float *>(at_); }
    int32_t *slots() { return reinterpret_cast<int32_t *>(at_); }

private:
    unsigned char *memory_;
    unsigned char *at_;
};

// The input of a kind's reads: the canonical 44-byte header and
// kMatrixItems items of a sine.
void writeMatrixInput(FileSystem fs, Kind k)
{
    const uint16_t bytes = kindBytes(k);
    testsupport::Bytes file = testsupport::headerBytes(
        testsupport::completed(kindRecord(k), kMatrixItems * uint32_t{bytes}));
    for (uint32_t i = 0; i < kMatrixItems; ++i) {
        const double v = 0.9 * std::sin(0.001 * i);
        const uint32_t item =
            isFloat(k) ? std::bit_cast<uint32_t>(static_cast<float>(v))
                       : static_cast<uint32_t>(static_cast<int32_t>(v * (bytes == 2 ? 32767.0 : 8388607.0)));
        for (unsigned b = 0; b < bytes; ++b)
            file.push_back(static_cast<uint8_t>(item >> (8 * b)));
    }
    testsupport::writeAll(matrixInput(fs, k), file);
}

struct MatrixCase {
    Kind kind;
    uint32_t block;
    Placement placement;
    FileSystem fs;
};

bool matrixCase(benchmark::State &state, MatrixCase *c)
{
    *c = {static_cast<Kind>(state.range(0)), static_cast<uint32_t>(state.range(1)),
          static_cast<Placement>(state.range(2)), static_cast<FileSystem>(state.range(3))};
    if (gMatrixDirs[c->fs].empty()) {
        state.SkipWithError("no such file system here");
        return false;
    }
    return true;
}

void finishMatrix(benchmark::State &state, Kind k)
{
    state.SetBytesProcessed(state.iterations() * int64_t{kMatrixItems} * kindBytes(k));
}

void MatrixPlenvox(benchmark::State &state)
{
    MatrixCase c;
    if (!matrixCase(state, &c))
        return;
    PlacedBlock block(size_t{c.block} * 4, c.placement, isFloat(c.kind));
    const WaveHeader record = kindRecord(c.kind);
    const std::string out = matrixOutput(c.fs, "plenvox");
    for (auto _ : state) {
        if (isRead(c.kind)) {
            const PlenvoxHandle h = OpenSampleFile(matrixInput(c.fs, c.kind).c_str());
            WaveHeader header{};
            uint32_t count = 0;
            ReadWaveHeader(h, &header, &count);
            if (c.kind == kReadFloat)
                while (ReadFloatBlock(h, block.floats(), c.block) > 0)
                    benchmark::DoNotOptimize(block.floats());
            else
                while (ReadIntBlock(h, block.slots(), c.block, &header) > 0)
                    benchmark::DoNotOptimize(block.slots());
            close(h);
        } else {
            removeUntimed(state, out);
            const PlenvoxHandle h = CreateSampleFile(out.c_str(), 1);
            WaveHeader header = record;
            WriteWaveHeader(h, &header, kMatrixItems);
            for (uint32_t done = 0; done < kMatrixItems; done += c.block) {
                if (c.kind == kWriteFloat)
                    WriteFloatBlock(h, block.floats(), c.block);
                else
                    WriteIntBlock(h, block.slots(), c.block, &header);
            }
            close(h);
        }
    }
    finishMatrix(state, c.kind);
}

void MatrixSndfile(benchmark::State &state)
{
    MatrixCase c;
    if (!matrixCase(state, &c))
        return;
    PlacedBlock block(size_t{c.block} * 4, c.placement, isFloat(c.kind));
    const std::string out = matrixOutput(c.fs, "sndfile");
    const sf_count_t n = c.block;
    for (auto _ : state) {
        SF_INFO info{};
        if (!isRead(c.kind)) {
            removeUntimed(state, out);
            info.samplerate = static_cast<int>(kRate);
            info.channels = 1;
            info.format = SF_FORMAT_WAV
                          | (isFloat(c.kind)               ? SF_FORMAT_FLOAT
                             : kindBytes(c.kind) == 2      ? SF_FORMAT_PCM_16
                                                           : SF_FORMAT_PCM_24);
        }
        SNDFILE *file = isRead(c.kind) ? sf_open(matrixInput(c.fs, c.kind).c_str(), SFM_READ, &info)
                                       : sf_open(out.c_str(), SFM_WRITE, &info);
        if (!file) {
            state.SkipWithError(sf_strerror(nullptr));
            return;
        }
        switch (c.kind) {
        case kReadFloat:
            while (sf_read_float(file, block.floats(), n) > 0)
                benchmark::DoNotOptimize(block.floats());
            break;
        case kReadInt16:
        case kReadInt24:
            while (sf_read_int(file, block.slots(), n) > 0)
                benchmark::DoNotOptimize(block.slots());
            break;
        case kWriteFloat:
            for (uint32_t done = 0; done < kMatrixItems; done += c.block)
                sf_write_float(file, block.floats(), n);
            break;
        default:
            for (uint32_t done = 0; done < kMatrixItems; done += c.block)
                sf_write_int(file, block.slots(), n);
            break;
        }
        sf_close(file);
    }
    finishMatrix(state, c.kind);
}

// The same bytes in the same requests, from a buffer at the position's
// offset in its page: what no placement of the block can beat.
void MatrixFloor(benchmark::State &state)
{
    MatrixCase c;
    if (!matrixCase(state, &c))
        return;
    const size_t blockBytes = size_t{c.block} * kindBytes(c.kind);
    const size_t request = isFloat(c.kind) ? blockBytes : kStackRequest;
    PlacedBlock buffer(kPage + std::min(request, blockBytes), kPageAligned, false);
    auto *const base = reinterpret_cast<unsigned char *>(buffer.slots());
    const std::string out = matrixOutput(c.fs, "floor");
    for (auto _ : state) {
        int fd;
        if (isRead(c.kind)) {
            fd = open(matrixInput(c.fs, c.kind).c_str(), O_RDONLY | O_CLOEXEC);
            lseek(fd, kHeaderBytes, SEEK_SET);
        } else {
            removeUntimed(state, out);
            fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            benchmark::DoNotOptimize(write(fd, header16().data(), kHeaderBytes));
        }
        const size_t fileBytes = size_t{kMatrixItems} * kindBytes(c.kind);
        size_t pos = kHeaderBytes;
        for (size_t done = 0; done < fileBytes;) {
            const size_t thisBlock = std::min(blockBytes, fileBytes - done);
            for (size_t piece = 0; piece < thisBlock;) {
                const size_t size = std::min(request, thisBlock - piece);
                unsigned char *at = base + pos % kPage;
                const ssize_t moved = isRead(c.kind) ? read(fd, at, size) : write(fd, at, size);
                benchmark::DoNotOptimize(at);
                if (moved <= 0) {
                    state.SkipWithError("a bare request failed");
                    close(fd);
                    return;
                }
                piece += static_cast<size_t>(moved);
                pos += static_cast<size_t>(moved);
            }
            done += thisBlock;
        }
        close(fd);
    }
    finishMatrix(state, c.kind);
}

// The matrix's directories, with every kind's input: one under /dev/shm and
// one in the scratch directory, each only where it is on the file system it
// stands for; removed again with everything in them.
class MatrixDirs {
public:
    explicit MatrixDirs(const testsupport::ScratchDir &scratch)
    {
        char shm[] = "/dev/shm/plenvox-bench-XXXXXX";
        if (onTmpfs("/dev/shm") && mkdtemp(shm))
            gMatrixDirs[kTmpfs] = shm;
        const std::string disk = scratch.file("matrix");
        if (!onTmpfs(scratch.path().c_str()) && std::filesystem::create_directory(disk))
            gMatrixDirs[kDiskCache] = disk;
        for (int64_t fs = 0; fs < kFileSystemCount; ++fs)
            if (!gMatrixDirs[fs].empty())
                for (const Kind k : {kReadInt16, kReadInt24, kReadFloat})
                    writeMatrixInput(static_cast<FileSystem>(fs), k);
    }
    ~MatrixDirs()
    {
        std::error_code ignored;
        if (!gMatrixDirs[kTmpfs].empty())
            std::filesystem::remove_all(gMatrixDirs[kTmpfs], ignored);
    }
    MatrixDirs(const MatrixDirs &) = delete;
    MatrixDirs &operator=(const MatrixDirs &) = delete;

private:
    static bool onTmpfs(const char *path)
    {
        constexpr long kTmpfsMagic = 0x01021994;
        struct statfs info {};
        return statfs(path, &info) == 0 && info.f_type == kTmpfsMagic;
    }
};

void matrixCases(benchmark::internal::Benchmark *b, bool placed)
{
    b->ArgNames({"kind", "block", "place", "fs"});
    for (int64_t kind = 0; kind < kKindCount; ++kind)
        for (const int64_t block : kMatrixBlocks)
            for (int64_t placement = 0; placement < (placed ? int64_t{kPlacementCount} : 1); ++placement)
                for (int64_t fs = 0; fs < kFileSystemCount; ++fs)
                    b->Args({kind, block, placement, fs});
    b->Unit(benchmark::kMillisecond)->MinTime(0.05)->Repetitions(9);
}

BENCHMARK(MatrixPlenvox)->Apply([](benchmark::internal::Benchmark *b) { matrixCases(b, true); });
BENCHMARK(MatrixSndfile)->Apply([](benchmark::internal::Benchmark *b) { matrixCases(b, true); });
BENCHMARK(MatrixFloor)->Apply([](benchmark::internal::Benchmark *b) { matrixCases(b, false); });

// The targets: reads at most 1.0 x libsndfile at 1024 items and 0.8 x from
// 4096 on, writes 1.3 x and 1.1 x; every transfer within 1.1 x its floor.
double sndfileTarget(Kind k, int64_t block)
{
    if (isRead(k))
        return block <= 1024 ? 1.0 : 0.8;
    return block <= 1024 ? 1.3 : 1.1;
}

constexpr double kFloorTarget = 1.1;

std::string matrixName(const char *who, Kind k, int64_t block, int64_t placement, FileSystem fs)
{
    return std::string(who) + "/kind:" + std::to_string(k) + "/block:" + std::to_string(block)
           + "/place:" + std::to_string(placement) + "/fs:" + std::to_string(fs);
}

// One table of the matrix: numerator over denominator for every case, each
// beside its target (none without a target).
void printMatrix(const std::map<std::string, double> &m, bench::Ratios &ratios, const char *title,
                 const char *top, bool topPlaced, const char *bottom, bool bottomPlaced,
                 double (*target)(Kind, int64_t))
{
    std::printf("\n%s\n%-34s", title, "");
    for (const int64_t block : kMatrixBlocks)
        std::printf("  %13lld", static_cast<long long>(block));
    std::printf("\n");
    for (int64_t kind = 0; kind < kKindCount; ++kind) {
        for (int64_t placement = 0; placement < (topPlaced ? int64_t{kPlacementCount} : 1); ++placement) {
            for (int64_t fs = 0; fs < kFileSystemCount; ++fs) {
                const auto k = static_cast<Kind>(kind);
                std::printf("%-16s %-12s %-5s", kKindNames[kind],
                            topPlaced ? kPlacementNames[placement] : "",
                            fs == kTmpfs ? "tmpfs" : "disk");
                for (const int64_t block : kMatrixBlocks) {
                    const auto f = static_cast<FileSystem>(fs);
                    const auto p = m.find(matrixName(top, k, block, placement, f));
                    const auto q = m.find(matrixName(bottom, k, block, bottomPlaced ? placement : 0, f));
                    if (p == m.end() || q == m.end()) {
                        std::printf("  %13s", "-");
                        continue;
                    }
                    std::printf("  ");
                    ratios.print(p->second / q->second, target ? target(k, block) : 0);
                }
                std::printf("\n");
            }
        }
    }
}

void printMatrices(const std::map<std::string, double> &m, bench::Ratios &ratios)
{
    if (m.count(matrixName("MatrixPlenvox", kReadInt16, kMatrixBlocks[0], 0, kTmpfs)) == 0)
        return;
    std::printf("\nTransfers of %u items (16-bit, 24-bit or float) in blocks of 1024 to 65536; "
                "tmpfs %s, disk %s\n",
                kMatrixItems, gMatrixDirs[kTmpfs].c_str(), gMatrixDirs[kDiskCache].c_str());
    printMatrix(m, ratios, "Plenvox/libsndfile [target]", "MatrixPlenvox", true, "MatrixSndfile",
                true, sndfileTarget);
    printMatrix(m, ratios, "Plenvox/floor [target]", "MatrixPlenvox", true, "MatrixFloor", false,
                [](Kind, int64_t) { return kFloorTarget; });
    // libsndfile from the page-aligned block: where this is above a target
    // against libsndfile, no transfer through such requests can meet it.
    printMatrix(m, ratios,
                "floor/libsndfile, page-aligned (a libsndfile target below it cannot be met)",
                "MatrixFloor", false, "MatrixSndfile", false, nullptr);
}

void printRatios(const std::map<std::string, double> &t, bench::Ratios &ratios, const char *what)
{
    const std::string w = what;
    const auto limit = t.find(w + "Limit");
    const auto sndfile = t.find(w + "Sndfile");
    const auto plenvox = t.find(w + "Plenvox");
    if (limit == t.end() || sndfile == t.end() || plenvox == t.end())
        return;
    std::printf("%-5s  Plenvox/libsndfile ", what);
    ratios.print(plenvox->second / sndfile->second, 1.0);
    std::printf("   Plenvox/limit ");
    ratios.print(plenvox->second / limit->second, 1.5);
    std::printf("\n");
}

} // namespace

int main(int argc, char **argv)
{
    return bench::runMain(argc, argv, [](auto &session) {
        const testsupport::ScratchDir dir;
        gDir = &dir;
        gInput = outputPath("input.wav");
        writeInputFile();
        gInput24 = outputPath("input24.wav");
        writeInput24File();
        const MatrixDirs matrixDirs(dir);

        const auto &m = session.run().medians;
        bench::Ratios &ratios = session.ratios;
        std::printf("\nMedian times, 16-bit one-channel file of %zu MiB, blocks of %u samples "
                    "[target]:\n",
                    kDataBytes >> 20, kBlock);
        printRatios(m, ratios, "Read");
        printRatios(m, ratios, "Write");
        for (const char *what : {"Read24", "Write24"}) {
            const std::string w = what;
            if (!m.count(w + "Plenvox") || !m.count(w + "Sndfile") || !m.count(w + "Calls"))
                continue;
            std::printf("%-7s Plenvox/libsndfile ", what);
            ratios.print(m.at(w + "Plenvox") / m.at(w + "Sndfile"), 0.6);
            std::printf("   system calls alone/libsndfile ");
            ratios.print(m.at(w + "Calls") / m.at(w + "Sndfile"));
            std::printf("\n");
        }
        if (m.count("Small64Limit") && m.count("Small64Plenvox")) {
            std::printf("Writes of %u items: Plenvox %.0f ns, limit %.0f ns, Plenvox/limit ",
                        kSmallBlock, m.at("Small64Plenvox"), m.at("Small64Limit"));
            ratios.print(m.at("Small64Plenvox") / m.at("Small64Limit"), 2.0);
            std::printf("\n");
        }
        if (m.count("ZeroChunksLimit") && m.count("ZeroChunksPlenvox")) {
            std::printf("Header walk over 4 GiB of zero-size chunks: %.2f s (target about 1 s), "
                        "Plenvox/limit ",
                        m.at("ZeroChunksPlenvox") / 1000.0);
            ratios.print(m.at("ZeroChunksPlenvox") / m.at("ZeroChunksLimit"), 1.5);
            std::printf("\n");
        }

        printMatrices(m, ratios);
        return 0;
    });
}
