/*
 * Loads one device INI file into a ChipDescription, section by section: the library identity and
 * TKSUM, the [FilePath] texts, the pin labels from [TK_NAME], the optional default options from
 * [PROPERTY_VALUE], and the [TK_EN] flags with their count. Every value is read with a default, so
 * a missing key never stops the read.
 */
#include "tuning/DeviceFile.h"

#include "data/CIniFile.h"

#include <QFileInfo>

namespace DeviceFile {

void read(const QString& path, ChipDescription& chip, bool loadDefaults)
{
    CIniFile ini(path);
    const QString lib = QStringLiteral("QXTouchLib");
    chip.series = ini.ReadInteger(lib, QStringLiteral("QXTouchLib_IC_SERIES"), 0);
    chip.body = ini.ReadInteger(lib, QStringLiteral("QXTouchLib_IC_BODY"), 0);
    const int tkSum = ini.ReadInteger(lib, QStringLiteral("TKSUM"), ChipDescription::DefaultTkSum);
    // tkSum is bounded by ProjectRecord::ChannelCount for use as an array bound, while tkSumInFile
    // keeps the raw value. A TKSUM of 40 is still 40 there, and -5 gives a tkSum of 0.
    chip.tkSum = uint16_t(std::clamp(tkSum, 0, int(ProjectRecord::ChannelCount)));
    chip.tkSumInFile = tkSum;
    chip.deviceFile = QFileInfo(path).fileName();

    const QString filePath = QStringLiteral("FilePath");
    for (int k = 0; k < ChipDescription::FileKeyCount; ++k) {
        // Only PROJ_NAME has a fallback; the other missing keys read as empty.
        const QString fallback =
            k == ChipDescription::ProjName ? ChipDescription::DefaultProjName : QString();
        chip.filePaths[k] =
            ini.ReadString(filePath, QLatin1String(ChipDescription::FileKeyNames[k]), fallback);
    }
    // The header's own name finds it again in an older code folder; accept either separator.
    const QString& cfg = chip.filePaths[ChipDescription::CfgHeader];
    // With no separator both searches give -1, and mid(0) keeps the whole text. For example,
    // "Src\\Cfg/x.h" yields "x.h".
    const qsizetype cut =
        std::max(cfg.lastIndexOf(QLatin1Char('\\')), cfg.lastIndexOf(QLatin1Char('/')));
    chip.cfgHeaderFileName = cfg.mid(cut + 1);

    const QString tkName = QStringLiteral("TK_NAME");
    for (int i = 0; i < ChipDescription::PinCount; ++i)
        chip.pins[i] =
            PinInfo::fromLabel(ini.ReadString(tkName, QStringLiteral("TK%1").arg(i), QString()));

    // Without loadDefaults, options and defaultOptions keep their earlier contents.
    if (loadDefaults) {
        const QString property = QStringLiteral("PROPERTY_VALUE");
        for (int i = 0; i < ProjectRecord::OptionCount; ++i) {
            chip.options[i] =
                ini.ReadInteger(property, QStringLiteral("QXTouchOption_%1").arg(i), 0);
            chip.defaultOptions[i] = chip.options[i];
        }
    }

    const QString tkEn = QStringLiteral("TK_EN");
    // The count is reset so that reading a second file does not add to the first. Any non-zero
    // integer counts as enabled.
    chip.tkEnCount = 0;
    for (int n = 0; n < ProjectRecord::ChannelCount; ++n) {
        chip.tkEn[n] = ini.ReadInteger(tkEn, QStringLiteral("TK%1").arg(n), 0) != 0;
        chip.tkEnCount += chip.tkEn[n] ? 1 : 0;
    }
}

} // namespace DeviceFile
