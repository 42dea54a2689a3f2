// Every kind of sample write against libsndfile doing the same job in the
// same run: 16- and 24-bit files from 32-bit integers and from floats, and
// float files, in blocks of 1024 to 65536 items, into a file in the page
// cache and into /dev/null.
//
// Each run writes a whole file of kItems items: the header, the blocks, and
// the close (libsndfile puts its header right there).
#include "Plenvox.h"

#include <benchmark/benchmark.h>
#include "harness.h"
#include "scratch_dir.h"
#include "wave_bytes.h"
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// A power of two that each size in kBlocks divides, so the write loops end exactly on it: 1048576
// items are 1024 blocks of 1024 or 16 of 65536. A size that does not divide it would write more
// items than WriteWaveHeader was told.
constexpr uint32_t kItems = 1u << 20;
constexpr double kMinSeconds = 0.1;
constexpr int64_t kBlocks[] = {1024, 4096, 65536};

// What is written, from what.
enum Job : int64_t { kInt16, kInt24, kFloat16, kFloat24, kFloatFile, kJobCount };
// Indexed by Job, so the order must follow the enum.
const char *const kJobNames[] = {"16-bit from integers", "24-bit from integers",
                                 "16-bit from floats", "24-bit from floats", "float file"};

// Where to.
enum Target : int64_t { kPageCache, kDevNull, kTargetCount };
const char *const kTargetNames[] = {"page cache", "/dev/null"};

// Set in main before the benchmarks run; path and removeUntimed read it.
std::string gFile;

bool fromFloats(Job job)
{
    return job == kFloat16 || job == kFloat24 || job == kFloatFile;
}

unsigned itemBytes(Job job)
{
    // Bytes of one item in the file, not in memory: the slots are 32 bits wide even where the file
    // takes 2 or 3 bytes of each.
    return job == kInt16 || job == kFloat16 ? 2 : job == kFloatFile ? 4 : 3;
}

std::string path(Target target)
{
    return target == kDevNull ? "/dev/null" : gFile;
}

// The samples of every block: a full-scale sine, as floats and as slots.
struct Source {
    explicit Source(size_t n) : floats(n), slots(n)
    {
        for (size_t i = 0; i < n; ++i) {
            const double v = 0.9 * std::sin(0.01 * static_cast<double>(i));
            floats[i] = static_cast<float>(v);
            // v stays within 0.9 of zero, so the product is at most about 1.93e9 and fits an
            // int32_t.
            slots[i] = static_cast<int32_t>(v * 2147483647.0);
        }
    }
    std::vector<float> floats;
    std::vector<int32_t> slots;
};

// A fresh start for each run; the removal is not timed.
void removeUntimed(benchmark::State &state, Target target)
{
    // /dev/null has nothing to clear and must never be unlinked.
    if (target != kPageCache)
        return;
    state.PauseTiming();
    unlink(gFile.c_str());
    state.ResumeTiming();
}

void finish(benchmark::State &state, Job job)
{
    // The product is 64 bits wide from the start. A 24-bit job counts 3 x 1048576 = 3145728 bytes
    // an iteration; the header's bytes are left out.
    state.SetBytesProcessed(state.iterations() * int64_t{kItems} * itemBytes(job));
}

void WritePlenvox(benchmark::State &state)
{
    const Job job = static_cast<Job>(state.range(0));
    const uint32_t block = static_cast<uint32_t>(state.range(1));
    const Target target = static_cast<Target>(state.range(2));
    const Source src(block);
    // Room for the converted floats, made outside the timed loop so that its allocation is not
    // measured.
    std::vector<int32_t> slots(block);
    const uint16_t width = static_cast<uint16_t>(itemBytes(job));
    // The bits follow from the bytes, 3 giving 24. Format tag 3 is IEEE float in a WAVE header, 1
    // is integer PCM.
    WaveHeader header = testsupport::pcmHeader(1, width, static_cast<uint16_t>(8 * width),
                                               job == kFloatFile ? 3 : 1, 44100);
    for (auto _ : state) {
        removeUntimed(state, target);
        const PlenvoxHandle h = CreateSampleFile(path(target).c_str(), 1);
        WriteWaveHeader(h, &header, kItems);
        for (uint32_t done = 0; done < kItems; done += block) {
            if (job == kFloatFile) {
                WriteFloatBlock(h, src.floats.data(), block);
            } else if (fromFloats(job)) {
                // Converted anew for each block, inside the timing, because sf_write_float also
                // converts as it writes.
                Float2IntBlock(src.floats.data(), slots.data(), block, 0);
                WriteIntBlock(h, slots.data(), block, &header);
            } else {
                WriteIntBlock(h, src.slots.data(), block, &header);
            }
        }
        // Closed within the timed part, as sf_close is for the peer.
        close(h);
    }
    finish(state, job);
}

