#include "platform/AtomicFile.h"

#include <QSaveFile>

namespace AtomicFile {

Writer::Writer(const QString& path) : m_path(path) {}

Writer::~Writer()
{
    if (m_file && m_file->isOpen())
        m_file->cancelWriting();
}

Result Writer::open()
{
    // Unbuffered, so a failed write shows in write()'s result: a buffered QSaveFile only
    // flushes at commit(), and a failure of that flush still lets commit() rename the
    // short file over the old one.
    m_file = std::make_unique<QSaveFile>(m_path);
    m_failed = false;
    return m_file->open(QIODevice::WriteOnly | QIODevice::Unbuffered) ? Result::Ok
                                                                      : Result::OpenFailed;
}

bool Writer::append(QByteArrayView data)
{
    if (m_failed || !m_file || !m_file->isOpen())
        return false;
    if (m_file->write(data.data(), data.size()) != data.size() ||
        m_file->error() != QFileDevice::NoError) {
        m_failed = true;
        m_file->cancelWriting();
    }
    return !m_failed;
}

Result Writer::commit()
{
    if (m_failed || !m_file || !m_file->isOpen())
        return Result::WriteFailed;
    return m_file->commit() ? Result::Ok : Result::WriteFailed;
}

Result write(const QString& path, const QByteArray& data)
{
    Writer writer(path);
    if (const Result opened = writer.open(); opened != Result::Ok)
        return opened;
    if (!writer.append(data))
        return Result::WriteFailed;
    return writer.commit();
}

} // namespace AtomicFile
