#pragma once

#include <algorithm>

// Pane sizes follow the screen's resolution: 1 at 96 dpi, a quarter more for every
// further 24 dpi, never below 1.
inline double displayScale(double dpiX, double dpiY)
{
    const double average = (dpiX + dpiY) / 2.0;
    return std::max(1.0, 1.0 + 0.25 * (average - 96.0) / 24.0);
}
