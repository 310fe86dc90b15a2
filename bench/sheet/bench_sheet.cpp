// Cost of the data sheet under a long run: appending one batch (40 samples of 36 channels)
// to the row store alone and through the shown view, and the memory of one million rows.
#include "data/TouchFrame.h"
#include "display/SheetModel.h"
#include "display/ui/CQxListCtrl.h"
#include "display/ui/CSheetView.h"

#include <QApplication>
#include <QFile>
#include <benchmark/benchmark.h>
#include <ctime>
#include <memory>

namespace {

std::unique_ptr<TouchFrame> fullBatch()
{
    auto frame = std::make_unique<TouchFrame>();
    frame->channelCount = TouchFrame::kMaxChannels;
    frame->sampleCount = TouchFrame::kMaxSamples;
    for (int p = 0; p < TouchFrame::kMaxChannels; ++p) {
        frame->channelIds[p] = uint8_t(p);
        for (int s = 0; s < TouchFrame::kMaxSamples; ++s) {
            const int at = TouchFrame::at(p, s);
            frame->baseLine[at] = uint16_t(2000 + p);
            frame->rawData[at] = uint16_t(2000 + p + s);
            frame->differ[at] = int16_t(s - 20);
        }
    }
    return frame;
}

// Serial numbers of batch b of a run.
void number(TouchFrame& frame, int b)
{
    for (int s = 0; s < TouchFrame::kMaxSamples; ++s)
        frame.sampleSerial[s] = b * TouchFrame::kMaxSamples + s;
}

double threadCpuMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e6 + double(now.tv_nsec) / 1e3;
}

long residentKiB()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

void BM_ModelAppendBatch(benchmark::State& state)
{
    auto frame = fullBatch();
    SheetModel model;
    for (auto _ : state) {
        model.addBatch(*frame, SheetModel::AllKinds);
        frame->sampleSerial[0] += 40;
    }
    state.counters["rows"] = model.rowCount();
}
// Iterations bounded so the store stays near a long run's size instead of filling memory.
BENCHMARK(BM_ModelAppendBatch)->Iterations(20000)->Unit(benchmark::kMicrosecond);

void BM_ViewAppendBatch(benchmark::State& state)
{
    auto frame = fullBatch();
    CSheetView view;
    view.resize(1280, 720);
    view.show();
    QApplication::processEvents();
    for (auto _ : state)
        view.addBatch(*frame);
    state.counters["rows"] = view.rowCount();
}
BENCHMARK(BM_ViewAppendBatch)->Iterations(20000)->Unit(benchmark::kMicrosecond);

// A batch as the program sees it: the handler, then one turn of the event loop that lays the
// list out, follows the last row and paints it (1280 x 720).
void BM_ViewAppendAndShowBatch(benchmark::State& state)
{
    auto frame = fullBatch();
    CSheetView view;
    view.resize(1280, 720);
    view.show();
    QApplication::processEvents();
    for (auto _ : state) {
        view.addBatch(*frame);
        QApplication::processEvents();
    }
    state.counters["rows"] = view.rowCount();
}
BENCHMARK(BM_ViewAppendAndShowBatch)->Unit(benchmark::kMicrosecond);

// What the event loop does once after a batch: paint the rows in sight (1280 x 720).
void BM_ViewRepaint(benchmark::State& state)
{
    auto frame = fullBatch();
    CSheetView view;
    view.resize(1280, 720);
    view.show();
    for (int b = 0; b < 100; ++b)
        view.addBatch(*frame);
    QApplication::processEvents();
    for (auto _ : state)
        view.list()->viewport()->repaint();
}
BENCHMARK(BM_ViewRepaint)->Unit(benchmark::kMicrosecond);

void BM_MillionRowsMemory(benchmark::State& state)
{
    auto frame = fullBatch();
    for (auto _ : state) {
        const long before = residentKiB();
        CSheetView view;
        view.resize(1280, 720);
        view.show();
        for (int b = 0; b < 1000000 / TouchFrame::kMaxSamples; ++b) {
            number(*frame, b);
            view.addBatch(*frame);
            if (b % 25 == 0)
                QApplication::processEvents();
        }
        QApplication::processEvents();
        view.list()->viewport()->repaint();
        state.counters["rows"] = view.rowCount();
        state.counters["storeMB"] = double(view.model()->storageBytes()) / (1024 * 1024);
        state.counters["processMB"] = double(residentKiB()) / 1024;
        state.counters["growthMB"] = double(residentKiB() - before) / 1024;

        // A batch appended to a sheet that already holds a million rows: the handler alone, and
        // with the event loop turn that lays out and paints.
        double start = threadCpuMicroseconds();
        for (int b = 0; b < 50; ++b)
            view.addBatch(*frame);
        state.counters["appendAt1M_cpu_us"] = (threadCpuMicroseconds() - start) / 50;
        QApplication::processEvents();
        start = threadCpuMicroseconds();
        for (int b = 0; b < 50; ++b) {
            view.addBatch(*frame);
            QApplication::processEvents();
        }
        state.counters["showAt1M_cpu_us"] = (threadCpuMicroseconds() - start) / 50;
    }
}
BENCHMARK(BM_MillionRowsMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_MillionRowsStoreOnly(benchmark::State& state)
{
    auto frame = fullBatch();
    for (auto _ : state) {
        const long before = residentKiB();
        SheetModel model;
        for (int b = 0; b < 1000000 / TouchFrame::kMaxSamples; ++b) {
            number(*frame, b);
            model.addBatch(*frame, SheetModel::AllKinds);
        }
        state.counters["rows"] = model.rowCount();
        state.counters["storeMB"] = double(model.storageBytes()) / (1024 * 1024);
        state.counters["growthMB"] = double(residentKiB() - before) / 1024;
    }
}
BENCHMARK(BM_MillionRowsStoreOnly)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
