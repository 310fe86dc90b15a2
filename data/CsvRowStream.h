#pragma once

#include "data/CsvFile.h"

#include <QByteArray>
#include <QFile>
#include <QList>

struct TouchFrame;

// A CSV data file read row by row in batches of up to 40 samples, as the link delivers
// them, so a recording of any length is analysed in a few megabytes. It accepts exactly
// the files the whole-file reader accepts; a fault after the header is found when its row
// is reached.
class CsvRowStream
{
public:
    explicit CsvRowStream(const QString& path) : m_file(path) {}

    // Opens the file and reads its header.
    CsvFile::ReadStatus open();
    const QList<qint32>& channels() const { return m_channels; }

    // Fills frame (channel list, serials, BaseLine, RawData, Differ) with the next rows.
    // Returns the number of rows, 0 at the end or on a fault (then status() says which).
    int next(TouchFrame& frame);

    CsvFile::ReadStatus status() const { return m_status; }
    qint64 rows() const { return m_rows; }
    // Bytes read so far and the file's size, for progress.
    qint64 position() const { return m_consumed; }
    qint64 size() const { return m_file.size(); }

private:
    // The next non-empty line, false at the end of the file.
    bool nextLine(QByteArrayView& line);
    bool parseRow(QByteArrayView line, TouchFrame& frame, int sample) const;

    QFile m_file;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_eof = false;
    bool m_inRows = false; // past the header
    qint64 m_consumed = 0;
    QList<qint32> m_channels;
    CsvFile::ReadStatus m_status = CsvFile::ReadStatus::OpenFailed;
    qint64 m_rows = 0;
};
