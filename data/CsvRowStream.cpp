#include "data/CsvRowStream.h"

#include "data/CsvFormat.h"
#include "data/TouchFrame.h"

#include <algorithm>

namespace {
constexpr qint64 kChunk = 1 << 20;

// A whole number exactly as std::from_chars reads it into a qint32 (an optional minus, one
// or more digits, in range), written out so the hot loop of a long file stays inline.
inline bool readNumber(const char*& p, const char* end, qint32& out)
{
    const bool negative = p != end && *p == '-';
    const char* const digits = p + (negative ? 1 : 0);
    const char* q = digits;
    uint64_t v = 0;
    while (q != end && unsigned(*q - '0') < 10) {
        // Beyond the range stays beyond it, however many digits follow.
        v = std::min<uint64_t>(v * 10 + unsigned(*q - '0'), 0x80000001ull);
        ++q;
    }
    if (q == digits || v > (negative ? 0x80000000ull : 0x7fffffffull))
        return false;
    out = qint32(negative ? -int64_t(v) : int64_t(v));
    p = q;
    return true;
}
} // namespace

CsvFile::ReadStatus CsvRowStream::open()
{
    if (!m_file.open(QIODevice::ReadOnly))
        return m_status = CsvFile::ReadStatus::OpenFailed;
    m_status = CsvFile::ReadStatus::Malformed;
    QByteArrayView header;
    // The header must be the very first line, as the whole-file reader wants it.
    if (!nextLine(header) || !CsvFormat::parseHeader(header, m_channels))
        return m_status;
    m_inRows = true;
    return m_status = CsvFile::ReadStatus::Ok;
}

bool CsvRowStream::nextLine(QByteArrayView& line)
{
    for (;;) {
        const qsizetype end = m_buffer.indexOf('\n', m_pos);
        if (end >= 0 || (m_eof && m_pos < m_buffer.size())) {
            const qsizetype stop = end >= 0 ? end : m_buffer.size();
            line = QByteArrayView(m_buffer).sliced(m_pos, stop - m_pos);
            m_consumed += stop + 1 - m_pos;
            m_pos = stop + 1;
            if (line.endsWith('\r'))
                line.chop(1);
            if (line.isEmpty() && m_inRows)
                continue; // blank lines between rows are skipped, as the reader does
            return true;
        }
        if (m_eof)
            return false;
        m_buffer.remove(0, m_pos);
        m_pos = 0;
        const qsizetype kept = m_buffer.size();
        m_buffer.resize(kept + kChunk);
        const qint64 got = m_file.read(m_buffer.data() + kept, kChunk);
        m_buffer.resize(kept + std::max<qint64>(got, 0));
        if (got <= 0)
            m_eof = true;
    }
}

bool CsvRowStream::parseRow(QByteArrayView line, TouchFrame& frame, int sample) const
{
    const char* p = line.data();
    const char* end = p + line.size();
    const int positions = int(m_channels.size());
    // Exactly the header's width of whole numbers: TIME, then B, R, D per position.
    auto field = [&](qint32& value) { return readNumber(p, end, value); };
    auto comma = [&] {
        if (p == end || *p != ',')
            return false;
        ++p;
        return true;
    };
    qint32 time = 0;
    if (!field(time))
        return false;
    frame.sampleSerial[sample] = time;
    for (int pos = 0; pos < positions; ++pos) {
        qint32 b = 0, r = 0, d = 0;
        if (!comma() || !field(b) || !comma() || !field(r) || !comma() || !field(d))
            return false;
        const int at = TouchFrame::at(pos, sample);
        frame.baseLine[at] = uint16_t(std::clamp(b, 0, 65535));
        frame.rawData[at] = uint16_t(std::clamp(r, 0, 65535));
        frame.differ[at] = int16_t(std::clamp(d, -32768, 32767));
    }
    return p == end;
}

int CsvRowStream::next(TouchFrame& frame)
{
    if (m_status != CsvFile::ReadStatus::Ok)
        return 0;
    const int positions = int(m_channels.size());
    frame.channelCount = uint8_t(positions);
    for (int p = 0; p < positions; ++p)
        frame.channelIds[p] = uint8_t(m_channels[p]);
    frame.showBase2 = frame.showRaw2 = 0;
    int samples = 0;
    QByteArrayView line;
    while (samples < TouchFrame::kMaxSamples && nextLine(line)) {
        if (!parseRow(line, frame, samples)) {
            m_status = CsvFile::ReadStatus::Malformed;
            return 0;
        }
        ++samples;
    }
    m_rows += samples;
    frame.sampleCount = samples;
    frame.sampleCounter += samples;
    if (samples == 0 && m_rows == 0)
        m_status = CsvFile::ReadStatus::Malformed; // a header without rows is no data file
    return samples;
}
