// Cost of the level and shaping exports per sample, against the standard
// library's float functions in the same run.
#include "Plenvox.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

std::vector<float> samples(size_t n)
{
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<float>(std::sin(0.001 * static_cast<double>(i)) * 0.9);
    return v;
}

template <float (*F)(float)>
void perSample(benchmark::State &state)
{
    const auto input = samples(4096);
    for (auto _ : state) {
        float sum = 0.0f;
        for (float x : input)
            sum += F(x);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(input.size()));
}

float stdTanh(float x) { return std::tanh(x); }
float stdLevel(float x) { return 20.0f * std::log10(std::fabs(x)); }
float PLENVOX_CALL tanhShape(float x) { return TanH(x); }

void BM_ProcessSampleBlock_TanH(benchmark::State &state)
{
    auto block = samples(4096);
    SampleFunction f = tanhShape;
    for (auto _ : state) {
        ProcessSampleBlock(block.data(), static_cast<uint32_t>(block.size()), &f);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(block.size()));
}

void BM_GetValueRange(benchmark::State &state)
{
    const auto block = samples(4096);
    for (auto _ : state) {
        float lo, hi;
        GetValueRange(block.data(), static_cast<uint32_t>(block.size()), &lo, &hi);
        benchmark::DoNotOptimize(lo);
        benchmark::DoNotOptimize(hi);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(block.size()));
}

} // namespace

BENCHMARK(perSample<TanH>)->Name("TanH");
BENCHMARK(perSample<stdTanh>)->Name("std_tanhf");
BENCHMARK(perSample<dB>)->Name("dB");
BENCHMARK(perSample<stdLevel>)->Name("std_20log10f");
BENCHMARK(perSample<dB1>)->Name("dB1");
BENCHMARK(perSample<ArTanH>)->Name("ArTanH");
BENCHMARK(BM_ProcessSampleBlock_TanH);
BENCHMARK(BM_GetValueRange);

BENCHMARK_MAIN();
