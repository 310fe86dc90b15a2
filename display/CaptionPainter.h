#pragma once

#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <optional>

class QPainter;
class QPainterPath;

// The look of the key caption, without a window: one line of outlined text filled with a
// gradient, a drop shadow, and a highlight style over its left part, drawn with per-pixel
// alpha onto a transparent image. Colours are 0xAARRGGBB; alpha 0 means none.
class CaptionPainter
{
public:
    struct Pen
    {
        uint32_t colour;
        double width;
    };

    CaptionPainter();

    void setText(const QString& text) { m_text = text; }
    const QString& text() const { return m_text; }
    void setHighlightPercent(int percent) { m_highlightPercent = percent; }
    int highlightPercent() const { return m_highlightPercent; }

    // Family, size in pixels and style; a family the system does not have falls back to the
    // family of the default interface font at the same size and style.
    void setFont(const QString& family, int pixelSize, bool bold, bool italic = false);
    const QFont& font() const { return m_font; }

    void setTextOutline(uint32_t colour, double width);
    void setHighlightOutline(uint32_t colour, double width);
    void setShadow(uint32_t colour);
    const std::optional<Pen>& textOutline() const { return m_textPen; }
    const std::optional<Pen>& highlightOutline() const { return m_highlightPen; }
    std::optional<uint32_t> shadow() const { return m_shadow; }
    int shadowOffset() const { return m_shadow ? m_shadowOffset : 0; }

    uint32_t textColour1() const { return m_textColour1; }
    uint32_t textColour2() const { return m_textColour2; }
    uint32_t highlightColour1() const { return m_highlightColour1; }
    uint32_t highlightColour2() const { return m_highlightColour2; }

    // Where the text goes in a client area: centred, top-aligned to the vertical centre of its
    // own height, never left of 0, at most as wide as the area.
    QRectF layoutRect(const QSize& client) const;
    // The whole caption on a transparent image of the client size.
    QImage render(const QSize& client) const;

private:
    QPainterPath textPath(const QRectF& rect) const;
    static void fillPath(QPainter& painter, const QPainterPath& path, const QRectF& rect,
                         uint32_t colour1, uint32_t colour2, int mode);
    static std::optional<Pen> makePen(uint32_t colour, double width);

    QString m_text;
    int m_highlightPercent = 100;
    uint32_t m_textColour1 = 0xFFFF0000;
    uint32_t m_textColour2 = 0xFFFFAC00;
    int m_textMode = 2;
    std::optional<Pen> m_textPen = Pen{0xFF000000, 1.0};
    uint32_t m_highlightColour1 = 0xFFFF641A;
    uint32_t m_highlightColour2 = 0xFFFFFF00;
    int m_highlightMode = 2;
    std::optional<Pen> m_highlightPen = Pen{0xFF000000, 1.0};
    std::optional<uint32_t> m_shadow = 0x96000000;
    int m_shadowOffset = 2;
    QFont m_font;
};
