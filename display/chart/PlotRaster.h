#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

// The pixels of a 32-bit image, fetched once. QImage::bits() may copy a shared image and
// counts every call: drawing on several threads takes the pixels once, beforehand.
struct PlotPixels
{
    explicit PlotPixels(QImage& image)
        : bits(image.bits()), stride(image.bytesPerLine()), rect(image.rect())
    {
        Q_ASSERT(image.isNull() || image.depth() == 32);
    }

    uchar* bits;
    qsizetype stride;
    QRect rect;
    // When set, each row drawn on is marked here (indexed by y): a redraw then knows which
    // rows to clear.
    uint8_t* drawnRows = nullptr;
};

// One-pixel solid lines written straight into a 32-bit image. Every segment includes
// both end pixels and is stepped the same way however it is clipped, so a curve drawn
// piece by piece gives exactly the pixels of the curve drawn at once.
class PlotRaster
{
public:
    PlotRaster(QImage& image, const QRect& clip) : PlotRaster(PlotPixels(image), clip) {}
    PlotRaster(const PlotPixels& pixels, const QRect& clip);

    // Every pixel of the clip.
    void fill(QRgb colour);
    void line(QPoint a, QPoint b, QRgb colour);
    // The segments between consecutive points; those on one pixel column are drawn as the
    // one vertical span they cover together, each pixel once.
    void polyline(const QPoint* points, int count, QRgb colour);
    // A dashed line of 3 pixels on, 3 off, counted from the start pixel.
    void dashedVertical(int x, int yFrom, int yTo, QRgb colour)
    {
        dashedVerticals(&x, 1, yFrom, yTo, colour);
    }
    // The same lines at several columns, drawn row by row: a column at a time would touch
    // a new cache line for every pixel.
    void dashedVerticals(const int* xs, size_t count, int yFrom, int yTo, QRgb colour);
    // The pixels of those lines on the given rows only.
    void dashedVerticalsOnRows(const int* xs, size_t count, int yFrom, int yTo,
                               const std::vector<int>& rows, QRgb colour);
    void dashedHorizontal(int y, int xFrom, int xTo, QRgb colour);
    // A dotted line: one pixel on, two off.
    void dottedHorizontal(int y, int xFrom, int xTo, QRgb colour);

private:
    // Defined in the source file: inlined into the drawing loops there.
    [[gnu::always_inline]] inline void lineInside(QPoint a, QPoint b, QRgb colour);
    // `on` pixels of every `period`, counted from the start pixel.
    void patternHorizontal(int y, int xFrom, int xTo, QRgb colour, int on, int period);
    void vertical(int x, int yFrom, int yTo, QRgb colour); // yFrom <= yTo
    bool inside(QPoint p) const
    {
        return p.x() >= m_left && p.x() <= m_right && p.y() >= m_top && p.y() <= m_bottom;
    }
    QRgb* pixel(int x, int y) const
    {
        return reinterpret_cast<QRgb*>(m_bits + qsizetype(y) * m_stride) + x;
    }
    // Marks the rows [y0, y1] within the clip as drawn on.
    void mark(int y0, int y1)
    {
        if (!m_drawnRows)
            return;
        y0 = std::max(y0, m_top);
        y1 = std::min(y1, m_bottom);
        if (y0 <= y1)
            std::memset(m_drawnRows + y0, 1, size_t(y1 - y0 + 1));
    }
    void put(int x, int y, QRgb colour)
    {
        if (inside(QPoint(x, y)))
            *pixel(x, y) = colour;
    }

    uchar* m_bits = nullptr;
    qsizetype m_stride = 0;
    qsizetype m_rowStep = 0; // m_stride in pixels
    QRect m_clip;
    int m_left, m_top, m_right, m_bottom; // m_clip's edges, inclusive
    uint8_t* m_drawnRows = nullptr;
};
