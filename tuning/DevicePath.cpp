#include "tuning/DevicePath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace DevicePath {

QString toNative(const QString& windowsPath)
{
    QString p = windowsPath;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

namespace {

bool isBelow(const QString& folder, const QString& path)
{
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return path.size() > prefix.size() && path.startsWith(prefix);
}

// The deepest existing ancestor of path, resolved through symbolic links, with the
// rest appended; so a link inside the base that points elsewhere is caught even when
// the final file does not exist yet.
QString canonicalish(const QString& path)
{
    QString existing = path;
    QString tail;
    while (!existing.isEmpty() && !QFileInfo::exists(existing)) {
        const qsizetype cut = existing.lastIndexOf(QLatin1Char('/'));
        if (cut <= 0)
            return path;
        tail.prepend(existing.mid(cut));
        existing.truncate(cut);
    }
    const QString real = QFileInfo(existing).canonicalFilePath();
    return real.isEmpty() ? path : real + tail;
}

} // namespace

Result resolve(const QString& base, const QString& relative)
{
    const QString rel = toNative(relative).trimmed();
    const auto refuse = [&](const QString& why) {
        return Result{QString(),
                      QCoreApplication::translate("DevicePath", "设备文件中的路径无效（%1）：%2")
                          .arg(why, relative)};
    };
    if (rel.isEmpty())
        return refuse(QCoreApplication::translate("DevicePath", "路径为空"));
    // Windows never allows control characters in names; here they would only hide the path.
    for (QChar ch : rel)
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7f)
            return refuse(QCoreApplication::translate("DevicePath", "含有控制字符"));
    if (rel.startsWith(QLatin1Char('/')) || (rel.size() >= 2 && rel.at(1) == QLatin1Char(':')))
        return refuse(QCoreApplication::translate("DevicePath", "不能是绝对路径"));

    const QString root = QDir::cleanPath(QDir(base).absolutePath());
    const QString full = QDir::cleanPath(root + QLatin1Char('/') + rel);
    if (!isBelow(root, full))
        return refuse(QCoreApplication::translate("DevicePath", "超出所在文件夹"));
    // Links: compare where both really lead.
    const QString realRoot = canonicalish(root);
    if (!isBelow(realRoot, canonicalish(full)))
        return refuse(QCoreApplication::translate("DevicePath", "超出所在文件夹"));
    return Result{full, QString()};
}

} // namespace DevicePath
