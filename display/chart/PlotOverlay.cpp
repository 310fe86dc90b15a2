/*
 * Draws a cursor line with its readout box, and a corner note, over a plot, clipped to the plot's
 * interior. showReadout stores the box content and drops the cached box image only when the
 * heading or entries change. draw and readoutArea both call prepareBox, which has renderBox lay
 * the box out again only when the image is null or the font, available height or colours differ
 * from those it was built with. boxRect places the cached image beside the cursor, and text keeps
 * one laid-out QStaticText per string for renderBox to reuse.
 */
#include "display/chart/PlotOverlay.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

void PlotOverlay::showReadout(double x, const QString& heading,
                              std::vector<PlotReadoutEntry> entries)
{
    // The cursor position is always taken, but only a change of heading or entries drops the
    // image, so a move alone reuses the box.
    m_cursorX = x;
    if (heading == m_heading && entries == m_entries)
        return;
    m_heading = heading;
    m_entries = std::move(entries);
    // A null image makes the next draw or readoutArea lay the box out again through prepareBox.
    m_box = QImage();
}

QRect PlotOverlay::inside(const PlotRect& plot)
{
    // Starts one pixel right of and below the plot's left and top, and is one pixel narrower and
    // shorter.
    return QRect(plot.left + 1, plot.top + 1, plot.width() - 1, plot.height() - 1);
}

void PlotOverlay::draw(QPainter& painter, const PlotRect& plot, const PlotScale& x,
                       const Colours& colours) const
{
    const QRect in = inside(plot);
    // A zero or negative interior draws nothing and leaves the painter untouched.
    if (in.width() <= 0 || in.height() <= 0)
        return;
    painter.save();
    painter.setClipRect(in);
    if (m_cursorX) {
        const int px = x.valueToPixel(*m_cursorX);
        // When the cursor's pixel falls outside the interior, neither the line nor the box is
        // drawn.
        if (px >= in.left() && px <= in.right()) {
            painter.setPen(QPen(colours.text, 0, Qt::SolidLine));
            painter.drawLine(px, in.top(), px, in.bottom());
            // Uses the painter's current font, so m_box is valid and current before it is drawn.
            prepareBox(painter.font(), in, colours);
            painter.drawImage(boxRect(in, px).topLeft(), m_box);
        }
    }
    if (!m_note.isEmpty()) {
        QFont bold = painter.font();
        bold.setBold(true);
        painter.setFont(bold);
        const QFontMetrics fm(bold);
        // The box ends 4 pixels left of the interior's right edge and starts 4 pixels below its
        // top, with 4 pixels of padding on each side of the text horizontally and 2 vertically.
        const QRect box(in.right() - fm.horizontalAdvance(m_note) - 12, in.top() + 4,
                        fm.horizontalAdvance(m_note) + 8, fm.height() + 4);
        painter.fillRect(box, colours.back);
        painter.setPen(colours.frame);
        // Shrunk by one pixel so that the one-pixel outline lies within box.
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        painter.setPen(colours.text);
        painter.drawText(box, Qt::AlignCenter, m_note);
    }
    painter.restore();
}

const QStaticText& PlotOverlay::text(const QString& s) const
{
    // Past 4096 entries the whole cache is emptied at once, which bounds its memory when values
    // keep changing.
    if (m_texts.size() > 4096)
        m_texts.clear();
    auto it = m_texts.find(s);
    if (it == m_texts.end()) {
        // insert returns an iterator to the new entry, so its format and hint are set on the
        // stored copy.
        it = m_texts.insert(s, QStaticText(s));
        it->setTextFormat(Qt::PlainText);
        it->setPerformanceHint(QStaticText::AggressiveCaching);
    }
    return *it;
}

