#pragma once

#include "link/FrameDecoder.h"
#include "link/LinkStatus.h"
#include "link/RunSettings.h"

#include <QList>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class AcquisitionSink;
class CQXSupport;
class SharedLinkHealth;
struct RunFlags;
struct TouchFrame;

// The worker procedures of a run: the live run, the replay of a loaded data file and
// the beep loop. One object per worker thread; everything it shares with the user
// interface is in RunFlags, the record and the sink.
class AcquisitionWorker : private DecodeListener
{
public:
    struct Shared
    {
        CQXSupport& device;
        AcquisitionSink& sink;
        RunFlags& flags;
        TouchFrame& frame;
        SharedLinkHealth& health;
        std::mutex& wakeMutex; // with wake: pause, resume and stop wake a waiting replay
        std::condition_variable& wake;
    };

    static constexpr int kReplayBatch = 16;
    static constexpr int kBeepHz = 2000;
    static constexpr int kBeepMs = 1000;

    AcquisitionWorker(const Shared& shared, const RunSettings& settings);
    ~AcquisitionWorker() override;

    // Job 0: handshake, stream until stopped or failed, stop sequence, close.
    void liveRun();
    // Job 4: values is [n, n channel numbers, then per sample: serial, then BaseLine,
    // RawData, Differ of each channel].
    void replay(const QList<qint32>& values, int pauseMs = kReplayPauseMs);

    QString firmwareText() const;
    QString adapterText() const;
    int frameLength() const { return m_frameLength; }

private:
    enum class Outcome
    {
        Stopped,
        Failed
    };
    Outcome stream();
    void finishBatch(bool firstBatch);
    void loadDisplayMask();
    void report(LinkState state, const QString& firmware = QString());
    // Sleeps up to ms; false when a stop ended the wait early.
    bool pause(int ms);
    void waitWhileSuspended();
    void startBeepLoop();
    // The end of a run or replay: marks it stopped and passes on a close request.
    void finish();

    // DecodeListener
    void acknowledged() override;
    void firmwareVersion(const QString& text) override;
    void channelCountChanged(int channelCount) override;
    void keyCaption(const QString& text) override;
    void keyBeep(bool active) override;

    Shared m_shared;
    RunSettings m_settings;
    FrameDecoder m_decoder;
    std::thread m_beepLoop;
    mutable std::mutex m_textMutex;
    QString m_firmwareText;
    QString m_adapterText;
    std::atomic<int> m_frameLength{0};
    bool m_rowsStarted = false; // this run's rows replaced the saved list's old ones
};
