/*
 * Lays out and draws the plot title. layout() takes a strip off the top of the plot area and
 * shapes each line through prepare(); draw() centres the shaped lines in that strip. The shaped
 * lines are cached and built again only when the lines, the default font or the per-line fonts
 * change. draw() shows nothing until layout() has run for the current lines.
 */
#include "display/chart/CPlotTitle.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

CPlotTitle::CPlotTitle() : font(QStringLiteral("Microsoft Sans Serif"))
{
    font.setPixelSize(plotFontPixels(100));
}

CPlotTitle::~CPlotTitle() = default;

const QFont& CPlotTitle::fontOf(int line) const
{
    const auto it = lineFonts.find(line);
    return it == lineFonts.end() ? font : it->second;
}

void CPlotTitle::prepare()
{
    // An empty cache is always rebuilt, so a title whose lines were all removed is cheaply checked
    // again.
    if (!m_prepared.empty() && m_preparedLines == lines && m_preparedFont == font &&
        m_preparedLineFonts == lineFonts)
        return;
    m_prepared.clear();
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(Qt::LeftToRight);
    for (int i = 0; i < lines.size(); ++i) {
        const QFont& f = fontOf(i);
        const QFontMetrics fm(f);
        Prepared p;
        p.width = fm.horizontalAdvance(lines[i]);
        p.ascent = fm.ascent();
        p.height = fm.height();
        p.layout = std::make_unique<QTextLayout>(lines[i], f);
        p.layout->setTextOption(option);
        p.layout->setCacheEnabled(true);
        p.layout->beginLayout();
        QTextLine line = p.layout->createLine();
        if (line.isValid()) {
            // A width no label reaches, so a line is never wrapped or cut.
            line.setLineWidth(1.0e6);
            line.setPosition(QPointF(0, 0));
            p.layoutAscent = line.ascent();
        }
        p.layout->endLayout();
        m_prepared.push_back(std::move(p));
    }
    m_preparedLines = lines;
    m_preparedFont = font;
    m_preparedLineFonts = lineFonts;
}

void CPlotTitle::layout(PlotRect& area)
{
    // The title starts with no height, so a hidden or empty title takes nothing from the area.
    rect = {area.left, area.top, area.right, area.top};
    if (!visible || lines.isEmpty())
        return;
    prepare();
    // 4 pixels above the lines and 2 below each: two lines of height 15 give 4 + 17 + 17 = 38.
    int height = 4;
    for (const Prepared& p : m_prepared)
        height += p.height + 2;
    rect.bottom = area.top + height;
    area.top += height;
}

void CPlotTitle::draw(QPainter& painter) const
{
    // Drawn only after layout(), which prepared the lines.
    if (!visible || lines.isEmpty() || m_prepared.size() != size_t(lines.size()))
        return;
    painter.setPen(colour);
    int y = rect.top + 4;
    for (const Prepared& p : m_prepared) {
        // The baseline where QPainter::drawText puts it: the font's ascent below the top.
        const int x = (rect.left + rect.right - p.width) / 2;
        p.layout->draw(&painter, QPointF(x, y + p.ascent - p.layoutAscent));
        y += p.height + 2;
    }
}
