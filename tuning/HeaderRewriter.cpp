/*
 * Edits the #define lines of a header file in three steps that the rewrite template runs in order.
 * readLines splits the file into lines without their ends. A transform then replaces whole
 * candidate lines: rewriteLines does this for a list of entries, and replaceLine for a single key.
 * writeLines joins the lines with CR LF and writes them through a QSaveFile, but only when the
 * bytes differ from what is on disk. Keys and values pass through toHeaderBytes, so they become
 * local 8-bit text with no line breaks.
 */
#include "tuning/HeaderRewriter.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

namespace HeaderRewriter {

namespace {

const QByteArray kDefine = QByteArrayLiteral("#define");
const QByteArray kTxdLevel = QByteArrayLiteral("TouchUartDebugLib_TXD_PORT_Levelx");
const QByteArray kRxdLevel = QByteArrayLiteral("TouchUartDebugLib_RXD_PORT_Levelx");

// Every line gets CR LF, the last one included, so {"a", "b"} becomes "a\r\nb\r\n" (6 bytes).
// Summing size + 2 per line lets the buffer be reserved once.
QByteArray joinLines(const QList<QByteArray>& lines)
{
    QByteArray out;
    qsizetype size = 0;
    for (const QByteArray& line : lines)
        size += line.size() + 2;
    out.reserve(size);
    for (const QByteArray& line : lines) {
        out += line;
        out += "\r\n";
    }
    return out;
}

// Read, transform, write: the shape shared by both rewrite variants.
template <typename Transform> Result rewrite(const QString& path, Transform transform)
{
    ResultWith<QList<QByteArray>> lines = readLines(path);
    // A failed read is passed on as the result, and nothing is written.
    if (!lines)
        return lines;
    transform(lines.value());
    return writeLines(path, lines.value());
}

} // namespace

QList<QByteArray> splitLines(const QByteArray& content)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    const qsizetype n = content.size();
    // Example: "a\r\nb\rc\n" gives "a", "b", "c", while "\n\n" gives two empty lines. Empty
    // content gives no lines at all.
    for (qsizetype i = 0; i < n; ++i) {
        const char c = content[i];
        if (c != '\n' && c != '\r')
            continue;
        lines.append(content.mid(start, i - start));
        // CR LF is one line end, so it does not produce an empty line between the CR and the LF.
        if (c == '\r' && i + 1 < n && content[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // Text after the last line end is a line of its own; a final line end adds none.
    if (start < n)
        lines.append(content.mid(start));
    return lines;
}

bool isCandidate(const QByteArray& line)
{
    // These are plain substring tests, so "#define" anywhere in the line makes it a candidate.
    return line.contains(kDefine) && !line.contains(kTxdLevel) && !line.contains(kRxdLevel);
}

QByteArray toHeaderBytes(const QString& text)
{
    QByteArray bytes = text.toLocal8Bit();
    // Each break is replaced one for one, so the byte length stays the same.
    bytes.replace('\r', ' ');
    bytes.replace('\n', ' ');
    return bytes;
}

void rewriteLines(QList<QByteArray>& lines, const QList<RewriteEntry>& entries)
{
    struct Prepared
    {
        QByteArray key;
        QByteArray line;
    };
    QList<Prepared> prepared;
    prepared.reserve(entries.size());
    for (const RewriteEntry& e : entries) {
        const QByteArray key = toHeaderBytes(e.key);
        // An empty key would be contained in every line.
        if (key.isEmpty())
            continue; // an empty key would match every line
        // A negative tab count gives no tabs.
        prepared.append({key, key + QByteArray(qMax(0, e.tabs), '\t') + toHeaderBytes(e.value)});
    }
    for (QByteArray& line : lines) {
        if (!isCandidate(line))
            continue;
        // There is no break, so each later entry tests the line as earlier entries left it, and
        // the last matching entry wins.
        for (const Prepared& p : prepared) {
            if (line.contains(p.key))
                line = p.line;
        }
    }
}

ResultWith<QList<QByteArray>> readLines(const QString& path)
{
    QFile file(path);
    // A failed open and a failed read give the same message.
    if (!file.open(QIODevice::ReadOnly))
        return Result::failure(
            QCoreApplication::translate("HeaderRewriter", "%1打开失败！").arg(path));
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return Result::failure(
            QCoreApplication::translate("HeaderRewriter", "%1打开失败！").arg(path));
    return splitLines(content);
}

Result writeLines(const QString& path, const QList<QByteArray>& lines)
{
    const QByteArray content = joinLines(lines);
    {
        // Leaving an identical file alone keeps its time stamp, so Keil does not rebuild.
        QFile old(path);
        // Comparing the sizes first avoids reading a file of a different length. A file that
        // cannot be opened, such as a missing one, falls through and is created.
        if (old.open(QIODevice::ReadOnly) && old.size() == content.size() &&
            old.readAll() == content)
            return {};
    }
    // Unbuffered, so a short write (disk full, size limit) shows in write()'s result here
    // instead of being lost in a buffer flush that still lets commit() succeed.
    QSaveFile out(path);
    // The && chain commits only after the whole content has been written.
    const bool ok = out.open(QIODevice::WriteOnly | QIODevice::Unbuffered) &&
                    out.write(content) == content.size() && out.commit();
    if (!ok) {
        // Discards the temporary file so the old header stays as it was.
        out.cancelWriting();
        return Result::failure(
            QCoreApplication::translate("HeaderRewriter", "%1创建失败！").arg(path));
    }
    return {};
}

Result rewriteFile(const RewriteRequest& request)
{
    return rewrite(request.path,
                   [&](QList<QByteArray>& lines) { rewriteLines(lines, request.entries); });
}

Result replaceLine(const QString& path, const QString& key, const QString& newLine)
{
    const QByteArray k = toHeaderBytes(key);
    const QByteArray replacement = toHeaderBytes(newLine);
    return rewrite(path, [&](QList<QByteArray>& lines) {
        // Even with an empty key the file is still written, so line ends that were not CR LF
        // become CR LF.
        if (k.isEmpty())
            return;
        for (QByteArray& line : lines) {
            if (isCandidate(line) && line.contains(k))
                line = replacement;
        }
    });
}

// Example: {5, 120, 7} gives "\t{5,   120, 7}", and an empty list gives "\t{}". Negative values
// also get the wide separator.
QString arrayValueText(const QList<int>& values)
{
    QString text = QStringLiteral("\t{");
    for (qsizetype i = 0; i < values.size(); ++i) {
        text += QString::number(values[i]);
        if (i + 1 < values.size())
            text += values[i] < 100 ? QStringLiteral(",   ") : QStringLiteral(", ");
    }
    text += QLatin1Char('}');
    return text;
}

} // namespace HeaderRewriter
