#pragma once

#include "data/CsvRunWriter.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <mutex>

struct TouchFrame;

// The rows of a recording on their way to the output file. The acquisition thread
// formats each batch and queues its text; the main thread writes the queue out every few
// milliseconds, so the reader never waits for the disk and memory holds only the text
// of the last moments, however long the run.
class RecordStream
{
public:
    explicit RecordStream(const QString& path) : m_writer(path) {}

    // Acquisition thread: the first `samples` samples of the batch, after their header
    // line when the channel list is new.
    void addBatch(const TouchFrame& frame, int samples);

    // Main thread: writes what is queued. false once writing failed.
    bool flush();
    // Main thread, after the run: writes the rest and completes the files. With no rows
    // at all nothing is written and false is returned with an empty errorText().
    bool finish();

    qint64 rows() const { return m_rows; }
    const QStringList& written() const { return m_writer.written(); }
    QString errorText() const { return m_writer.errorText(); }

private:
    CsvRunWriter m_writer;
    std::mutex m_mutex;
    QByteArray m_queued;   // guarded by m_mutex: filled by addBatch, emptied by flush
    QByteArray m_header;   // acquisition thread only
    QByteArray m_outbound; // main thread only, reused between flushes
    std::atomic<qint64> m_rows{0};
};
