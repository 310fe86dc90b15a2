#include "data/CsvFile.h"

#include "data/CsvRunWriter.h"
#include "data/SavedRowList.h"
#include "platform/AtomicFile.h"
#include "platform/Chooser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <charconv>
#include <cstdio>
#include <optional>

namespace {
QMutex s_pathMutex;
QString s_rememberedPath;

const QString kExtension = QStringLiteral("CSV");

// One line of the file without its line end (LF, and a CR before it).
QByteArrayView nextLine(QByteArrayView content, qsizetype& pos)
{
    const qsizetype begin = pos;
    qsizetype end = content.indexOf('\n', begin);
    if (end < 0)
        end = content.size();
    pos = end + 1;
    QByteArrayView line = content.sliced(begin, end - begin);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

// A field as this program writes it: an optional minus and decimal digits, nothing else.
std::optional<qint32> wholeNumber(QByteArrayView field)
{
    qint32 value = 0;
    const char* end = field.data() + field.size();
    const auto [ptr, ec] = std::from_chars(field.data(), end, value);
    if (field.isEmpty() || ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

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

// The header this program writes: "TIME", then "TKnn_B,TKnn_R,TKnn_D" per channel
// position (channel numbers 0..35, written with two digits; one is read as well), at most
// 36 positions.
bool parseHeader(QByteArrayView header, PlaybackVector& channels)
{
    const QByteArrayList names = QByteArray::fromRawData(header.data(), header.size()).split(',');
    const qsizetype groups = (names.size() - 1) / 3;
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
} // namespace

QString CsvFile::rememberedPath()
{
    QMutexLocker lock(&s_pathMutex);
    return s_rememberedPath;
}

void CsvFile::setRememberedPath(const QString& path)
{
    QMutexLocker lock(&s_pathMutex);
    s_rememberedPath = path;
}

bool CsvFile::writeFile(const QString& path, const QByteArray& data, QString* errorText)
{
    const AtomicFile::Result result = AtomicFile::write(path, data);
    if (result != AtomicFile::Result::Ok && errorText)
        *errorText = CsvRunWriter::failureText(result, path);
    return result == AtomicFile::Result::Ok;
}

QString CsvFile::segmentPath(const QString& path, int segment)
{
    if (segment <= 1)
        return path;
    const QFileInfo info(path);
    QString name = info.completeBaseName() + QStringLiteral("_%1").arg(segment);
    if (!info.suffix().isEmpty())
        name += QLatin1Char('.') + info.suffix();
    return info.dir().filePath(name);
}

bool CsvFile::writeRun(const QString& path, const QByteArray& contents, QString* errorText,
                       QStringList* written)
{
    CsvRunWriter writer(path);
    const bool ok = writer.append(contents) && writer.finish();
    if (!ok && errorText)
        *errorText = writer.errorText();
    if (written)
        *written = writer.written();
    return ok;
}

CsvFile::ReadStatus CsvFile::parse(QByteArrayView content, PlaybackVector& values)
{
    PlaybackVector out;
    qsizetype pos = 0;
    PlaybackVector channels;
    if (!parseHeader(nextLine(content, pos), channels))
        return ReadStatus::Malformed;
    out << qint32(channels.size()) << channels;

    // Every row has the header's width: a row of another width would shift the time and
    // the values of every channel after it on replay.
    const qsizetype width = 1 + 3 * channels.size();
    qsizetype rows = 0;
    out.reserve(out.size() + content.size() / 4);
    while (pos < content.size()) {
        const QByteArrayView line = nextLine(content, pos);
        if (line.isEmpty())
            continue;
        qsizetype fields = 0;
        for (qsizetype field = 0;; ++fields) {
            qsizetype comma = line.indexOf(',', field);
            if (comma < 0)
                comma = line.size();
            const std::optional<qint32> number = wholeNumber(line.sliced(field, comma - field));
            if (!number || fields == width)
                return ReadStatus::Malformed;
            out << *number;
            if (comma >= line.size())
                break;
            field = comma + 1;
        }
        if (fields + 1 != width)
            return ReadStatus::Malformed;
        ++rows;
    }
    if (rows == 0)
        return ReadStatus::Malformed;
    values = std::move(out);
    return ReadStatus::Ok;
}

CsvFile::ReadStatus CsvFile::readFile(const QString& path, PlaybackVector& values)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ReadStatus::OpenFailed;
    if (file.size() == 0)
        return parse(QByteArrayView(), values);
    if (const uchar* mapped = file.map(0, file.size()))
        return parse(QByteArrayView(mapped, file.size()), values);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return ReadStatus::Malformed;
    return parse(bytes, values);
}

Result CsvFile::choosePath(bool save)
{
    Chooser::FileRequest request;
    request.save = save;
    request.extension = kExtension;
    request.defaultName = QStringLiteral("QX");
    const std::optional<QString> chosen = Chooser::instance().chooseFile(request);
    if (!chosen)
        return Result::failure();
    const QFileInfo info(*chosen);
    m_ext = info.suffix();
    m_title = info.completeBaseName();
    m_path = info.absoluteFilePath();
    m_name = info.fileName();
    if (chosen->isEmpty() || m_name.isEmpty())
        return Result::failure(QStringLiteral("文件名不能为空"));
    return {};
}

Result CsvFile::Read(PlaybackVector& values)
{
    if (Result chosen = choosePath(false); !chosen)
        return chosen;
    switch (readFile(m_path, values)) {
    case ReadStatus::Ok:
        return {};
    case ReadStatus::OpenFailed:
        return Result::failure(QStringLiteral("打开文件失败"));
    case ReadStatus::Malformed:
        break;
    }
    return Result::failure(QStringLiteral("加载文件错误！"));
}

Result CsvFile::saveData(const QByteArray& data, bool ask)
{
    m_written.clear();
    QString error;
    if (!ask) {
        m_path = rememberedPath();
        const QFileInfo info(m_path);
        m_ext = info.suffix();
        m_title = info.completeBaseName();
        m_name = info.fileName();
        if (!writeRun(m_path, data, &error, &m_written))
            return Result::failure(error, Result::Level::Error);
        return {};
    }
    if (Result chosen = choosePath(true); !chosen)
        return chosen;
    if (!writeRun(m_path, data, &error, &m_written))
        return Result::failure(error, Result::Level::Error); // the remembered path stays
    setRememberedPath(m_path);
    return {};
}

Result CsvFile::Write(const QByteArrayList& lines)
{
    return saveData(lines.join(), true);
}

Result CsvFile::SaveAs(const SavedRowList& rows)
{
    return saveData(rows.contents(), true);
}

Result CsvFile::Save(const SavedRowList& rows)
{
    return saveData(rows.contents(), rememberedPath().isEmpty());
}
