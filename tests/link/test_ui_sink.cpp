#include "link/RunControl.h"
#include "link/UiThreadSink.h"
#include "support/QXSupport.h"
#include "tests/common/WaitWithoutEvents.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

namespace {

struct ThreadRecorder : AcquisitionSink
{
    std::atomic<int> batches{0};
    std::atomic<bool> offThread{false};
    std::atomic<bool> closed{false};
    std::vector<int> serials; // the first sample serial of each batch, as handled
    std::vector<uint64_t> masks;
    std::vector<int> rawSets; // showRaw2 of each batch
    std::vector<int> rowBatches;
    QStringList notices;
    void batchReady(const TouchFrame& frame) override
    {
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            offThread = true;
        serials.push_back(frame.sampleSerial[0]);
        masks.push_back(frame.displayMask);
        rawSets.push_back(frame.showRaw2);
        ++batches;
    }
    void appendRows(const TouchFrame& frame, bool, int) override
    {
        rowBatches.push_back(frame.sampleSerial[0]);
    }
    int statusPort = 0;
    int batchesBeforeStatus = -1;
    void linkStatus(const LinkStatus& status) override
    {
        statusPort = status.port;
        batchesBeforeStatus = batches;
    }
    void logNotice(const QString& text) override { notices << text; }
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

TEST(UiThreadSinkTest, ReportsRunOnTheOwningThreadInTheirOrder)
{
    app();
    ThreadRecorder target;
    UiThreadSink sink(target);
    TouchFrame frame;
    std::atomic<bool> returned{false};
    std::atomic<int> seenOnReturn{-1};
    std::thread worker([&] {
        sink.batchReady(frame);
        LinkStatus status;
        status.port = 7;
        sink.linkStatus(status); // waited for, and so is the batch before it
        seenOnReturn = target.batches.load();
        sink.closeRequested();
        returned = true;
    });
    EXPECT_TRUE(spinUntil([&] { return returned.load(); }));
    worker.join();
    EXPECT_EQ(seenOnReturn, 1);
    EXPECT_EQ(target.batchesBeforeStatus, 1);
    EXPECT_FALSE(target.offThread);
    EXPECT_EQ(target.statusPort, 7);
    EXPECT_TRUE(spinUntil([&] { return target.closed.load(); }));

    sink.batchReady(frame); // on the owning thread: at once
    EXPECT_EQ(target.batches, 2);
}

// A busy user-interface thread must not stop the reading: the batches wait as copies of the
// record, which the worker goes on changing, and arrive in order, none lost.
TEST(UiThreadSinkTest, BatchesAreQueuedAsCopiesWithoutWaiting)
{
    app();
    ThreadRecorder target;
    UiThreadSink sink(target);
    auto frame = std::make_unique<TouchFrame>();
    std::atomic<bool> returned{false};
    std::thread worker([&] {
        for (int b = 0; b < 20; ++b) {
            frame->sampleSerial[0] = b * 40;
            frame->displayMask = uint64_t(b) << 20;
            frame->showRaw2 = uint8_t(b & 1);
            sink.appendRows(*frame, b == 0, 2000);
            sink.batchReady(*frame);
        }
        returned = true;
    });
    EXPECT_TRUE(waitWithoutEvents([&] { return returned.load(); }));
    EXPECT_EQ(sink.queuedBatches(), 40);
    EXPECT_TRUE(spinUntil([&] { return returned && target.batches == 20; }));
    worker.join();
    std::vector<int> expected, rawSets;
    std::vector<uint64_t> masks;
    for (int b = 0; b < 20; ++b) {
        expected.push_back(b * 40);
        masks.push_back(uint64_t(b) << 20);
        rawSets.push_back(b & 1);
    }
    EXPECT_EQ(target.serials, expected);
    EXPECT_EQ(target.masks, masks); // the fields the user-interface thread may change too
    EXPECT_EQ(target.rawSets, rawSets);
    EXPECT_EQ(target.rowBatches, expected);
    EXPECT_EQ(sink.queuedBatches(), 0);
    EXPECT_TRUE(target.notices.isEmpty());
}

// At the bound the worker waits for the user-interface thread instead of dropping batches,
// and says so once in the log.
TEST(UiThreadSinkTest, FullQueueMakesTheWorkerWaitAndIsLogged)
{
    app();
    ThreadRecorder target;
    UiThreadSink sink(target, nullptr, 4);
    auto frame = std::make_unique<TouchFrame>();
    std::atomic<int> handedOver{0};
    std::thread worker([&] {
        for (int b = 0; b < 12; ++b) {
            frame->sampleSerial[0] = b;
            sink.batchReady(*frame);
            ++handedOver;
        }
    });
    EXPECT_TRUE(waitWithoutEvents([&] { return handedOver == 4; }));
    EXPECT_EQ(sink.queuedBatches(), 4);
    EXPECT_TRUE(spinUntil([&] { return handedOver == 12 && target.batches == 12; }));
    worker.join();
    EXPECT_EQ(target.serials, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    ASSERT_EQ(target.notices.size(), 1);
    EXPECT_TRUE(target.notices[0].contains(QStringLiteral("behind")))
        << target.notices[0].toStdString();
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
        sink.linkStatus(LinkStatus{});
        returned = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(returned); // waiting for this thread's event loop
    sink.shutDown();
    worker.join();
    QCoreApplication::processEvents();
    EXPECT_EQ(target.batches, 0); // dropped with the queue
    EXPECT_EQ(target.batchesBeforeStatus, -1);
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
