// How fast the project page answers a pin drop: the rules alone, and the whole round trip
// through the widgets (record rebuilt and recomputed, grid filled, threshold editor and
// the 1920 x 1600 pin drawing renewed). Runs offscreen.

#include "tests/common/RecordingServices.h"
#include "tuning/Project.h"
#include "tuning/ui/COptionView.h"
#include "tuning/ui/ProjectPage.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>

namespace {

struct Page
{
    Page()
    {
        project.buildCatalogue();
        project.catalogue().selectModel("QXF3032");
        project.catalogue().selectPackage("LQFP32");
        project.readDeviceFile(true);
        services.chooser.results.push_back(dir.path() + "/bench.qxtk");
        page.newProject();
        page.optionView()->resize(1200, 900);
        page.optionView()->show();
    }
    // The drawing point of the marker spot of the pin labelled with text.
    QPoint spotOf(const QString& text) const
    {
        for (const PinAssignment::Pin& pin : page.optionView()->assignment().pins())
            if (pin.label.contains(text))
                return pin.place.marker.center();
        return {};
    }

    QTemporaryDir dir;
    ScopedServices services;
    Project project{QStringLiteral(QUILLON_SOURCE_DIR) + "/runtime/"};
    ProjectPage page{project};
};

void BM_DropRulesAndRebuild(benchmark::State& state)
{
    Page p;
    PinAssignment board = p.page.optionView()->assignment();
    ProjectRecord record = p.project.record();
    PinAssignment::Item key;
    key.kind = PinAssignment::Item::Kind::KeyBox;
    const QRect onPin = PinLayout::markerAt(p.spotOf("TK5"));
    const QRect away = PinLayout::markerAt({60, 1500});
    for (auto _ : state) {
        board.drop(key, onPin);
        board.rebuild(record);
        board.drop(board.pick(onPin.center()), away);
        board.rebuild(record);
        benchmark::DoNotOptimize(record);
    }
}
BENCHMARK(BM_DropRulesAndRebuild);

void BM_DropThroughTheWidgets(benchmark::State& state)
{
    Page p;
    QWidget* canvas = p.page.optionView()->canvas();
    const QPoint pin = p.spotOf("TK5");
    for (auto _ : state) {
        // Place a key, then take it away again: two full record round trips.
        QTest::mousePress(canvas, Qt::LeftButton, {}, PinLayout::keyBox().center());
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, pin);
        if (!p.project.record().channelEnabled(5)) {
            state.SkipWithError("the drop placed no key");
            break;
        }
        QTest::mousePress(canvas, Qt::LeftButton, {}, pin);
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, {60, 800});
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_DropThroughTheWidgets)->Unit(benchmark::kMillisecond);

void BM_RedrawFromRecord(benchmark::State& state)
{
    Page p;
    for (auto _ : state)
        p.page.optionView()->redrawFromRecord();
}
BENCHMARK(BM_RedrawFromRecord)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
