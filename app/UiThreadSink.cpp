/*
 * Forwards each worker report to a target on this object's thread and blocks the worker until the
 * target returns. appendRows calls the target directly on the caller's thread, and closeRequested
 * queues its call without waiting.
 */
#include "UiThreadSink.h"

#include <QThread>

UiThreadSink::UiThreadSink(AcquisitionSink& target, QObject* parent)
    : QObject(parent), m_target(target)
{
}

template <typename Call> void UiThreadSink::onUiThread(Call call)
{
    // On its own thread a blocking queued call would wait on itself, so the call runs directly.
    if (QThread::currentThread() == thread())
        call();
    else
        QMetaObject::invokeMethod(this, call, Qt::BlockingQueuedConnection);
}

void UiThreadSink::runStarted()
{
    onUiThread([this] { m_target.runStarted(); });
}

void UiThreadSink::runEnded()
{
    onUiThread([this] { m_target.runEnded(); });
}

void UiThreadSink::batchReady(const TouchFrame& frame)
{
    // Capturing by reference is fine because the worker blocks until the lambda has run.
    onUiThread([&] { m_target.batchReady(frame); });
}

void UiThreadSink::linkStatus(const LinkStatus& status)
{
    onUiThread([&] { m_target.linkStatus(status); });
}

void UiThreadSink::channelCountChanged(int channelCount)
{
    onUiThread([&] { m_target.channelCountChanged(channelCount); });
}

void UiThreadSink::showCaption(const QString& text, int hideAfterMs)
{
    onUiThread([&] { m_target.showCaption(text, hideAfterMs); });
}

void UiThreadSink::hideCaption()
{
    onUiThread([this] { m_target.hideCaption(); });
}

void UiThreadSink::appendRows(const TouchFrame& frame, bool firstBatch, int maxRows)
{
    // The saved row list locks for itself: no need to wait for the user interface.
    m_target.appendRows(frame, firstBatch, maxRows);
}

void UiThreadSink::firstBatch(const TouchFrame& frame)
{
    onUiThread([&] { m_target.firstBatch(frame); });
}

void UiThreadSink::channelsLoaded(const TouchFrame& frame, bool markThresholds)
{
    onUiThread([&] { m_target.channelsLoaded(frame, markThresholds); });
}

bool UiThreadSink::positionShown(int position)
{
    // The result is written inside the lambda on the interface thread; the blocking call makes it
    // visible here.
    bool shown = true;
    onUiThread([&] { shown = m_target.positionShown(position); });
    return shown;
}

void UiThreadSink::closeRequested()
{
    // Queued, not blocking: closing ends the worker's owner, which must not wait on itself.
    QMetaObject::invokeMethod(
        this, [this] { m_target.closeRequested(); }, Qt::QueuedConnection);
}
