/*
 * Checks CsvRowStream, the incremental reader, against CsvFile::parse. For each text it must give
 * the same flattened values and row count and reject the same malformed texts. streamAll drives
 * the stream in a fixed order: open, repeated next calls into one reused TouchFrame, then status.
 * From these it rebuilds the layout that parse produces.
 */
#include "data/CsvFile.h"
#include "data/CsvRowStream.h"
#include "data/TouchFrame.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {
QString writeText(const QTemporaryDir& dir, const QByteArray& text)
{
    const QString path = dir.filePath(QStringLiteral("run.csv"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    return path;
}

// Every value the stream hands out, flattened as the whole-file reader gives them.
CsvFile::ReadStatus streamAll(const QString& path, PlaybackVector& values, qint64* rows = nullptr)
{
    CsvRowStream stream(path);
    // A failed open returns its status before the vector is touched.
    if (const CsvFile::ReadStatus s = stream.open(); s != CsvFile::ReadStatus::Ok)
        return s;
    values.clear();
    // The vector opens with the channel count and ids, as in the whole-file layout.
    values << qint32(stream.channels().size()) << stream.channels();
    auto frame = std::make_unique<TouchFrame>();
    // next fills frame with some samples and returns how many; zero ends the loop, after which
    // status tells a clean end from a fault.
    while (const int n = stream.next(*frame)) {
        for (int s = 0; s < n; ++s) {
            values << frame->sampleSerial[s];
            for (int p = 0; p < frame->channelCount; ++p) {
                const int at = TouchFrame::at(p, s);
                values << frame->baseLine[at] << frame->rawData[at] << frame->differ[at];
            }
        }
    }
    if (rows)
        *rows = stream.rows();
    // Success is decided by status, not by the loop ending, since a fault also makes next return
    // zero.
    return stream.status();
}

// Builds a valid file whose serials count up from 0; r % 50 keeps the values cycling in a small
// range.
QByteArray rowsText(int rows, int channels)
{
    QByteArray text("TIME");
    for (int c = 0; c < channels; ++c)
        text += QString::asprintf(",TK%02d_B,TK%02d_R,TK%02d_D", c, c, c).toLatin1();
    text += "\r\n";
    for (int r = 0; r < rows; ++r) {
        text += QByteArray::number(r);
        for (int c = 0; c < channels; ++c)
            text +=
                QString::asprintf(",%d,%d,%d", 3000 + c, 3000 + c + r % 50, r % 50 - 7).toLatin1();
        text += "\r\n";
    }
    return text;
}

TEST(CsvRowStream, GivesTheWholeFileReadersValues)
{
    QTemporaryDir dir;
    const struct
    {
        const char* name;
        QByteArray text;
        qint64 rows;
    } cases[] = {
        {"batch boundaries", rowsText(95, 2), 95},
        {"bigger than one read", rowsText(2500, 36), 2500}, // about 1.4 MB
        {"numbers at the ends of their range",
         "TIME,TK3_B,TK3_R,TK3_D\r\n-2147483648,0000000000065535,0,-0\r\n"
         "2147483647,0,65535,-32768\r\n",
         2},
        {"blank lines, LF only, no final line end",
         "TIME,TK3_B,TK3_R,TK3_D\n\n1,10,12,2\n\n2,10,9,-1", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeText(dir, c.text);
        PlaybackVector whole, streamed;
        ASSERT_EQ(CsvFile::parse(c.text, whole), CsvFile::ReadStatus::Ok);
        qint64 rows = 0;
        ASSERT_EQ(streamAll(path, streamed, &rows), CsvFile::ReadStatus::Ok);
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(streamed, whole);
    }
}

TEST(CsvRowStream, RejectsWhatTheWholeFileReaderRejects)
{
    QTemporaryDir dir;
    const QByteArray faults[] = {
        "",
        "a,b,c\r\n1,2,3\r\n",
        "TIME,TK01_B,TK01_R,TK01_D\r\n",              // header without rows
        "TIME,TK01_B,TK01_R,TK01_D\r\n1,2,3\r\n",     // short row
        "TIME,TK01_B,TK01_R,TK01_D\r\n1,2,3,4,5\r\n", // long row
        "\r\nTIME,TK01_B,TK01_R,TK01_D\r\n1,2,3,4\r\n",
        rowsText(300, 3) + "301,1,2,x,4\r\n" + rowsText(3, 3).mid(40), // fault late in the file
        "TIME,TK01_B,TK01_R,TK01_D\r\n1,2,3,+4\r\n",
        "TIME,TK01_B,TK01_R,TK01_D\r\n2147483648,2,3,4\r\n",
        "TIME,TK01_B,TK01_R,TK01_D\r\n1,2,3,-2147483649\r\n",
        "TIME,TK01_B,TK01_R,TK01_D\r\n1,2,3,99999999999999999999999\r\n",
        "TIME,TK01_B,TK01_R,TK01_D\r\n1,2,-,4\r\n",
        "TIME,TK01_B,TK01_R,TK01_D\r\n1,2,3,4 \r\n",
    };
    for (const QByteArray& text : faults) {
        SCOPED_TRACE(text.left(60).toStdString());
        PlaybackVector whole, streamed;
        EXPECT_EQ(CsvFile::parse(text, whole), CsvFile::ReadStatus::Malformed);
        EXPECT_EQ(streamAll(writeText(dir, text), streamed), CsvFile::ReadStatus::Malformed);
    }
    // A missing file gives OpenFailed, not Malformed.
    PlaybackVector none;
    EXPECT_EQ(streamAll(dir.filePath(QStringLiteral("missing.csv")), none),
              CsvFile::ReadStatus::OpenFailed);
}
} // namespace
