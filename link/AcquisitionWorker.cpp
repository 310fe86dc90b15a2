/*
 * Runs the acquisition thread's two kinds of work: a live run, which connects through LinkSession,
 * reads device bytes into a buffer that keeps any partial frame and decodes them into the shared
 * frame batch by batch, and a replay of parsed CSV values. Both hand every result to the shared
 * AcquisitionSink and both end in finish(). The decoder calls back into this object (firmware
 * text, captions, beeps, channel count), because stream() passes it as the listener. The firmware
 * and adapter texts may be read from other threads, so they sit behind m_textMutex. A separate
 * beep thread runs while a key is held and is joined here at destruction.
 */
#include "link/AcquisitionWorker.h"

#include "data/TouchFrame.h"
#include "link/AcquisitionSink.h"
#include "link/LinkHealth.h"
#include "link/LinkProtocol.h"
#include "link/LinkSession.h"
#include "link/PortProblem.h"
#include "link/RunFlags.h"
#include "link/SharedFields.h"
#include "platform/Beep.h"
#include "support/QXSupport.h"

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

AcquisitionWorker::AcquisitionWorker(const Shared& shared, const RunSettings& settings)
    : m_shared(shared), m_settings(settings)
{
}

AcquisitionWorker::~AcquisitionWorker()
{
    // Clearing keyActive breaks the beep loop's condition after its current tone, so the join
    // below does not wait forever even when stop was never set.
    m_shared.flags.keyActive = false;
    if (m_beepLoop.joinable())
        m_beepLoop.join();
}

QString AcquisitionWorker::firmwareText() const
{
    std::lock_guard lock(m_textMutex);
    return m_firmwareText;
}

QString AcquisitionWorker::adapterText() const
{
    std::lock_guard lock(m_textMutex);
    return m_adapterText;
}

// Adapter text is attached only to Connected, and the port problem only to Failed, taken from the
// device's last open failure.
void AcquisitionWorker::report(LinkState state, const QString& firmware)
{
    LinkStatus status;
    status.state = state;
    status.port = m_settings.port;
    if (state == LinkState::Connected)
        status.adapterText = adapterText();
    status.firmwareText = firmware;
    if (state == LinkState::Failed) {
        status.problem = PortProblem::text(m_shared.device.LastOpenFailure());
        status.problemRecord = PortProblem::record(m_shared.device.LastOpenFailure());
    }
    m_shared.sink.linkStatus(status);
}

// Returns true when the whole wait passed, and false as soon as stop is set (at once if it already
// is), so callers end their loop on false.
bool AcquisitionWorker::pause(int ms)
{
    std::unique_lock lock(m_shared.wakeMutex);
    return !m_shared.wake.wait_for(lock, std::chrono::milliseconds(ms),
                                   [this] { return m_shared.flags.stop.load(); });
}

// Returns at once when replay is not suspended; otherwise sleeps on the shared condition until a
// notify finds stop set or the suspension lifted.
void AcquisitionWorker::waitWhileSuspended()
{
    std::unique_lock lock(m_shared.wakeMutex);
    m_shared.wake.wait(lock, [this] {
        return m_shared.flags.stop.load() || !m_shared.flags.replaySuspended.load();
    });
}

void AcquisitionWorker::liveRun()
{
    RunFlags& flags = m_shared.flags;
    TouchFrame& frame = m_shared.frame;
    m_shared.sink.runStarted();

    // Resetting before stream(): reloadMask makes the first batch load the display mask, and
    // clearing the texts keeps a previous device's firmware or adapter text from showing during
    // this connection.
    frame.sampleCounter = 0;
    flags.reloadMask = true;
    storeShared(frame.hasRaw2, uint8_t(1));
    storeShared(frame.hasBase2, uint8_t(1));
    flags.displayUpdates = true;
    m_shared.sink.hideCaption();
    m_decoder.startRun();
    {
        std::lock_guard lock(m_textMutex);
        m_firmwareText.clear();
        m_adapterText.clear();
    }

    const Outcome outcome = stream();

    // stream()'s own session is already out of scope, so a fresh one on the same device sends the
    // stop; the device is closed one command interval later.
    LinkSession(m_shared.device, m_settings, flags.stop).stop();
    m_shared.sink.runEnded();
    m_shared.sink.hideCaption();
    report(outcome == Outcome::Stopped ? LinkState::NotConnected : LinkState::Failed);
    std::this_thread::sleep_for(std::chrono::milliseconds(LinkProtocol::kCommandWaitMs));
    m_shared.device.CloseDevice();
    flags.keyActive = false;
    finish();
}

void AcquisitionWorker::finish()
{
    RunFlags& flags = m_shared.flags;
    // Stopped first, so the window asked to close finds no run going on; the request is
    // used up here, so no later run or replay closes the window when it ends.
    flags.stop = true;
    if (flags.closeAfterStop.exchange(false))
        m_shared.sink.closeRequested();
}

