#include "tuning/ConfigMenu.h"

#include "platform/Chooser.h"
#include "platform/Prompt.h"
#include "tuning/ChipDescription.h"
#include "tuning/ConfigExport.h"

namespace ConfigMenu {

namespace {

// The chosen Keil project's configuration header, or nothing (the reason shown).
std::optional<QString> chooseHeader()
{
    Chooser::FileRequest request;
    request.extension = QStringLiteral("uvproj");
    request.title = ChooserTitle;
    const std::optional<QString> project = Chooser::instance().chooseFile(request);
    if (!project)
        return std::nullopt;
    std::optional<QString> header = ConfigImport::findHeader(*project);
    // A project without the header would otherwise do nothing without a word.
    if (!header && project->contains(QLatin1String(".uvproj")))
        Prompt::message(QStringLiteral("未找到文件:GeneralKey_Touch_Lib_CFG.h"));
    return header;
}

} // namespace

std::optional<QString> importConfig(const ChipDescription& chip, ImportedConfig& imported)
{
    const std::optional<QString> header = chooseHeader();
    if (!header)
        return std::nullopt;
    ImportedConfig read = imported;
    if (!ConfigImport::importHeader(*header, chip.tkEn, read))
        return std::nullopt;
    imported = read;
    return header;
}

bool exportConfig(const ChipDescription& chip, const Fingers& fingers,
                  const ImportedConfig* imported)
{
    const std::optional<QString> header = chooseHeader();
    if (!header)
        return false;
    ImportedConfig out;
    if (!ConfigImport::importHeader(*header, chip.tkEn, out))
        return false;
    if (imported) {
        out.second = imported->second;
        out.hysteresis = imported->hysteresis;
    }
    int written = 0;
    for (int n = 0; n < ImportedConfig::ChannelCount; ++n) {
        if (fingers[n] < 0 || fingers[n] > 65535)
            continue;
        out.finger[n] = uint16_t(fingers[n]);
        written += chip.tkEn[n] ? 1 : 0;
    }
    if (const Result written = ConfigExport::writeBack(*header, chip.tkEn, out); !written) {
        Prompt::show(written);
        return false;
    }
    Prompt::message(
        QStringLiteral("导出配置完成：%1\n已写入 %2 个通道的手指触摸值").arg(*header).arg(written),
        Prompt::Icon::Information);
    return true;
}

} // namespace ConfigMenu
