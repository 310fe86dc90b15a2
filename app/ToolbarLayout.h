#pragma once

#include <QList>
#include <QString>

// The main toolbar: one full set of ten buttons, cut down per page by removing buttons at
// fixed positions (the order of removal matters: positions refer to the shrinking bar).
namespace ToolbarLayout {

enum class Page
{
    Configuration,
    Debug
};

QList<int> fullSet();
QList<int> buttonsFor(Page page);
// A button's text (shown beside its icon and as its tooltip).
QString buttonText(int id);

} // namespace ToolbarLayout
