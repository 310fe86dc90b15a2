#include "link/RunControl.h"

#include "link/AcquisitionWorker.h"
#include "link/SharedFields.h"

RunControl::RunControl(CQXSupport& device, AcquisitionSink& sink)
    : m_device(device), m_sink(sink), m_frame(std::make_unique<TouchFrame>())
{
}

RunControl::~RunControl()
{
    stop();
    wait();
    m_worker.reset();
}

void RunControl::wake()
{
    // Taking the mutex orders the flag change before a waiting worker rechecks it.
    {
        std::lock_guard lock(m_wakeMutex);
    }
    m_wake.notify_all();
}

template <typename Job> void RunControl::launch(const RunSettings& settings, Job job)
{
    const AcquisitionWorker::Shared shared{m_device, m_sink,      m_flags, *m_frame,
                                           m_health, m_wakeMutex, m_wake};
    auto worker = std::make_shared<AcquisitionWorker>(shared, settings);
    ++m_active;
    // The new thread first waits for the previous worker, so that two never touch the
    // port or the record at once, and never on the thread that issues the command
    // (whose sink calls the previous worker may be waiting on).
    m_thread = std::thread(
        [this, previous = std::move(m_thread), previousWorker = m_worker, worker, job]() mutable {
            if (previous.joinable())
                previous.join();
            previousWorker.reset();
            job(*worker);
            --m_active;
        });
    m_worker = std::move(worker);
}

bool RunControl::start(const RunSettings& settings)
{
    m_flags.captionGroup = -1;
    m_flags.beepGroup = -1;
    m_flags.keyActive = false;
    if (m_active > 0 || !m_flags.stop)
        return false;
    m_flags.stop = false;
    m_flags.replaySuspended = false;
    m_flags.closeAfterStop = false;
    m_flags.maxRows = settings.maxRows;
    m_health.reset();
    launch(settings, [](AcquisitionWorker& worker) { worker.liveRun(); });
    return true;
}

void RunControl::startReplay(QList<qint32> values, int pauseMs)
{
    m_flags.stop = true;
    m_flags.replaySuspended = false;
    // A close asked for during the run this replay replaces does not carry over to it.
    m_flags.closeAfterStop = false;
    wake();
    launch(RunSettings(), [this, values = std::move(values), pauseMs](AcquisitionWorker& worker) {
        m_flags.stop = false;
        m_flags.displayUpdates = true;
        worker.replay(values, pauseMs);
    });
}

void RunControl::pauseResume()
{
    if (m_flags.stop)
        return;
    m_flags.displayUpdates = !m_flags.displayUpdates;
    m_flags.replaySuspended = !m_flags.replaySuspended;
    wake();
}

void RunControl::stop()
{
    m_flags.stop = true;
    wake();
}

void RunControl::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

void RunControl::toggleCaptionGroup(int group)
{
    m_flags.captionGroup = m_flags.captionGroup == group ? -1 : group;
}

void RunControl::toggleBeepGroup(int group)
{
    m_flags.beepGroup = m_flags.beepGroup == group ? -1 : group;
    // With the beep off no frame clears the key flag any more: end the tone loop here.
    if (m_flags.beepGroup < 0)
        m_flags.keyActive = false;
}

QString RunControl::firmwareText() const
{
    return m_worker ? m_worker->firmwareText() : QString();
}

QString RunControl::adapterText() const
{
    return m_worker ? m_worker->adapterText() : QString();
}

int RunControl::frameLength() const
{
    return m_worker ? m_worker->frameLength() : 0;
}

void RunControl::setDisplayMask(uint64_t mask)
{
    storeShared(m_frame->displayMask, mask);
}

void RunControl::setMaxRows(int maxRows)
{
    m_flags.maxRows = maxRows;
}

void RunControl::setShowRaw2(bool on)
{
    storeShared(m_frame->showRaw2, uint8_t(on));
}

void RunControl::setShowBase2(bool on)
{
    storeShared(m_frame->showBase2, uint8_t(on));
}

uint64_t RunControl::displayMask() const
{
    return loadShared(m_frame->displayMask);
}

bool RunControl::showRaw2() const
{
    return loadShared(m_frame->showRaw2);
}

bool RunControl::showBase2() const
{
    return loadShared(m_frame->showBase2);
}

bool RunControl::hasRaw2() const
{
    return loadShared(m_frame->hasRaw2);
}

bool RunControl::hasBase2() const
{
    return loadShared(m_frame->hasBase2);
}
