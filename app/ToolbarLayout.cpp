#include "ToolbarLayout.h"

#include "CommandIds.h"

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
    const QList<int> removals =
        page == Page::Configuration ? QList<int>{7, 7, 7, 5, 0, 0} : QList<int>{2, 2, 2, 2, 2};
    for (int position : removals)
        buttons.removeAt(position);
    return buttons;
}

} // namespace ToolbarLayout
