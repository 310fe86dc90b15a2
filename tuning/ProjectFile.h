#pragma once

#include "tuning/ProjectRecord.h"

#include <QString>

// The project file on disk (800 bytes, the record as it is) and the handle we hold on it
// while the project is open. The handle carries an exclusive advisory lock (flock), so a
// second Quillon, or a second project object, cannot open or overwrite the file meanwhile.
// Saving never leaves a half-written file: the new content goes to a temporary file
// beside the old one, which is then renamed over it while keeping the lock.
class ProjectFile
{
public:
    ProjectFile() = default;
    ~ProjectFile();
    ProjectFile(const ProjectFile&) = delete;
    ProjectFile& operator=(const ProjectFile&) = delete;

    // Writes record to path and holds the handle on it. Returns the error text
    // ("文件打开失败 : <path>") or an empty text on success.
    QString write(const QString& path, const ProjectRecord& record);
    // Writes a copy to path without holding it (save as). Same result as write().
    QString writeCopy(const QString& path, const ProjectRecord& record);
    // Opens path, holds it, and reads at most 800 bytes into record (a shorter file fills
    // only its length). On failure the record and the held handle stay as they were.
    QString read(const QString& path, ProjectRecord& record);

    // Reads path without holding or locking it: for tools that only read a project
    // (saves are atomic, so a file another program holds is always whole).
    static QString readUnheld(const QString& path, ProjectRecord& record);

    void release();
    bool holds() const { return m_fd >= 0; }
    const QString& heldPath() const { return m_path; }

    // The failure text for the log, and the same for the screen in the interface language.
    static QString openFailed(const QString& path);
    static QString openFailedShown(const QString& path);

private:
    QString writeFile(const QString& path, const ProjectRecord& record, bool hold);
    bool holdsSameFile(int fd) const;

    int m_fd = -1;
    QString m_path;
};
