#pragma once

#include "data/CsvRunWriter.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <mutex>

struct TouchFrame;

// The rows of a recording on their way to the output file. The acquisition thread
// formats each batch and queues its text; the main thread writes the queue out every few
// milliseconds, so the reader does not wait for the disk and memory holds only the text
// of the last moments, however long the run.
//
// A disk slower than the link would let the queue grow without end. At maxQueuedBytes the
// acquisition thread waits for the writer instead: rows are never dropped here, and the
// user is told (writerBehind()) that the target may drop frames meanwhile. Once writing
// failed the run is over: later rows are not queued and nobody waits.
class RecordStream
{
public:
    // About half a minute of rows of the longest frame at 1 Mbaud.
    static constexpr qsizetype kMaxQueuedBytes = 4 * 1024 * 1024;

    explicit RecordStream(const QString& path, qsizetype maxQueuedBytes = kMaxQueuedBytes)
        : m_writer(path), m_maxQueued(maxQueuedBytes)
    {
    }

    // Acquisition thread: the first `samples` samples of the batch, after their header
    // line when the channel list is new. Waits while the queue is full.
    void addBatch(const TouchFrame& frame, int samples);

    // Main thread: writes what is queued. false once writing failed.
    bool flush();
    // Main thread, after the run: writes the rest and completes the files. With no rows
    // at all nothing is written and false is returned with an empty errorText().
    bool finish();

    // The acquisition thread had to wait for the writer at least once.
    bool writerBehind() const { return m_writerBehind; }
    qsizetype queuedBytes() const;

    qint64 rows() const { return m_rows; }
    const QStringList& written() const { return m_writer.written(); }
    QString errorText() const { return m_writer.errorText(); }

private:
    void close();

    CsvRunWriter m_writer;
    const qsizetype m_maxQueued;
    mutable std::mutex m_mutex;
    std::condition_variable m_drained;
    QByteArray m_queued;   // guarded by m_mutex: filled by addBatch, emptied by flush
    bool m_closed = false; // guarded by m_mutex: writing failed or finished
    QByteArray m_header;   // acquisition thread only
    QByteArray m_outbound; // main thread only, reused between flushes
    std::atomic<qint64> m_rows{0};
    std::atomic<bool> m_writerBehind{false};
};
