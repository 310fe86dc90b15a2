#pragma once

#include <QPoint>
#include <utility>

// Range arithmetic of zooming, panning and the axis scroll bar, kept apart from the
// widgets so that it can be checked number by number.

// One wheel notch: s = +1 zooms in by a quarter towards the value under the cursor
// (truncated to a whole number), s = -1 zooms out by a quarter.
std::pair<double, double> plotWheelRange(double minimum, double maximum, double cursorValue, int s);

// The range ZoomTo stores: never narrower than the zoom limit.
std::pair<double, double> plotZoomRange(double a, double b, double zoomLimit);

struct PlotScrollSteps
{
    int total = 1;
    int position = 1;
};
// Steps of a tenth of the shown range over the range of all points.
PlotScrollSteps plotScrollSteps(double seriesMin, double seriesMax, double minimum, double maximum);
// The scroll bar position for the step position: counted from the other end on axes
// whose values grow towards the bar's start.
int plotScrollBarPosition(const PlotScrollSteps& steps, bool horizontal, bool inverted);
// True when a larger scroll bar position means larger axis values.
bool plotScrollForward(bool horizontal, bool inverted);

// Right button: a release within this many pixels (Manhattan distance) of the press is a
// click that asks for the context menu; anything further is a pan.
constexpr int kPlotClickSlop = 3;
bool plotIsClick(QPoint press, QPoint release);
