#include "data/SettingsFile.h"

#include "data/CIniFile.h"
#include "platform/ModuleDir.h"
#include "platform/Prompt.h"

QString SettingsFile::defaultPath()
{
    return ModuleDir::path() + QStringLiteral("Dll/Settings.dll");
}

SettingsFile SettingsFile::read(CCustomIniFile& ini)
{
    const QString settings = QStringLiteral("Settings");
    const QString baudrate = QStringLiteral("Baudrate");
    const QString defaultRate = QStringLiteral("1000000");

    SettingsFile out;
    out.wndText = ini.ReadString(settings, QStringLiteral("WndText"), out.wndText);
    out.version = ini.ReadString(settings, QStringLiteral("Version"), out.version);
    out.rateModel = ini.ReadInteger(settings, QStringLiteral("RateModel"), 0);

    const int total = ini.ReadInteger(baudrate, QStringLiteral("total"), 0);
    if (total < 1 || total > kMaxBaudRates)
        Prompt::message(QStringLiteral("读取波特率参数错误"));
    const int count = qBound(0, total, kMaxBaudRates);
    for (int i = 0; i < count; ++i)
        out.baudRates << ini.ReadString(baudrate, QStringLiteral("baudrate%1").arg(i), defaultRate);
    // Without a usable list the port dialog still offers the default rate, never nothing.
    if (out.baudRates.isEmpty())
        out.baudRates << defaultRate;
    out.initBaudRate = ini.ReadInteger(baudrate, QStringLiteral("init"), 1000000);
    return out;
}

SettingsFile SettingsFile::load(CCustomIniFile& ini)
{
    ini.SetFileName(defaultPath());
    return read(ini);
}
