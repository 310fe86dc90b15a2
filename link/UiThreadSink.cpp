#include "link/UiThreadSink.h"

#include <QThread>
#include <memory>

UiThreadSink::UiThreadSink(AcquisitionSink& target, QObject* parent)
    : QObject(parent), m_target(target)
{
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
    auto finished = std::make_shared<bool>(false);
    // Held from before the post until the wait: the handler takes it first, so whatever
    // this thread wrote before the report (the record above all) is ordered before the
    // handler reads it through our own mutex, not only through Qt's event queue.
    std::unique_lock lock(m_mutex);
    QMetaObject::invokeMethod(
        this,
        [this, finished, &handler] {
            {
                std::lock_guard ordered(m_mutex);
            }
            // After shutDown() the worker no longer waits and the handler is gone.
            if (!m_shutDown)
                handler();
            std::lock_guard lock(m_mutex);
            *finished = true;
            m_changed.notify_all();
        },
        Qt::QueuedConnection);
    m_changed.wait(lock, [&] { return *finished || m_shutDown; });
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
    if (m_shutDown)
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_shutDown)
                m_target.closeRequested();
        },
        Qt::QueuedConnection);
}
