// Block transfers of 16-bit one-channel samples as floats, against the plain
// system calls with a plain conversion loop (the limit) and against
// libsndfile, in blocks of 4096 samples; 24-bit transfers against libsndfile
// and the bare system calls.
//
// All runs work on files in one temporary directory, held in the page cache:
// the reads take a file written at start-up, the writes make a new one of
// the same size each time.
#include "Plenvox.h"

#include <benchmark/benchmark.h>
#include "medians.h"
#include "scratch_dir.h"
#include "wave_bytes.h"
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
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

void printRatios(const std::map<std::string, double> &t, const char *what)
{
    const std::string w = what;
    const auto limit = t.find(w + "Limit");
    const auto sndfile = t.find(w + "Sndfile");
    const auto plenvox = t.find(w + "Plenvox");
    if (limit == t.end() || sndfile == t.end() || plenvox == t.end())
        return;
    std::printf("%-5s  Plenvox/libsndfile %.3f (target <= 1.0)   Plenvox/limit %.3f (target <= 1.5)\n",
                what, plenvox->second / sndfile->second, plenvox->second / limit->second);
}

} // namespace

int main(int argc, char **argv)
{
    if (!bench::initializeInterleaved(argc, argv))
        return 1;

    const testsupport::ScratchDir dir;
    gDir = &dir;
    gInput = outputPath("input.wav");
    writeInputFile();
    gInput24 = outputPath("input24.wav");
    writeInput24File();

    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nMedian times, 16-bit one-channel file of %zu MiB, blocks of %u samples:\n",
                kDataBytes >> 20, kBlock);
    printRatios(reporter.medians, "Read");
    printRatios(reporter.medians, "Write");
    const auto &m = reporter.medians;
    for (const char *what : {"Read24", "Write24"}) {
        const std::string w = what;
        if (m.count(w + "Plenvox") && m.count(w + "Sndfile") && m.count(w + "Calls"))
            std::printf("%-7s Plenvox/libsndfile %.3f (target <= 0.6)   "
                        "system calls alone/libsndfile %.3f\n",
                        what, m.at(w + "Plenvox") / m.at(w + "Sndfile"),
                        m.at(w + "Calls") / m.at(w + "Sndfile"));
    }
    if (m.count("Small64Limit") && m.count("Small64Plenvox"))
        std::printf("Writes of %u items: Plenvox %.0f ns, limit %.0f ns, Plenvox/limit %.3f (target <= 2.0)\n",
                    kSmallBlock, m.at("Small64Plenvox"), m.at("Small64Limit"),
                    m.at("Small64Plenvox") / m.at("Small64Limit"));
    if (m.count("ZeroChunksLimit") && m.count("ZeroChunksPlenvox"))
        std::printf("Header walk over 4 GiB of zero-size chunks: %.2f s (target about 1 s), "
                    "Plenvox/limit %.3f (target <= 1.5)\n",
                    m.at("ZeroChunksPlenvox") / 1000.0,
                    m.at("ZeroChunksPlenvox") / m.at("ZeroChunksLimit"));

    benchmark::Shutdown();
    return 0;
}
