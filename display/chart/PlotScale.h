#pragma once

#include <cmath>

// The mapping between axis values and pixels. Vertical axes run from the start pixel
// (bottom of the plot) up to the end pixel (top of the plot).
struct PlotScale
{
    static constexpr double kPixelLimit = 1.0e9;

    double minimum = 0;
    double maximum = 0;
    int start = 0;
    int end = 0;
    bool horizontal = true;
    bool inverted = false;

    int length() const { return end > start ? end - start : start - end; }
    int valueToPixel(double value) const
    {
        const int len = length();
        if (minimum == maximum) {
            const int half = len / 2;
            return horizontal ? start + half : start - half;
        }
        double d = std::floor(double(len) * (value - minimum) / (maximum - minimum));
        // Points far outside the range must not overflow the pixel type; the raster
        // clips them. The first test also catches NaN.
        if (!(d > -kPixelLimit))
            d = -kPixelLimit;
        else if (d > kPixelLimit)
            d = kPixelLimit;
        const int di = int(d);
        if (horizontal)
            return inverted ? end - di : start + di;
        return inverted ? end + di : start - di;
    }
    double pixelToValue(int pixel) const;
    // True when the pixel lies between the start and end pixels.
    bool contains(int pixel) const;
};

// The same mapping as PlotScale::valueToPixel, for mapping many points: a multiplication
// replaces the division except where the result lies within a hair of a pixel boundary,
// where the division decides, so the pixels are exactly those of valueToPixel.
class PlotPixelMapper
{
public:
    explicit PlotPixelMapper(const PlotScale& scale)
        : m_scale(scale), m_len(double(scale.length())), m_span(scale.maximum - scale.minimum),
          m_inv(1.0 / (scale.maximum - scale.minimum))
    {
    }

    // Inlined into the drawing loops, which call it several times a pixel column.
    [[gnu::always_inline]] int operator()(double value) const
    {
        if (m_scale.minimum == m_scale.maximum)
            return m_scale.valueToPixel(value);
        const double num = m_len * (value - m_scale.minimum);
        const double t = num * m_inv;
        if (!(t > -PlotScale::kPixelLimit && t < PlotScale::kPixelLimit))
            return m_scale.valueToPixel(value); // far outside, or not a number
        int d = int(t);
        if (double(d) > t)
            --d; // floor
        const double frac = t - double(d);
        const double eps = 1e-9 + std::fabs(t) * 1e-14;
        if (frac < eps || 1 - frac < eps)
            d = int(std::floor(num / m_span));
        if (m_scale.horizontal)
            return m_scale.inverted ? m_scale.end - d : m_scale.start + d;
        return m_scale.inverted ? m_scale.end + d : m_scale.start - d;
    }

private:
    PlotScale m_scale;
    double m_len;
    double m_span;
    double m_inv;
};
