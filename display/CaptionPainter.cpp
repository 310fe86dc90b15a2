/*
 * Renders the caption into a transparent ARGB image in layers. An optional shadow is drawn first,
 * a copy of the text shifted by the offset. Then come the text outline and the text fill, solid or
 * gradient. Last, the highlight outline and fill are drawn, clipped to the left highlightPercent
 * of the text box. The setters turn a colour with zero alpha into no pen or no shadow, so that
 * layer is skipped. Layout is one line centred in the client size.
 */
#include "display/CaptionPainter.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace {

QColor argb(uint32_t colour)
{
    // fromRgba reads 0xAARRGGBB, the format every colour field here uses.
    return QColor::fromRgba(colour);
}

} // namespace

CaptionPainter::CaptionPainter()
{
    setFont(QStringLiteral("黑体"), 50, true);
}

void CaptionPainter::setFont(const QString& family, int pixelSize, bool bold, bool italic)
{
    QString chosen = family;
    // The family test ignores case; the fallback keeps the requested size and style.
    if (!QFontDatabase::families().contains(family, Qt::CaseInsensitive))
        chosen = QGuiApplication::font().family();
    QFont font(chosen);
    // Sizes below 1 become 1.
    font.setPixelSize(std::max(pixelSize, 1));
    font.setBold(bold);
    font.setItalic(italic);
    m_font = font;
}

std::optional<CaptionPainter::Pen> CaptionPainter::makePen(uint32_t colour, double width)
{
    // Any colour below 0x01000000 has alpha 0, so for example 0x00FF0000 or a width of 0 gives no
    // outline.
    if (colour < 0x01000000u || width <= 0.0)
        return std::nullopt;
    return Pen{colour, width};
}

void CaptionPainter::setTextOutline(uint32_t colour, double width)
{
    m_textPen = makePen(colour, width);
}

void CaptionPainter::setHighlightOutline(uint32_t colour, double width)
{
    m_highlightPen = makePen(colour, width);
}

void CaptionPainter::setShadow(uint32_t colour)
{
    // The offset is reset as well, so a removed shadow also reports offset 0.
    if (colour < 0x01000000u) {
        m_shadow.reset();
        m_shadowOffset = 0;
    } else {
        m_shadow = colour;
        m_shadowOffset = 2;
    }
}

QRectF CaptionPainter::layoutRect(const QSize& client) const
{
    const QFontMetricsF metrics(m_font);
    const qreal w = m_text.isEmpty() ? 0.0 : metrics.horizontalAdvance(m_text);
    const qreal h = metrics.height();
    // For example, a client 400 wide with text 500 wide gives left 0 and width 400. top goes
    // negative when the text is taller than the client.
    const qreal left = std::max<qreal>((client.width() - w) / 2, 0);
    const qreal top = (client.height() - h) / 2;
    return QRectF(left, top, std::min<qreal>(w, client.width()), h);
}

QPainterPath CaptionPainter::textPath(const QRectF& rect) const
{
    QPainterPath path;
    if (!m_text.isEmpty())
        path.addText(rect.left(), rect.top() + QFontMetricsF(m_font).ascent(), m_font, m_text);
    return path;
}

void CaptionPainter::fillPath(QPainter& painter, const QPainterPath& path, const QRectF& rect,
                              uint32_t colour1, uint32_t colour2, int mode)
{
    if (mode == 1 || mode == 2) {
        // Mode 1 runs the gradient over the full height; mode 2 runs it over the top half and
        // reflects. Any other mode fills with colour 1 alone.
        const qreal span = mode == 1 ? rect.height() : rect.height() / 2;
        QLinearGradient gradient(rect.topLeft(), QPointF(rect.left(), rect.top() + span));
        gradient.setColorAt(0, argb(colour1));
        gradient.setColorAt(1, argb(colour2));
        // Mode 2 mirrors beyond its half: colour 1 at top and bottom, colour 2 in the middle.
        gradient.setSpread(mode == 2 ? QGradient::ReflectSpread : QGradient::PadSpread);
        painter.fillPath(path, gradient);
    } else {
        painter.fillPath(path, argb(colour1));
    }
}

QImage CaptionPainter::render(const QSize& client) const
{
    // Growing an empty size to 1x1 keeps the image from being null, so QPainter has a surface.
    QImage image(client.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);

    const QRectF rect = layoutRect(client);
    if (m_shadow) {
        const QRectF moved = rect.translated(m_shadowOffset, m_shadowOffset);
        painter.fillPath(textPath(moved), argb(*m_shadow));
    }
    const QPainterPath path = textPath(rect);
    if (m_textPen)
        painter.strokePath(path, QPen(argb(m_textPen->colour), m_textPen->width));
    fillPath(painter, path, rect, m_textColour1, m_textColour2, m_textMode);

    // Below 1% no highlight is drawn; 100% or more covers the whole text unclipped. For example,
    // width 300 at 40% clips to the left 120 pixels.
    if (m_highlightPercent >= 1) {
        if (m_highlightPercent < 100) {
            painter.setClipRect(QRectF(rect.left(), rect.top(),
                                       rect.width() * m_highlightPercent / 100.0, rect.height()));
        }
        if (m_highlightPen)
            painter.strokePath(path, QPen(argb(m_highlightPen->colour), m_highlightPen->width));
        fillPath(painter, path, rect, m_highlightColour1, m_highlightColour2, m_highlightMode);
        painter.setClipping(false);
    }
    return image;
}
