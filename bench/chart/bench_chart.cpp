// Batches, full redraws, mouse moves and memory of the waveform view at 1920 x 1080 with
// 108 series.

#include "data/AppProfile.h"
#include "data/TouchFrame.h"
#include "display/chart/PlotBands.h"
#include "display/ui/CWaveView.h"
#include "display/ui/chart/CPlotCtrl.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <random>

namespace {

constexpr int kChannels = 36;

// Touch-like values: a baseline per channel with noise and now and then a touch.
class Stream
{
public:
    Stream() : m_frame(std::make_unique<TouchFrame>())
    {
        m_frame->channelCount = kChannels;
        for (int p = 0; p < kChannels; ++p)
            m_frame->channelIds[p] = uint8_t(p);
        m_frame->displayMask = (1ull << kChannels) - 1;
        // Noise drawn up front: its cost is not the view's.
        std::mt19937 rng(5);
        std::normal_distribution<double> noise(0, 6);
        for (double& v : m_noise)
            v = std::round(noise(rng));
    }

    const TouchFrame* next(int m = 40)
    {
        m_frame->sampleCount = m;
        for (int s = 0; s < m; ++s) {
            const int t = m_frame->sampleCounter++;
            m_frame->sampleSerial[s] = t;
            for (int p = 0; p < kChannels; ++p) {
                const int i = TouchFrame::at(p, s);
                const int base = 1500 + 40 * p;
                const int raw = base + int(noise()) + (((t / 300 + p) % 9 == 0) ? 120 : 0);
                m_frame->baseLine[i] = uint16_t(base);
                m_frame->rawData[i] = uint16_t(raw);
                m_frame->differ[i] = int16_t(raw - base);
            }
        }
        return m_frame.get();
    }

    double value(int kind, int p, int t)
    {
        const double base = 1500 + 40 * p;
        const double raw = base + noise() + (((t / 300 + p) % 9 == 0) ? 120 : 0);
        return kind == 0 ? base : kind == 1 ? raw : raw - base;
    }

private:
    double noise() { return m_noise[m_next++ % m_noise.size()]; }

    std::unique_ptr<TouchFrame> m_frame;
    std::vector<double> m_noise = std::vector<double>(65521);
    size_t m_next = 0;
};

// A top-level window shown and laid out at the real size: a hidden widget never gets its
// resize handling, and its charts would stay at their initial size.
std::unique_ptr<CWaveView> makeView()
{
    auto view = std::make_unique<CWaveView>();
    // Every batch drawn: the figures are the cost of a batch with its redraw, not of a batch
    // whose redraw the view's pacing holds back in a tight loop.
    view->setRedrawInterval(0);
    view->resize(1920, 1080);
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get()))
        qFatal("the chart window was not shown");
    QCoreApplication::processEvents();
    if (view->size() != QSize(1920, 1080) || view->chart(0)->width() < 1800)
        qFatal("the chart window is not laid out at 1920 x 1080");
    return view;
}

