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

void UiThreadSink::closeRequested()
{
    // Not waited for: the window may destroy the RunControl, and so this worker, meanwhile.
    if (!m_shutDown)
        emit closeWanted();
}
