// A full redraw of the plot, against only filling the 401 x 401 image: the
// ratio of their medians is printed beside its target at the end.
#include "graph.h"

#include <benchmark/benchmark.h>
#include "harness.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

void Fill(QImage &image)
{
    image.fill(Qt::black);
    benchmark::DoNotOptimize(image.constBits());
    benchmark::ClobberMemory();
}

// Seconds of one fill: the best of a few batches.
double FillSeconds(QImage &image)
{
    double best = 1.0;
    for (int batch = 0; batch < 10; ++batch) {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < 100; ++i)
            Fill(image);
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count() / 100);
    }
    return best;
}

// The device pixel ratios measured, in percent.
const std::vector<int64_t> kRatiosPercent = {100, 150, 200};

qreal Ratio(const benchmark::State &state, int index)
{
    return state.range(index) / 100.0;
}

// The image of a window at a device pixel ratio: 401 x 401 pixels at 1;
// ratio 2 has four times the pixels and lines two and four pixels wide.
void BM_FillImage(benchmark::State &state)
{
    QImage image = newPlotImage(Ratio(state, 0));
    for (auto _ : state)
        Fill(image);
}
BENCHMARK(BM_FillImage)->ArgName("ratio_percent")->ArgsProduct({kRatiosPercent})
    ->Repetitions(5)->ReportAggregatesOnly(true);

void Redraw(benchmark::State &state, DisplayStyle style, PlotModes modes)
{
    GraphPlot plot;
    const CurveSettings settings;
    QImage image(kGraphSize, kGraphSize, QImage::Format_RGB32);
    for (auto _ : state) {
        plot.draw(image, settings, style, modes);
        benchmark::DoNotOptimize(image.constBits());
        benchmark::ClobberMemory();
    }
}

// The redraw a window does, at the start settings. The counter vs_fill is
// its time over that of a bare fill of the same image, measured just before.
void BM_Redraw(benchmark::State &state)
{
    GraphPlot plot;
    const CurveSettings settings;
    const DisplayStyle style = static_cast<DisplayStyle>(state.range(0));
    QImage image = newPlotImage(Ratio(state, 1));
    const double fill = FillSeconds(image);
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        plot.draw(image, settings, style);
        benchmark::DoNotOptimize(image.constBits());
        benchmark::ClobberMemory();
    }
    const double redraw = std::chrono::duration<double>(Clock::now() - start).count()
                          / static_cast<double>(state.iterations());
    state.counters["vs_fill"] = redraw / fill;
}
BENCHMARK(BM_Redraw)->ArgNames({"style", "ratio_percent"})
    ->ArgsProduct({{LinearStyle, LogarithmicStyle}, kRatiosPercent})
    ->Repetitions(5)->ReportAggregatesOnly(true);

// The same picture in other modes: all in the modes as defined, all lines as
// an OR, and the coloured curves in Plus or Lighten instead of the OR.
constexpr auto kSourceOver = QPainter::CompositionMode_SourceOver;
constexpr auto kOr = QPainter::RasterOp_SourceOrDestination;
constexpr auto kPlus = QPainter::CompositionMode_Plus;
constexpr auto kLighten = QPainter::CompositionMode_Lighten;

BENCHMARK_CAPTURE(Redraw, linear_exact, LinearStyle, kExactPlotModes);
BENCHMARK_CAPTURE(Redraw, linear_all_or, LinearStyle, PlotModes{kOr, kOr, kOr});
BENCHMARK_CAPTURE(Redraw, linear_curves_plus, LinearStyle, PlotModes{kSourceOver, kOr, kPlus});
BENCHMARK_CAPTURE(Redraw, linear_curves_lighten, LinearStyle, PlotModes{kSourceOver, kOr, kLighten});
BENCHMARK_CAPTURE(Redraw, log_exact, LogarithmicStyle, kExactPlotModes);
BENCHMARK_CAPTURE(Redraw, log_all_sourceover, LogarithmicStyle, PlotModes{kSourceOver, kSourceOver, kOr});
BENCHMARK_CAPTURE(Redraw, log_curves_plus, LogarithmicStyle, PlotModes{kOr, kOr, kPlus});
BENCHMARK_CAPTURE(Redraw, log_curves_lighten, LogarithmicStyle, PlotModes{kOr, kOr, kLighten});

// The medians of BM_Redraw over those of BM_FillImage, each beside its
// target at ratio 1.
void PrintRatios(const std::map<std::string, double> &medians, bench::Ratios &ratios)
{
    constexpr double kTarget = 8.0;
    for (DisplayStyle style : {LinearStyle, LogarithmicStyle}) {
        for (int64_t percent : kRatiosPercent) {
            const std::string ratio = "ratio_percent:" + std::to_string(percent);
            const auto redraw = medians.find("BM_Redraw/style:" + std::to_string(style) + "/" + ratio);
            const auto fill = medians.find("BM_FillImage/" + ratio);
            if (redraw == medians.end() || fill == medians.end())
                continue;
            std::printf("Redraw %s", style == LinearStyle ? "linear" : "logarithmic");
            if (percent != 100)
                std::printf(" at ratio %.1f", percent / 100.0);
            std::printf(": %.1f us, bare fill %.1f us, redraw/fill ", redraw->second / 1000,
                        fill->second / 1000);
            ratios.print(redraw->second / fill->second, percent == 100 ? kTarget : 0);
            std::printf("\n");
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    return bench::runMain(argc, argv, [](auto &session) {
        const auto &medians = session.run().medians;
        std::printf("\nMedian times of a redraw at the start settings and of a bare fill of its "
                    "image [target]:\n");
        PrintRatios(medians, session.ratios);
        return 0;
    });
}
