#pragma once

#include <QString>
#include <fstream>

// The application log "Log.log": one line per notice with a time stamp, flushed at once so
// the file is complete up to the last line if the program ends abruptly. Echoed to
// standard output. A file that cannot be opened loses the file lines silently.
class CLogFile
{
public:
    enum Mode
    {
        Off = 0,
        StdOutOnly = 1,
        FileAndStdOut = 2
    };
    enum Level
    {
        Info = 1,
        Error = 3
    };

    CLogFile();
    ~CLogFile();
    CLogFile(const CLogFile&) = delete;
    CLogFile& operator=(const CLogFile&) = delete;

    // Replaces any earlier content of path and writes the start line.
    void Open(const QString& path);
    void Write(const QString& message, int level = Info);

    int mode() const { return m_mode; }
    void setMode(int mode) { m_mode = mode; }
    int minimumLevel() const { return m_minLevel; }
    void setMinimumLevel(int level) { m_minLevel = level; }
    const QString& fileName() const { return m_fileName; }
    bool isOpen() const { return m_file.is_open() && m_file.good(); }

    // "%Y-%m-%d %H:%M:%S" in local time.
    static QString timeStamp();

private:
    void emitLine(const std::string& line, bool toStdOut, bool toFile);

    std::ofstream m_file;
    int m_mode = StdOutOnly;
    QString m_fileName;
    int m_minLevel = 0;
};
