// Costs of the recording path (one batch appended per frame read) and of the data files.
#include "data/CIniFile.h"
#include "data/CsvFile.h"
#include "data/SavedRowList.h"
#include "data/TouchFrame.h"
#include "platform/PrivateProfile.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
std::unique_ptr<TouchFrame> fullBatch(int channels)
{
    auto f = std::make_unique<TouchFrame>();
    f->channelCount = uint8_t(channels);
    f->sampleCount = TouchFrame::kMaxSamples;
    for (int p = 0; p < channels; ++p)
        f->channelIds[p] = uint8_t(p);
    for (int s = 0; s < TouchFrame::kMaxSamples; ++s) {
        f->sampleSerial[s] = 100000 + s;
        for (int p = 0; p < channels; ++p) {
            f->baseLine[TouchFrame::at(p, s)] = uint16_t(30000 + p * 7);
            f->rawData[TouchFrame::at(p, s)] = uint16_t(30500 + s * 3);
            f->differ[TouchFrame::at(p, s)] = int16_t(-1234 + s);
        }
    }
    return f;
}

// One batch of 40 samples on all 36 channels into a list at its limit (trimming each time).
void BM_AppendBatchTrimmed(benchmark::State& state)
{
    const auto frame = fullBatch(36);
    SavedRowList rows;
    rows.appendBatch(*frame, true, int(state.range(0)));
    for (auto _ : state)
        rows.appendBatch(*frame, false, int(state.range(0)));
    state.SetItemsProcessed(state.iterations() * TouchFrame::kMaxSamples);
}
BENCHMARK(BM_AppendBatchTrimmed)->Arg(2000)->Arg(100000);

// Unlimited recording: one million rows of 36 channels; reports bytes held per row.
void BM_RecordMillionRows(benchmark::State& state)
{
    const auto frame = fullBatch(36);
    const int batches = 1000000 / TouchFrame::kMaxSamples;
    for (auto _ : state) {
        SavedRowList rows;
        for (int b = 0; b < batches; ++b)
            rows.appendBatch(*frame, b == 0, SavedRowList::kNoLimit);
        const QByteArray text = rows.contents();
        state.counters["bytes_per_row"] = double(text.size()) / double(rows.size());
        benchmark::DoNotOptimize(text.size());
    }
    state.SetItemsProcessed(state.iterations() * batches * TouchFrame::kMaxSamples);
}
BENCHMARK(BM_RecordMillionRows)->Unit(benchmark::kMillisecond)->Iterations(1);

// Reading a 100000-row, 36-channel data file into the playback vector.
void BM_ParseCsv(benchmark::State& state)
{
    const auto frame = fullBatch(36);
    SavedRowList rows;
    for (int b = 0; b < 100000 / TouchFrame::kMaxSamples; ++b)
        rows.appendBatch(*frame, b == 0, SavedRowList::kNoLimit);
    const QByteArray text = rows.contents();
    for (auto _ : state) {
        PlaybackVector values;
        CsvFile::parse(text, values);
        benchmark::DoNotOptimize(values.data());
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_ParseCsv)->Unit(benchmark::kMillisecond);

// A device-file style read: one key out of a few hundred, file parsed per call.
void BM_IniReadString(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("chip.dev");
    IniText text;
    for (int s = 0; s < 10; ++s)
        for (int k = 0; k < 40; ++k)
            text.setValue(QStringLiteral("PIN%1").arg(s), QStringLiteral("P%1").arg(k),
                          QString::number(k * 3));
    PrivateProfile::save(path, text);
    CIniFile ini(path);
    for (auto _ : state)
        benchmark::DoNotOptimize(ini.ReadInteger(QStringLiteral("PIN9"), QStringLiteral("P39"), 0));
}
BENCHMARK(BM_IniReadString)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
