#pragma once

#include <optional>

class PlotPointStore;

// Reading values off a curve: which stored point lies under a position of the time axis.
namespace PlotReadout {

// Index of the point whose x is nearest to x (the earlier one on a tie); none when empty.
std::optional<unsigned> nearestIndex(const PlotPointStore& points, double x);
// The y of the point at exactly x; none when the curve has no point there.
std::optional<double> valueAt(const PlotPointStore& points, double x);

} // namespace PlotReadout
