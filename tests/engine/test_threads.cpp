// Many threads at once through the engine: every thread must get exactly the
// results one thread gets alone. Run under ThreadSanitizer (label "threads").
#include <gtest/gtest.h>

#include "Plenvox.h"
#include "scratch_dir.h"
#include "wave_bytes.h"

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <latch>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kThreads = 8;

// Float bit patterns spread over the whole range: normals, denormals, both
// zeros, infinities and NaNs.
std::vector<float> spreadInputs()
{
    std::vector<float> v;
    for (uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += 0x000A0A0Bu)
        v.push_back(std::bit_cast<float>(static_cast<uint32_t>(bits)));
    for (float x : {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, 1e-25f, 9.0f, 770.63684f})
        v.push_back(x);
    return v;
}

// Everything the math exports give for one input block, in one record, so
// that two runs compare bit for bit.
struct MathResults {
    std::vector<uint32_t> bits;
    std::vector<int8_t> signs;
    float minValue = 0, maxValue = 0;

    bool operator==(const MathResults &) const = default;
};

void pushBits(std::vector<uint32_t> &out, float x) { out.push_back(std::bit_cast<uint32_t>(x)); }

MathResults runMath(const std::vector<float> &in)
{
    MathResults r;
    for (float x : in) {
        pushBits(r.bits, TanH(x));
        pushBits(r.bits, ArTanH(x));
        pushBits(r.bits, dB(x));
        pushBits(r.bits, dB1(x));
        r.signs.push_back(Sign(x));
    }
    std::vector<float> block = in;
    SampleFunction f = TanH;
    ProcessSampleBlock(block.data(), static_cast<uint32_t>(block.size()), &f);
    for (float x : block)
        pushBits(r.bits, x);
    GetValueRange(in.data(), static_cast<uint32_t>(in.size()), &r.minValue, &r.maxValue);
    return r;
}

// Runs body(i) on kThreads threads released together.
template <typename Body>
void onManyThreads(Body body)
{
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            body(i);
        });
    for (auto &t : threads)
        t.join();
}

TEST(Threads, MathFunctionsGiveTheSameResultsOnEveryThread)
{
    const std::vector<float> inputs = spreadInputs();
    const MathResults alone = runMath(inputs);

    std::vector<MathResults> results(kThreads);
    onManyThreads([&](int i) {
        for (int round = 0; round < 3; ++round)
            results[i] = runMath(inputs);
    });
    for (int i = 0; i < kThreads; ++i)
        EXPECT_TRUE(results[i] == alone) << "thread " << i;
}

// The road of a calling program: open, read the header, read blocks, bring
// them to floats, scan and shape them, and write them to a new file. Returns
// what went wrong, or nothing.
std::string convert(const std::string &from, const std::string &to)
{
    constexpr uint32_t kBlock = 500;
    const PlenvoxHandle in = OpenSampleFile(from.c_str());
    if (in == PLENVOX_INVALID_HANDLE)
        return "cannot open " + from;
    WaveHeader h{};
    uint32_t count = 0;
    if (ReadWaveHeader(in, &h, &count) == 0) {
        close(in);
        return "no header in " + from;
    }
    const PlenvoxHandle out = CreateSampleFile(to.c_str(), 1);
    if (out == PLENVOX_INVALID_HANDLE) {
        close(in);
        return "cannot create " + to;
    }
    std::string failure;
    WaveHeader o = h;
    if (WriteWaveHeader(out, &o, count) == 0)
        failure = "cannot write the header of " + to;
    const bool isFloat = h.wFormatTag == 3;
    std::vector<int32_t> slots(kBlock);
    std::vector<float> samples(kBlock);
    SampleFunction shape = TanH;
    for (uint32_t done = 0; failure.empty() && done < count;) {
        const uint32_t want = std::min(kBlock, count - done);
        const uint32_t got = isFloat ? ReadFloatBlock(in, samples.data(), want)
                                     : ReadIntBlock(in, slots.data(), want, &h);
        if (got != want) {
            failure = "short read in " + from;
            break;
        }
        if (!isFloat)
            Int2FloatBlock(slots.data(), samples.data(), got, 0);
        // Blocks beyond full scale are limited, the others only scaled down.
        float lo, hi;
        GetValueRange(samples.data(), got, &lo, &hi);
        if (lo < -1.0f || hi > 1.0f)
            ProcessSampleBlock(samples.data(), got, &shape);
        else
            for (uint32_t i = 0; i < got; ++i)
                samples[i] *= -dB1(-6.0f);
        uint32_t put;
        if (isFloat) {
            put = WriteFloatBlock(out, samples.data(), got);
        } else {
            Float2IntBlock(samples.data(), slots.data(), got, 0);
            put = WriteIntBlock(out, slots.data(), got, &o);
        }
        if (put != got)
            failure = "short write in " + to;
        done += got;
    }
    close(in);
    close(out);
    return failure;
}

// One-channel formats of the input files: tag, block align, bits.
struct Format {
    uint16_t tag, blockAlign, bits;
};
constexpr Format kFormats[] = {{1, 2, 16}, {1, 3, 24}, {1, 1, 8}, {3, 4, 32}, {1, 4, 32}};

TEST(Threads, ReadShapeWriteRoadOnManyFilesAtOnce)
{
    constexpr int kFiles = 40;
    constexpr size_t kItems = 3000;
    testsupport::ScratchDir dir;
    auto input = [&](int i) { return dir.file("in-" + std::to_string(i) + ".wav"); };
    auto output = [&](int i, int t) {
        return dir.file("out-" + std::to_string(i) + "-" + std::to_string(t) + ".wav");
    };

    std::vector<testsupport::Bytes> reference(kFiles);
    for (int i = 0; i < kFiles; ++i) {
        const Format &f = kFormats[i % std::size(kFormats)];
        testsupport::Bytes samples = testsupport::pattern(kItems * f.blockAlign, i + 1);
        if (f.tag == 3) {
            // Float samples in and beyond full scale, none of them NaN.
            for (size_t k = 0; k < kItems; ++k) {
                const float v = (static_cast<float>(samples[k]) - 128.0f) / 64.0f;
                std::memcpy(samples.data() + 4 * k, &v, 4);
            }
        }
        const WaveHeader h = testsupport::pcmHeader(1, f.blockAlign, f.bits, f.tag);
        testsupport::writeAll(input(i), testsupport::waveFile(h, samples));
        ASSERT_EQ(convert(input(i), output(i, -1)), "");
        reference[i] = testsupport::readAll(output(i, -1));
        ASSERT_EQ(reference[i].size(), 44 + kItems * f.blockAlign);
    }

    // Every thread converts every file, all at once, into files of its own.
    std::vector<std::string> failures(kThreads);
    onManyThreads([&](int t) {
        for (int k = 0; k < kFiles; ++k) {
            const int i = (k + t * 5) % kFiles;     // threads start on different files
            const std::string failure = convert(input(i), output(i, t));
            if (!failure.empty())
                failures[t] += failure + "\n";
        }
    });
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(failures[t], "") << "thread " << t;
        for (int i = 0; i < kFiles; ++i)
            EXPECT_TRUE(testsupport::readAll(output(i, t)) == reference[i]) << "file " << i << ", thread " << t;
    }
}

} // namespace