AcquisitionWorker::Outcome AcquisitionWorker::stream()
{
    RunFlags& flags = m_shared.flags;
    LinkSession link(m_shared.device, m_settings, flags.stop);
    const bool connected = link.connect();
    {
        std::lock_guard lock(m_textMutex);
        m_adapterText = link.adapterText();
    }
    if (!connected)
        return flags.stop ? Outcome::Stopped : Outcome::Failed;
    // Stored as the fallback read size until the decoder has seen a frame of its own.
    m_frameLength = link.frameLength();
    report(LinkState::Connected);

    // A read asks for about 40 frames of the length last seen, so a batch is as fresh
    // after the target drops channels (shorter frames) as before. Everything a read
    // brought is decoded, in batches of at most 40, before the next read: nothing waits
    // behind a backlog. The bytes of a frame still arriving stay at the front and the
    // next read completes them, so a continuous stream loses nothing.
    constexpr int kBatchBytes = TouchFrame::kMaxSamples * LinkProtocol::kMaxFrameLength;
    std::vector<uint8_t> buffer(size_t(kBatchBytes + LinkProtocol::kMaxFrameLength));
    const int capacity = int(buffer.size());
    int carried = 0;
    int emptyReads = 0;
    bool firstBatch = true;
    m_shared.device.Purge(QXPurge::All);

    while (!flags.stop) {
        // For example, frames of 50 bytes, 40 samples a batch and 30 carried bytes give wanted =
        // 2000 - 30 = 1970. The floor of one maximum frame and the cap of free space keep every
        // read nonzero and inside the buffer.
        const int frameLength =
            m_decoder.lastFrameLength() > 0 ? m_decoder.lastFrameLength() : m_frameLength.load();
        const int wanted = std::max(frameLength * TouchFrame::kMaxSamples - carried,
                                    LinkProtocol::kMaxFrameLength);
        const int32_t got = m_shared.device.ReadData(
            buffer.data() + carried, uint32_t(std::min(wanted, capacity - carried)));
        if (got < 0)
            return Outcome::Failed;
        // A zero-byte read feeds the growing streak count to reconnect(). Any data resets the
        // streak, and a reopened port drops the carried bytes.
        if (got == 0) {
            LinkHealth delta;
            delta.emptyReads = 1;
            bool reopened = false;
            const bool alive = link.reconnect(++emptyReads, &reopened);
            if (reopened) {
                delta.reconnections = 1;
                carried = 0; // the reopened port was purged: the partial frame is gone
            }
            m_shared.health.add(delta);
            if (!alive)
                return Outcome::Failed;
            continue;
        }
        emptyReads = 0;
        const int size = carried + got;
        int done = 0;
        // A full batch means more whole frames may still be in the buffer, so decoding repeats
        // from the new offset. A shorter batch means what is left is a partial frame. The key
        // alert groups are read again on each pass so a change applies at once.
        do {
            const KeyAlertGroups groups{flags.captionGroup, flags.beepGroup};
            done +=
                m_decoder.decode(buffer.data() + done, size - done, m_shared.frame, groups, this);
            m_shared.health.add(m_decoder.takeHealth());
            if (m_shared.frame.sampleCount > 0) {
                finishBatch(firstBatch);
                firstBatch = false;
            }
        } while (m_shared.frame.sampleCount == TouchFrame::kMaxSamples && !flags.stop);
        // The unconsumed tail moves to the front, where the next read appends to it.
        carried = size - done;
        std::memmove(buffer.data(), buffer.data() + done, size_t(carried));
    }
    return Outcome::Stopped;
}

// The sink calls follow a fixed order: first-batch listing, saved rows, then a mask reload, then
// the display. The display is sent only when updates are on and the mask shows at least one listed
// channel. m_rowsStarted makes only the first appended batch start a fresh row list.
void AcquisitionWorker::finishBatch(bool firstBatch)
{
    TouchFrame& frame = m_shared.frame;
    AcquisitionSink& sink = m_shared.sink;
    if (firstBatch)
        sink.firstBatch(frame);
    // The limit is read at every batch: a change during the run applies at once.
    if (const int maxRows = m_shared.flags.maxRows; maxRows != 0) {
        sink.appendRows(frame, !m_rowsStarted, maxRows);
        m_rowsStarted = true;
    }
    if (m_shared.flags.reloadMask.exchange(false)) {
        loadDisplayMask();
        sink.channelsLoaded(frame, m_settings.mode == DebugMode::ManualDynamic);
    }
    if (m_shared.flags.displayUpdates &&
        (loadShared(frame.displayMask) & positionBits(frame.channelCount)))
        sink.batchReady(frame);
}

