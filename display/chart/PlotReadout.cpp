/*
 * Finds the stored point nearest a time-axis position, scanning every point when the series is not
 * x-ordered and searching otherwise; valueAt builds on that and answers only on an exact x match.
 */
#include "display/chart/PlotReadout.h"

#include "display/chart/PlotPointStore.h"

#include <cmath>

namespace PlotReadout {

std::optional<unsigned> nearestIndex(const PlotPointStore& points, double x)
{
    const unsigned n = points.count();
    if (n == 0)
        return std::nullopt;
    if (points.ordering() != PlotPointStore::ByX) {
        unsigned best = 0;
        // Strict less-than keeps the earlier index when two points are equally near.
        for (unsigned i = 1; i < n; ++i)
            if (std::abs(points.at(i).x - x) < std::abs(points.at(best).x - x))
                best = i;
        return best;
    }
    // The first point beyond x, or the last one; the point before it may be nearer.
    const unsigned after = points.search(x, 0, false);
    // The <= also favours the earlier point on a tie; after may be the clamped last index, which
    // still compares correctly.
    if (after > 0 && std::abs(points.at(after - 1).x - x) <= std::abs(points.at(after).x - x))
        return after - 1;
    return after;
}

std::optional<double> valueAt(const PlotPointStore& points, double x)
{
    const std::optional<unsigned> i = nearestIndex(points, x);
    // Only a point at exactly x counts; a near one gives none.
    if (!i || points.at(*i).x != x)
        return std::nullopt;
    return points.at(*i).y;
}

} // namespace PlotReadout
