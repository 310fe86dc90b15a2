/*
 * Benchmarks FrameDecoder on one read's worth of data frames made by the simulator's encoder.
 * oneRead encodes 40 frames of a given layout and channel count into one buffer. decodeReads
 * decodes that whole buffer on each iteration into a single reused TouchFrame, optionally with key
 * alert groups, and reports bytes per second together with the average encoded frame length.
 */
#include "link/FrameDecoder.h"
#include "tools/qxsim/FrameEncoder.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

// One read's worth of frames (40) of the given shape, values varying per frame.
std::vector<uint8_t> oneRead(uint8_t layout, int channels)
{
    // The same frame format the simulated target uses: version 0x21, the requested layout and a
    // channel table of 0 to channels-1.
    qxsim::FrameFormat format;
    format.version = 0x21;
    format.layout = layout;
    format.channelTable.clear();
    for (int c = 0; c < channels; ++c)
        format.channelTable.push_back(uint8_t(c));
    std::vector<uint8_t> bytes;
    // One frame per sample slot of a TouchFrame, which is 40 frames.
    for (int f = 0; f < TouchFrame::kMaxSamples; ++f) {
        qxsim::FrameValues values;
        for (int k = 0; k < channels; ++k) {
            // Raw values change with both frame and channel, while baselines change only with
            // channel.
            values.rawData.push_back(uint16_t(4000 + f + k));
            values.rawData2.push_back(uint16_t(4001 + f + k));
            values.baseLine.push_back(uint16_t(3900 + k));
            values.baseLine2.push_back(uint16_t(3902 + k));
        }
        const auto frame = qxsim::encodeDataFrame(format, values);
        bytes.insert(bytes.end(), frame.begin(), frame.end());
    }
    return bytes;
}

// Arguments: layout, channels, key alerts on.
void decodeReads(benchmark::State& state)
{
    const auto bytes = oneRead(uint8_t(state.range(0)), int(state.range(1)));
    const KeyAlertGroups groups = state.range(2) ? KeyAlertGroups{1, 1} : KeyAlertGroups{};
    DecodeListener listener;
    auto frame = std::make_unique<TouchFrame>();
    FrameDecoder decoder;
    for (auto _ : state) {
        // The same bytes are decoded on every iteration. The count used and one decoded value are
        // kept alive so the work is not optimized away.
        const int used = decoder.decode(bytes.data(), int(bytes.size()), *frame, groups, &listener);
        benchmark::DoNotOptimize(used);
        benchmark::DoNotOptimize(frame->rawData[0]);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    // The mean encoded frame length, for example 259 bytes for layout 2 with 25 channels.
    state.counters["frame_bytes"] = double(bytes.size()) / TouchFrame::kMaxSamples;
}

} // namespace

// The longest layout-2 frame a one-byte length allows carries 25 channels (259 bytes);
// 36 channels fit in layout 0.
BENCHMARK(decodeReads)
    ->ArgNames({"layout", "channels", "alerts"})
    ->Args({2, 25, 0})
    ->Args({2, 25, 1})
    ->Args({0, 36, 0})
    ->Args({0, 36, 1})
    ->Args({2, 8, 0});

BENCHMARK_MAIN();
