/*
 * Builds a SettingsFile from an INI source. load binds the caller's source to the settings file
 * beside the program. When that folder cannot be written, it reads through an overlay that prefers
 * the per-user copy. read fetches each key with its default and checks the baud rate entries. Any
 * bad baud entry adds a warning to loaded, but reading goes on, so the returned values are always
 * usable.
 */
#include "data/SettingsFile.h"

#include "data/CIniFile.h"
#include "data/OverlayIniFile.h"
#include "platform/ModuleDir.h"
#include "platform/TextNumbers.h"
#include "platform/WritableFolder.h"

#include <QCoreApplication>
#include <QFileInfo>

QString SettingsFile::defaultPath()
{
    return ModuleDir::path() + QStringLiteral("Dll/Settings.dll");
}

SettingsFile SettingsFile::read(CCustomIniFile& ini)
{
    const QString settings = QStringLiteral("Settings");
    const QString baudrate = QStringLiteral("Baudrate");
    // This text is both the fallback for a missing list entry and the only entry when nothing
    // usable was read.
    const QString defaultRate = QString::number(kDefaultBaudRate);

    SettingsFile out;
    out.wndText = ini.ReadString(settings, QStringLiteral("WndText"), out.wndText);
    out.version = ini.ReadString(settings, QStringLiteral("Version"), out.version);
    out.rateModel = ini.ReadInteger(settings, QStringLiteral("RateModel"), 0);

    // A value that names no usable rate (0, negative, not a number) falls back to the
    // default with the message, so a link is never opened at 0 baud.
    const int total = ini.ReadInteger(baudrate, QStringLiteral("total"), 0);
    // For example, total 25 is flagged, but the count is clamped to 20, so the first 20 entries
    // are still read; total 0 reads nothing and the default is added.
    bool invalid = total < 1 || total > kMaxBaudRates;
    const int count = qBound(0, total, kMaxBaudRates);
    for (int i = 0; i < count; ++i) {
        const QString rate =
            ini.ReadString(baudrate, QStringLiteral("baudrate%1").arg(i), defaultRate);
        // Entries are kept as text; "abc" yields no positive leading number, so it is dropped and
        // flagged.
        if (leadingInt(rate) > 0)
            out.baudRates << rate;
        else
            invalid = true;
    }
    // Without a usable list the port dialog still offers the default rate, never nothing.
    if (out.baudRates.isEmpty())
        out.baudRates << defaultRate;
    out.initBaudRate = ini.ReadInteger(baudrate, QStringLiteral("init"), kDefaultBaudRate);
    if (out.initBaudRate <= 0) {
        out.initBaudRate = kDefaultBaudRate;
        invalid = true;
    }
    // One note at most, however many entries were bad.
    if (invalid)
        out.loaded.note(QCoreApplication::translate("SettingsFile", "读取波特率参数错误"),
                        Result::Level::Warning);
    return out;
}

SettingsFile SettingsFile::load(CCustomIniFile& ini)
{
    // The caller's ini stays bound to the shipped file in both branches; with a user copy, only
    // the overlay is read.
    ini.SetFileName(defaultPath());
    const QString userCopy = userCopyPath();
    if (userCopy.isEmpty())
        return read(ini);
    COverlayIniFile overlay(userCopy, defaultPath());
    return read(overlay);
}

QString SettingsFile::userCopyPath()
{
    // Only the writability of the folder that holds the shipped file decides.
    if (WritableFolder::isWritable(QFileInfo(defaultPath()).absolutePath()))
        return {};
    return WritableFolder::xdgFolder(WritableFolder::Kind::Config) + QStringLiteral("Settings.dll");
}
