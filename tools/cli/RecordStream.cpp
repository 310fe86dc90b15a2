/*
 * Implements the queue between the acquisition thread and the writer. addBatch formats rows and
 * appends them under the mutex, blocking on m_drained while the queue is full. flush swaps the
 * queue out and writes it without holding the lock, so the acquisition thread can keep queueing
 * meanwhile. close marks the stream dead and wakes every waiter, so a failed write or finish never
 * leaves addBatch blocked.
 */
#include "RecordStream.h"

#include "data/SavedRowList.h"
#include "data/TouchFrame.h"

void RecordStream::addBatch(const TouchFrame& frame, int samples)
{
    if (samples <= 0)
        return;
    QByteArray text;
    // The header line is emitted only when it differs from the previous one, so batches with an
    // unchanged channel list add none.
    if (const QByteArray header = SavedRowList::headerLine(frame); header != m_header) {
        text = header;
        m_header = header;
    }
    for (int s = 0; s < samples; ++s)
        text += SavedRowList::sampleLine(frame, s);
    {
        std::unique_lock lock(m_mutex);
        if (m_queued.size() >= m_maxQueued && !m_closed) {
            m_writerBehind = true;
            m_drained.wait(lock, [&] { return m_queued.size() < m_maxQueued || m_closed; });
        }
        if (m_closed)
            return; // nothing more can be written
        m_queued += text;
    }
    m_rows += samples;
}

qsizetype RecordStream::queuedBytes() const
{
    std::lock_guard lock(m_mutex);
    return m_queued.size();
}

void RecordStream::close()
{
    std::lock_guard lock(m_mutex);
    m_closed = true;
    m_queued.clear();
    m_drained.notify_all();
}

bool RecordStream::flush()
{
    {
        std::lock_guard lock(m_mutex);
        // Swapping instead of copying empties m_queued at once and lets the disk write below run
        // outside the lock.
        m_outbound.swap(m_queued);
        m_drained.notify_all();
    }
    const bool ok = m_outbound.isEmpty() || m_writer.append(m_outbound);
    m_outbound.resize(0); // keeps its capacity for the next round
    if (!ok)
        close();
    return ok;
}

bool RecordStream::finish()
{
    const bool ok = flush();
    close();
    // A run with no rows fails here without letting the writer complete any file.
    return ok && m_rows > 0 && m_writer.finish();
}
