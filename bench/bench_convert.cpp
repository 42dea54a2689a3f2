// Block conversions and scans against what the memory allows in the same
// run: Float2IntBlock and Int2FloatBlock against a memcpy of the same bytes,
// GetValueRange against a plain SSE min/max loop. Each ratio of medians is
// printed beside its target at the end.
#include "Plenvox.h"

#include <benchmark/benchmark.h>
#include "harness.h"
#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace {

// A block that stays in the first cache level (16 KiB), one that stays in
// the third (4 MiB), and one of 64 MiB, twice an L3 of 32 MiB, that comes
// from memory. The targets are for the first and the last.
struct Size {
    int64_t items;
    const char *where;
    double conversionTarget;   // times a memcpy of the same bytes
    double scanTarget;         // times the plain min/max loop
};
constexpr Size kSizes[] = {
    {4096, "in cache", 2.0, 1.2},
    {1 << 20, "in L3", 0.0, 0.0},
    {1 << 24, "from DRAM", 1.1, 1.1},
};

// The blocks of one size, page-aligned, made once: the largest take longer
// to fill than to measure. Every contender of a size writes to the same
// destination, so that all see the same distance between source and
// destination: memcpy's speed hangs on that distance modulo 4096 (0.2 or 5 us
// for 16 KiB with blocks that malloc placed), and whole pages are a fast one.
struct Blocks {
    explicit Blocks(size_t n)
        : samples(allocate<float>(n)), slots(allocate<int32_t>(n)), dest(allocate<uint32_t>(n))
    {
        // A sine of amplitude 1.1, so that some of it saturates, and its slots.
        for (size_t i = 0; i < n; ++i)
            samples[i] = static_cast<float>(1.1 * std::sin(0.001 * static_cast<double>(i)));
        Float2IntBlock(samples.get(), slots.get(), static_cast<uint32_t>(n), 0);
        std::fill(dest.get(), dest.get() + n, 0u);
    }
    template <class T>
    using Block = std::unique_ptr<T[], decltype(&std::free)>;
    template <class T>
    static Block<T> allocate(size_t n)
    {
        const size_t bytes = (n * sizeof(T) + 4095) / 4096 * 4096;
        return Block<T>(static_cast<T *>(std::aligned_alloc(4096, bytes)), &std::free);
    }
    Block<float> samples;
    Block<int32_t> slots;
    Block<uint32_t> dest;
};

Blocks &blocks(size_t n)
{
    static std::map<size_t, Blocks> made;
    return made.try_emplace(n, n).first->second;
}

void finish(benchmark::State &state, size_t bytes)
{
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}

void Memcpy(benchmark::State &state)
{
    const size_t n = static_cast<size_t>(state.range(0));
    const float *src = blocks(n).samples.get();
    uint32_t *dest = blocks(n).dest.get();
    for (auto _ : state) {
        std::memcpy(dest, src, n * sizeof(float));
        benchmark::ClobberMemory();
    }
    finish(state, n * sizeof(float));
}

void Float2IntPlenvox(benchmark::State &state)
{
    const size_t n = static_cast<size_t>(state.range(0));
    const float *src = blocks(n).samples.get();
    auto *dest = reinterpret_cast<int32_t *>(blocks(n).dest.get());
    for (auto _ : state) {
        Float2IntBlock(src, dest, static_cast<uint32_t>(n), 0);
        benchmark::ClobberMemory();
    }
    finish(state, n * sizeof(float));
}

void Int2FloatPlenvox(benchmark::State &state)
{
    const size_t n = static_cast<size_t>(state.range(0));
    const int32_t *src = blocks(n).slots.get();
    auto *dest = reinterpret_cast<float *>(blocks(n).dest.get());
    for (auto _ : state) {
        Int2FloatBlock(src, dest, static_cast<uint32_t>(n), 0);
        benchmark::ClobberMemory();
    }
    finish(state, n * sizeof(float));
}

// The plain vectorised loop: the CPU's min and max four lanes at a time,
// which care neither which of two equal values nor whether a NaN they keep.
void RangePlain(benchmark::State &state)
{
    const size_t n = static_cast<size_t>(state.range(0));
    const float *block = blocks(n).samples.get();
    for (auto _ : state) {
        __m128 lo = _mm_set1_ps(1.0f), hi = _mm_set1_ps(-1.0f);
        for (size_t i = 0; i + 4 <= n; i += 4) {
            const __m128 v = _mm_loadu_ps(block + i);
            lo = _mm_min_ps(lo, v);
            hi = _mm_max_ps(hi, v);
        }
        benchmark::DoNotOptimize(lo);
        benchmark::DoNotOptimize(hi);
    }
    finish(state, n * sizeof(float));
}

void RangePlenvox(benchmark::State &state)
{
    const size_t n = static_cast<size_t>(state.range(0));
    const float *block = blocks(n).samples.get();
    for (auto _ : state) {
        float lo, hi;
        GetValueRange(block, static_cast<uint32_t>(n), &lo, &hi);
        benchmark::DoNotOptimize(lo);
        benchmark::DoNotOptimize(hi);
    }
    finish(state, n * sizeof(float));
}

void sizes(benchmark::internal::Benchmark *b)
{
    for (const Size &s : kSizes)
        b->Arg(s.items);
    b->Repetitions(9)->ReportAggregatesOnly(true);
}

BENCHMARK(Memcpy)->Apply(sizes);
BENCHMARK(Float2IntPlenvox)->Apply(sizes);
BENCHMARK(Int2FloatPlenvox)->Apply(sizes);
BENCHMARK(RangePlain)->Apply(sizes);
BENCHMARK(RangePlenvox)->Apply(sizes);

void printRatio(const std::map<std::string, double> &m, bench::Ratios &ratios, const char *what,
                const char *ours, const char *limit, const char *limitName, double Size::*target)
{
    for (const Size &s : kSizes) {
        const std::string arg = "/" + std::to_string(s.items);
        const auto a = m.find(ours + arg), b = m.find(limit + arg);
        if (a == m.end() || b == m.end())
            continue;
        std::printf("%-14s %8lld items %-9s: Plenvox/%s ", what, static_cast<long long>(s.items),
                    s.where, limitName);
        ratios.print(a->second / b->second, s.*target);
        std::printf("\n");
    }
}

} // namespace

int main(int argc, char **argv)
{
    return bench::runMain(argc, argv, [](auto &session) {
        const auto &m = session.run().medians;
        std::printf("\nMedian times, Plenvox over its limit [target]:\n");
        printRatio(m, session.ratios, "Float2IntBlock", "Float2IntPlenvox", "Memcpy", "memcpy",
                   &Size::conversionTarget);
        printRatio(m, session.ratios, "Int2FloatBlock", "Int2FloatPlenvox", "Memcpy", "memcpy",
                   &Size::conversionTarget);
        printRatio(m, session.ratios, "GetValueRange", "RangePlenvox", "RangePlain", "plain",
                   &Size::scanTarget);
        return 0;
    });
}
