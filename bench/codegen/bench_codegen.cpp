// How long "生成代码文件" keeps the UI thread: the first run (demo copy plus every rewrite)
// and a repeated run (rewrites only), and the header import.
#include "platform/HeadlessServices.h"
#include "tuning/ConfigGenerator.h"
#include "tuning/ConfigImport.h"
#include "tuning/DeviceFile.h"
#include "tuning/ProjectRecord.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The runtime Device and Demo trees are taken from the source tree whose path the build passes in
// QUILLON_SOURCE_DIR.
const QString kSource = QStringLiteral(QUILLON_SOURCE_DIR);

// A temporary project whose module directory points at the source's Device and Demo trees, a chip
// description read from the device file, and a record seeded with that chip's options and 21
// enabled channels; job() turns these into one generation request.
struct Fixture
{
    Fixture()
    {
        module = tmp.path() + "/module/";
        QDir().mkpath(module);
        // Linked rather than copied, so setting up the fixture does not copy the trees.
        QFile::link(kSource + "/runtime/Device", module + "Device");
        QFile::link(kSource + "/runtime/Demo", module + "Demo");
        DeviceFile::read(module + "Device/QXF3032-LQFP32.dev", chip, true);
        // Option i of the record takes option i of the chip, so the record starts from the chip's
        // defaults.
        for (int i = 0; i < ProjectRecord::OptionCount; ++i)
            record.setOption(i, chip.options[i]);
        for (int n = 0; n < 21; ++n)
            record.setChannelEnabled(n, true);
        record.setChannelAmount(21);
    }

    ConfigGenerator::Job job(const QString& name)
    {
        ConfigGenerator::Job j;
        // The project file sits in the temporary directory under the given name, so a name not
        // used before gives a project that has never been generated.
        j.projectPath = tmp.path() + "/" + name + ".qxtk";
        j.record = &record;
        j.chip = &chip;
        j.moduleDir = module;
        j.package = QStringLiteral("LQFP32");
        j.shownChannels = 21;
        j.openKeilProject = false;
        return j;
    }

    QTemporaryDir tmp;
    QString module;
    ChipDescription chip;
    ProjectRecord record;
};

void BM_GenerateFirstRun(benchmark::State& state)
{
    Fixture f;
    // Each iteration gets a new project name, so every timed run is a first run with the demo
    // copy; the projects pile up in the temporary directory until the fixture goes.
    int run = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(ConfigGenerator::generate(f.job(QString::number(run++))));
}
BENCHMARK(BM_GenerateFirstRun)->Unit(benchmark::kMillisecond);

void BM_GenerateAgain(benchmark::State& state)
{
    Fixture f;
    // One untimed generation first, so the loop times only repeated runs of the same project.
    ConfigGenerator::generate(f.job("P"));
    // Counts 1, 2, …, 255, 0, 1, …; the modulo keeps the value within a byte and each step differs
    // from the one before.
    int dscr = 0;
    for (auto _ : state) {
        f.record.setDscr(++dscr % 256); // a real change, so every header is written
        benchmark::DoNotOptimize(ConfigGenerator::generate(f.job("P")));
    }
}
BENCHMARK(BM_GenerateAgain)->Unit(benchmark::kMillisecond);

void BM_ImportHeader(benchmark::State& state)
{
    Fixture f;
    // The header is read straight from the source tree, not through the fixture's links.
    const QString header = kSource + "/runtime/Demo/QXF3032_Touch_Library_Code V3.0.1.0/"
                                     "Libraries/GeneralKey_Touch_Lib/GeneralKey_Touch_Lib_CFG.h";
    ImportedConfig imported;
    for (auto _ : state)
        benchmark::DoNotOptimize(ConfigImport::importHeader(header, f.chip.tkEn, imported));
}
BENCHMARK(BM_ImportHeader)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
