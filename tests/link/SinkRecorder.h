/*
 * Records every report the acquisition worker makes through AcquisitionSink, in order, so tests
 * can assert on them. Reports append to public fields under one mutex and wake a condition
 * variable; waitFor sleeps on it until a test predicate holds or the time runs out. Lifecycle and
 * status reports become text lines in events, while batchReady copies each frame into one Sample
 * per sample. Tests read the fields once the run has ended, or while holding lock().
 */
#pragma once

#include "data/SavedRowList.h"
#include "link/AcquisitionSink.h"

#include <QStringList>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

// Keeps what the worker reports, in order, for the tests to assert on.
class SinkRecorder : public AcquisitionSink
{
public:
    // One copied sample: the vectors run in parallel, with one entry per position of the frame.
    struct Sample
    {
        int serial;
        std::vector<uint8_t> channels;
        std::vector<uint16_t> raw, base;
        std::vector<int16_t> differ;
    };

    void runStarted() override
    {
        // When set, a new run drops the samples and batch sizes of the previous one before its
        // start is noted.
        if (clearOnStart) {
            std::lock_guard lock(m_mutex);
            samples.clear();
            batchSizes.clear();
        }
        note("start");
    }
    void runEnded() override { note("end"); }
    void batchReady(const TouchFrame& frame) override
    {
        std::lock_guard lock(m_mutex);
        ++batches;
        batchSizes.push_back(frame.sampleCount);
        for (int s = 0; s < frame.sampleCount; ++s) {
            // The serial is taken from the frame, so gaps and restarts in the numbering stay
            // visible to the tests.
            Sample sample{frame.sampleSerial[s], {}, {}, {}, {}};
            for (int k = 0; k < frame.channelCount; ++k) {
                const int at = TouchFrame::at(k, s);
                sample.channels.push_back(frame.channelIds[k]);
                sample.raw.push_back(frame.rawData[at]);
                sample.base.push_back(frame.baseLine[at]);
                sample.differ.push_back(frame.differ[at]);
            }
            samples.push_back(sample);
        }
        // Waiters are woken only once the whole batch is in. onBatch runs while m_mutex is still
        // held, so it must not call note, waitFor or lock().
        m_changed.notify_all();
        if (onBatch)
            onBatch(frame);
    }
    void linkStatus(const LinkStatus& status) override
    {
        std::lock_guard lock(m_mutex);
        statuses.push_back(status);
        events << QStringLiteral("status %1").arg(int(status.state));
        m_changed.notify_all();
    }
    void channelCountChanged(int count) override { note(QStringLiteral("count %1").arg(count)); }
    void showCaption(const QString& text, int ms) override
    {
        std::lock_guard lock(m_mutex);
        captions << QStringLiteral("%1|%2").arg(text).arg(ms);
        m_changed.notify_all();
    }
    void appendRows(const TouchFrame& frame, bool firstBatch, int maxRows) override
    {
        rows.appendBatch(frame, firstBatch, maxRows);
    }
    void channelsLoaded(const TouchFrame&, bool mark) override
    {
        note(mark ? "channels marked" : "channels");
    }
    void closeRequested() override { note("close"); }
    void logNotice(const QString& text) override { note("notice: " + text); }

    void note(const QString& event)
    {
        std::lock_guard lock(m_mutex);
        events << event;
        m_changed.notify_all();
    }

    // Waits until done holds; also polls, for conditions no report announces.
    bool waitFor(const std::function<bool()>& done, int ms = 5000)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        std::unique_lock lock(m_mutex);
        // done() runs with the mutex held, so it can read the fields directly. The 10 ms wait
        // wakes it even when no report arrives, which covers state such as rows that changes
        // without a notification.
        while (!done()) {
            if (std::chrono::steady_clock::now() >= until)
                return false;
            m_changed.wait_for(lock, std::chrono::milliseconds(10));
        }
        return true;
    }
    // Lets a test hold the mutex while it reads fields the worker may still be writing.
    std::unique_lock<std::mutex> lock() { return std::unique_lock(m_mutex); }

    // Written by the worker; read by the test once the run has ended or under lock().
    QStringList events;
    std::vector<LinkStatus> statuses;
    QStringList captions;
    int batches = 0;
    std::vector<int> batchSizes;
    std::vector<Sample> samples;
    SavedRowList rows;
    bool clearOnStart = false; // a new run or replay starts a fresh sample list
    // Optional hook called on the worker's thread after each batch is recorded.
    std::function<void(const TouchFrame&)> onBatch;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
};
