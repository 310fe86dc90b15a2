#include "RecordStream.h"

#include "data/SavedRowList.h"
#include "data/TouchFrame.h"

void RecordStream::addBatch(const TouchFrame& frame, int samples)
{
    if (samples <= 0)
        return;
    QByteArray text;
    if (const QByteArray header = SavedRowList::headerLine(frame); header != m_header) {
        text = header;
        m_header = header;
    }
    for (int s = 0; s < samples; ++s)
        text += SavedRowList::sampleLine(frame, s);
    {
        std::lock_guard lock(m_mutex);
        m_queued += text;
    }
    m_rows += samples;
}

bool RecordStream::flush()
{
    {
        std::lock_guard lock(m_mutex);
        m_outbound.swap(m_queued);
    }
    const bool ok = m_outbound.isEmpty() || m_writer.append(m_outbound);
    m_outbound.resize(0); // keeps its capacity for the next round
    return ok;
}

bool RecordStream::finish()
{
    return flush() && m_rows > 0 && m_writer.finish();
}
