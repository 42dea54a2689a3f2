// Cost of the level and shaping exports per sample, against the standard
// library's float functions in the same run: each ratio is printed beside
// its target at the end. Each runs under the default x87 precision and under
// the 53 bits a Windows thread starts with, its peer under the same setting.
#include "Plenvox.h"

#include <benchmark/benchmark.h>
#include "harness.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr size_t kItems = 4096;

// Samples: a sine of amplitude 0.9, as audio reaches the shaping functions.
std::vector<float> samples()
{
    std::vector<float> v(kItems);
    for (size_t i = 0; i < kItems; ++i)
        v[i] = static_cast<float>(std::sin(0.001 * static_cast<double>(i)) * 0.9);
    return v;
}

// Levels: -120 dB to +20 dB, the range the viewer's axes and most callers use.
std::vector<float> levels()
{
    std::vector<float> v(kItems);
    for (size_t i = 0; i < kItems; ++i)
        v[i] = static_cast<float>(-120.0 + 140.0 * static_cast<double>(i) / kItems);
    return v;
}

// The x87 precision control for one benchmark's run, the caller's control
// word back after it: 53 bits (0x027F, as Windows starts a thread) or the
// default 64.
class X87Precision {
public:
    explicit X87Precision(int bits)
    {
        __asm__ volatile("fnstcw %0" : "=m"(saved_));
        const uint16_t control = static_cast<uint16_t>((saved_ & ~0x0300u) | (bits == 53 ? 0x0200u : 0x0300u));
        __asm__ volatile("fldcw %0" : : "m"(control));
    }
    ~X87Precision() { __asm__ volatile("fldcw %0" : : "m"(saved_)); }
    X87Precision(const X87Precision &) = delete;
    X87Precision &operator=(const X87Precision &) = delete;

private:
    uint16_t saved_;
};

template <float (*F)(float), std::vector<float> (*Input)(), int Bits = 64>
void perItem(benchmark::State &state)
{
    const auto input = Input();
    const X87Precision precision(Bits);
    for (auto _ : state) {
        float sum = 0.0f;
        for (float x : input)
            sum += F(x);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(input.size()));
}

float stdTanh(float x) { return std::tanh(x); }
float stdAtanh(float x) { return std::atanh(x); }
float stdLevel(float x) { return 20.0f * std::log10(std::fabs(x)); }
float stdPower(float x) { return -std::pow(10.0f, x / 20.0f); }
float PLENVOX_CALL tanhShape(float x) { return TanH(x); }

void ProcessSampleBlockTanH(benchmark::State &state)
{
    auto block = samples();
    SampleFunction f = tanhShape;
    for (auto _ : state) {
        ProcessSampleBlock(block.data(), static_cast<uint32_t>(block.size()), &f);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(block.size()));
}

void GetValueRangeBlock(benchmark::State &state)
{
    const auto block = samples();
    for (auto _ : state) {
        float lo, hi;
        GetValueRange(block.data(), static_cast<uint32_t>(block.size()), &lo, &hi);
        benchmark::DoNotOptimize(lo);
        benchmark::DoNotOptimize(hi);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(block.size()));
}

// The ratio under the default precision and, beside it, under 53 bits (the
// benchmarks named with "_53bit").
void printRatio(const std::map<std::string, double> &m, bench::Ratios &ratios, const char *ours,
                const char *peer, double target)
{
    for (const char *suffix : {"", "_53bit"}) {
        const std::string o = std::string(ours) + suffix, p = std::string(peer) + suffix;
        if (!m.count(o) || !m.count(p))
            continue;
        const double a = m.at(o) / kItems, b = m.at(p) / kItems;
        std::printf("%-13s %6.1f ns a call, %-19s %6.1f ns: ratio ", o.c_str(), a, p.c_str(), b);
        ratios.print(a / b, target);
        std::printf("\n");
    }
}

} // namespace

BENCHMARK(perItem<TanH, samples>)->Name("TanH")->Repetitions(5);
BENCHMARK(perItem<stdTanh, samples>)->Name("std_tanhf")->Repetitions(5);
BENCHMARK(perItem<ArTanH, samples>)->Name("ArTanH")->Repetitions(5);
BENCHMARK(perItem<stdAtanh, samples>)->Name("std_atanhf")->Repetitions(5);
BENCHMARK(perItem<dB, samples>)->Name("dB")->Repetitions(5);
BENCHMARK(perItem<stdLevel, samples>)->Name("std_20log10f")->Repetitions(5);
BENCHMARK(perItem<dB1, levels>)->Name("dB1")->Repetitions(5);
BENCHMARK(perItem<stdPower, levels>)->Name("std_powf")->Repetitions(5);
BENCHMARK(perItem<TanH, samples, 53>)->Name("TanH_53bit")->Repetitions(5);
BENCHMARK(perItem<stdTanh, samples, 53>)->Name("std_tanhf_53bit")->Repetitions(5);
BENCHMARK(perItem<ArTanH, samples, 53>)->Name("ArTanH_53bit")->Repetitions(5);
BENCHMARK(perItem<stdAtanh, samples, 53>)->Name("std_atanhf_53bit")->Repetitions(5);
BENCHMARK(perItem<dB, samples, 53>)->Name("dB_53bit")->Repetitions(5);
BENCHMARK(perItem<stdLevel, samples, 53>)->Name("std_20log10f_53bit")->Repetitions(5);
BENCHMARK(perItem<dB1, levels, 53>)->Name("dB1_53bit")->Repetitions(5);
BENCHMARK(perItem<stdPower, levels, 53>)->Name("std_powf_53bit")->Repetitions(5);
BENCHMARK(ProcessSampleBlockTanH)->Repetitions(5);
BENCHMARK(GetValueRangeBlock)->Repetitions(5);

int main(int argc, char **argv)
{
    return bench::runMain(argc, argv, [](auto &session) {
        const auto &m = session.run().medians;
        std::printf("\nMedian times over %zu inputs, against the C library's float function "
                    "[target]:\n", kItems);
        printRatio(m, session.ratios, "TanH", "std_tanhf", 2.0);
        printRatio(m, session.ratios, "ArTanH", "std_atanhf", 2.0);
        printRatio(m, session.ratios, "dB", "std_20log10f", 3.0);
        printRatio(m, session.ratios, "dB1", "std_powf", 3.0);
        return 0;
    });
}
