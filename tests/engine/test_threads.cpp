// Many threads at once through the engine: every thread must get exactly the
// results one thread gets alone. Run under ThreadSanitizer (label "threads").
#include <gtest/gtest.h>

#include "Plenvox.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <latch>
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

} // namespace
