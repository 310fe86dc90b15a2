#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <memory>

class QSaveFile;

// Replaces a user's file in one step: the new content goes to a temporary file beside it,
// which is renamed over the old one only once every byte has reached the disk. On any
// failure the old file is untouched and the temporary file is gone.
namespace AtomicFile {

enum class Result
{
    Ok,
    OpenFailed,  // the temporary file could not be made (folder missing, no permission)
    WriteFailed, // a write, the flush to disk or the rename failed (disk full, size limit)
};

Result write(const QString& path, const QByteArray& data);

// The same, with the content given piece by piece: a long recording goes to the disk as
// it comes instead of being held whole in memory. Nothing replaces the old file until
// commit(); a writer destroyed without a successful commit() leaves no trace.
class Writer
{
public:
    explicit Writer(const QString& path);
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    Result open();
    // false once any write failed; later writes are then ignored.
    bool append(QByteArrayView data);
    Result commit();
    const QString& path() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<QSaveFile> m_file;
    bool m_failed = false;
};

} // namespace AtomicFile
