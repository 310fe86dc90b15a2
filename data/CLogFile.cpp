/*
 * Writes time-stamped log lines to standard output and, after Open, to a file. The mode and the
 * minimum level decide per line where Write sends it, while the start and end lines bypass both
 * checks. Each line is flushed at once.
 */
#include "data/CLogFile.h"

#include <QDateTime>
#include <QFile>
#include <cstdio>

namespace {
const char kStart[] = "=== Start logging ===";
const char kEnd[] = "=== End logging ===";

std::string stamped(const char* prefix, const QString& message)
{
    return prefix + CLogFile::timeStamp().toStdString() + " : " + message.toStdString();
}
} // namespace

CLogFile::CLogFile()
{
    // No file is open yet, so the start line only reaches standard output.
    emitLine(stamped("", QString::fromLatin1(kStart)), true, false);
}

CLogFile::~CLogFile()
{
    if (m_file.is_open()) {
        // The end line goes only to the file, and only when one was opened.
        emitLine(stamped("", QString::fromLatin1(kEnd)), false, true);
        m_file.close();
    }
}

QString CLogFile::timeStamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

void CLogFile::Open(const QString& path)
{
    m_mode = FileAndStdOut;
    m_fileName = path;
    m_minLevel = 0;
    if (m_file.is_open())
        m_file.close();
    // Clears error flags left by an earlier failed open so the new stream can become good.
    m_file.clear();
    // Binary, so every line ends in exactly the CR LF we write.
    m_file.open(QFile::encodeName(path).toStdString(),
                std::ios::out | std::ios::trunc | std::ios::binary);
    emitLine(stamped("", QString::fromLatin1(kStart)), true, true);
}

void CLogFile::Write(const QString& message, int level)
{
    // Levels other than Info and Error get no prefix.
    const char* prefix = level == Info ? "[INFO] " : level == Error ? "[ERROR] " : "";
    // Mode 0 means no output at all, so only mode 2 reaches the file.
    emitLine(stamped(prefix, message), level >= m_minLevel && m_mode != Off,
             m_mode == FileAndStdOut);
}

void CLogFile::emitLine(const std::string& line, bool toStdOut, bool toFile)
{
    if (toStdOut) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    if (toFile && m_file.is_open() && m_file.good()) {
        m_file << line << "\r\n";
        m_file.flush();
    }
}
