#pragma once

#include <cstdint>

// One stored point. Packed to 20 bytes: a series may hold hundreds of thousands of
// points, and the padding of the natural layout would cost a fifth of the memory.
#pragma pack(push, 4)
struct SPlotPoint
{
    double x = 0;
    double y = 0;
    uint32_t tag = 0; // set to 0, never read by the engine
};
#pragma pack(pop)
static_assert(sizeof(SPlotPoint) == 20);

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
