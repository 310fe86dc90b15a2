/*
 * Runs the menu's import and export of a Keil project's configuration header. chooseHeader asks
 * for a .uvproj file and finds the header below it. importConfig then reads the header into the
 * caller's ImportedConfig, while exportConfig rereads it, overlays the edited values and writes it
 * back through ConfigExport. A failure with no text means the user cancelled.
 */
#include "tuning/ConfigMenu.h"

#include "platform/Chooser.h"
#include "tuning/ChipDescription.h"
#include "tuning/ConfigExport.h"

#include <QCoreApplication>

namespace ConfigMenu {

namespace {

// The chosen Keil project's configuration header; fails quietly when cancelled.
ResultWith<QString> chooseHeader()
{
    Chooser::FileRequest request;
    request.extension = QStringLiteral("uvproj");
    request.title = QCoreApplication::translate("ConfigMenu", "请选择keil工程文件(.uvproj)");
    const std::optional<QString> project = Chooser::instance().chooseFile(request);
    if (!project)
        return Result::failure();
    // A chosen path without ".uvproj" is refused, and the prompt text itself is shown as the
    // reason.
    if (!project->contains(QLatin1String(".uvproj")))
        return Result::failure(
            QCoreApplication::translate("ConfigMenu", "请选择keil工程文件(.uvproj)"));
    const std::optional<QString> header = ConfigImport::findHeader(*project);
    // A project without the header would otherwise do nothing without a word.
    if (!header)
        return Result::failure(
            QCoreApplication::translate("ConfigMenu", "未找到文件:GeneralKey_Touch_Lib_CFG.h"));
    return *header;
}

} // namespace

ResultWith<QString> importConfig(const ChipDescription& chip, ImportedConfig& imported)
{
    const ResultWith<QString> header = chooseHeader();
    if (!header)
        return header;
    // Reading into a copy means imported changes only when the read succeeds.
    ImportedConfig read = imported;
    if (Result done = ConfigImport::importHeader(header.value(), chip.tkEn, read); !done)
        return done;
    imported = read;
    return header;
}

Result exportConfig(const ChipDescription& chip, const Fingers& fingers,
                    const ImportedConfig* imported)
{
    const ResultWith<QString> header = chooseHeader();
    if (!header)
        return header;
    // out starts from the header's own values, so params and every field not overlaid below are
    // written back as the header had them.
    ImportedConfig out;
    if (Result read = ConfigImport::importHeader(header.value(), chip.tkEn, out); !read)
        return read;
    if (imported) {
        out.second = imported->second;
        out.hysteresis = imported->hysteresis;
    }
    int written = 0;
    for (int n = 0; n < ImportedConfig::ChannelCount; ++n) {
        // -1 and any value outside 16 bits keep the header's value. written counts only channels
        // whose TK_EN flag is set: fingers for channels 0 and 5 with only channel 0 enabled report
        // 1.
        if (fingers[n] < 0 || fingers[n] > 65535)
            continue;
        out.finger[n] = uint16_t(fingers[n]);
        written += chip.tkEn[n] ? 1 : 0;
    }
    Result done = ConfigExport::writeBack(header.value(), chip.tkEn, out);
    if (done)
        done.note(QCoreApplication::translate("ConfigMenu",
                                              "导出配置完成：%1\n已写入 %2 个通道的手指触摸值")
                      .arg(header.value())
                      .arg(written));
    return done;
}

} // namespace ConfigMenu
