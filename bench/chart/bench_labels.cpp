// What a tick label the axis has never shown costs, piece by piece, and what the scrolling
// time axis's placement costs per chart.

#include "display/chart/PlotLabels.h"
#include "display/chart/PlotTicks.h"
#include "display/ui/chart/CPlotAxis.h"
#include "display/ui/chart/CPlotCtrl.h"
#include "tests/common/TestApplication.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QStaticText>
#include <benchmark/benchmark.h>

namespace {

// Fonts need the application object; the figures are taken on the offscreen platform.
void ensureOffscreenApplication()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ensureApplication();
}

// The chart's default tick-label font, as the axis makes it.
QFont chartFont()
{
    ensureOffscreenApplication();
    QFont font(QStringLiteral("Microsoft Sans Serif"));
    font.setPixelSize(plotFontPixels(80));
    return font;
}

// Sample numbers as a scrolling time axis meets them: each one new.
std::vector<QString> newLabels(size_t n)
{
    std::vector<QString> texts;
    texts.reserve(n);
    for (size_t i = 0; i < n; ++i)
        texts.push_back(plotTickLabel(double(100000 + 10 * i), 0));
    return texts;
}

QStaticText preparedText(const QString& text, const QFont& font)
{
    QStaticText st(text);
    st.setTextFormat(Qt::PlainText);
    st.prepare(QTransform(), font);
    return st;
}

