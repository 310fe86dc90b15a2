// Cost of the key statistics per batch: every batch of a run passes through them, on the UI
// thread, whichever page is shown.
#include "data/KeyStatistics.h"
#include "data/TouchFrame.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {
// 40 samples on 36 channels; every third channel is touched in the middle of the batch, so
// the detector crosses both levels each time.
std::unique_ptr<TouchFrame> touchBatch(int phase)
{
    auto f = std::make_unique<TouchFrame>();
    f->channelCount = TouchFrame::kMaxChannels;
    f->sampleCount = TouchFrame::kMaxSamples;
    for (int p = 0; p < TouchFrame::kMaxChannels; ++p)
        f->channelIds[p] = uint8_t(p);
    for (int s = 0; s < TouchFrame::kMaxSamples; ++s) {
        for (int p = 0; p < TouchFrame::kMaxChannels; ++p) {
            const bool touched = p % 3 == phase && s >= 10 && s < 30;
            f->baseLine[TouchFrame::at(p, s)] = uint16_t(3000 + p);
            f->differ[TouchFrame::at(p, s)] = int16_t((s * 53 + p) % 21 - 10 + (touched ? 300 : 0));
        }
    }
    return f;
}

void BM_KeyStatisticsBatch(benchmark::State& state)
{
    const std::unique_ptr<TouchFrame> batches[] = {touchBatch(0), touchBatch(1), touchBatch(2)};
    KeyStatistics stats;
    size_t i = 0;
    for (auto _ : state) {
        stats.addBatch(*batches[i]);
        i = (i + 1) % 3;
    }
    benchmark::DoNotOptimize(stats.row(0));
    state.SetItemsProcessed(state.iterations() * TouchFrame::kTableSize);
}
BENCHMARK(BM_KeyStatisticsBatch);

// What the view reads four times a second.
void BM_KeyStatisticsRows(benchmark::State& state)
{
    KeyStatistics stats;
    for (int i = 0; i < 300; ++i)
        stats.addBatch(*touchBatch(i % 3));
    for (auto _ : state)
        benchmark::DoNotOptimize(stats.rows());
}
BENCHMARK(BM_KeyStatisticsRows);
} // namespace

BENCHMARK_MAIN();
