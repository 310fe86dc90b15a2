#pragma once

#include "display/chart/PlotTypes.h"

#include <QColor>
#include <QString>

class CPlotCtrl;
class QPainter;

// The list of series names with a line sample each. Exists in every chart; hidden
// unless switched on.
class CPlotLegend
{
public:
    CPlotCtrl* control = nullptr;
    PlotRect rect;
    QString fontFace = QStringLiteral("Times New Roman");
    int fontSize = 100; // tenths of a point
    bool docked = true;
    int dockSide = 0; // 0 right, 1 left, 2 top, 3 bottom
    int left = 0, top = 0;
    bool visible = false;
    bool transparent = false;
    bool horizontalLayout = false;
    bool shadow = true;
    int shadowDepth = 3;
    QColor background{Qt::white};
    QColor shadowColour{128, 128, 128};
    int sampleWidth = 16, sampleHeight = 16;

    // Sizes the legend inside the area and, when docked, takes its room off the area.
    void layout(PlotRect& area);
    void draw(QPainter& painter) const;
};
