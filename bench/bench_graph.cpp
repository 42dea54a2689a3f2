// A full redraw of the plot, against only filling the 401 x 401 image.
#include "graph.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

void Fill(QImage &image)
{
    image.fill(Qt::black);
    benchmark::DoNotOptimize(image.constBits());
    benchmark::ClobberMemory();
}

// Seconds of one fill: the best of a few batches.
double FillSeconds()
{
    QImage image(kGraphSize, kGraphSize, QImage::Format_RGB32);
    double best = 1.0;
    for (int batch = 0; batch < 10; ++batch) {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < 100; ++i)
            Fill(image);
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count() / 100);
    }
    return best;
}

void BM_FillImage(benchmark::State &state)
{
    QImage image(kGraphSize, kGraphSize, QImage::Format_RGB32);
    for (auto _ : state)
        Fill(image);
}
BENCHMARK(BM_FillImage);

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
// its time over that of a bare fill, measured just before.
void BM_Redraw(benchmark::State &state)
{
    GraphPlot plot;
    const CurveSettings settings;
    const DisplayStyle style = static_cast<DisplayStyle>(state.range(0));
    QImage image(kGraphSize, kGraphSize, QImage::Format_RGB32);
    const double fill = FillSeconds();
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
BENCHMARK(BM_Redraw)->ArgName("style")->Arg(dsLinear)->Arg(dsLogarithmic);

// The same redraw on a screen of a higher pixel ratio: ratio 2 has four
// times the pixels to fill and lines two and four pixels wide. The counter
// vs_fill compares it with a bare fill of the same image.
void BM_RedrawScaled(benchmark::State &state)
{
    GraphPlot plot;
    const CurveSettings settings;
    const DisplayStyle style = static_cast<DisplayStyle>(state.range(0));
    const qreal ratio = state.range(1) / 100.0;
    QImage image = NewPlotImage(ratio);
    double fill = 1.0;
    for (int batch = 0; batch < 10; ++batch) {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < 100; ++i)
            Fill(image);
        fill = std::min(fill, std::chrono::duration<double>(Clock::now() - start).count() / 100);
    }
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
BENCHMARK(BM_RedrawScaled)->ArgNames({"style", "ratio_percent"})
    ->ArgsProduct({{dsLinear, dsLogarithmic}, {150, 200}});

// The same picture in other modes: all in the modes as defined, all lines as
// an OR, and the coloured curves in Plus or Lighten instead of the OR.
constexpr auto kSourceOver = QPainter::CompositionMode_SourceOver;
constexpr auto kOr = QPainter::RasterOp_SourceOrDestination;
constexpr auto kPlus = QPainter::CompositionMode_Plus;
constexpr auto kLighten = QPainter::CompositionMode_Lighten;

BENCHMARK_CAPTURE(Redraw, linear_exact, dsLinear, kExactPlotModes);
BENCHMARK_CAPTURE(Redraw, linear_all_or, dsLinear, PlotModes{kOr, kOr, kOr});
BENCHMARK_CAPTURE(Redraw, linear_curves_plus, dsLinear, PlotModes{kSourceOver, kOr, kPlus});
BENCHMARK_CAPTURE(Redraw, linear_curves_lighten, dsLinear, PlotModes{kSourceOver, kOr, kLighten});
BENCHMARK_CAPTURE(Redraw, log_exact, dsLogarithmic, kExactPlotModes);
BENCHMARK_CAPTURE(Redraw, log_all_sourceover, dsLogarithmic, PlotModes{kSourceOver, kSourceOver, kOr});
BENCHMARK_CAPTURE(Redraw, log_curves_plus, dsLogarithmic, PlotModes{kOr, kOr, kPlus});
BENCHMARK_CAPTURE(Redraw, log_curves_lighten, dsLogarithmic, PlotModes{kOr, kOr, kLighten});

} // namespace
