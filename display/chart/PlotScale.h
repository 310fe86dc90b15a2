#pragma once

#include <cmath>
#include <cstdint>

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
          m_inv(1.0 / (scale.maximum - scale.minimum)),
          m_origin(scale.inverted ? scale.end : scale.start),
          m_sign(scale.horizontal != scale.inverted ? 1 : -1)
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
        // Truncated, the part left over lies in (-1, 1); its size tells the distance to the
        // nearest boundary on either side, whatever the sign of t.
        int d = int(t);
        const double frac = t - double(d);
        const double size = std::fabs(frac);
        const double eps = 1e-9 + std::fabs(t) * 1e-14;
        if ((size < eps) | (size > 1 - eps)) [[unlikely]]
            d = int(std::floor(num / m_span));
        else
            d -= frac < 0; // floor
        return m_origin + m_sign * d;
    }

private:
    PlotScale m_scale;
    double m_len;
    double m_span;
    double m_inv;
    int m_origin; // the pixel of offset 0, and the direction offsets count in
    int m_sign;
};

// valueToPixel for the values first, first + step, first + 2 step, ... in whole-number
// arithmetic. Where the values, the step and the scale's ends are whole numbers small
// enough that every difference and product is exact, valueToPixel takes the floor of an
// exact fraction len (v - minimum) / span, rounded only by the final division and never
// across a whole number; its quotient and remainder then carry from value to value, with
// no floating point and no boundary test per value.
class PlotWholeSteps
{
public:
    // True for a whole number of at most the limit's size (false for NaN).
    static bool isWhole(double v, double limit)
    {
        return std::fabs(v) <= limit && v == std::floor(v);
    }
    // False where the values or the scale do not qualify: map those one by one.
    bool start(const PlotScale& scale, double first, double step, unsigned count);
    // The current value's pixel; then on to the next value.
    [[gnu::always_inline]] int next()
    {
        const int pixel = m_origin + m_sign * int(m_q);
        // The remainder less one span: its sign says whether a whole span carried over.
        m_r += m_rStep - m_span;
        const int64_t below = m_r >> 63; // all ones when nothing carried
        m_r += m_span & below;
        m_q += m_qStep + 1 + below;
        return pixel;
    }

private:
    int64_t m_q = 0, m_r = 0;         // floor and remainder of the current fraction
    int64_t m_qStep = 0, m_rStep = 0; // of the fraction's growth per step
    int64_t m_span = 1;
    int m_origin = 0;
    int m_sign = 1;
};
