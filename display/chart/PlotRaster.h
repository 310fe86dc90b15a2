#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

// One-pixel solid lines written straight into a 32-bit image. Every segment includes
// both end pixels and is stepped the same way however it is clipped, so a curve drawn
// piece by piece gives exactly the pixels of the curve drawn at once.
class PlotRaster
{
public:
    PlotRaster(QImage& image, const QRect& clip);

    void line(QPoint a, QPoint b, QRgb colour);
    void polyline(const QPoint* points, int count, QRgb colour);
    // A dashed line of 3 pixels on, 3 off, counted from the start pixel.
    void dashedVertical(int x, int yFrom, int yTo, QRgb colour);
    void dashedHorizontal(int y, int xFrom, int xTo, QRgb colour);

private:
    void put(int x, int y, QRgb colour)
    {
        if (x >= m_clip.left() && x <= m_clip.right() && y >= m_clip.top() && y <= m_clip.bottom())
            reinterpret_cast<QRgb*>(m_bits + qsizetype(y) * m_stride)[x] = colour;
    }

    uchar* m_bits = nullptr;
    qsizetype m_stride = 0;
    QRect m_clip;
};
