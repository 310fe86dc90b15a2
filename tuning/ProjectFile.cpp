#include "tuning/ProjectFile.h"

#include "tuning/LoggedText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

bool writeAll(int fd, const QByteArray& data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// Takes the exclusive lock without waiting: a holder elsewhere means "in use".
bool lockExclusive(int fd)
{
    int r;
    do
        r = ::flock(fd, LOCK_EX | LOCK_NB);
    while (r < 0 && errno == EINTR);
    return r == 0;
}

// A symbolic link keeps pointing at the project: we replace what it points to.
QString realTarget(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink()) {
        const QString target = info.canonicalFilePath();
        if (!target.isEmpty())
            return target;
    }
    return path;
}

// At most one record's worth of the file; false on a read error.
bool readRecordBytes(int fd, QByteArray& bytes)
{
    bytes.resize(ProjectRecord::FileSize);
    qsizetype got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        got += n;
    }
    bytes.truncate(got);
    return true;
}

// The temporary file of a save is "<project>.<pid>-<n>.tmp" beside the project, so that a
// save that never finished (its process was killed) can be told by name.
QString tempName(const QString& target, unsigned serial)
{
    return target + QStringLiteral(".%1-%2.tmp").arg(::getpid()).arg(serial);
}

// Whether a leftover temporary file belongs to no save under way: its process has ended,
// or (its pid since taken by another program) nobody holds its lock for a good while.
bool abandoned(const QString& path, qint64 pid)
{
    if (pid <= 0 || pid == ::getpid())
        return false;
    if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
        return true;
    const int fd = ::open(encoded(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    struct stat st;
    const bool old = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                     ::time(nullptr) - st.st_mtime > 60 && lockExclusive(fd);
    ::close(fd);
    return old;
}

// Removes the temporary files that unfinished saves of this project left beside it.
void removeLeftovers(const QString& target)
{
    const QFileInfo info(target);
    const QString prefix = info.fileName() + QLatin1Char('.');
    static const QRegularExpression pattern(QStringLiteral("^(\\d+)-\\d+\\.tmp$"));
    const QDir folder = info.absoluteDir();
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!name.startsWith(prefix))
            continue;
        const QRegularExpressionMatch match =
            pattern.match(QStringView(name).sliced(prefix.size()));
        const QString path = folder.filePath(name);
        if (match.hasMatch() && abandoned(path, match.captured(1).toLongLong()))
            ::unlink(encoded(path).constData());
    }
}

} // namespace

ProjectFile::~ProjectFile()
{
    release();
}

const char* const OpenFailedText = QT_TRANSLATE_NOOP("ProjectFile", "文件打开失败 : %1");

QString ProjectFile::openFailed(const QString& path)
{
    return textFor(TextFor::Log, "ProjectFile", OpenFailedText).arg(path);
}

QString ProjectFile::openFailedShown(const QString& path)
{
    return textFor(TextFor::Screen, "ProjectFile", OpenFailedText).arg(path);
}

void ProjectFile::release()
{
    if (m_fd >= 0)
        ::close(m_fd); // closing the last descriptor drops the lock
    m_fd = -1;
    m_path.clear();
}

bool ProjectFile::holdsSameFile(int fd) const
{
    if (m_fd < 0)
        return false;
    struct stat a, b;
    return ::fstat(m_fd, &a) == 0 && ::fstat(fd, &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

QString ProjectFile::write(const QString& path, const ProjectRecord& record)
{
    return writeFile(path, record, true);
}

QString ProjectFile::writeCopy(const QString& path, const ProjectRecord& record)
{
    return writeFile(path, record, false);
}

QString ProjectFile::writeFile(const QString& path, const ProjectRecord& record, bool hold)
{
    if (path.isEmpty())
        return openFailed(path);
    const QString target = realTarget(path);
    const QByteArray targetName = encoded(target);

    // Someone else holding the file keeps us out; our own handle does not.
    std::optional<mode_t> oldMode;
    int guard = ::open(targetName.constData(), O_RDONLY | O_CLOEXEC);
    if (guard >= 0) {
        struct stat st;
        if (::fstat(guard, &st) == 0) {
            if (!S_ISREG(st.st_mode)) {
                ::close(guard);
                return openFailed(path);
            }
            oldMode = st.st_mode & 07777;
        }
        // Saving a copy over the very file we hold still has to keep it held.
        if (holdsSameFile(guard))
            hold = true;
        else if (!lockExclusive(guard)) {
            ::close(guard);
            return openFailed(path);
        }
    }

    removeLeftovers(target);
    // A new file gets the usual permissions (0666 less the umask), a replaced one keeps its own.
    // Locked from the start, so nobody takes it for a leftover while it is written.
    static std::atomic<unsigned> serial{0};
    const QByteArray tmpName = encoded(tempName(target, serial++));
    const int fd = ::open(tmpName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (guard >= 0)
            ::close(guard);
        return openFailed(path);
    }
    const bool ok = lockExclusive(fd) && (!oldMode || ::fchmod(fd, *oldMode) == 0) &&
                    writeAll(fd, record.toBytes()) && ::fsync(fd) == 0 &&
                    ::rename(tmpName.constData(), targetName.constData()) == 0;
    if (guard >= 0)
        ::close(guard);
    if (!ok) {
        ::close(fd);
        ::unlink(tmpName.constData());
        return openFailed(path);
    }

    if (hold) {
        // The new file is already locked through fd: it becomes the held handle.
        release();
        m_fd = fd;
        m_path = path;
    } else {
        ::close(fd);
    }
    return QString();
}

QString ProjectFile::read(const QString& path, ProjectRecord& record)
{
    if (path.isEmpty())
        return openFailed(path);
    removeLeftovers(realTarget(path));
    const int fd = ::open(encoded(path).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return openFailed(path);
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return openFailed(path);
    }
    // Re-opening the project we already hold: hand our lock over to the new handle.
    if (!lockExclusive(fd)) {
        if (!holdsSameFile(fd)) {
            ::close(fd);
            return openFailed(path);
        }
        release();
        if (!lockExclusive(fd)) {
            ::close(fd);
            return openFailed(path);
        }
        m_fd = fd;
        m_path = path;
    }

    QByteArray bytes;
    if (!readRecordBytes(fd, bytes)) {
        if (fd != m_fd)
            ::close(fd);
        return openFailed(path);
    }

    if (fd != m_fd)
        release();
    m_fd = fd;
    m_path = path;
    record.fromBytes(bytes);
    return QString();
}

QString ProjectFile::readUnheld(const QString& path, ProjectRecord& record)
{
    const int fd = ::open(encoded(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return openFailed(path);
    struct stat st;
    QByteArray bytes;
    const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && readRecordBytes(fd, bytes);
    ::close(fd);
    if (!ok)
        return openFailed(path);
    record.fromBytes(bytes);
    return QString();
}