// Grows every series to `points` points directly (one append per series), so that a
// long run is set up without drawing it batch by batch. The values are the touch-like
// stream's or, with randomWalk, the random walk the comparison with other plotting
// libraries used: steps of -8..8 kept inside 0..4095.
void fillSeries(CWaveView& view, Stream& stream, int points, bool randomWalk = false)
{
    view.addBatch(*stream.next(1)); // creates the 108 series
    const int start = 1, n = points - 1;
    std::vector<double> x(static_cast<size_t>(n)), y(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        x[size_t(i)] = start + i;
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> step(-8, 8);
    for (int k = 0; k < 3; ++k) {
        CPlotCtrl* chart = view.chart(k);
        chart->SuspendRefresh();
        for (int p = 0; p < kChannels; ++p) {
            double walk = 2048;
            for (int i = 0; i < n; ++i)
                y[size_t(i)] = randomWalk ? walk = std::clamp(walk + step(rng), 0.0, 4095.0)
                                          : stream.value(k, p, start + i);
            view.seriesAt(k, p)->AppendPoints(x.data(), y.data(), unsigned(n));
        }
        chart->ResumeRefresh();
    }
}

// The three charts redrawn the way the view redraws them after a batch or a resize: each
// chart's plot drawn while the next one is laid out.
void redrawAll(CWaveView& view)
{
    std::array<CPlotCtrl*, 3> charts;
    for (int k = 0; k < 3; ++k) {
        charts[size_t(k)] = view.chart(k);
        charts[size_t(k)]->SuspendRefresh();
        charts[size_t(k)]->Redraw(); // held until resumed
    }
    CPlotCtrl::ResumeRefreshTogether(charts);
}

void reportMemory(benchmark::State& state, const CWaveView& view)
{
    // Points with their summary, and with the series objects around them too.
    size_t bytes = 0, points = 0;
    for (int k = 0; k < 3; ++k)
        for (int p = 0; p < kChannels; ++p) {
            const CPlotLineSeries* s = view.seriesAt(k, p);
            bytes += s->store().memoryBytes();
            points += s->PointCount();
        }
    const size_t objects = 3 * kChannels * sizeof(CPlotLineSeries);
    state.counters["points"] = double(points);
    state.counters["store_B_per_pt"] = double(bytes) / double(points);
    state.counters["all_B_per_pt"] = double(bytes + objects) / double(points);
}

// A view in scroll display whose curves already hold their 500 points (15 batches).
std::unique_ptr<CWaveView> scrolledView(Stream& stream)
{
    auto view = makeView();
    for (int i = 0; i < 15; ++i)
        view->addBatch(*stream.next());
    return view;
}

// The reading aids on: a threshold and a release line per channel on the Differ chart,
// the cursor with its readout over the middle of the RawData chart; with autoRange the
// value axes of the three charts follow the data too.
void turnAidsOn(CWaveView& view, bool autoRange = true)
{
    std::array<int, kChannels> fingers;
    for (int ch = 0; ch < kChannels; ++ch)
        fingers[size_t(ch)] = 60 + ch;
    view.setThresholdLevels(ThresholdLevels(fingers, 50), true);
    for (int k = 0; k < 3; ++k)
        view.setAutoRange(k, autoRange);
    const PlotRect plot = view.chart(CWaveView::RawData)->plotRect();
    view.showReadout(CWaveView::RawData, (plot.left + plot.right) / 2);
}

// What the screen gets after a batch: each chart paints its image (and the aids over it).
void paintCharts(CWaveView& view)
{
    for (int k = 0; k < 3; ++k)
        view.chart(k)->repaint();
}

// One batch of 40 samples in scroll display at 500 points: append, drop, redraw.
// Arguments: 1 with threshold lines and readout on, 1 with automatic value axes, 1 to
// paint the charts after the batch.
void BM_ScrollBatch500(benchmark::State& state)
{
    Stream stream;
    auto view = scrolledView(stream);
    if (state.range(0))
        turnAidsOn(*view, false);
    for (int k = 0; k < 3; ++k)
        view->setAutoRange(k, state.range(1) != 0);
    for (auto _ : state) {
        view->addBatch(*stream.next());
        if (state.range(2))
            paintCharts(*view);
    }
    reportMemory(state, *view);
}
BENCHMARK(BM_ScrollBatch500)
    ->ArgNames({"aids", "auto", "paint"})
    ->Args({0, 0, 0})
    ->Args({1, 0, 0})
    ->Args({0, 1, 0})
    ->Args({0, 0, 1})
    ->Args({1, 0, 1})
    ->Unit(benchmark::kMillisecond);

// What the cursor and readout cost at a paint: each chart's overlay drawn onto its image
// (the image itself is copied to the screen with or without them).
void BM_OverlayDraw(benchmark::State& state)
{
    Stream stream;
    auto view = scrolledView(stream);
    turnAidsOn(*view);
    std::array<QImage, 3> images;
    for (int k = 0; k < 3; ++k)
        images[size_t(k)] = view->chart(k)->image();
    for (auto _ : state)
        for (int k = 0; k < 3; ++k) {
            const CPlotCtrl* chart = view->chart(k);
            QPainter painter(&images[size_t(k)]);
            painter.setFont(chart->font());
            chart->overlay().draw(painter, chart->plotRect(),
                                  chart->axis(PlotSlot::Bottom)->scale(),
                                  {Qt::white, Qt::black, Qt::white});
        }
    state.counters["lines"] = double(view->chart(CWaveView::Differ)->levelLines().size());
    state.counters["entries"] = double(view->chart(0)->overlay().readout().size());
}
BENCHMARK(BM_OverlayDraw)->Unit(benchmark::kMicrosecond);

// The aids' own share of a batch, too small to tell apart in the whole batch on a busy
// machine: the Differ chart's redraw without and with its 72 level lines...
void BM_DifferRedraw(benchmark::State& state)
{
    Stream stream;
    auto view = scrolledView(stream);
    if (state.range(0))
        turnAidsOn(*view, false);
    for (auto _ : state)
        view->chart(CWaveView::Differ)->Redraw();
}
BENCHMARK(BM_DifferRedraw)->ArgName("lines")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// ...and the readout following its sample on the three charts after a batch.
void BM_ReadoutFollow(benchmark::State& state)
{
    Stream stream;
    auto view = scrolledView(stream);
    turnAidsOn(*view, false);
    const PlotRect plot = view->chart(CWaveView::RawData)->plotRect();
    for (auto _ : state)
        view->showReadout(CWaveView::RawData, (plot.left + plot.right) / 2);
}
BENCHMARK(BM_ReadoutFollow)->Unit(benchmark::kMicrosecond);

// A mouse move over a chart of 108 series x 100,000 points with every aid on: the readout
// of all three charts follows, and the charts paint where the cursors and boxes moved.
void BM_CursorMove100k(benchmark::State& state)
{
    auto view = makeView();
    view->runCommand(CWaveView::kCmdCompress);
    Stream stream;
    fillSeries(*view, stream, 100000);
    turnAidsOn(*view);
    redrawAll(*view);
    paintCharts(*view);
    CPlotCtrl* raw = view->chart(CWaveView::RawData);
    const PlotRect plot = raw->plotRect();
    const int y = (plot.top + plot.bottom) / 2;
    int x = plot.left + 1;
    const int redraws = raw->redrawCount();
    for (auto _ : state) {
        x = x + 7 < plot.right ? x + 7 : plot.left + 1;
        QMouseEvent move(QEvent::MouseMove, QPointF(x, y), raw->mapToGlobal(QPointF(x, y)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(raw, &move);
        // Painted as the program paints: only the regions the move marked.
        QApplication::processEvents();
    }
    if (raw->redrawCount() != redraws)
        state.SkipWithError("a mouse move redrew the curves");
    state.counters["entries"] = double(raw->overlay().readout().size());
}
BENCHMARK(BM_CursorMove100k)->Unit(benchmark::kMillisecond);

// Arguments: points per series, then 1 for the random walk (0: touch-like data). The
// random walk at 400,000 points shows how a redraw grows with a long compress run.
void BM_FullRedraw(benchmark::State& state)
{
    auto view = makeView();
    view->runCommand(CWaveView::kCmdCompress);
    Stream stream;
    fillSeries(*view, stream, int(state.range(0)), state.range(1) != 0);
    for (auto _ : state)
        redrawAll(*view);
    reportMemory(state, *view);
}
BENCHMARK(BM_FullRedraw)
    ->Args({500, 0})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Args({400000, 1})
    ->Unit(benchmark::kMillisecond);

// A batch in compress display on a long run: every batch moves the time axis.
// Argument: 1 with automatic value axes.
void BM_CompressBatch100k(benchmark::State& state)
{
    auto view = makeView();
    view->runCommand(CWaveView::kCmdCompress);
    Stream stream;
    fillSeries(*view, stream, 100000);
    for (int k = 0; k < 3; ++k)
        view->setAutoRange(k, state.range(0) != 0);
    for (int i = 0; i < 2500 + 1; ++i)
        stream.next(); // serials continue after the filled points
    for (auto _ : state)
        view->addBatch(*stream.next());
}
BENCHMARK(BM_CompressBatch100k)
    ->ArgName("auto")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

// What splitting a redraw's curves into column bands costs by itself: handing a band to
// a helper thread and waiting for it, with nothing to draw.
void BM_BandsJoin(benchmark::State& state)
{
    std::atomic<int> columns{0};
    for (auto _ : state)
        PlotBands::run(0, 1919, [&columns](int left, int right) { columns += right - left + 1; });
    state.counters["bands"] = PlotBands::bandsFor(1920);
}
BENCHMARK(BM_BandsJoin)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A profile folder of its own: the figures must not depend on the user's settings.
    QTemporaryDir config;
    AppProfile::redirectForTests(config.path());
    QApplication app(argc, argv);
    // QUILLON_CHART_BANDS=0: every chart drawn on the one thread, to compare.
    if (qgetenv("QUILLON_CHART_BANDS") == "0")
        PlotBands::setEnabled(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
