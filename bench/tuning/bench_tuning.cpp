// How long loading a chip and saving a project take: both happen on the UI thread.
#include "tuning/ChipCatalogue.h"
#include "tuning/DeviceFile.h"
#include "tuning/ProjectFile.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The macro is a string literal, so it is joined with the path at compile time.
const QString deviceFolder = QStringLiteral(QUILLON_SOURCE_DIR "/runtime/Device");

void BM_ReadDeviceFile(benchmark::State& state)
{
    ChipDescription chip;
    for (auto _ : state) {
        // The same file is read into one ChipDescription each time. DoNotOptimize on tkSum keeps
        // the read from being optimised away.
        DeviceFile::read(deviceFolder + "/QXF3032-LQFP32.dev", chip, true);
        benchmark::DoNotOptimize(chip.tkSum);
    }
}
BENCHMARK(BM_ReadDeviceFile)->Unit(benchmark::kMillisecond);

void BM_ScanCatalogue(benchmark::State& state)
{
    ChipCatalogue cat;
    for (auto _ : state) {
        cat.scan(deviceFolder);
        benchmark::DoNotOptimize(cat.modelCount());
    }
}
BENCHMARK(BM_ScanCatalogue)->Unit(benchmark::kMicrosecond);

void BM_SaveProject(benchmark::State& state)
{
    QTemporaryDir dir;
    ProjectFile file;
    ProjectRecord record;
    for (auto _ : state) {
        // Bumping dscr on each pass makes every write carry different content. Each write replaces
        // the same file.
        record.setDscr(record.dscr() + 1);
        benchmark::DoNotOptimize(file.write(dir.path() + "/p.qxtk", record));
    }
}
BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
