#include "display/chart/PlotScale.h"

#include <cmath>

namespace {
// Points far outside the range must not overflow the pixel type; the raster clips them.
constexpr double kPixelLimit = 1.0e9;
} // namespace

int PlotScale::valueToPixel(double value) const
{
    const int len = length();
    if (minimum == maximum) {
        const int half = len / 2;
        return horizontal ? start + half : start - half;
    }
    double d = std::floor(double(len) * (value - minimum) / (maximum - minimum));
    if (!(d > -kPixelLimit))
        d = -kPixelLimit; // also catches NaN
    else if (d > kPixelLimit)
        d = kPixelLimit;
    const int di = int(d);
    if (horizontal)
        return inverted ? end - di : start + di;
    return inverted ? end + di : start - di;
}

double PlotScale::pixelToValue(int pixel) const
{
    const int len = length();
    if (minimum == maximum || len == 0)
        return minimum;
    int offset;
    if (horizontal)
        offset = inverted ? end - pixel : pixel - start;
    else
        offset = inverted ? pixel - end : start - pixel;
    return minimum + double(offset) / double(len) * (maximum - minimum);
}

bool PlotScale::contains(int pixel) const
{
    return start <= end ? (pixel >= start && pixel <= end) : (pixel <= start && pixel >= end);
}
