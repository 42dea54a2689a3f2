// heap_calls.h - the heap calls made while an export runs, for the tests
// that no export takes memory from the heap: the count that their stand-ins
// for the allocating functions keep (this program's own malloc family on
// Linux, hooks in Plenvox.dll's import table on Windows), and what both
// count over: the block sizes and placements, and the conversions and math.
#pragma once

#include "Plenvox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>

namespace heap_calls {

inline std::atomic<bool> gCounting{false};
inline std::atomic<unsigned long> gCalls{0};

// Called by each stand-in for an allocating function.
inline void counted()
{
    if (gCounting.load(std::memory_order_relaxed))
        gCalls.fetch_add(1, std::memory_order_relaxed);
}

// Heap calls made while call runs.
inline unsigned long heapCallsIn(const std::function<void()> &call)
{
    gCalls = 0;
    gCounting = true;
    call();
    gCounting = false;
    return gCalls;
}

// The block sizes of every case: one item, a usual block, and a block of
// many requests.
constexpr uint32_t kSizes[] = {1, 4096, 100000};
constexpr uint32_t kMost = 100000;

// Where the caller's block starts, past a page: at its start; 28 bytes below
// the position 44 modulo 4096, as malloc places large blocks (slow for a
// write straight from the block); 8 bytes above it (slow for a read straight
// into it).
constexpr size_t kPlacements[] = {0, 16, 52};

// The conversions, block functions and math functions, for every size, on
// blocks of kMost slots and samples.
inline void expectConversionsAndMathTakeNone(int32_t *slots, float *samples)
{
    for (uint32_t i = 0; i < kMost; ++i)
        samples[i] = static_cast<float>(i % 200) / 100.0f - 1.0f;
    SampleFunction shape = TanH;
    float low = 0, high = 0;
    uint16_t version = 0;
    for (const uint32_t n : kSizes) {
        SCOPED_TRACE(testing::Message() << n << " items");
        EXPECT_EQ(heapCallsIn([&] { Float2IntBlock(samples, slots, n, 0); }), 0u);
        EXPECT_EQ(heapCallsIn([&] { Int2FloatBlock(slots, samples, n, 0); }), 0u);
        EXPECT_EQ(heapCallsIn([&] { GetValueRange(samples, n, &low, &high); }), 0u);
        EXPECT_EQ(heapCallsIn([&] { ProcessSampleBlock(samples, n, &shape); }), 0u);
    }
    EXPECT_EQ(heapCallsIn([&] {
                  volatile float sink = TanH(0.5f) + ArTanH(0.5f) + dB(0.5f) + dB1(-6.0f) + Sign(-0.5f);
                  (void)sink;
                  GetEngineVersion(&version);
              }),
              0u);
}

} // namespace heap_calls
