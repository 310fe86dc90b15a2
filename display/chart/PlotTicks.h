#pragma once

#include "display/chart/PlotScale.h"

#include <QString>
#include <vector>

// Tick arithmetic of a linear axis: at most one tick per 30 pixels across and 20 up,
// on steps of 1, 2 or 5 times a power of ten.
struct PlotTickStep
{
    double increment = 0;
    int decimals = 0;
};

// What a linear axis's ticks and labels follow besides its scale.
struct PlotTickParameters
{
    double first = 0;
    double increment = 0;
    int decimals = 0;

    bool operator==(const PlotTickParameters&) const = default;
};

PlotTickStep plotTickStep(const PlotScale& scale);
// The smallest multiple of the increment that is not below the minimum.
double plotFirstTick(double minimum, double increment);
// The tick values from the first tick to the maximum; a single tick at the minimum
// when the range is empty.
std::vector<double> plotTickValues(const PlotScale& scale, double first, double increment);
QString plotTickLabel(double value, int decimals);
