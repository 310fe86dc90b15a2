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

    void runStarted() override;
    void runEnded() override;
    void batchReady(const TouchFrame& frame) override;
    void linkStatus(const LinkStatus& status) override;
    void channelCountChanged(int channelCount) override;
    void showCaption(const QString& text, int hideAfterMs) override;
    void hideCaption() override;
    void appendRows(const TouchFrame& frame, bool firstBatch, int maxRows) override;
    void firstBatch(const TouchFrame& frame) override;
    void channelsLoaded(const TouchFrame& frame, bool markThresholds) override;
    bool positionShown(int position) override;
    void closeRequested() override;
    void logNotice(const QString& text) override;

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