// The painter as the chart's frame drawing sets it up.
struct Canvas
{
    QImage image{1920, 330, QImage::Format_RGB32};
    QPainter painter;
    Canvas(const QFont& font)
    {
        image.fill(Qt::white);
        painter.begin(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.setClipRect(QRect(3, 3, 1914, 324));
    }
};

constexpr size_t kLabels = 1 << 16;

void BM_LabelFormat(benchmark::State& state)
{
    ensureOffscreenApplication();
    double v = 100000;
    for (auto _ : state) {
        benchmark::DoNotOptimize(plotTickLabel(v, 0));
        v += 10;
    }
}
BENCHMARK(BM_LabelFormat);

void BM_LabelPrepare(benchmark::State& state)
{
    const QFont font = chartFont();
    const std::vector<QString> texts = newLabels(kLabels);
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(preparedText(texts[i++ % kLabels], font));
}
BENCHMARK(BM_LabelPrepare);

// Prepared and drawn once: the first draw's share is this less BM_LabelPrepare.
void BM_LabelPrepareAndDraw(benchmark::State& state)
{
    const QFont font = chartFont();
    const std::vector<QString> texts = newLabels(kLabels);
    Canvas canvas(font);
    size_t i = 0;
    for (auto _ : state) {
        const QStaticText st = preparedText(texts[i % kLabels], font);
        canvas.painter.drawStaticText(QPoint(10 + int(i % 1800), 300), st);
        ++i;
    }
}
BENCHMARK(BM_LabelPrepareAndDraw);

// A label drawn again, as every redraw does with the labels it keeps.
void BM_LabelDrawAgain(benchmark::State& state)
{
    const QFont font = chartFont();
    const std::vector<QString> texts = newLabels(64);
    std::vector<QStaticText> prepared;
    for (const QString& t : texts)
        prepared.push_back(preparedText(t, font));
    Canvas canvas(font);
    size_t i = 0;
    for (auto _ : state) {
        canvas.painter.drawStaticText(QPoint(10 + int(i % 1800), 300), prepared[i % 64]);
        ++i;
    }
}
BENCHMARK(BM_LabelDrawAgain);

// Looking a new text up in the label cache and storing it there.
void BM_LabelHash(benchmark::State& state)
{
    const QFont font = chartFont();
    const std::vector<QString> texts = newLabels(kLabels);
    const QStaticText st = preparedText(texts[0], font);
    QHash<QString, QStaticText> cache;
    size_t i = 0;
    for (auto _ : state) {
        const QString& text = texts[i++ % kLabels];
        auto it = cache.find(text);
        if (it == cache.end()) {
            if (cache.size() > 2000)
                cache.clear();
            it = cache.insert(text, st);
        }
        benchmark::DoNotOptimize(*it);
    }
}
BENCHMARK(BM_LabelHash);

// The same label made from the font's glyphs, as the axis makes it now.
void BM_LabelCompose(benchmark::State& state)
{
    PlotLabelFont labels(chartFont());
    const std::vector<QString> texts = newLabels(kLabels);
    labels.label(texts[0]); // the font's glyphs learnt before
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(labels.label(texts[i++ % kLabels]));
}
BENCHMARK(BM_LabelCompose);

// A composed label drawn. Argument: 0 composed anew for every draw (a new label), 1 drawn
// again from 64 composed before (a label the axis keeps).
void BM_LabelComposedDrawn(benchmark::State& state)
{
    const QFont font = chartFont();
    PlotLabelFont labels(font);
    const bool kept = state.range(0) != 0;
    const std::vector<QString> texts = newLabels(kept ? 64 : kLabels);
    std::vector<PlotLabel> made;
    if (kept)
        for (const QString& t : texts)
            made.push_back(labels.label(t));
    else
        labels.label(texts[0]); // the font's glyphs learnt before
    Canvas canvas(font);
    size_t i = 0;
    for (auto _ : state) {
        const QPoint at(10 + int(i % 1800), 300);
        if (kept)
            made[i % made.size()].draw(canvas.painter, at);
        else
            labels.label(texts[i % texts.size()]).draw(canvas.painter, at);
        ++i;
    }
}
BENCHMARK(BM_LabelComposedDrawn)->ArgName("kept")->Arg(0)->Arg(1);

// 64 labels drawn per iteration: 0 as laid-out static texts, 1 composed and drawn one by
// one, 2 composed and gathered into one glyph run as the axis draws them.
void BM_Label64Drawn(benchmark::State& state)
{
    const QFont font = chartFont();
    PlotLabelFont labels(font);
    std::vector<PlotLabel> made;
    std::vector<QStaticText> laidOut;
    for (const QString& t : newLabels(64)) {
        made.push_back(labels.label(t));
        laidOut.push_back(preparedText(t, font));
    }
    Canvas canvas(font);
    const auto at = [](int i) { return QPoint(10 + 28 * i, 300); };
    for (auto _ : state) {
        if (state.range(0) == 0) {
            for (int i = 0; i < 64; ++i)
                canvas.painter.drawStaticText(at(i), laidOut[size_t(i)]);
        } else if (state.range(0) == 1) {
            for (int i = 0; i < 64; ++i)
                made[size_t(i)].draw(canvas.painter, at(i));
        } else {
            PlotLabelPainter painter(canvas.painter);
            for (int i = 0; i < 64; ++i)
                painter.draw(made[size_t(i)], at(i));
        }
    }
}
BENCHMARK(BM_Label64Drawn)->ArgName("way")->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// Learning a font's glyphs, once per font an axis is given.
void BM_LabelFontLearn(benchmark::State& state)
{
    const QFont font = chartFont();
    for (auto _ : state) {
        PlotLabelFont labels(font);
        benchmark::DoNotOptimize(labels.composes());
    }
}
BENCHMARK(BM_LabelFontLearn)->Unit(benchmark::kMicrosecond);

// The axes' part of one chart's layout while the time axis scrolls by a batch of 40
// samples over 500: both axes placed and measured, then placed again on the final plot.
void BM_ScrollLayOut(benchmark::State& state)
{
    ensureOffscreenApplication();
    CPlotCtrl chart;
    chart.resize(1920, 330);
    chart.SuspendRefresh(); // the axes alone: range changes must not redraw the chart
    auto* time = new CPlotStandardAxis;
    auto* value = new CPlotStandardAxis;
    chart.AttachAxis(PlotSlot::Bottom, time);
    chart.AttachAxis(PlotSlot::Left, value);
    value->SetRange(1500, 3000);
    const PlotRect area{3, 30, 1917, 327};
    double t = 0;
    for (auto _ : state) {
        time->SetRange(t, t + 499);
        t += 40;
        PlotRect plot = area;
        for (CPlotAxis* a : {static_cast<CPlotAxis*>(value), static_cast<CPlotAxis*>(time)}) {
            a->placeOn(plot, area);
            a->shrinkPlot(plot, area);
        }
        for (CPlotAxis* a : {static_cast<CPlotAxis*>(value), static_cast<CPlotAxis*>(time)})
            a->placeOn(plot, area);
        benchmark::DoNotOptimize(plot);
    }
}
BENCHMARK(BM_ScrollLayOut)->Unit(benchmark::kMicrosecond);

// A whole redraw of one chart of the waveform view, without curves, while its time axis
// scrolls by a batch: layout, background, title, labels, axis lines and grid.
void BM_ScrollRedraw(benchmark::State& state)
{
    ensureOffscreenApplication();
    CPlotCtrl chart;
    chart.resize(1914, 330);
    auto* time = new CPlotStandardAxis;
    auto* value = new CPlotStandardAxis;
    chart.AttachAxis(PlotSlot::Bottom, time);
    chart.AttachAxis(PlotSlot::Left, value);
    chart.AddTitleLine(QStringLiteral("RawData"));
    value->SetRange(1500, 3000);
    double t = 0;
    for (auto _ : state) {
        chart.SuspendRefresh();
        time->SetRange(t, t + 499);
        chart.ResumeRefresh(); // one redraw
        t += 40;
    }
}
BENCHMARK(BM_ScrollRedraw)->Unit(benchmark::kMicrosecond);

} // namespace
