#pragma once

#include "display/chart/PlotTypes.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <map>

class CPlotCtrl;
class QPainter;

// Lines of text centred above the plot.
class CPlotTitle
{
public:
    CPlotTitle();

    CPlotCtrl* control = nullptr;
    QStringList lines;
    std::map<int, QFont> lineFonts; // a line without an entry uses the default font
    QFont font;
    bool visible = true;
    QColor colour{Qt::black};
    PlotRect rect;

    // Takes the title's height off the top of the area and draws the lines there.
    void layout(PlotRect& area);
    void draw(QPainter& painter) const;

private:
    const QFont& fontOf(int line) const;
};
