#include "display/chart/PlotTicks.h"

#include <algorithm>
#include <cmath>

namespace {
// Far more ticks than any axis can show; stops a runaway walk on a degenerate range.
constexpr size_t kMaxTicks = 2000;
} // namespace

PlotTickStep plotTickStep(const PlotScale& scale)
{
    PlotTickStep step;
    const double span = scale.maximum - scale.minimum;
    if (span == 0 || !std::isfinite(span))
        return step;
    // An axis shorter than one tick spacing still gets one step across its range.
    const int n = std::max(1, scale.length() / (scale.horizontal ? 30 : 20));
    const double s = std::fabs(span) / n;
    const int e = int(std::floor(std::log10(s)));
    const double g = std::pow(10.0, e);
    const int h = e < 0 ? -e : 0;
    if (g >= s)
        step = {g, h};
    else if (s <= 2 * g)
        step = {2 * g, h};
    else if (s <= 5 * g)
        step = {5 * g, h};
    else
        step = {10 * g, std::max(0, h - 1)};
    return step;
}

double plotFirstTick(double minimum, double increment)
{
    if (increment == 0)
        return minimum;
    if (minimum == 0)
        return 0;
    double first = increment * std::trunc(minimum / increment);
    // Rounding can leave the product one step off; a few corrections are always enough.
    for (int i = 0; i < 4 && minimum > 0 && first < minimum; ++i)
        first += increment;
    if (minimum < 0) {
        for (int i = 0; i < 4 && first > minimum; ++i)
            first -= increment;
        if (first != minimum)
            first += increment;
    }
    return first;
}

std::vector<double> plotTickValues(const PlotScale& scale, double first, double increment)
{
    std::vector<double> ticks;
    if (scale.minimum == scale.maximum || increment <= 0) {
        ticks.push_back(scale.minimum);
        return ticks;
    }
    for (double v = first; v <= scale.maximum && ticks.size() < kMaxTicks; v += increment) {
        if (!ticks.empty() && v == ticks.back())
            break; // the increment is lost in rounding
        ticks.push_back(v);
    }
    return ticks;
}

QString plotTickLabel(double value, int decimals)
{
    QString text = QString::number(value, 'f', decimals);
    // -0.0 and values that round to zero print as "0", not "-0".
    bool allZero = true;
    for (QChar c : text)
        if (c.isDigit() && c != QLatin1Char('0'))
            allZero = false;
    if (allZero && text.startsWith(QLatin1Char('-')))
        text.remove(0, 1);
    return text;
}
