#include "link/UiThreadSink.h"

#include <QThread>
#include <memory>

UiThreadSink::UiThreadSink(AcquisitionSink& target, QObject* parent)
    : QObject(parent), m_target(target)
{
    connect(this, &UiThreadSink::handOver, this, &UiThreadSink::runPending, Qt::QueuedConnection);
    connect(
        this, &UiThreadSink::closeWanted, this,
        [this] {
            if (!m_shutDown)
                m_target.closeRequested();
        },
        Qt::QueuedConnection);
}

void UiThreadSink::shutDown()
{
    std::lock_guard lock(m_mutex);
    m_shutDown = true;
    m_changed.notify_all();
}

void UiThreadSink::call(const std::function<void()>& handler)
{
    if (m_shutDown)
        return;
    if (QThread::currentThread() == thread()) {
        handler();
        return;
    }
    Pending pending{&handler};
    std::unique_lock lock(m_mutex);
    m_queue.push_back(&pending);
    emit handOver();
    m_changed.wait(lock, [&] { return pending.done || m_shutDown; });
    // Released by shutDown(): the report is dropped, and nothing may reach it any more.
    std::erase(m_queue, &pending);
}

void UiThreadSink::runPending()
{
    std::unique_lock lock(m_mutex);
    while (!m_queue.empty() && !m_shutDown) {
        // Its worker waits until done; shutDown() cannot interleave, it runs on this thread.
        Pending* pending = m_queue.front();
        m_queue.pop_front();
        lock.unlock();
        (*pending->handler)();
        lock.lock();
        if (m_shutDown)
            return; // the worker has stopped waiting: its report may be gone already
        pending->done = true;
        m_changed.notify_all();
    }
}

void UiThreadSink::runStarted()
{
    call([&] { m_target.runStarted(); });
}

void UiThreadSink::runEnded()
{
    call([&] { m_target.runEnded(); });
}

void UiThreadSink::batchReady(const TouchFrame& frame)
{
    call([&] { m_target.batchReady(frame); });
}

void UiThreadSink::linkStatus(const LinkStatus& status)
{
    call([&] { m_target.linkStatus(status); });
}

void UiThreadSink::channelCountChanged(int channelCount)
{
    call([&] { m_target.channelCountChanged(channelCount); });
}

void UiThreadSink::showCaption(const QString& text, int hideAfterMs)
{
    call([&] { m_target.showCaption(text, hideAfterMs); });
}

void UiThreadSink::hideCaption()
{
    call([&] { m_target.hideCaption(); });
}

void UiThreadSink::appendRows(const TouchFrame& frame, bool firstBatch, int maxRows)
{
    call([&] { m_target.appendRows(frame, firstBatch, maxRows); });
}

void UiThreadSink::firstBatch(const TouchFrame& frame)
{
    call([&] { m_target.firstBatch(frame); });
}

void UiThreadSink::channelsLoaded(const TouchFrame& frame, bool markThresholds)
{
    call([&] { m_target.channelsLoaded(frame, markThresholds); });
}

bool UiThreadSink::positionShown(int position)
{
    bool shown = true;
    call([&] { shown = m_target.positionShown(position); });
    return shown;
}

void UiThreadSink::logNotice(const QString& text)
{
    call([&] { m_target.logNotice(text); });
}

void UiThreadSink::closeRequested()
{
    // Not waited for: the window may destroy the RunControl, and so this worker, meanwhile.
    if (!m_shutDown)
        emit closeWanted();
}