QRect PlotOverlay::readoutArea(const PlotRect& plot, const PlotScale& x, const QFont& font,
                               const Colours& colours) const
{
    const QRect in = inside(plot);
    // Returns an empty rect in the same cases where draw paints no cursor.
    if (!m_cursorX || in.width() <= 0 || in.height() <= 0)
        return {};
    const int px = x.valueToPixel(*m_cursorX);
    if (px < in.left() || px > in.right())
        return {};
    prepareBox(font, in, colours);
    // The one-pixel-wide cursor column joined with the box, clipped to the interior just as draw's
    // clip rect is.
    return QRect(px, in.top(), 1, in.height()).united(boxRect(in, px)).intersected(in);
}

void PlotOverlay::prepareBox(const QFont& font, const QRect& inside, const Colours& colours) const
{
    // Eight pixels less than the interior: 4 above the box, which boxRect sets, and 4 below it.
    const int maxHeight = inside.height() - 8;
    if (m_box.isNull() || m_boxFont != font || m_boxMaxHeight != maxHeight ||
        !(m_boxColours == colours))
        renderBox(font, maxHeight, colours);
}

QRect PlotOverlay::boxRect(const QRect& inside, int cursor) const
{
    // Example: cursor 100, box 60 wide, interior right 140: 108 + 60 > 140, so left becomes
    // max(inside.left, 100 - 8 - 60 = 32).
    int left = cursor + 8;
    if (left + m_box.width() > inside.right())
        left = std::max(inside.left(), cursor - 8 - m_box.width());
    return QRect(QPoint(left, inside.top() + 4), m_box.size());
}

void PlotOverlay::renderBox(const QFont& font, int maxHeight, const Colours& colours) const
{
    m_boxFont = font;
    m_boxMaxHeight = maxHeight;
    m_boxColours = colours;
    const QFontMetrics fm(font);
    const int line = fm.height();
    const int pad = 4;
    // As many lines per column as the plot holds; many channels make more columns.
    const int perColumn = std::max(1, (maxHeight - 2 * pad) / line - 1);
    const int rows = std::min<int>(perColumn, int(m_entries.size()));
    // Ceiling division: 25 entries at 11 per column give 3 columns, and no entries give a box with
    // the heading alone.
    const int columns = m_entries.empty() ? 0 : (int(m_entries.size()) + perColumn - 1) / perColumn;
    // Names in one column, values after the widest name.
    int nameWidth = 0, valueWidth = 0;
    std::vector<QString> values;
    values.reserve(m_entries.size());
    for (const PlotReadoutEntry& e : m_entries) {
        values.push_back(QString::number(e.value));
        nameWidth = std::max(nameWidth, int(text(e.name).size().width()));
        valueWidth = std::max(valueWidth, int(text(values.back()).size().width()));
    }
    const int gap = fm.averageCharWidth();
    // Each column has one gap between name and value and two after the value to separate it from
    // the next column.
    const int columnWidth = nameWidth + gap + valueWidth + 2 * gap;
    const int width =
        std::max(int(text(m_heading).size().width()), columns * columnWidth) + 2 * pad;
    // One line for the heading plus one per row, padded at top and bottom.
    const int height = (rows + 1) * line + 2 * pad;
    m_box = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    m_box.fill(colours.back);
    QPainter painter(&m_box);
    painter.setFont(font);
    painter.setPen(colours.frame);
    painter.drawRect(m_box.rect().adjusted(0, 0, -1, -1));
    painter.setPen(colours.text);
    painter.drawStaticText(pad, pad, text(m_heading));
    for (int i = 0; i < int(m_entries.size()); ++i) {
        const PlotReadoutEntry& e = m_entries[size_t(i)];
        painter.setPen(e.colour);
        // Entries fill columns top to bottom: entry i goes in column i / perColumn, at row i %
        // perColumn below the heading.
        const int cx = pad + (i / perColumn) * columnWidth;
        const int cy = pad + (i % perColumn + 1) * line;
        painter.drawStaticText(cx, cy, text(e.name));
        painter.drawStaticText(cx + nameWidth + gap, cy, text(values[size_t(i)]));
    }
}
