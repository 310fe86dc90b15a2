#pragma once

#include "link/AcquisitionSink.h"

#include <QObject>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

// Hands every report of the worker to a sink on the thread this object lives in (the
// user-interface thread). Calls made on that thread itself run at once.
//
// The reports of every batch (batchReady, appendRows) travel as copies of the record and
// the worker goes on reading at once: a user-interface thread busy for a moment must not
// leave the port unread, where a pseudo-terminal or adapter holds only a fraction of a
// second of frames. At most maxQueuedBatches copies wait; beyond that the worker waits
// for the user-interface thread as every other report does, and the first such wait of a
// run is logged, so that frames the target then loses are never lost silently. Every
// other report waits until it was handled, as a blocking queued call does, and so also
// for the batches queued before it: the order of the reports is kept.
//
// shutDown() (on the user-interface thread, before the RunControl is destroyed) drops
// every later and every queued report and releases a worker waiting for one, so that
// destroying the RunControl, which waits for the worker, cannot wait forever on the
// worker waiting for this thread. closeRequested is posted without waiting, for the same
// reason: the window may destroy the RunControl while handling it.
class UiThreadSink : public QObject, public AcquisitionSink
{
    Q_OBJECT
public:
    // Copies of the record, some 17 KB each: about 25 s of the longest frame at 1 Mbaud (a
    // batch brings a display copy and a rows copy), some 9 MB.
    static constexpr int kMaxQueuedBatches = 512;

    explicit UiThreadSink(AcquisitionSink& target, QObject* parent = nullptr,
                          int maxQueuedBatches = kMaxQueuedBatches);

    void shutDown();

    void runStarted() override;
    void runEnded() override { forward(&AcquisitionSink::runEnded); }
    void batchReady(const TouchFrame& frame) override;
    void linkStatus(const LinkStatus& status) override
    {
        forward(&AcquisitionSink::linkStatus, status);
    }
    void channelCountChanged(int count) override
    {
        forward(&AcquisitionSink::channelCountChanged, count);
    }
    void showCaption(const QString& text, int ms) override
    {
        forward(&AcquisitionSink::showCaption, text, ms);
    }
    void hideCaption() override { forward(&AcquisitionSink::hideCaption); }
    void appendRows(const TouchFrame& frame, bool first, int maxRows) override;
    void firstBatch(const TouchFrame& frame) override
    {
        forward(&AcquisitionSink::firstBatch, frame);
    }
    void channelsLoaded(const TouchFrame& frame, bool mark) override
    {
        forward(&AcquisitionSink::channelsLoaded, frame, mark);
    }
    void logNotice(const QString& text) override { forward(&AcquisitionSink::logNotice, text); }
    void closeRequested() override;

    // Batch copies waiting for the user-interface thread now.
    int queuedBatches() const;

signals:
    // Queued to this object's thread: handOver runs the waiting reports, closeWanted
    // passes on closeRequested.
    void handOver();
    void closeWanted();

private:
    struct Report
    {
        std::function<void()> run;
        bool* done = nullptr; // a report its worker waits for
        bool batch = false;   // a batch copy, counted against the bound
    };
    // Runs the target's report on this object's thread while the caller waits.
    template <typename... Params, typename... Args>
    void forward(void (AcquisitionSink::*report)(Params...), const Args&... args)
    {
        call([&] { (m_target.*report)(args...); });
    }
    void call(const std::function<void()>& handler);
    // Queues a report that owns its arguments; waits only while the queue is full.
    void queueBatch(std::function<void()> handler);
    void push(Report report);
    void runPending();

    AcquisitionSink& m_target;
    const int m_maxQueued;
    std::atomic<bool> m_shutDown{false};
    // The reports travel through this queue and mutex, not inside Qt's events, so that
    // everything a worker wrote before a report is ordered before the handler's reads in a
    // way the thread checker of the CI build can see (Qt itself is not instrumented).
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Report> m_queue;
    int m_queuedBatches = 0;   // guarded by m_mutex
    bool m_fullLogged = false; // guarded by m_mutex; once per run
};
