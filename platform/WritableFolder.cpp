#include "platform/WritableFolder.h"

#include "platform/ModuleDir.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {

// The XDG base folder of one kind: the variable when it holds an absolute path (the XDG
// rule: relative values are ignored), else the default below the home folder.
QString xdgBase(const char* variable, const QString& homeRelative)
{
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return value;
    return QDir::homePath() + QLatin1Char('/') + homeRelative;
}

} // namespace

QString WritableFolder::xdgFolder(Kind kind)
{
    const QString base = kind == Kind::State
                             ? xdgBase("XDG_STATE_HOME", QStringLiteral(".local/state"))
                             : xdgBase("XDG_CONFIG_HOME", QStringLiteral(".config"));
    return QDir::cleanPath(base + QStringLiteral("/quillon")) + QLatin1Char('/');
}

bool WritableFolder::isWritable(const QString& folder)
{
    if (!QFileInfo(folder).isDir())
        return false;
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".quillon-write-XXXXXX")));
    return probe.open(); // removed again when probe goes
}

QString WritableFolder::forKind(Kind kind)
{
    const QString programFolder = ModuleDir::path();
    if (isWritable(programFolder.isEmpty() ? QStringLiteral(".") : programFolder))
        return programFolder;
    const QString folder = xdgFolder(kind);
    QDir().mkpath(folder);
    return folder;
}
