#include "link/UiThreadSink.h"

#include "link/SharedFields.h"

#include <QThread>
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <type_traits>

namespace {

// The worker's copy of the record for a queued report. The user-interface thread may change
// the display mask and the second-set flags meanwhile, so those are read as shared fields;
// the rest is the worker's own and is copied as plain memory.
std::shared_ptr<const TouchFrame> copyOf(const TouchFrame& frame)
{
    static_assert(std::is_standard_layout_v<TouchFrame> &&
                  std::is_trivially_copyable_v<TouchFrame>);
    constexpr size_t kOwnStart = offsetof(TouchFrame, channelMask);
    constexpr size_t kFlags = offsetof(TouchFrame, showRaw2);
    constexpr size_t kOwnAgain = offsetof(TouchFrame, hasBase2);
    static_assert(offsetof(TouchFrame, displayMask) == 0 && kOwnStart == sizeof(uint64_t) &&
                      offsetof(TouchFrame, showBase2) == kFlags + 1 && kOwnAgain == kFlags + 2,
                  "the shared fields are the mask first and the two flags before hasBase2");
    auto copy = std::make_shared<TouchFrame>();
    const auto* from = reinterpret_cast<const unsigned char*>(&frame);
    auto* to = reinterpret_cast<unsigned char*>(copy.get());
    std::memcpy(to + kOwnStart, from + kOwnStart, kFlags - kOwnStart);
    std::memcpy(to + kOwnAgain, from + kOwnAgain, sizeof(TouchFrame) - kOwnAgain);
    copy->displayMask = loadShared(frame.displayMask);
    copy->showRaw2 = loadShared(frame.showRaw2);
    copy->showBase2 = loadShared(frame.showBase2);
    return copy;
}

} // namespace

UiThreadSink::UiThreadSink(AcquisitionSink& target, QObject* parent, int maxQueuedBatches)
    : QObject(parent), m_target(target), m_maxQueued(std::max(1, maxQueuedBatches))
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
    // Copies still queued are dropped with the reports that follow them.
    std::erase_if(m_queue, [](const Report& r) { return r.done == nullptr; });
    m_queuedBatches = 0;
    m_changed.notify_all();
}

int UiThreadSink::queuedBatches() const
{
    std::lock_guard lock(m_mutex);
    return m_queuedBatches;
}

void UiThreadSink::runStarted()
{
    {
        std::lock_guard lock(m_mutex);
        m_fullLogged = false;
    }
    forward(&AcquisitionSink::runStarted);
}

void UiThreadSink::batchReady(const TouchFrame& frame)
{
    auto copy = copyOf(frame);
    queueBatch([this, copy] { m_target.batchReady(*copy); });
}

void UiThreadSink::appendRows(const TouchFrame& frame, bool first, int maxRows)
{
    auto copy = copyOf(frame);
    queueBatch([this, copy, first, maxRows] { m_target.appendRows(*copy, first, maxRows); });
}

void UiThreadSink::push(Report report)
{
    // Only a queue that was empty needs a new event: a pass of runPending takes everything.
    const bool wasEmpty = m_queue.empty();
    m_queue.push_back(std::move(report));
    if (wasEmpty)
        emit handOver();
}

void UiThreadSink::call(const std::function<void()>& handler)
{
    if (m_shutDown)
        return;
    if (QThread::currentThread() == thread()) {
        handler();
        return;
    }
    bool done = false;
    std::unique_lock lock(m_mutex);
    push({handler, &done});
    m_changed.wait(lock, [&] { return done || m_shutDown; });
    // Released by shutDown(): the report is dropped, and nothing may reach it any more.
    std::erase_if(m_queue, [&](const Report& r) { return r.done == &done; });
}

void UiThreadSink::queueBatch(std::function<void()> handler)
{
    if (m_shutDown)
        return;
    if (QThread::currentThread() == thread()) {
        handler();
        return;
    }
    std::unique_lock lock(m_mutex);
    if (m_queuedBatches >= m_maxQueued && !m_fullLogged) {
        m_fullLogged = true;
        const QString text =
            QStringLiteral("the display fell %1 batches behind the acquisition, which now waits "
                           "for it: a live target may drop frames meanwhile")
                .arg(m_maxQueued);
        push({[this, text] { m_target.logNotice(text); }});
    }
    m_changed.wait(lock, [&] { return m_queuedBatches < m_maxQueued || m_shutDown; });
    if (m_shutDown)
        return;
    ++m_queuedBatches;
    push({std::move(handler), nullptr, true});
}

void UiThreadSink::runPending()
{
    std::unique_lock lock(m_mutex);
    while (!m_queue.empty() && !m_shutDown) {
        // A waiting worker keeps its report alive until done; shutDown() cannot interleave,
        // it runs on this thread.
        Report report = std::move(m_queue.front());
        m_queue.pop_front();
        const bool batch = report.batch;
        lock.unlock();
        report.run();
        lock.lock();
        if (m_shutDown)
            return; // the worker has stopped waiting: its report may be gone already
        if (batch)
            --m_queuedBatches;
        if (report.done)
            *report.done = true;
        m_changed.notify_all();
    }
}

void UiThreadSink::closeRequested()
{
    // Not waited for: the window may destroy the RunControl, and so this worker, meanwhile.
    if (!m_shutDown)
        emit closeWanted();
}
