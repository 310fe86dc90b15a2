#pragma once

#include "data/TouchFrame.h"
#include "link/LinkHealth.h"
#include "link/RunFlags.h"
#include "link/RunSettings.h"

#include <QList>
#include <QString>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

class AcquisitionSink;
class AcquisitionWorker;
class CQXSupport;

// The user's side of a debugging run: start, pause/continue and stop, the key alert
// options, and the record, flags and worker thread behind them. Commands come from one
// thread (the user interface, or the recorder's main thread) and only set flags or
// start a thread; no widget is needed.
class RunControl
{
public:
    RunControl(CQXSupport& device, AcquisitionSink& sink);
    // Stops any run and waits for its worker. The sink must not be blocked waiting on
    // the thread that destroys this object.
    ~RunControl();
    RunControl(const RunControl&) = delete;
    RunControl& operator=(const RunControl&) = delete;

    // The record is written by the worker and, for the user's display choices, by the
    // setters below only. Outside a report, read its shared fields through the getters.
    const TouchFrame& frame() const { return *m_frame; }
    RunFlags& flags() { return m_flags; }

    // Start: switches both key alerts off, then starts a live run unless one (or a
    // replay) still goes on. True when a run was started.
    bool start(const RunSettings& settings);
    // Replays a loaded data file ([n, channel numbers, samples...]) in batches of 16
    // every pauseMs. A run still going on is stopped, and the replay begins only after
    // its worker has ended.
    void startReplay(QList<qint32> values, int pauseMs = kReplayPauseMs);
    // Pause/continue while a run or replay goes on: a paused live run keeps reading,
    // decoding and recording but shows no batch; a paused replay waits.
    void pauseResume();
    // Stop: the worker finishes its current read, ends the run and closes the port.
    void stop();
    void setCloseAfterStop(bool close) { m_flags.closeAfterStop = close; }

    // A stop has not been requested and a run or replay is on.
    bool isRunning() const { return !m_flags.stop; }
    // No worker thread is running.
    bool isIdle() const { return m_active == 0; }
    bool isPaused() const { return !m_flags.displayUpdates; }
    // Waits until the worker thread has ended. Never call it from a sink call.
    void wait();

    // Key alert options: choosing the group already chosen switches the alert off,
    // another group switches it on with that group.
    void toggleCaptionGroup(int group);
    void toggleBeepGroup(int group);
    int captionGroup() const { return m_flags.captionGroup; }
    int beepGroup() const { return m_flags.beepGroup; }
    bool captionOn() const { return captionGroup() >= 0; }
    bool beepOn() const { return beepGroup() >= 0; }

    // Display choices the user changes while a run goes on.
    void setDisplayMask(uint64_t mask);
    // The saved state of the position buttons, which every (re)load of the channel list
    // applies to the display mask; pushed here so that the worker never asks back.
    void setShownPositions(uint64_t positions) { m_flags.shownPositions = positions; }
    // The saved-data limit; a run going on applies it from its next batch.
    void setMaxRows(int maxRows);
    void setShowRaw2(bool on);
    void setShowBase2(bool on);
    uint64_t displayMask() const;
    bool showRaw2() const;
    bool showBase2() const;
    // Whether the frames of the run carry the second RawData / dual-frequency BaseLine.
    bool hasRaw2() const;
    bool hasBase2() const;

    // Link health of the current (or last) run.
    LinkHealth health() const { return m_health.snapshot(); }
    QString firmwareText() const;
    QString adapterText() const;
    int frameLength() const;

private:
    template <typename Job> void launch(const RunSettings& settings, Job job);
    void wake();

    CQXSupport& m_device;
    AcquisitionSink& m_sink;
    std::unique_ptr<TouchFrame> m_frame;
    RunFlags m_flags;
    SharedLinkHealth m_health;
    std::mutex m_wakeMutex;
    std::condition_variable m_wake;
    std::atomic<int> m_active{0}; // worker threads not yet ended
    std::shared_ptr<AcquisitionWorker> m_worker;
    std::thread m_thread;
};
