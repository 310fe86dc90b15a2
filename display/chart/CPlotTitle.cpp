#include "display/chart/CPlotTitle.h"

#include <QFontMetrics>
#include <QPainter>

CPlotTitle::CPlotTitle() : font(QStringLiteral("Microsoft Sans Serif"))
{
    font.setPixelSize(plotFontPixels(100));
}

const QFont& CPlotTitle::fontOf(int line) const
{
    const auto it = lineFonts.find(line);
    return it == lineFonts.end() ? font : it->second;
}

void CPlotTitle::layout(PlotRect& area)
{
    rect = {area.left, area.top, area.right, area.top};
    if (!visible || lines.isEmpty())
        return;
    int height = 4;
    for (int i = 0; i < lines.size(); ++i)
        height += QFontMetrics(fontOf(i)).height() + 2;
    rect.bottom = area.top + height;
    area.top += height;
}

void CPlotTitle::draw(QPainter& painter) const
{
    if (!visible || lines.isEmpty())
        return;
    painter.setPen(colour);
    int y = rect.top + 4;
    for (int i = 0; i < lines.size(); ++i) {
        const QFont& f = fontOf(i);
        const QFontMetrics fm(f);
        painter.setFont(f);
        const int w = fm.horizontalAdvance(lines[i]);
        painter.drawText((rect.left + rect.right - w) / 2, y + fm.ascent(), lines[i]);
        y += fm.height() + 2;
    }
}
