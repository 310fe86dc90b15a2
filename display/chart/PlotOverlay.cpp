#include "display/chart/PlotOverlay.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

bool PlotOverlay::setLevelLines(std::vector<PlotLevelLine> lines)
{
    if (lines == m_levels)
        return false;
    m_levels = std::move(lines);
    return true;
}

void PlotOverlay::showReadout(double x, const QString& heading,
                              std::vector<PlotReadoutEntry> entries)
{
    m_cursorX = x;
    m_heading = heading;
    m_entries = std::move(entries);
}

void PlotOverlay::draw(QPainter& painter, const PlotRect& plot, const PlotScale& x,
                       const PlotScale& y, const Colours& colours) const
{
    const QRect inside(plot.left + 1, plot.top + 1, plot.width() - 1, plot.height() - 1);
    if (inside.width() <= 0 || inside.height() <= 0)
        return;
    painter.save();
    painter.setClipRect(inside);
    for (const PlotLevelLine& line : m_levels) {
        const int py = y.valueToPixel(line.value);
        if (py < inside.top() || py > inside.bottom())
            continue;
        painter.setPen(QPen(line.colour, 1, line.style));
        painter.drawLine(inside.left(), py, inside.right(), py);
    }
    if (m_cursorX) {
        const int px = x.valueToPixel(*m_cursorX);
        if (px >= inside.left() && px <= inside.right()) {
            painter.setPen(QPen(colours.text, 1, Qt::SolidLine));
            painter.drawLine(px, inside.top(), px, inside.bottom());
            drawReadout(painter, inside, px, colours);
        }
    }
    if (!m_note.isEmpty()) {
        QFont bold = painter.font();
        bold.setBold(true);
        painter.setFont(bold);
        const QFontMetrics fm(bold);
        const QRect box(inside.right() - fm.horizontalAdvance(m_note) - 12, inside.top() + 4,
                        fm.horizontalAdvance(m_note) + 8, fm.height() + 4);
        painter.fillRect(box, colours.back);
        painter.setPen(colours.frame);
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        painter.setPen(colours.text);
        painter.drawText(box, Qt::AlignCenter, m_note);
    }
    painter.restore();
}

void PlotOverlay::drawReadout(QPainter& painter, const QRect& inside, int cursor,
                              const Colours& colours) const
{
    const QFontMetrics fm(painter.font());
    const int line = fm.height();
    const int pad = 4;
    // As many lines per column as the plot holds; many channels make more columns.
    const int perColumn = std::max(1, (inside.height() - 2 * pad) / line - 1);
    const int rows = std::min<int>(perColumn, int(m_entries.size()));
    const int columns = m_entries.empty() ? 0 : (int(m_entries.size()) + perColumn - 1) / perColumn;
    int columnWidth = 0;
    for (const PlotReadoutEntry& e : m_entries)
        columnWidth = std::max(columnWidth, fm.horizontalAdvance(e.name + QStringLiteral(" ") +
                                                                 QString::number(e.value)));
    columnWidth += 8;
    const int width = std::max(fm.horizontalAdvance(m_heading), columns * columnWidth) + 2 * pad;
    const int height = (rows + 1) * line + 2 * pad;
    // Beside the cursor, on the side with room.
    int left = cursor + 8;
    if (left + width > inside.right())
        left = std::max(inside.left(), cursor - 8 - width);
    const QRect box(left, inside.top() + 4, width, height);
    painter.fillRect(box, colours.back);
    painter.setPen(colours.frame);
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    painter.setPen(colours.text);
    painter.drawText(box.left() + pad, box.top() + pad + fm.ascent(), m_heading);
    for (int i = 0; i < int(m_entries.size()); ++i) {
        const PlotReadoutEntry& e = m_entries[size_t(i)];
        painter.setPen(e.colour);
        const int cx = box.left() + pad + (i / perColumn) * columnWidth;
        const int cy = box.top() + pad + (i % perColumn + 1) * line + fm.ascent();
        painter.drawText(cx, cy, e.name + QStringLiteral(" ") + QString::number(e.value));
    }
}
