// How fast the simulator makes frames, and how many a reader gets through the pseudo-terminal.

#include "tools/qxsim/Simulator.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <numeric>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

using namespace qxsim;

namespace {

// The channel table lists channels 0 to channels-1 in order, e.g. formatOf(8, 1) gives {0, ..., 7}
// with layout 1.
FrameFormat formatOf(int channels, int layout)
{
    FrameFormat format;
    format.layout = uint8_t(layout);
    format.channelTable.resize(size_t(channels));
    std::iota(format.channelTable.begin(), format.channelTable.end(), uint8_t(0));
    return format;
}

void BM_EncodeDataFrame(benchmark::State& state)
{
    const FrameFormat format = formatOf(int(state.range(0)), int(state.range(1)));
    FrameValues values;
    const size_t n = format.channelTable.size();
    values.rawData.assign(n, 1300);
    values.rawData2.assign(n, 1301);
    values.baseLine.assign(n, 1000);
    values.baseLine2.assign(n, 1002);
    size_t bytes = 0;
    for (auto _ : state) {
        // Bytes are summed from each encoded frame, so the reported throughput follows the real
        // frame length of each layout.
        auto frame = encodeDataFrame(format, values);
        bytes += frame.size();
        benchmark::DoNotOptimize(frame.data());
    }
    state.SetBytesProcessed(int64_t(bytes));
    state.SetItemsProcessed(state.iterations());
}
// Three cases, given as channels and layout: 36 in layout 0, 25 in layout 2, and 8 in layout 1.
BENCHMARK(BM_EncodeDataFrame)->Args({36, 0})->Args({25, 2})->Args({8, 1});

// A reader taking everything the fast stream offers: frames per second end to end.
void BM_FastStreamThroughPty(benchmark::State& state)
{
    SimConfig config;
    config.port = -1;
    config.pacing = Pacing::Fast;
    config.ramp = true;
    // The benchmark only ever reads from the terminal, so the stream has to flow without any
    // request from this side.
    config.streamWithoutHandshake = true;
    config.format = formatOf(int(state.range(0)), 0);
    Simulator sim(config);
    if (!sim.start()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    // Raw mode stops the terminal line discipline from buffering or changing the frame bytes.
    const int fd = ::open(sim.ptyPath().c_str(), O_RDWR | O_NOCTTY);
    termios raw{};
    ::tcgetattr(fd, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(fd, TCSANOW, &raw);
    // One frame is its payload plus 7 bytes. The buffer holds 40 frames, so one read can take up
    // to 40.
    const size_t frameSize = config.format.payloadSize() + 7;
    std::vector<uint8_t> buffer(frameSize * 40);
    size_t total = 0;
    for (auto _ : state) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n > 0)
            total += size_t(n);
    }
    ::close(fd);
    state.SetBytesProcessed(int64_t(total));
    // Total bytes divided by the frame size gives frames, with a partial frame counted as a
    // fraction. kIsRate then divides that by the elapsed time.
    state.counters["frames/s"] =
        benchmark::Counter(double(total) / double(frameSize), benchmark::Counter::kIsRate);
}
// Real time is used because most of the wait is spent blocked in read, not using this thread's
// CPU.
BENCHMARK(BM_FastStreamThroughPty)->Arg(8)->Arg(36)->UseRealTime()->MinTime(1.0);

} // namespace

BENCHMARK_MAIN();
