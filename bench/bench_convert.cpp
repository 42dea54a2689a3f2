// Block conversions and scans against what the memory allows in the same
// run: Float2IntBlock against a memcpy of the same bytes, GetValueRange
// against a plain min/max loop that the compiler vectorises.
#include "Plenvox.h"

#include <benchmark/benchmark.h>
#include "medians.h"
#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// A block that stays in the first cache level, and one of 4 MiB that does
// not: the targets are for blocks that come from memory.
constexpr int64_t kSizes[] = {4096, 1 << 20};
constexpr int64_t kTargetSize = 1 << 20;

std::vector<float> samples(size_t n)
{
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<float>(1.1 * std::sin(0.001 * static_cast<double>(i)));
    return v;
}

void finish(benchmark::State &state, size_t bytes)
{
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}

void Float2IntMemcpy(benchmark::State &state)
{
    const size_t n = static_cast<size_t>(state.range(0));
    const auto src = samples(n);
    std::vector<int32_t> dest(n);
    for (auto _ : state) {
        std::memcpy(dest.data(), src.data(), n * sizeof(float));
        benchmark::ClobberMemory();
    }
    finish(state, n * sizeof(float));
}

void Float2IntPlenvox(benchmark::State &state)
{
    const size_t n = static_cast<size_t>(state.range(0));
    const auto src = samples(n);
    std::vector<int32_t> dest(n);
    for (auto _ : state) {
        Float2IntBlock(src.data(), dest.data(), static_cast<uint32_t>(n), 0);
        benchmark::ClobberMemory();
    }
    finish(state, n * sizeof(float));
}

// The plain vectorised loop: the CPU's min and max four lanes at a time,
// which care neither which of two equal values nor whether a NaN they keep.
void RangePlain(benchmark::State &state)
{
    const size_t n = static_cast<size_t>(state.range(0));
    const auto block = samples(n);
    for (auto _ : state) {
        __m128 lo = _mm_set1_ps(1.0f), hi = _mm_set1_ps(-1.0f);
        for (size_t i = 0; i + 4 <= n; i += 4) {
            const __m128 v = _mm_loadu_ps(block.data() + i);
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
    const auto block = samples(n);
    for (auto _ : state) {
        float lo, hi;
        GetValueRange(block.data(), static_cast<uint32_t>(n), &lo, &hi);
        benchmark::DoNotOptimize(lo);
        benchmark::DoNotOptimize(hi);
    }
    finish(state, n * sizeof(float));
}

void sizes(benchmark::internal::Benchmark *b)
{
    for (int64_t n : kSizes)
        b->Arg(n);
    b->Repetitions(5)->ReportAggregatesOnly(true);
}

BENCHMARK(Float2IntMemcpy)->Apply(sizes);
BENCHMARK(Float2IntPlenvox)->Apply(sizes);
BENCHMARK(RangePlain)->Apply(sizes);
BENCHMARK(RangePlenvox)->Apply(sizes);

void printRatio(const std::map<std::string, double> &m, const char *what, const char *ours,
                const char *limit, const char *limitName, double target)
{
    for (int64_t n : kSizes) {
        const std::string arg = "/" + std::to_string(n);
        const auto a = m.find(ours + arg), b = m.find(limit + arg);
        if (a == m.end() || b == m.end())
            continue;
        std::printf("%-14s %8lld items: Plenvox/%s %.3f", what, static_cast<long long>(n),
                    limitName, a->second / b->second);
        if (n == kTargetSize)
            std::printf(" (target <= %.1f)", target);
        std::printf("\n");
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (!bench::initializeInterleaved(argc, argv))
        return 1;
    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nMedian times:\n");
    printRatio(reporter.medians, "Float2IntBlock", "Float2IntPlenvox", "Float2IntMemcpy", "memcpy", 2.0);
    printRatio(reporter.medians, "GetValueRange", "RangePlenvox", "RangePlain", "plain", 1.5);
    benchmark::Shutdown();
    return 0;
}
