#pragma once

#include "data/Channels.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>
#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/Result.h"

class SavedRowList;

// A whole CSV data file as the replay reads it: [n, channel numbers (n), then every number
// of every data line in order].
using PlaybackVector = QList<qint32>;

class PrivateFile
{
public:
    virtual ~PrivateFile() = default;
    virtual Result Read(PlaybackVector& values) = 0;
    virtual Result Write(const QByteArrayList& lines) = 0;
};

// The CSV data file: save, save as and load through the chooser service. Failures come
// back in the result for the command to show: "文件打开失败：" + path and the like when
// writing, "打开文件失败" or "加载文件错误！" when loading. A cancel fails without a text.
class CsvFile : public PrivateFile
{
    Q_DECLARE_TR_FUNCTIONS(CsvFile)

public:
    static constexpr int kMaxChannels = kChannelCount;

    // Asks for a file to load and reads it into values; values stay untouched unless it
    // succeeds.
    Result Read(PlaybackVector& values) override;
    // Save as: asks for a path, writes the lines and remembers the path.
    Result Write(const QByteArrayList& lines) override;

    // The same for the saved row list, written from one copy of its text.
    Result SaveAs(const SavedRowList& rows);
    // Writes to the remembered path without asking, or behaves as SaveAs.
    Result Save(const SavedRowList& rows);

    const QString& fileTitle() const { return m_title; }
    const QString& filePath() const { return m_path; }
    const QString& fileExt() const { return m_ext; }
    const QString& fileName() const { return m_name; }

    // The path of the last successful save as, program-wide.
    static QString rememberedPath();
    static void setRememberedPath(const QString& path);

    // Writes data to path through a temporary file beside it; the old file is replaced
    // only when the new one is complete. false with the error text set on failure.
    static bool writeFile(const QString& path, const QByteArray& data, QString* errorText);

    // Writes a recorded run (SavedRowList::contents()). A run whose channel list changed
    // holds several segments, each under its own header: the first goes to path, segment
    // k (from 2) to "<name>_k.<ext>" beside it, each written as writeFile does. written
    // receives the paths written, in order. false with the error text of the first file
    // that failed.
    static bool writeRun(const QString& path, const QByteArray& contents, QString* errorText,
                         QStringList* written = nullptr);
    // The file path of segment k (from 1) of a run saved to path.
    static QString segmentPath(const QString& path, int segment);

    // The files the last successful save wrote, the chosen one first.
    const QStringList& writtenPaths() const { return m_written; }

    enum class ReadStatus
    {
        Ok,
        OpenFailed,
        Malformed
    };
    static ReadStatus readFile(const QString& path, PlaybackVector& values);
    // Parses file content. Malformed unless the first line is a header as this program
    // writes it (at most 36 channels, numbers 0..35) and at least one row follows, every
    // row holding exactly the header's number of whole numbers.
    static ReadStatus parse(QByteArrayView content, PlaybackVector& values);

private:
    Result choosePath(bool save);
    Result saveData(const QByteArray& data, bool ask);

    QString m_title;
    QString m_path;
    QString m_ext;
    QString m_name;
    QStringList m_written;
};
