#include "data/CsvFile.h"

#include "data/SavedRowList.h"
#include "platform/AtomicFile.h"
#include "platform/Chooser.h"
#include "platform/Prompt.h"
#include "platform/TextNumbers.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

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
    switch (AtomicFile::write(path, data)) {
    case AtomicFile::Result::Ok:
        return true;
    case AtomicFile::Result::OpenFailed:
        if (errorText)
            *errorText = QStringLiteral("文件打开失败：") + path;
        return false;
    case AtomicFile::Result::WriteFailed:
        break;
    }
    if (errorText)
        *errorText = QStringLiteral("文件写入失败：") + path;
    return false;
}

CsvFile::ReadStatus CsvFile::parse(QByteArrayView content, PlaybackVector& values)
{
    PlaybackVector out;
    qsizetype pos = 0;
    const QByteArrayView header = nextLine(content, pos);

    // Every "_B" in the header closes a channel name: its two characters before it are the
    // channel number.
    PlaybackVector channels;
    qsizetype from = 0;
    for (qsizetype at = header.indexOf("_B", from); at >= 0; at = header.indexOf("_B", from)) {
        const qsizetype numberFrom = std::max(from, at - 2);
        const int channel = leadingInt(header.sliced(numberFrom, at - numberFrom));
        if (channel < 0 || channel >= kMaxChannels || channels.size() == kMaxChannels)
            return ReadStatus::Malformed;
        channels << channel;
        from = at + 2;
    }
    out << qint32(channels.size()) << channels;

    out.reserve(out.size() + content.size() / 4);
    while (pos < content.size()) {
        const QByteArrayView line = nextLine(content, pos);
        if (line.isEmpty())
            continue;
        qsizetype field = 0;
        while (true) {
            qsizetype comma = line.indexOf(',', field);
            if (comma < 0)
                comma = line.size();
            out << leadingInt(line.sliced(field, comma - field));
            if (comma >= line.size())
                break;
            field = comma + 1;
        }
    }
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

bool CsvFile::choosePath(bool save)
{
    Chooser::FileRequest request;
    request.save = save;
    request.extension = kExtension;
    request.defaultName = QStringLiteral("QX");
    const std::optional<QString> chosen = Chooser::instance().chooseFile(request);
    if (!chosen)
        return false;
    const QFileInfo info(*chosen);
    m_ext = info.suffix();
    m_title = info.completeBaseName();
    m_path = info.absoluteFilePath();
    m_name = info.fileName();
    if (chosen->isEmpty() || m_name.isEmpty()) {
        Prompt::message(QStringLiteral("文件名不能为空"));
        return false;
    }
    return true;
}

bool CsvFile::Read(PlaybackVector& values)
{
    if (!choosePath(false))
        return false;
    switch (readFile(m_path, values)) {
    case ReadStatus::Ok:
        return true;
    case ReadStatus::OpenFailed:
        Prompt::message(QStringLiteral("打开文件失败"));
        return false;
    case ReadStatus::Malformed:
        break;
    }
    Prompt::message(QStringLiteral("加载文件错误！"));
    return false;
}

bool CsvFile::saveData(const QByteArray& data, bool ask)
{
    m_error.clear();
    if (!ask) {
        m_path = rememberedPath();
        const QFileInfo info(m_path);
        m_ext = info.suffix();
        m_title = info.completeBaseName();
        m_name = info.fileName();
        return writeFile(m_path, data, &m_error);
    }
    if (!choosePath(true))
        return false;
    if (!writeFile(m_path, data, &m_error))
        return false; // the remembered path stays as it was
    setRememberedPath(m_path);
    return true;
}

bool CsvFile::Write(const QByteArrayList& lines)
{
    return saveData(lines.join(), true);
}

bool CsvFile::SaveAs(const SavedRowList& rows)
{
    return saveData(rows.contents(), true);
}

bool CsvFile::Save(const SavedRowList& rows)
{
    return saveData(rows.contents(), rememberedPath().isEmpty());
}
