#include "link/RunControl.h"
#include "link/UiThreadSink.h"
#include "support/QXSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

struct ThreadRecorder : AcquisitionSink
{
    std::atomic<int> batches{0};
    std::atomic<bool> offThread{false};
    std::atomic<bool> closed{false};
    void batchReady(const TouchFrame&) override
    {
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            offThread = true;
        ++batches;
    }
    int statusPort = 0;
    void linkStatus(const LinkStatus& status) override { statusPort = status.port; }
    void closeRequested() override { closed = true; }
};

QCoreApplication& app()
{
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication instance(argc, argv);
    return instance;
}

// Runs the event loop until done holds (or 5 s pass).
bool spinUntil(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

} // namespace

TEST(UiThreadSinkTest, ReportsRunOnTheOwningThreadWhileTheWorkerWaits)
{
    app();
    ThreadRecorder target;
    UiThreadSink sink(target);
    TouchFrame frame;
    std::atomic<bool> returned{false};
    std::atomic<int> seenOnReturn{-1};
    std::thread worker([&] {
        sink.batchReady(frame);
        seenOnReturn = target.batches.load();
        LinkStatus status;
        status.port = 7;
        sink.linkStatus(status); // the argument is read on the owning thread
        sink.closeRequested();
        returned = true;
    });
    EXPECT_TRUE(spinUntil([&] { return returned.load(); }));
    worker.join();
    EXPECT_EQ(seenOnReturn, 1); // handled before the worker went on
    EXPECT_FALSE(target.offThread);
    EXPECT_EQ(target.statusPort, 7);
    EXPECT_TRUE(spinUntil([&] { return target.closed.load(); }));

    sink.batchReady(frame); // on the owning thread: at once
    EXPECT_EQ(target.batches, 2);
}

TEST(UiThreadSinkTest, ShutDownReleasesAWaitingWorker)
{
    app();
    ThreadRecorder target;
    UiThreadSink sink(target);
    TouchFrame frame;
    std::atomic<bool> returned{false};
    std::thread worker([&] {
        sink.batchReady(frame);
        returned = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(returned); // waiting for this thread's event loop
    sink.shutDown();
    worker.join();
    QCoreApplication::processEvents();
    EXPECT_EQ(target.batches, 0); // dropped, never run with a stale record
}

// The window's shut-down order: shutDown(), then destroy the run control, which waits
// for a worker that was blocked handing over a batch.
TEST(UiThreadSinkTest, RunControlCanBeDestroyedDuringAReplay)
{
    app();
    ThreadRecorder target;
    UiThreadSink sink(target);
    CQXSupport device;
    auto control = std::make_unique<RunControl>(device, sink);
    QList<qint32> values = {1, 0};
    for (int s = 0; s < 1000; ++s)
        values << s << 1 << 2 << 3;
    control->startReplay(values, 0);
    EXPECT_TRUE(spinUntil([&] { return target.batches >= 3; }));
    sink.shutDown();
    control.reset(); // must not hang
    EXPECT_LT(target.batches, 1000 / 16);
}
