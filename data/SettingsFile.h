#pragma once

#include <QString>
#include <QStringList>

#include "platform/Result.h"

class CCustomIniFile;

// What the program reads from "Dll/Settings.dll": caption, version, menu set and the baud
// rates offered for the target link.
struct SettingsFile
{
    static constexpr int kMaxBaudRates = 20;
    static constexpr int kDefaultBaudRate = 1000000;

    QString wndText = QStringLiteral("Quillon");
    QString version = QStringLiteral("2.0.1.0");
    int rateModel = 0;
    QStringList baudRates; // at most 20 texts
    int initBaudRate = kDefaultBaudRate;
    // What reading had to say, for the program to show; the values above are usable anyway.
    Result loaded;

    // "Quillon V2.0.1.0"
    QString caption() const { return wndText + QStringLiteral(" V") + version; }

    // The settings file's path: module directory + "Dll/Settings.dll".
    static QString defaultPath();
    // Reads every key with its default. A baud rate count outside 1..20, a listed rate or
    // an initial rate that is not a positive number puts "读取波特率参数错误" into loaded
    // (once); bad rates are dropped or take the default, and reading goes on.
    static SettingsFile read(CCustomIniFile& ini);
    // Binds ini to defaultPath() (creating it empty when missing) and reads it. Where the
    // program folder is read-only (an installed tree), the user's copy (userCopyPath) is
    // read over it.
    static SettingsFile load(CCustomIniFile& ini);
    // "$XDG_CONFIG_HOME/quillon/Settings.dll" where the program's Dll folder cannot be
    // written, else empty (the settings file beside the program is used as it is).
    static QString userCopyPath();
};
