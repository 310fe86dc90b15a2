#pragma once

#include "tuning/ProjectRecord.h"

#include <QString>
#include <array>
#include <cstdint>

// One package pin of the current chip, from the device file's [TK_NAME] section.
struct PinInfo
{
    enum class Kind
    {
        Plain,
        Touch,
        Power
    };

    QString label;                     // e.g. "P0.3/TK3", "VDD"
    int channel = ProjectRecord::None; // touch channel number, 999 = none
    int port = ProjectRecord::None;    // port * 10 + bit (P1.2 -> 12), 999 = none

    Kind kind() const { return kindOf(label); }

    // "TK" anywhere: touch pin; "GND" or "VDD": power pin; anything else plain.
    static Kind kindOf(const QString& label);
    // Decimal number right after the first "TK", else 999.
    static int channelOf(const QString& label);
    // Characters after the first "P" with every "." removed, as a decimal number
    // (leading digits only, so "P0.3/TK3" gives 3), else 999.
    static int portOf(const QString& label);
    static PinInfo fromLabel(const QString& label);
};

// What the device file of the current model and package says about the chip.
struct ChipDescription
{
    static constexpr int PinCount = 50;
    static constexpr int DefaultTkSum = 21;
    static inline const QString DefaultProjName =
        QStringLiteral("QXF20xx_Touch_Library_Code V3.0.0.0");

    // The [FilePath] keys, in file order. Values are Windows-style relative paths
    // (backslashes); resolve them with DevicePath before use.
    enum FileKey
    {
        CfgHeader,
        UartDebugCfg,
        Sys,
        Auxiliary,
        Uvproj,
        ProjName,
        FileKeyCount
    };
    static constexpr std::array<const char*, FileKeyCount> FileKeyNames = {
        "GENERALKEY_TOUCH_LIB_CFG",
        "TouchUartDebug_Lib_CFG",
        "SYS",
        "GeneralKey_Touch_Auxiliary",
        "uvproj",
        "PROJ_NAME"};

    int32_t series = 0;                 // QXTouchLib_IC_SERIES (1: no 2 V charge option)
    int32_t body = 0;                   // QXTouchLib_IC_BODY
    uint16_t tkSum = DefaultTkSum;      // entries per channel array macro (0 … 36)
    int32_t tkSumInFile = DefaultTkSum; // TKSUM as the file has it, checked before generation
    QString deviceFile;                 // file name of the device file read
    std::array<QString, FileKeyCount> filePaths{};
    QString cfgHeaderFileName; // text after the last "\" of the config header path

    std::array<PinInfo, PinCount> pins{};
    std::array<int32_t, ProjectRecord::OptionCount> options{};        // device defaults
    std::array<int32_t, ProjectRecord::OptionCount> defaultOptions{}; // unchanged copy
    std::array<bool, ProjectRecord::ChannelCount> tkEn{};             // [TK_EN] flags
    int tkEnCount = 0;

    const QString& filePath(FileKey key) const { return filePaths[key]; }
    const QString& projName() const { return filePaths[ProjName]; }
    // Pin index (0 based) -> touch channel / port code, 999 for none or out of range.
    int channelOfPin(int pin) const;
    int portOfPin(int pin) const;
};

// Package outline for the pin drawing, derived from the package name.
struct PackageGeometry
{
    enum class Rows
    {
        Two,
        Four
    };

    Rows rows = Rows::Two;
    int pinCount = 0;
    bool placeholder = false; // neither SOP nor LQFP: model "DEZ__", package "SOP-LQFP"
    QString model;            // shown model text (the placeholder's, else empty)
    QString package;          // shown package text (the placeholder's, else empty)
    QString error;            // "引脚数量错误" when an LQFP count is not a multiple of 4

    static PackageGeometry fromPackage(const QString& packageName);
};
