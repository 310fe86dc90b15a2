/*
 * Range arithmetic for wheel zoom, drag zoom, the axis scroll bar and the right-button click test.
 * Each function takes plain numbers and returns plain numbers, and the widgets apply the results.
 */
#include "display/chart/PlotZoom.h"

#include <climits>
#include <cmath>

std::pair<double, double> plotWheelRange(double minimum, double maximum, double cursorValue, int s)
{
    const double v = std::trunc(cursorValue);
    // Each end moves a quarter of its distance to the truncated cursor value: towards it for s =
    // +1, away from it for s = -1. For range 0..100, cursor 40.7 and s = 1, v is 40, low is 10 and
    // high is 15, giving 10..85.
    const float quarter = 0.25f * float(s);
    const float low = float(v - minimum) * quarter;
    const float high = float(maximum - v) * quarter;
    return {minimum + double(low), maximum - double(high)};
}

std::pair<double, double> plotZoomRange(double a, double b, double zoomLimit)
{
    return {a, (b - a < zoomLimit) ? a + zoomLimit : b};
}

PlotScrollSteps plotScrollSteps(double seriesMin, double seriesMax, double minimum, double maximum)
{
    PlotScrollSteps steps;
    if (seriesMax == seriesMin || maximum == minimum)
        return steps;
    // Worked example: points over 0..1000 with 0..100 shown give total = ceil(1000 / 10) = 100
    // steps. A minimum of 250 gives position trunc(0.25 * 100) = 25.
    const double total = std::ceil((seriesMax - seriesMin) / ((maximum - minimum) / 10.0));
    const double position = std::trunc((minimum - seriesMin) / (seriesMax - seriesMin) * total);
    // A deep zoom into a long run must not overflow the scroll bar's integers.
    auto clampInt = [](double v) {
        if (!(v > INT_MIN / 2))
            return INT_MIN / 2;
        return v > INT_MAX / 2 ? INT_MAX / 2 : int(v);
    };
    steps.total = clampInt(total);
    steps.position = clampInt(position);
    return steps;
}

bool plotScrollForward(bool horizontal, bool inverted)
{
    return horizontal != inverted;
}

int plotScrollBarPosition(const PlotScrollSteps& steps, bool horizontal, bool inverted)
{
    // Counted from the other end, the steps of the example above, total 100 and position 25, give
    // 100 - 25 - 9 = 66.
    return plotScrollForward(horizontal, inverted) ? steps.position
                                                   : steps.total - steps.position - 9;
}

bool plotIsClick(QPoint press, QPoint release)
{
    return (release - press).manhattanLength() <= kPlotClickSlop;
}
