#pragma once

#include "display/chart/PlotTypes.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <vector>

class CPlotCtrl;
class QPainter;
class QTextLayout;

// Lines of text centred above the plot.
class CPlotTitle
{
public:
    CPlotTitle();
    ~CPlotTitle();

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
    // Lays the lines out again when their texts or fonts changed since the last time.
    void prepare();

    // A line shaped once and drawn as shaped at every redraw.
    struct Prepared
    {
        std::unique_ptr<QTextLayout> layout;
        int width = 0, ascent = 0, height = 0; // the font metrics' whole pixels
        qreal layoutAscent = 0;                // where the layout puts the baseline
    };
    std::vector<Prepared> m_prepared;
    QStringList m_preparedLines;
    QFont m_preparedFont;
    std::map<int, QFont> m_preparedLineFonts;
};
