#pragma once

#include "link/AcquisitionSink.h"

#include <QObject>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

// Hands every report of the worker to a sink on the thread this object lives in (the
// user-interface thread) and waits until it was handled, as a blocking queued call
// does; the record passed along is read there while the worker waits. Calls made on
// that thread itself run at once.
//
// shutDown() (on the user-interface thread, before the RunControl is destroyed) drops
// every later report and releases a worker waiting for one, so that destroying the
// RunControl, which waits for the worker, cannot wait forever on the worker waiting
// for this thread. closeRequested is posted without waiting, for the same reason: the
// window may destroy the RunControl while handling it.
class UiThreadSink : public QObject, public AcquisitionSink
{
    Q_OBJECT
public:
    explicit UiThreadSink(AcquisitionSink& target, QObject* parent = nullptr);

    void shutDown();

    // Every report but closeRequested goes through forward().
    void runStarted() override { forward(&AcquisitionSink::runStarted); }
    void runEnded() override { forward(&AcquisitionSink::runEnded); }
    void batchReady(const TouchFrame& frame) override
    {
        forward(&AcquisitionSink::batchReady, frame);
    }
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
    void appendRows(const TouchFrame& frame, bool first, int maxRows) override
    {
        forward(&AcquisitionSink::appendRows, frame, first, maxRows);
    }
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

signals:
    // Queued to this object's thread: handOver runs the waiting reports, closeWanted
    // passes on closeRequested.
    void handOver();
    void closeWanted();

private:
    struct Pending
    {
        const std::function<void()>* handler;
        bool done = false;
    };
    // Runs the target's report on this object's thread while the caller waits.
    template <typename... Params, typename... Args>
    void forward(void (AcquisitionSink::*report)(Params...), const Args&... args)
    {
        call([&] { (m_target.*report)(args...); });
    }
    void call(const std::function<void()>& handler);
    void runPending();

    AcquisitionSink& m_target;
    std::atomic<bool> m_shutDown{false};
    // The reports travel through this queue and mutex, not inside Qt's events, so that
    // everything a worker wrote before a report is ordered before the handler's reads in a
    // way the thread checker of the CI build can see (Qt itself is not instrumented).
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Pending*> m_queue;
};
