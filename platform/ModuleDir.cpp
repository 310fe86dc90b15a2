/*
 * Returns the folder of the running executable, read from the /proc/self/exe link and cached after
 * the first lookup. A non-empty override takes precedence over it, and the mutex guards both the
 * override and the read. Both forms end in '/'.
 */
#include "platform/ModuleDir.h"

#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex s_mutex;
QString s_override;

QString withSlash(QString folder)
{
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}
} // namespace

QString ModuleDir::path()
{
    QMutexLocker lock(&s_mutex);
    if (!s_override.isEmpty())
        return s_override;
    // This is resolved on the first call made without an override. Because it is a function-local
    // static, a later override never changes it.
    static const QString real = [] {
        const QFileInfo exe(QStringLiteral("/proc/self/exe"));
        const QString target = exe.canonicalFilePath();
        return target.isEmpty() ? QString() : withSlash(QFileInfo(target).absolutePath());
    }();
    return real;
}

void ModuleDir::setOverride(const QString& folder)
{
    QMutexLocker lock(&s_mutex);
    s_override = withSlash(folder);
}
