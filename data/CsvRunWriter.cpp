/*
 * Splits a stream of whole CSV lines into segment files, each opened with an AtomicFile::Writer at
 * the next segment path and committed when a later header arrives or finish() is called. Once
 * fail() has recorded the error text and dropped the open writer, append and finish both return
 * false.
 */
#include "data/CsvRunWriter.h"

#include "data/CsvFile.h"

CsvRunWriter::CsvRunWriter(const QString& path) : m_path(path) {}

CsvRunWriter::~CsvRunWriter() = default;

// Any result other than Ok or OpenFailed reads as a write failure.
QString CsvRunWriter::failureText(AtomicFile::Result result, const QString& path)
{
    switch (result) {
    case AtomicFile::Result::Ok:
        return {};
    case AtomicFile::Result::OpenFailed:
        return tr("文件打开失败：%1").arg(path);
    case AtomicFile::Result::WriteFailed:
        break;
    }
    return tr("文件写入失败：%1").arg(path);
}

bool CsvRunWriter::fail(AtomicFile::Result result, const QString& path)
{
    m_failed = true;
    m_error = failureText(result, path);
    m_file.reset(); // drops the temporary file; the old one stays
    return false;
}

bool CsvRunWriter::openSegment()
{
    m_file = std::make_unique<AtomicFile::Writer>(CsvFile::segmentPath(m_path, ++m_segment));
    m_segmentEmpty = true;
    if (const AtomicFile::Result opened = m_file->open(); opened != AtomicFile::Result::Ok)
        return fail(opened, m_file->path());
    return true;
}

bool CsvRunWriter::closeSegment()
{
    if (const AtomicFile::Result done = m_file->commit(); done != AtomicFile::Result::Ok)
        return fail(done, m_file->path());
    m_written << m_file->path();
    m_file.reset();
    return true;
}

bool CsvRunWriter::append(QByteArrayView lines)
{
    while (!m_failed && !lines.isEmpty()) {
        // A header line opens the next segment unless it is the first line of this one.
        if (m_file && !m_segmentEmpty && lines.startsWith("TIME") && !closeSegment())
            return false;
        if (!m_file && !openSegment())
            return false;
        // For "a\nTIME…", next is 1 and end is 2: "a\n" goes to this segment and the next pass
        // starts at the header.
        const qsizetype next = lines.indexOf(QByteArrayView("\nTIME"));
        const qsizetype end = next < 0 ? lines.size() : next + 1;
        if (!m_file->append(lines.first(end)))
            return fail(AtomicFile::Result::WriteFailed, m_file->path());
        m_segmentEmpty = false;
        lines = lines.sliced(end);
    }
    return !m_failed;
}

bool CsvRunWriter::finish()
{
    if (m_failed)
        return false;
    // With no data at all, segment 1 is still opened and committed, leaving an empty file at the
    // path.
    if (!m_file && m_segment == 0 && !openSegment())
        return false;
    return !m_file || closeSegment();
}
