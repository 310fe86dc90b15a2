/*
 * Splits lines, parses numbers and checks headers for the CSV format. CsvFile::parse takes each
 * line from nextLine, each field through wholeNumber, and the first line through parseHeader.
 */
#include "data/CsvFormat.h"

#include "data/CsvFile.h"

#include <QByteArrayList>
#include <charconv>

namespace CsvFormat {

QByteArrayView nextLine(QByteArrayView content, qsizetype& pos)
{
    const qsizetype begin = pos;
    qsizetype end = content.indexOf('\n', begin);
    if (end < 0)
        end = content.size();
    // pos moves past the '\n'. On a last line without one, pos ends beyond the content, which ends
    // the caller's loop.
    pos = end + 1;
    QByteArrayView line = content.sliced(begin, end - begin);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

std::optional<qint32> wholeNumber(QByteArrayView field)
{
    qint32 value = 0;
    const char* end = field.data() + field.size();
    const auto [ptr, ec] = std::from_chars(field.data(), end, value);
    // No '+' or spaces are accepted; the whole field must be consumed and fit in 32 bits, so "12x"
    // and "" fail.
    if (field.isEmpty() || ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

namespace {
// The channel number of a column name "TK<n><suffix>" (n of one or two digits, 0..35).
std::optional<int> channelOf(QByteArrayView name, const char* suffix)
{
    if (!name.startsWith("TK") || !name.endsWith(suffix))
        return std::nullopt;
    const QByteArrayView digits = name.sliced(2, name.size() - 2 - qstrlen(suffix));
    const std::optional<qint32> channel =
        digits.size() <= 2 && !digits.startsWith('-') ? wholeNumber(digits) : std::nullopt;
    if (!channel || *channel >= CsvFile::kMaxChannels)
        return std::nullopt;
    return *channel;
}
} // namespace

bool parseHeader(QByteArrayView header, QList<qint32>& channels)
{
    const QByteArrayList names = QByteArray::fromRawData(header.data(), header.size()).split(',');
    const qsizetype groups = (names.size() - 1) / 3;
    // "TIME,TK3_B,TK3_R,TK3_D" has four names, which makes one group, for channel 3.
    if (names.front() != "TIME" || (names.size() - 1) % 3 != 0 || groups > CsvFile::kMaxChannels)
        return false;
    for (qsizetype g = 0; g < groups; ++g) {
        const std::optional<int> base = channelOf(names[1 + 3 * g], "_B");
        if (!base || channelOf(names[2 + 3 * g], "_R") != base ||
            channelOf(names[3 + 3 * g], "_D") != base)
            return false;
        channels << *base;
    }
    return true;
}

} // namespace CsvFormat
