// Tracing and stepping the curves of one drawing band: 36 series of 500 points in scroll
// display on a chart of 1920 x 360, the ~470 columns one of four bands covers. The
// figures are per traced point and per stepped segment, so they compare directly with a
// profile of the whole redraw.

#include "display/chart/PlotPointStore.h"
#include "display/chart/PlotRaster.h"

#include <QImage>
#include <array>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kSeries = 36;
constexpr int kPoints = 500;
constexpr int kBatch = 40;
constexpr int kPlotLeft = 40, kPlotRight = 1900, kPlotTop = 8, kPlotBottom = 340;
constexpr int kBandLeft = kPlotLeft + 470, kBandRight = kBandLeft + 469; // the second band

// One chart's curves of one data kind (0 BaseLine, 1 RawData, 2 Differ) as the waveform
// view holds them after a long scroll: x the sample number, values like the target's.
struct Band
{
    std::array<std::unique_ptr<PlotPointStore>, kSeries> stores;
    std::array<unsigned, kSeries> first{}, last{};
    PlotScale xs, ys;
    QImage image{kPlotRight + 20, kPlotBottom + 20, QImage::Format_RGB32};
    QRect clip{QPoint(kBandLeft, kPlotTop), QPoint(kBandRight, kPlotBottom)};

    explicit Band(int kind)
    {
        std::mt19937 rng(5);
        std::normal_distribution<double> noise(0, 6);
        const int batches = 60;
        for (int p = 0; p < kSeries; ++p) {
            stores[size_t(p)] = std::make_unique<PlotPointStore>();
            PlotPointStore& s = *stores[size_t(p)];
            for (int b = 0; b < batches; ++b) {
                std::array<double, kBatch> x, y;
                for (int i = 0; i < kBatch; ++i) {
                    const int t = b * kBatch + i;
                    const double base = 1500 + 40 * p;
                    const double raw =
                        base + std::round(noise(rng)) + (((t / 300 + p) % 9 == 0) ? 120 : 0);
                    x[size_t(i)] = t;
                    y[size_t(i)] = kind == 0 ? base : kind == 1 ? raw : raw - base;
                }
                s.append(x.data(), y.data(), kBatch);
                if (s.count() > unsigned(kPoints))
                    s.dropLeading(s.count() - kPoints);
            }
        }
        const double x0 = stores[0]->minX();
        xs = PlotScale{x0, x0 + kPoints - 1, kPlotLeft, kPlotRight, true, false};
        ys = kind == 2 ? PlotScale{-200, 200, kPlotBottom, kPlotTop, false, false}
                       : PlotScale{1000, 3000, kPlotBottom, kPlotTop, false, false};
        // The band's points and one more on either side, as the series narrows them.
        const double lo = xs.pixelToValue(kBandLeft), hi = xs.pixelToValue(kBandRight);
        for (size_t p = 0; p < kSeries; ++p) {
            const unsigned after = stores[p]->search(hi, 0, false);
            unsigned before = stores[p]->search(lo, 0, false);
            first[p] = before > 0 ? before - 1 : 0;
            last[p] = after;
        }
        image.fill(Qt::black);
    }
};

void BM_TraceBand(benchmark::State& state)
{
    const Band band(int(state.range(0)));
    std::vector<QPoint> out;
    double points = 0;
    for (size_t p = 0; p < kSeries; ++p)
        points += band.last[p] - band.first[p] + 1;
    for (auto _ : state)
        for (size_t p = 0; p < kSeries; ++p) {
            band.stores[p]->tracePixels(band.first[p], band.last[p], band.xs, band.ys, out);
            benchmark::DoNotOptimize(out.data());
        }
    state.counters["points"] = points;
    state.counters["per_point"] = benchmark::Counter(
        points, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TraceBand)->ArgName("kind")->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_StepBand(benchmark::State& state)
{
    Band band(int(state.range(0)));
    std::array<std::vector<QPoint>, kSeries> traced;
    double segments = 0;
    for (size_t p = 0; p < kSeries; ++p) {
        band.stores[p]->tracePixels(band.first[p], band.last[p], band.xs, band.ys, traced[p]);
        segments += double(traced[p].size()) - 1;
    }
    PlotRaster raster(band.image, band.clip);
    for (auto _ : state) {
        for (size_t p = 0; p < kSeries; ++p)
            raster.polyline(traced[p].data(), int(traced[p].size()), qRgb(0, 255, p));
        benchmark::ClobberMemory();
    }
    state.counters["segments"] = segments;
    state.counters["per_segment"] = benchmark::Counter(
        segments, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StepBand)->ArgName("kind")->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
