#include "display/chart/PlotScale.h"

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
