// A long run in compress display: the waveform view, shown at 1920 x 1080, fed by the real
// acquisition worker through the user-interface hand-over, against the simulated target
// paced as a 1 Mbaud line with 25 channels in layout 2 (the longest frame). The saved rows
// are kept as the program keeps them (2000 rows).
//   compress_run [seconds]   (default 120; 1800 for the 30-minute run)
// Every 5 minutes and at the end it prints the frames the simulator sent and the reader
// received, the frames lost, the user-interface thread's share of a core over the last
// minute, and the longest, 99th-percentile and over-50-ms hand-overs of a batch (the time
// the reader spends handing a batch to the user-interface thread). Exits 1 when a frame
// was lost.
#include "bench/link/LongestFrames.h"
#include "data/AppProfile.h"
#include "data/SavedRowList.h"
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
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// On the user-interface thread: what the debugging session does with a batch in this view.
class ViewSink : public AcquisitionSink
{
public:
    explicit ViewSink(CWaveView& view) : m_view(view) {}
    void batchReady(const TouchFrame& frame) override
    {
        m_view.addBatch(frame);
        ++batches;
        samples += frame.sampleCount;
    }
    void appendRows(const TouchFrame& frame, bool first, int maxRows) override
    {
        m_rows.appendBatch(frame, first, maxRows);
    }
    long batches = 0;
    long long samples = 0;

private:
    CWaveView& m_view;
    SavedRowList m_rows;
};

// On the worker thread: times every hand-over of a batch (rows and display) to the
// user-interface thread.
class TimedHandOver : public AcquisitionSink
{
public:
    explicit TimedHandOver(UiThreadSink& next) : m_next(next) {}
    void batchReady(const TouchFrame& frame) override
    {
        timed([&] { m_next.batchReady(frame); });
    }
    void appendRows(const TouchFrame& frame, bool first, int maxRows) override
    {
        timed([&] { m_next.appendRows(frame, first, maxRows); });
    }
    void linkStatus(const LinkStatus& status) override { m_next.linkStatus(status); }
    void channelCountChanged(int count) override { m_next.channelCountChanged(count); }
    void firstBatch(const TouchFrame& frame) override { m_next.firstBatch(frame); }
    void channelsLoaded(const TouchFrame& frame, bool mark) override
    {
        m_next.channelsLoaded(frame, mark);
    }
    void logNotice(const QString& text) override { m_next.logNotice(text); }

    struct Figures
    {
        size_t count = 0;
        double longest = 0, p99 = 0;
        size_t over50 = 0;
        int mostQueued = 0;
    };
    Figures figures() const
    {
        std::lock_guard lock(m_mutex);
        Figures f;
        f.count = m_ms.size();
        f.mostQueued = m_mostQueued;
        if (m_ms.empty())
            return f;
        std::vector<double> sorted = m_ms;
        std::sort(sorted.begin(), sorted.end());
        f.longest = sorted.back();
        f.p99 = sorted[std::min(sorted.size() - 1, size_t(double(sorted.size()) * 0.99))];
        f.over50 = size_t(sorted.end() - std::upper_bound(sorted.begin(), sorted.end(), 50.0));
        return f;
    }

private:
    template <typename F> void timed(F&& handOver)
    {
        const Clock::time_point start = Clock::now();
        handOver();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        const int queued = m_next.queuedBatches();
        std::lock_guard lock(m_mutex);
        m_ms.push_back(ms);
        m_mostQueued = std::max(m_mostQueued, queued);
    }

    UiThreadSink& m_next;
    mutable std::mutex m_mutex;
    std::vector<double> m_ms; // every hand-over, in milliseconds
    int m_mostQueued = 0;
};

double threadCpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The user-interface thread's processor time, sampled on that thread every few seconds.
class UiLoad
{
public:
    void sample(double at) { m_samples.push_back({at, threadCpuSeconds()}); }
    // Share of a core over the last `window` seconds up to the newest sample.
    double share(double window) const
    {
        if (m_samples.size() < 2)
            return 0;
        const Sample& last = m_samples.back();
        auto first = std::find_if(m_samples.begin(), m_samples.end(),
                                  [&](const Sample& s) { return s.at >= last.at - window; });
        if (first == m_samples.end() || first->at >= last.at)
            return 0;
        return (last.cpu - first->cpu) / (last.at - first->at);
    }

private:
    struct Sample
    {
        double at, cpu;
    };
    std::deque<Sample> m_samples;
};

} // namespace

int main(int argc, char* argv[])
{
    const int seconds = argc > 1 ? std::max(30, std::atoi(argv[1])) : 120;
    const double window = std::min(60.0, seconds / 2.0);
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

    const Clock::time_point begin = Clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - begin).count(); };
    UiLoad load;
    load.sample(0);
    auto report = [&](const char* when) {
        const qxsim::SimStats s = sim.stats();
        const TimedHandOver::Figures f = timed.figures();
        std::printf("%s %.0f s: frames sent %llu, received %lld, lost %llu; user-interface "
                    "thread %.1f%% of a core over the last %.0f s; hand-over longest %.2f ms, "
                    "99th percentile %.3f ms, %zu of %zu over 50 ms; at most %d copies "
                    "queued; %u points per series\n",
                    when, elapsed(), (unsigned long long)s.framesSent, shown.samples,
                    (unsigned long long)s.framesDropped, 100 * load.share(window), window,
                    f.longest, f.p99, f.over50, f.count, f.mostQueued,
                    view.seriesAt(CWaveView::RawData, 24)
                        ? view.seriesAt(CWaveView::RawData, 24)->PointCount()
                        : 0u);
        std::fflush(stdout);
    };
    QTimer tick;
    int nextReport = 300;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        load.sample(elapsed());
        const qxsim::SimStats s = sim.stats();
        std::fprintf(stderr, "\r%4.0f s  frames sent %llu  lost %llu  longest hand-over %.2f ms ",
                     elapsed(), (unsigned long long)s.framesSent,
                     (unsigned long long)s.framesDropped, timed.figures().longest);
        if (elapsed() >= nextReport - 1 && nextReport < seconds) {
            std::fprintf(stderr, "\n");
            report("  at");
            nextReport += 300;
        }
    });
    tick.start(5000);
    QTimer::singleShot(seconds * 1000, &app, [&] {
        load.sample(elapsed());
        app.quit();
    });
    app.exec();
    std::fprintf(stderr, "\n");
    std::printf("compress display at 1 Mbaud, 25 channels, layout 2, %d s, %ld batches\n", seconds,
                shown.batches);
    report("  end");
    control.stop();
    handOver.shutDown();
    control.wait();
    const qxsim::SimStats stats = sim.stats();
    sim.stop();
    return stats.framesDropped == 0 ? 0 : 1;
}
