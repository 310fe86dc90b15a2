// A long run in compress display: the waveform view, shown at 1920 x 1080, fed by the real
// acquisition worker through the user-interface hand-over, against the simulated target
// paced as a 1 Mbaud line with 25 channels in layout 2 (the longest frame).
//   compress_run [seconds]   (default 60)
// Prints the frames the target lost, the user-interface thread's share of a core over
// the last 10 s, and the longest hand-over of a batch. Exits 1 when a frame was lost.
#include "bench/link/LongestFrames.h"
#include "data/AppProfile.h"
#include "data/TouchFrame.h"
#include "display/ui/CWaveView.h"
#include "display/ui/chart/CPlotCtrl.h"
#include "link/RunControl.h"
#include "link/UiThreadSink.h"
#include "support/QXSupport.h"
#include "tools/qxsim/Simulator.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// On the user-interface thread: what the main window does with a batch in this view.
class ViewSink : public AcquisitionSink
{
public:
    explicit ViewSink(CWaveView& view) : m_view(view) {}
    void batchReady(const TouchFrame& frame) override
    {
        m_view.addBatch(frame);
        ++batches;
    }
    long batches = 0;

private:
    CWaveView& m_view;
};

// On the worker thread: times every hand-over of a batch to the user-interface thread.
class TimedHandOver : public AcquisitionSink
{
public:
    explicit TimedHandOver(AcquisitionSink& next) : m_next(next) {}
    void batchReady(const TouchFrame& frame) override
    {
        const Clock::time_point start = Clock::now();
        m_next.batchReady(frame);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        longestMs = std::max(longestMs.load(), ms);
        if (ms > 50)
            ++over50;
    }
    void linkStatus(const LinkStatus& status) override { m_next.linkStatus(status); }
    void channelCountChanged(int count) override { m_next.channelCountChanged(count); }
    void firstBatch(const TouchFrame& frame) override { m_next.firstBatch(frame); }
    void channelsLoaded(const TouchFrame& frame, bool mark) override
    {
        m_next.channelsLoaded(frame, mark);
    }

    std::atomic<double> longestMs{0};
    std::atomic<long> over50{0};

private:
    AcquisitionSink& m_next;
};

double threadCpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

} // namespace

int main(int argc, char* argv[])
{
    const int seconds = argc > 1 ? std::max(15, std::atoi(argv[1])) : 60;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir runtime, config;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    AppProfile::redirectForTests(config.path());
    QApplication app(argc, argv);

    qxsim::Simulator sim(longestFramesConfig(false));
    std::string error;
    if (!sim.start(&error)) {
        std::fprintf(stderr, "simulator: %s\n", error.c_str());
        return 1;
    }

    CWaveView view;
    view.resize(1920, 1080);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        return 1;
    view.runCommand(CWaveView::kCmdCompress);

    ViewSink shown(view);
    UiThreadSink handOver(shown);
    TimedHandOver timed(handOver);
    CQXSupport device;
    RunControl control(device, timed);
    RunSettings settings;
    settings.port = sim.port();
    settings.baud = 1000000;
    if (!control.start(settings)) {
        std::fprintf(stderr, "the run did not start\n");
        return 1;
    }

    // The share of a core over the last 10 s of the run.
    const Clock::time_point begin = Clock::now();
    double cpuAtMark = 0;
    Clock::time_point mark;
    QTimer::singleShot((seconds - 10) * 1000, [&] {
        cpuAtMark = threadCpuSeconds();
        mark = Clock::now();
    });
    QTimer progress;
    QObject::connect(&progress, &QTimer::timeout, [&] {
        const qxsim::SimStats s = sim.stats();
        std::fprintf(stderr, "\r%4.0f s  frames sent %llu  lost %llu  longest hand-over %.1f ms ",
                     std::chrono::duration<double>(Clock::now() - begin).count(),
                     (unsigned long long)s.framesSent, (unsigned long long)s.framesDropped,
                     timed.longestMs.load());
    });
    progress.start(5000);
    QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
    app.exec();
    const double uiShare = (threadCpuSeconds() - cpuAtMark) /
                           std::chrono::duration<double>(Clock::now() - mark).count();
    control.stop();
    handOver.shutDown();
    control.wait();
    const qxsim::SimStats stats = sim.stats();
    sim.stop();

    unsigned points = 0;
    for (int p = 0; p < 25; ++p)
        if (const auto* s = view.seriesAt(CWaveView::RawData, p))
            points = std::max(points, s->PointCount());
    std::fprintf(stderr, "\n");
    std::printf("compress display, %d s at 1 Mbaud, 25 channels, layout 2: %ld batches, "
                "%u points per series\n",
                seconds, shown.batches, points);
    std::printf("  frames sent %llu, lost %llu\n", (unsigned long long)stats.framesSent,
                (unsigned long long)stats.framesDropped);
    std::printf("  user-interface thread over the last 10 s: %.1f%% of a core\n", 100 * uiShare);
    std::printf("  longest batch hand-over: %.1f ms (%ld over 50 ms)\n", timed.longestMs.load(),
                timed.over50.load());
    return stats.framesDropped == 0 ? 0 : 1;
}
