#pragma once

#include <cstdint>

// One stored point. Nothing else rides along: a series may hold hundreds of thousands
// of points, and every byte per point is read again by each full redraw.
struct SPlotPoint
{
    double x = 0;
    double y = 0;
};
static_assert(sizeof(SPlotPoint) == 16);

// A horizontal line across the plot at a value of the left axis, drawn over the curves.
struct PlotLevelLine
{
    double value = 0;
    uint32_t rgb = 0;    // 0xAARRGGBB
    bool dotted = false; // else dashed
    bool operator==(const PlotLevelLine&) const = default;
};

enum class PlotSlot
{
    Left = 0,
    Bottom = 1,
    Right = 2,
    Top = 3
};

// A rectangle with the edges as the drawing code uses them: right and bottom are the
// pixel columns of the frame, one past the inside of the plot.
struct PlotRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const PlotRect&) const = default;
};

// Font sizes are kept in tenths of a point as the profile and dialogs give them; the
// charts are drawn at 96 dots per inch.
inline int plotFontPixels(int tenthsOfPoint)
{
    return (tenthsOfPoint * 96 + 360) / 720;
}
