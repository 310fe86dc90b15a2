/*
 * Loads and saves the replay CSV data. Loading picks a path through the chooser, reads the file
 * through a memory map when possible, and parses it into a flat PlaybackVector with the CsvFormat
 * helpers. Saving goes through saveData, which either reuses the program-wide remembered path or
 * asks for one, then writes the run through CsvRunWriter and records the paths written. Only a
 * save that asked updates the remembered path.
 */
#include "data/CsvFile.h"

#include "data/CsvFormat.h"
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

using CsvFormat::nextLine;
using CsvFormat::parseHeader;
using CsvFormat::wholeNumber;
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
    // Segment 1 is the chosen file itself. For "/d/run.csv", segment 3 becomes "/d/run_3.csv"; a
    // name without a suffix gets no dot.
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
    // finish runs only after append has succeeded.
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
    // The output starts with the channel count and the channel numbers; every row's numbers then
    // follow with no row separators.
    out << qint32(channels.size()) << channels;

    // Every row has the header's width: a row of another width would shift the time and
    // the values of every channel after it on replay.
    const qsizetype width = 1 + 3 * channels.size();
    qsizetype rows = 0;
    // A rough guess of one number per four bytes, used only to limit reallocations.
    out.reserve(out.size() + content.size() / 4);
    while (pos < content.size()) {
        const QByteArrayView line = nextLine(content, pos);
        // Blank lines, including a lone "\r", are skipped anywhere in the file.
        if (line.isEmpty())
            continue;
        qsizetype fields = 0;
        for (qsizetype field = 0;; ++fields) {
            qsizetype comma = line.indexOf(',', field);
            if (comma < 0)
                comma = line.size();
            const std::optional<qint32> number = wholeNumber(line.sliced(field, comma - field));
            // The width check comes before storing, so a row with one number too many fails as
            // soon as its extra field is reached.
            if (!number || fields == width)
                return ReadStatus::Malformed;
            out << *number;
            if (comma >= line.size())
                break;
            field = comma + 1;
        }
        // fields counts the commas seen, so fields + 1 is the number of numbers in the row.
        if (fields + 1 != width)
            return ReadStatus::Malformed;
        ++rows;
    }
    if (rows == 0)
        return ReadStatus::Malformed;
    // values is replaced only here, after the whole content has parsed.
    values = std::move(out);
    return ReadStatus::Ok;
}

CsvFile::ReadStatus CsvFile::readFile(const QString& path, PlaybackVector& values)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ReadStatus::OpenFailed;
    // An empty file fails as Malformed, since its first line is not a "TIME" header.
    if (file.size() == 0)
        return parse(QByteArrayView(), values);
    // The mapped bytes stay valid while file is open, which lasts until parse returns, and parse
    // copies every number out.
    if (const uchar* mapped = file.map(0, file.size()))
        return parse(QByteArrayView(mapped, file.size()), values);
    const QByteArray bytes = file.readAll();
    // If mapping fails, the file is read whole; a read error counts as Malformed.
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
        return Result::failure(tr("文件名不能为空"));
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
        return Result::failure(tr("打开文件失败"));
    case ReadStatus::Malformed:
        break;
    }
    return Result::failure(tr("加载文件错误！"));
}

Result CsvFile::saveData(const QByteArray& data, bool ask)
{
    m_written.clear();
    QString error;
    if (!ask) {
        // Without asking, the remembered path is used as it is, and the remembered path itself is
        // not changed.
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
    // The lines are joined with no separator, so each must already end in its line break.
    return saveData(lines.join(), true);
}

Result CsvFile::SaveAs(const SavedRowList& rows)
{
    return saveData(rows.contents(), true);
}

Result CsvFile::Save(const SavedRowList& rows)
{
    // Asks only while no path has been remembered.
    return saveData(rows.contents(), rememberedPath().isEmpty());
}
