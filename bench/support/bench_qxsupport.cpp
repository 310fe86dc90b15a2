// What the link library costs: finding ports, opening one, and reading a stream through it.
#include "support/PortDiscovery.h"
#include "support/QXSupport.h"
#include "tests/common/PtyTarget.h"
#include "tests/common/TestFolders.h"

#include <atomic>
#include <benchmark/benchmark.h>

namespace {

void BM_EnumeratePorts(benchmark::State& state)
{
    TestFolders folders;
    PtyTarget target(3);
    for (auto _ : state)
        benchmark::DoNotOptimize(qxEnumeratePorts());
}
BENCHMARK(BM_EnumeratePorts)->Unit(benchmark::kMillisecond);

void BM_OpenAndClose(benchmark::State& state)
{
    TestFolders folders;
    PtyTarget target(3);
    CQXSupport device;
    for (auto _ : state) {
        if (!device.OpenDevice(3, 1000000)) {
            state.SkipWithError("open failed");
            break;
        }
        device.CloseDevice();
    }
}
BENCHMARK(BM_OpenAndClose)->Unit(benchmark::kMillisecond);

// A far end that streams as fast as the pseudo-terminal takes it; the reader asks for what
// the acquisition asks for, 40 frames at a time.
void BM_ReadStream(benchmark::State& state)
{
    TestFolders folders;
    PtyTarget target(3);
    CQXSupport device;
    if (!device.OpenDevice(3, 1000000)) {
        state.SkipWithError("open failed");
        return;
    }
    std::atomic<bool> stop{false};
    std::atomic<bool> done{false};
    std::thread writer([&] {
        const std::vector<uint8_t> chunk(4096, 0x5A);
        while (!stop)
            target.send(chunk);
        done = true;
    });
    std::vector<uint8_t> buffer(static_cast<size_t>(state.range(0)) * 40);
    int64_t bytes = 0;
    for (auto _ : state) {
        const int32_t n = device.ReadData(buffer.data(), static_cast<uint32_t>(buffer.size()));
        if (n <= 0) {
            state.SkipWithError("stream stalled");
            break;
        }
        bytes += n;
    }
    stop = true;
    while (!done && device.IsOpen()) // a writer blocked on a full queue needs room to end
        device.ReadData(buffer.data(), static_cast<uint32_t>(buffer.size()));
    writer.join();
    state.SetBytesProcessed(bytes);
}
// Frame lengths of a small and of the largest layout (36 channels, dual frequency).
BENCHMARK(BM_ReadStream)->Arg(48)->Arg(448)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
