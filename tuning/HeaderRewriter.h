#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

#include "platform/Result.h"

// The one place that edits the #define lines of a firmware header. Every other line of the
// header is kept byte for byte (headers are 8-bit text of whatever code page the firmware
// vendor used); only line ends are normalised to CR LF on writing.

// One macro to rewrite: the key is the text from "#define" up to the macro name, e.g.
// "#define QXTouchLib_DSCR"; the line becomes key + tabs tab characters + value.
struct RewriteEntry
{
    QString key;
    int tabs = 0;
    QString value;
};

struct RewriteRequest
{
    QString path;
    QList<RewriteEntry> entries;
};

namespace HeaderRewriter {

// Rewrites the request's file. A failure says "%1打开失败！" or "%1创建失败！"; the file is
// never left half-written or missing.
Result rewriteFile(const RewriteRequest& request);

// Same, but a candidate line holding the key is replaced by newLine as a whole.
Result replaceLine(const QString& path, const QString& key, const QString& newLine);

// "\t{" values "}" with ",   " after values below 100 and ", " otherwise.
QString arrayValueText(const QList<int>& values);

// Building blocks shared with the configuration import and export.

// Lines of a header without their line ends (CR LF, LF or a lone CR each end a line).
QList<QByteArray> splitLines(const QByteArray& content);
// Whether a line may be rewritten: it holds "#define" and is not one of the two port-level
// lines of the debug UART, which belong to the board and are never touched.
bool isCandidate(const QByteArray& line);
// Applies the entries to the candidate lines, in order; later entries see earlier results.
void rewriteLines(QList<QByteArray>& lines, const QList<RewriteEntry>& entries);
// Our own text as header bytes; line breaks inside it are turned into spaces so that a value
// can never split or add lines.
QByteArray toHeaderBytes(const QString& text);

// Reads a header's lines; fails with "%1打开失败！" when it cannot be read.
ResultWith<QList<QByteArray>> readLines(const QString& path);
// Writes the lines, each followed by CR LF, beside the file and renames over it; fails with
// "%1创建失败！" and keeps the old file. An unchanged file is not touched.
Result writeLines(const QString& path, const QList<QByteArray>& lines);

} // namespace HeaderRewriter