void AcquisitionWorker::loadDisplayMask()
{
    // The user's shown positions are limited to the positions of the currently listed channels.
    TouchFrame& frame = m_shared.frame;
    storeShared(frame.displayMask,
                m_shared.flags.shownPositions & positionBits(frame.channelCount));
}

// Layout: values[0] is the channel count and values[1..count] are the ids. Each sample row is then
// one leading value plus baseline, raw and differ per channel. For 2 channels, stride is 7 and
// rows start at index 3, so 17 values hold (17 - 3) / 7 = 2 samples. Channels past kMaxChannels
// are not shown, but the stride still steps over them.
void AcquisitionWorker::replay(const QList<qint32>& values, int pauseMs)
{
    RunFlags& flags = m_shared.flags;
    TouchFrame& frame = m_shared.frame;
    AcquisitionSink& sink = m_shared.sink;
    sink.runStarted();

    const int channels = values.isEmpty() ? 0 : std::max(0, int(values[0]));
    const qsizetype stride = 1 + 3 * qsizetype(channels);
    const qsizetype first = 1 + channels;
    const int listed = std::min(channels, TouchFrame::kMaxChannels);
    frame.channelCount = uint8_t(listed);
    for (int k = 0; k < listed && 1 + k < values.size(); ++k)
        frame.channelIds[k] = uint8_t(values[1 + k]);
    loadDisplayMask();
    sink.channelsLoaded(frame, false);
    // The file carries no second raw or baseline series, so those views are turned off.
    storeShared(frame.showRaw2, uint8_t(0));
    storeShared(frame.showBase2, uint8_t(0));

    const qsizetype samples = values.size() > first ? (values.size() - first) / stride : 0;
    int32_t serial = 0;
    for (qsizetype next = 0; next < samples && !flags.stop;) {
        waitWhileSuspended();
        if (flags.stop)
            break;
        // The last batch may be shorter than 16: every sample of the file is shown.
        const int batch = int(std::min<qsizetype>(kReplayBatch, samples - next));
        frame.sampleCount = batch;
        for (int s = 0; s < batch; ++s, ++next) {
            const qint32* row = values.constData() + first + next * stride;
            frame.sampleSerial[s] = serial++;
            for (int k = 0; k < listed; ++k) {
                const int at = TouchFrame::at(k, s);
                frame.baseLine[at] = uint16_t(row[1 + 3 * k]);
                frame.rawData[at] = uint16_t(row[2 + 3 * k]);
                frame.differ[at] = int16_t(row[3 + 3 * k]);
            }
        }
        frame.sampleCounter = serial;
        sink.batchReady(frame);
        // A stop during the pause ends the replay without sending another batch.
        if (!pause(pauseMs))
            break;
    }
    finish();
}

// The thread holds references to the shared flags and sink and plays tone after tone while a key
// is active and no stop is set. It sets beepIdle as its last act, so a join here never waits on a
// live loop.
void AcquisitionWorker::startBeepLoop()
{
    if (m_beepLoop.joinable())
        m_beepLoop.join(); // the previous loop has ended: it set the idle flag last
    m_beepLoop = std::thread([&flags = m_shared.flags, &sink = m_shared.sink] {
        while (!flags.stop && flags.keyActive) {
            QString error;
            // Without a sound device each tone is a silent wait of its length; the user
            // learns why from the application log, once per program run.
            static std::atomic<bool> s_noDeviceLogged{false};
            if (!Beep::play(kBeepHz, kBeepMs, &error) && !s_noDeviceLogged.exchange(true))
                sink.logNotice(
                    QStringLiteral("no sound device (%1); key beeps are silent").arg(error));
        }
        flags.beepIdle = true;
    });
}

void AcquisitionWorker::acknowledged()
{
    m_shared.sink.showCaption(QCoreApplication::translate("AcquisitionWorker", "参数调整完成"),
                              1000);
}

void AcquisitionWorker::firmwareVersion(const QString& text)
{
    {
        std::lock_guard lock(m_textMutex);
        m_firmwareText = text;
    }
    report(LinkState::Firmware, text);
}

void AcquisitionWorker::channelCountChanged(int channelCount)
{
    // Only the dynamic debugging modes pass count changes on to the sink.
    if (m_settings.dynamic())
        m_shared.sink.channelCountChanged(channelCount);
}

void AcquisitionWorker::keyCaption(const QString& text)
{
    m_shared.sink.showCaption(text, 500);
}

void AcquisitionWorker::keyBeep(bool active)
{
    RunFlags& flags = m_shared.flags;
    flags.keyActive = active;
    // The exchange lets a loop start only while beepIdle is true. While one runs, repeated active
    // calls just keep keyActive set.
    if (active && flags.beepIdle.exchange(false))
        startBeepLoop();
}
