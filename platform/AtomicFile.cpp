#include "platform/AtomicFile.h"

#include <QSaveFile>

namespace AtomicFile {

Result write(const QString& path, const QByteArray& data)
{
    // Unbuffered, so a failed write shows in write()'s result: a buffered QSaveFile only
    // flushes at commit(), and a failure of that flush still lets commit() rename the
    // short file over the old one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Result::OpenFailed;
    if (file.write(data) != data.size() || file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        return Result::WriteFailed;
    }
    return file.commit() ? Result::Ok : Result::WriteFailed;
}

} // namespace AtomicFile
