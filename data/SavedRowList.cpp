#include "data/SavedRowList.h"

#include "data/TouchFrame.h"

#include <QMutexLocker>
#include <algorithm>
#include <charconv>
#include <cstdio>

namespace {
void appendNumber(QByteArray& out, int value)
{
    char digits[12];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr - digits);
}

int positions(const TouchFrame& frame)
{
    return std::min<int>(frame.channelCount, TouchFrame::kMaxChannels);
}

void appendSample(QByteArray& out, const TouchFrame& f, int s)
{
    const uint16_t* base = f.showBase2 ? f.baseLine2 : f.baseLine;
    const uint16_t* raw = f.showRaw2 ? f.rawData2 : f.rawData;
    const int16_t* differ = f.showBase2 ? f.differ2 : f.differ;
    appendNumber(out, f.sampleSerial[s]);
    // Every position is written, hidden ones too: the file keeps the whole run.
    for (int p = 0, n = positions(f); p < n; ++p) {
        const int at = TouchFrame::at(p, s);
        out += ',';
        appendNumber(out, base[at]);
        out += ',';
        appendNumber(out, raw[at]);
        out += ',';
        appendNumber(out, differ[at]);
    }
    out += "\r\n";
}
} // namespace

QByteArray SavedRowList::headerLine(const TouchFrame& frame)
{
    QByteArray out("TIME");
    for (int p = 0, n = positions(frame); p < n; ++p) {
        const int id = frame.channelIds[p];
        char name[48];
        const int len = std::snprintf(name, sizeof name, ",TK%02d_B,TK%02d_R,TK%02d_D", id, id, id);
        out.append(name, len);
    }
    out += "\r\n";
    return out;
}

QByteArray SavedRowList::sampleLine(const TouchFrame& frame, int sample)
{
    QByteArray out;
    appendSample(out, frame, sample);
    return out;
}

void SavedRowList::appendBatch(const TouchFrame& frame, bool firstBatch, int maxCount)
{
    if (maxCount == 0)
        return;
    const int samples = std::clamp<int>(frame.sampleCount, 0, TouchFrame::kMaxSamples);
    // Format outside the lock so readers wait only for the copy.
    const QByteArray header = headerLine(frame);
    QByteArray text;
    std::vector<qsizetype> ends;
    text.reserve(qsizetype(samples) * (8 + positions(frame) * 18));
    ends.reserve(samples);
    for (int s = 0; s < samples; ++s) {
        appendSample(text, frame, s);
        ends.push_back(text.size());
    }

    QMutexLocker lock(&m_mutex);
    if (firstBatch) {
        m_header = header;
        m_hasHeader = true;
        m_text.clear();
        m_start.clear();
        m_first = 0;
        m_current = header;
    } else if (m_hasHeader && header != m_current) {
        // The channel list changed during the run: rows of another width start a new
        // segment under their own header line, which the file writer saves as a file of
        // its own, so every file replays with the right columns.
        m_start.push_back(m_text.size());
        m_text += header;
        m_current = header;
    }
    qsizetype begin = 0;
    for (qsizetype end : ends) {
        if (!m_hasHeader) {
            // An empty list takes its first line as line 0, which is never trimmed.
            m_header = text.mid(begin, end - begin);
            m_hasHeader = true;
            m_current = header;
        } else {
            m_start.push_back(m_text.size());
            m_text.append(text.constData() + begin, end - begin);
        }
        begin = end;
    }
    if (maxCount != kNoLimit) {
        // The oldest samples go, at most one batch's worth per batch, but never more than
        // needed to get back to the limit: a limit below one batch still keeps its rows.
        const qsizetype lines = 1 + qsizetype(m_start.size() - m_first);
        if (lines > maxCount)
            trimLocked(int(std::min<qsizetype>(samples, lines - 1 - qsizetype(maxCount))));
    }
}

void SavedRowList::trimLocked(int removable)
{
    const size_t alive = m_start.size() - m_first;
    const size_t last = m_first + std::min<size_t>(size_t(std::max(removable, 0)), alive);
    // A segment header among the dropped lines heads the rows that are kept, and so does
    // one that would now come first.
    for (; m_first < m_start.size() && (m_first < last || isHeaderLocked(m_first)); ++m_first) {
        if (isHeaderLocked(m_first))
            m_header = lineLocked(m_first);
    }
    compactLocked();
}

bool SavedRowList::isHeaderLocked(size_t at) const
{
    // Sample lines start with their serial number, headers with "TIME".
    return m_text.at(m_start[at]) == 'T';
}

QByteArray SavedRowList::lineLocked(size_t at) const
{
    const qsizetype end = at + 1 < m_start.size() ? m_start[at + 1] : m_text.size();
    return m_text.mid(m_start[at], end - m_start[at]);
}

void SavedRowList::compactLocked()
{
    if (m_first == m_start.size()) {
        m_text.clear();
        m_start.clear();
        m_first = 0;
        return;
    }
    // Dropped lines are reclaimed once they outnumber the kept ones: each line is moved
    // at most a few times over its life, so trimming stays cheap on average.
    if (m_first < 1024 || m_first < m_start.size() - m_first)
        return;
    const qsizetype cut = m_start[m_first];
    m_text.remove(0, cut);
    m_start.erase(m_start.begin(), m_start.begin() + qsizetype(m_first));
    for (qsizetype& s : m_start)
        s -= cut;
    m_first = 0;
}

void SavedRowList::clear()
{
    QMutexLocker lock(&m_mutex);
    m_header.clear();
    m_current.clear();
    m_hasHeader = false;
    m_text.clear();
    m_start.clear();
    m_first = 0;
}

qsizetype SavedRowList::size() const
{
    QMutexLocker lock(&m_mutex);
    return (m_hasHeader ? 1 : 0) + qsizetype(m_start.size() - m_first);
}

QByteArray SavedRowList::line(qsizetype index) const
{
    QMutexLocker lock(&m_mutex);
    if (!m_hasHeader || index < 0)
        return QByteArray();
    if (index == 0)
        return m_header;
    const size_t at = m_first + size_t(index - 1);
    if (at >= m_start.size())
        return QByteArray();
    return lineLocked(at);
}

QByteArrayList SavedRowList::lines() const
{
    QMutexLocker lock(&m_mutex);
    QByteArrayList out;
    if (!m_hasHeader)
        return out;
    out.reserve(1 + qsizetype(m_start.size() - m_first));
    out << m_header;
    for (size_t at = m_first; at < m_start.size(); ++at)
        out << lineLocked(at);
    return out;
}

QByteArray SavedRowList::contents() const
{
    QMutexLocker lock(&m_mutex);
    if (!m_hasHeader)
        return QByteArray();
    const qsizetype from = m_first < m_start.size() ? m_start[m_first] : m_text.size();
    QByteArray out;
    out.reserve(m_header.size() + m_text.size() - from);
    out += m_header;
    out.append(m_text.constData() + from, m_text.size() - from);
    return out;
}

void SavedRowList::setLines(const QByteArrayList& lines)
{
    QMutexLocker lock(&m_mutex);
    m_header.clear();
    m_current.clear();
    m_hasHeader = !lines.isEmpty();
    m_text.clear();
    m_start.clear();
    m_first = 0;
    if (lines.isEmpty())
        return;
    m_header = lines.front();
    m_current = m_header;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        m_start.push_back(m_text.size());
        m_text += lines[i];
        if (lines[i].startsWith('T'))
            m_current = lines[i];
    }
}