void WriteSndfile(benchmark::State &state)
{
    const Job job = static_cast<Job>(state.range(0));
    const sf_count_t block = state.range(1);
    const Target target = static_cast<Target>(state.range(2));
    const Source src(static_cast<size_t>(block));
    for (auto _ : state) {
        removeUntimed(state, target);
        SF_INFO info{};
        info.samplerate = 44100;
        info.channels = 1;
        // Must choose the same width as itemBytes, or the two programs would write files of
        // different sizes.
        info.format = SF_FORMAT_WAV
                      | (job == kFloatFile             ? SF_FORMAT_FLOAT
                         : itemBytes(job) == 2         ? SF_FORMAT_PCM_16
                                                       : SF_FORMAT_PCM_24);
        SNDFILE *file = sf_open(path(target).c_str(), SFM_WRITE, &info);
        if (!file) {
            // A failed sf_open leaves no handle to ask, so the null argument fetches the error of
            // the open itself.
            state.SkipWithError(sf_strerror(nullptr));
            return;
        }
        // The file has one channel, so items and frames are the same number here.
        for (uint32_t done = 0; done < kItems; done += static_cast<uint32_t>(block)) {
            if (fromFloats(job))
                sf_write_float(file, src.floats.data(), block);
            else
                sf_write_int(file, src.slots.data(), block);
        }
        sf_close(file);
    }
    finish(state, job);
}

void allCases(benchmark::internal::Benchmark *b)
{
    // These names become part of each benchmark's name, and main builds its lookup keys from them,
    // such as job:1/block:4096/to:0. Change both together.
    b->ArgNames({"job", "block", "to"});
    for (int64_t job = 0; job < kJobCount; ++job)
        for (const int64_t block : kBlocks)
            for (int64_t target = 0; target < kTargetCount; ++target)
                b->Args({job, block, target});
    b->Unit(benchmark::kMillisecond)->MinTime(kMinSeconds)->Repetitions(9);
}

BENCHMARK(WritePlenvox)->Apply(allCases);
BENCHMARK(WriteSndfile)->Apply(allCases);

// The targets: at most 1.3 x libsndfile at 1024 items, 1.1 x from 4096 on.
double sndfileTarget(int64_t block)
{
    return block <= 1024 ? 1.3 : 1.1;
}

} // namespace

int main(int argc, char **argv)
{
    return bench::runMain(argc, argv, [](auto &session) {
        const testsupport::ScratchDir dir;
        // Must come before session.run(), since the benchmarks open this path; dir is declared
        // first and outlives the run.
        gFile = dir.file("out.wav");

        const auto &m = session.run().medians;

        std::printf("\nMedian times of whole files of %u items, Plenvox/libsndfile [target]:\n",
                    kItems);
        std::printf("%-22s %-11s", "", "");
        for (const int64_t block : kBlocks)
            std::printf("  %13lld", static_cast<long long>(block));
        std::printf("\n");
        for (int64_t job = 0; job < kJobCount; ++job) {
            for (int64_t target = 0; target < kTargetCount; ++target) {
                std::printf("%-22s %-11s", kJobNames[job], kTargetNames[target]);
                for (const int64_t block : kBlocks) {
                    const std::string args = "job:" + std::to_string(job) + "/block:"
                                             + std::to_string(block) + "/to:" + std::to_string(target);
                    const auto p = m.find("WritePlenvox/" + args);
                    const auto s = m.find("WriteSndfile/" + args);
                    // A case without a median from both sides, as when a filter left one out, gets
                    // a dash of the same width so that the columns stay aligned.
                    if (p == m.end() || s == m.end()) {
                        std::printf("  %13s", "-");
                        continue;
                    }
                    std::printf("  ");
                    // Below 1, Plenvox took less time than libsndfile.
                    session.ratios.print(p->second / s->second, sndfileTarget(block));
                }
                std::printf("\n");
            }
        }
        return 0;
    });
}
