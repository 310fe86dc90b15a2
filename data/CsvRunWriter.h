#pragma once

#include "platform/AtomicFile.h"

#include <QByteArrayView>
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <memory>

// Writes a recorded run as it is recorded, in whole lines: each line starting with "TIME"
// after the first line opens a segment (the channel list changed), saved as a file of its
// own: the first to path, segment k (from 2) to "<name>_k.<ext>" beside it. Each file
// replaces an old one only when it is complete, so memory stays the same however long
// the run and a failed write keeps the user's old file.
class CsvRunWriter
{
    Q_DECLARE_TR_FUNCTIONS(CsvRunWriter)

public:
    explicit CsvRunWriter(const QString& path);
    ~CsvRunWriter();
    CsvRunWriter(const CsvRunWriter&) = delete;
    CsvRunWriter& operator=(const CsvRunWriter&) = delete;

    // Whole lines, each ending in a line feed. false once a file failed (see errorText()).
    bool append(QByteArrayView lines);
    // Completes the file being written (an empty one when nothing came). false on failure.
    bool finish();

    // The files completed so far, in order.
    const QStringList& written() const { return m_written; }
    // The failure, as the CSV saving words it ("文件打开失败：" / "文件写入失败：" + path).
    const QString& errorText() const { return m_error; }

    static QString failureText(AtomicFile::Result result, const QString& path);

private:
    bool openSegment();
    bool closeSegment();
    bool fail(AtomicFile::Result result, const QString& path);

    QString m_path;
    int m_segment = 0;
    std::unique_ptr<AtomicFile::Writer> m_file;
    bool m_segmentEmpty = true;
    bool m_failed = false;
    QStringList m_written;
    QString m_error;
};
