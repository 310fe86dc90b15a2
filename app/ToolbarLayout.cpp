/*
 * Lists the toolbar buttons for each page by cutting fixed positions out of a ten-button set, and
 * gives each button its text.
 */
#include "ToolbarLayout.h"

#include "CommandIds.h"

#include <QCoreApplication>

namespace ToolbarLayout {

QList<int> fullSet()
{
    return {cmd::Uart,
            cmd::Vcc,
            cmd::NewProjectButton,
            cmd::OpenProjectButton,
            cmd::SaveProjectButton,
            cmd::SaveAsButton,
            cmd::BuildButton,
            cmd::Start,
            cmd::PauseContinue,
            cmd::Stop};
}

QList<int> buttonsFor(Page page)
{
    QList<int> buttons = fullSet();
    // Configuration trace: removing at 7 three times takes Start, Pause and Stop, 5 takes SaveAs,
    // and 0 twice takes UART and VCC, leaving New, Open, Save and Build. Debug removes at 2 five
    // times, leaving UART, VCC, Start, Pause and Stop.
    const QList<int> removals =
        page == Page::Configuration ? QList<int>{7, 7, 7, 5, 0, 0} : QList<int>{2, 2, 2, 2, 2};
    for (int position : removals)
        buttons.removeAt(position);
    return buttons;
}

QString buttonText(int id)
{
    switch (id) {
    case cmd::Uart:
        return QStringLiteral("UART");
    case cmd::Vcc:
        return QStringLiteral("VCC");
    case cmd::NewProjectButton:
        return QCoreApplication::translate("ToolbarLayout", "新建工程");
    case cmd::OpenProjectButton:
        return QCoreApplication::translate("ToolbarLayout", "打开工程");
    case cmd::SaveProjectButton:
        return QCoreApplication::translate("ToolbarLayout", "保存工程");
    case cmd::SaveAsButton:
        return QCoreApplication::translate("ToolbarLayout", "另存为");
    case cmd::BuildButton:
        return QCoreApplication::translate("ToolbarLayout", "生成代码文件");
    case cmd::Start:
        return QCoreApplication::translate("ToolbarLayout", "开始 (F5)");
    case cmd::PauseContinue:
        return QCoreApplication::translate("ToolbarLayout", "暂停/继续 (SPACE)");
    case cmd::Stop:
        return QCoreApplication::translate("ToolbarLayout", "停止 (Shift+F5)");
    }
    // Ids that are not toolbar buttons get empty text.
    return {};
}

} // namespace ToolbarLayout
