#pragma once

#include <QByteArray>
#include <QString>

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

} // namespace AtomicFile
