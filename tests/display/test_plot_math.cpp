/*
 * Checks the chart's axis arithmetic against fixed cases and randomized references: tick
 * increments, first ticks and labels; value-to-pixel mapping and its inverse; wheel zoom, the
 * minimum zoom width and scroll-bar steps. Two fast paths, PlotPixelMapper and PlotWholeSteps, are
 * compared pixel for pixel with PlotScale::valueToPixel, which serves as the reference rule. Every
 * scale is built as {minimum, maximum, start pixel, end pixel, horizontal, inverted}.
 */
#include "display/chart/PlotScale.h"
#include "display/chart/PlotTicks.h"
#include "display/chart/PlotZoom.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>

namespace {

// Builds the scale a TickCase describes: length is the pixel distance between start and end, both
// offset by 10, and the scale is never inverted.
PlotScale axis(int length, bool horizontal, double lo, double hi)
{
    // Vertical axes run from the bottom pixel up to the top one.
    return horizontal ? PlotScale{lo, hi, 10, 10 + length, true, false}
                      : PlotScale{lo, hi, 10 + length, 10, false, false};
}

// One row of the tick table: the axis geometry and range, then the increment, decimal count and
// labels expected for them.
struct TickCase
{
    const char* name;
    int length;
    bool horizontal;
    double lo, hi;
    double increment;
    int decimals;
    // Labels in order from the first tick to the last, so a missing or extra tick fails the
    // comparison.
    std::vector<const char*> labels;
};

class TickTable : public ::testing::TestWithParam<TickCase>
{
};

TEST_P(TickTable, IncrementFirstTickAndLabels)
{
    const TickCase& c = GetParam();
    const PlotScale sc = axis(c.length, c.horizontal, c.lo, c.hi);
    // Runs the tick steps in order: increment and decimals from the scale, the first multiple of
    // the increment not below lo, every tick value from there, each formatted with the same
    // decimal count.
    const PlotTickStep step = plotTickStep(sc);
    EXPECT_DOUBLE_EQ(step.increment, c.increment);
    EXPECT_EQ(step.decimals, c.decimals);
    const auto ticks = plotTickValues(sc, plotFirstTick(c.lo, step.increment), step.increment);
    std::vector<std::string> labels;
    for (double v : ticks)
        labels.push_back(plotTickLabel(v, step.decimals).toStdString());
    EXPECT_EQ(labels, std::vector<std::string>(c.labels.begin(), c.labels.end()));
}

// Each case is named by its name field. Worked example: TenStepDropsADecimal spans 0 to 0.7 over
// 20 pixels and gets increment 1 with no decimals; since 1 lies above 0.7, only the tick 0
// remains. The empty ranges get increment 0 and still one tick.
INSTANTIATE_TEST_SUITE_P(
    Axes, TickTable,
    ::testing::Values(
        TickCase{"Tall1000to3000",
                 200,
                 false,
                 1000,
                 3000,
                 200,
                 0,
                 {"1000", "1200", "1400", "1600", "1800", "2000", "2200", "2400", "2600", "2800",
                  "3000"}},
        TickCase{"Short200Symmetric",
                 100,
                 false,
                 -200,
                 200,
                 100,
                 0,
                 {"-200", "-100", "0", "100", "200"}},
        TickCase{"HalfStepsOneDecimal", 40, false, 0, 1, 0.5, 1, {"0.0", "0.5", "1.0"}},
        TickCase{"TenStepDropsADecimal", 20, false, 0, 0.7, 1, 0, {"0"}},
        TickCase{"FiveStepAcross", 60, true, 0, 7, 5, 0, {"0", "5"}},
        TickCase{"TenthsAcross",
                 300,
                 true,
                 0,
                 1,
                 0.1,
                 1,
                 {"0.0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1.0"}},
        TickCase{"NegativeStartOffGrid",
                 100,
                 false,
                 -250,
                 250,
                 100,
                 0,
                 {"-200", "-100", "0", "100", "200"}},
        // Shorter than one tick spacing: still one step, no division by zero.
        TickCase{"TooShortVertical", 10, false, 0, 100, 100, 0, {"0", "100"}},
        TickCase{"ZeroLengthHorizontal", 0, true, 0, 100, 100, 0, {"0", "100"}},
        TickCase{"EmptyRange", 200, true, 0, 0, 0, 0, {"0"}},
        TickCase{"EmptyRangeElsewhere", 200, false, 1000, 1000, 0, 0, {"1000"}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(FirstTick, SmallestMultipleNotBelowMinimum)
{
    struct Case
    {
        // Worked examples: -250 with step 100 rounds up to -200, not down to -300; a zero
        // increment returns the minimum unchanged; 1e-9 rounds up to 1 rather than being taken as
        // 0.
        double minimum, increment, first;
    } cases[] = {{1000, 200, 1000}, {-250, 100, -200}, {-200, 100, -200}, {250, 100, 300},
                 {0, 5, 0},         {7, 0, 7},         {-0.25, 0.5, 0},   {1e-9, 1, 1}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(plotFirstTick(c.minimum, c.increment), c.first)
            << c.minimum << " step " << c.increment;
}

// A value that rounds to zero at the given decimals loses its minus sign, while -0.5 keeps it.
TEST(TickLabel, NegativeZeroPrintsAsZero)
{
    EXPECT_EQ(plotTickLabel(-0.0, 0), "0");
    EXPECT_EQ(plotTickLabel(-0.04, 1), "0.0");
    EXPECT_EQ(plotTickLabel(-0.5, 1), "-0.5");
}

TEST(PlotScale, ValueToPixelAllOrientations)
{
    struct Case
    {
        bool horizontal, inverted;
        int start, end;
        // Expected pixels for values 25 and 50 on range 0..100 across 100 pixels: horizontal
        // 10..110 gives 35, inverted counts from the end and gives 110 - 25 = 85, vertical
        // 210..110 gives 210 - 25 = 185 and inverted 110 + 25 = 135.
        int at25, atMid;
    } cases[] = {
        {true, false, 10, 110, 35, 60},
        {true, true, 10, 110, 85, 60},
        {false, false, 210, 110, 185, 160},
        {false, true, 210, 110, 135, 160},
    };
    for (const Case& c : cases) {
        PlotScale sc{0, 100, c.start, c.end, c.horizontal, c.inverted};
        EXPECT_EQ(sc.valueToPixel(25), c.at25);
        EXPECT_EQ(sc.valueToPixel(50), c.atMid);
        EXPECT_DOUBLE_EQ(sc.pixelToValue(c.at25), 25);
        // An empty range maps everything to the middle and reads back its minimum.
        sc.minimum = sc.maximum = 7;
        EXPECT_EQ(sc.valueToPixel(123), c.atMid);
        EXPECT_DOUBLE_EQ(sc.pixelToValue(c.start), 7);
    }
}

TEST(PlotScale, FloorsAndSurvivesExtremeValues)
{
    const PlotScale sc{0, 3, 0, 100, true, false};
    // 33.3 floors to 33, and -1 maps to -33.3, which floors to -34, so rounding goes down, not
    // toward zero.
    EXPECT_EQ(sc.valueToPixel(1), 33); // 33.3 floors
    EXPECT_EQ(sc.valueToPixel(-1), -34);
    // Values far beyond the range still give ints on the correct side, past a million pixels
    // either way.
    EXPECT_LT(sc.valueToPixel(-1e300), -1000000);
    EXPECT_GT(sc.valueToPixel(1e300), 1000000);
    EXPECT_DOUBLE_EQ(PlotScale({0, 3, 5, 5, true, false}).pixelToValue(5), 0); // no length
}

TEST(PlotZoom, WheelNotchZoomsByAQuarterTowardsTheCursor)
{
    struct Case
    {
        double lo, hi, cursor;
        // s is the wheel direction: 1 narrows the range to three quarters, -1 widens it to five
        // quarters, keeping the cursor value at its relative place. Cursor 50 in 0..100: 50 - 0.75
        // * 50 = 12.5 and 50 + 0.75 * 50 = 87.5.
        int s;
        double newLo, newHi;
    } cases[] = {
        {0, 100, 50, 1, 12.5, 87.5},   {0, 100, 50, -1, -12.5, 112.5},
        {0, 100, 50.9, 1, 12.5, 87.5}, // the cursor value is truncated
        {0, 100, 0, 1, 0, 75},         {-100, 0, -50.9, 1, -87.5, -12.5},
    };
    // In the last case -50.9 truncates toward zero to -50, giving -50 - 37.5 = -87.5 and -50 +
    // 37.5 = -12.5; flooring to -51 would give other ends.
    for (const Case& c : cases) {
        const auto [lo, hi] = plotWheelRange(c.lo, c.hi, c.cursor, c.s);
        EXPECT_DOUBLE_EQ(lo, c.newLo);
        EXPECT_DOUBLE_EQ(hi, c.newHi);
    }
}

TEST(PlotZoom, RangeNeverNarrowerThanTheLimit)
{
    // A range narrower than 0.001 is widened to exactly that width from its minimum; a wider one
    // comes back unchanged.
    EXPECT_EQ(plotZoomRange(1, 1.0001, 0.001), std::make_pair(1.0, 1.001));
    EXPECT_EQ(plotZoomRange(1, 5, 0.001), std::make_pair(1.0, 5.0));
}

TEST(PlotZoom, ScrollStepsFollowTheShownTenth)
{
    // Showing 500..600 of 0..1000, one step is a tenth of the shown width, 10 units: 1000 / 10 =
    // 100 steps in all, the shown part starting at step 50.
    PlotScrollSteps s = plotScrollSteps(0, 1000, 500, 600);
    EXPECT_EQ(s.total, 100);
    EXPECT_EQ(s.position, 50);
    EXPECT_EQ(plotScrollBarPosition(s, true, false), 50);
    // A vertical bar that is not inverted counts its position from the other end; an inverted
    // vertical bar matches the horizontal one.
    EXPECT_EQ(plotScrollBarPosition(s, false, false), 100 - 50 - 9);
    EXPECT_EQ(plotScrollBarPosition(s, false, true), 50);
    // An empty full range still gives one step, so the total never drops to zero.
    s = plotScrollSteps(0, 0, 500, 600);
    EXPECT_EQ(s.total, 1);
    EXPECT_EQ(s.position, 1);
    s = plotScrollSteps(0, 1e12, 0, 1e-6); // deep zoom: clamped, not overflowed
    EXPECT_GT(s.total, 0);
}

} // namespace

namespace {

// The fast mapper must give exactly the pixels of the reference rule, also for values
// on and next to pixel boundaries where multiplication and division round apart.
TEST(PlotPixelMapper, SameAsValueToPixelEverywhere)
{
    // Fixed seed, so every run checks the same 2000 random scales.
    std::mt19937_64 rng(99);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int round = 0; round < 2000; ++round) {
        // Minimum and span each scale over 2^-20 up to 2^19, the span kept positive by the 1e-3 so
        // no range is empty; lengths run 0..2999 pixels, zero included.
        const double lo = std::ldexp(u(rng), int(rng() % 40) - 20);
        const double span = std::ldexp(std::fabs(u(rng)) + 1e-3, int(rng() % 40) - 20);
        const int len = int(rng() % 3000);
        const bool horizontal = rng() & 1, inverted = rng() & 2;
        const PlotScale sc{lo,         lo + span, 50, horizontal ? 50 + len : 50 - len,
                           horizontal, inverted};
        const PlotPixelMapper map(sc);
        for (int i = 0; i < 200; ++i) {
            double v;
            if (i % 3 == 0) { // on a boundary, or one ulp either side of it
                // std::max keeps a zero-length axis from dividing by zero.
                v = lo + span * double(rng() % (len + 1)) / std::max(len, 1);
                v = std::nextafter(v, (i % 2) ? 1e300 : -1e300);
            } else if (i % 3 == 1) {
                v = lo + span * double(rng() % (len + 1)) / std::max(len, 1);
            } else {
                // Values up to three spans from lo, well outside the range on both sides.
                v = lo + span * 3 * u(rng);
            }
            ASSERT_EQ(map(v), sc.valueToPixel(v)) << std::hexfloat << v << " " << lo << " " << span;
        }
    }
    const PlotScale sc{0, 10, 0, 100, true, false};
    // NaN, infinities and values near the double limit must follow valueToPixel too.
    for (double v : {std::nan(""), 1e308, -1e308, HUGE_VAL, -HUGE_VAL})
        EXPECT_EQ(PlotPixelMapper(sc)(v), sc.valueToPixel(v));
}

// Whole-number stepping gives valueToPixel's pixels wherever it agrees to step: values on
// every pixel boundary (len a multiple of the span), negative values, all orientations,
// values far outside the range up to where valueToPixel clamps; and it agrees for sample
// numbers on a plot, where it is meant to save the mapping.
TEST(PlotWholeSteps, SameAsValueToPixelWhereItSteps)
{
    struct Case
    {
        const char* name;
        double minimum, maximum;
        int len;
        double first, step;
        unsigned count;
        // count is how many values next() yields; mustStep marks cases where start must accept,
        // while the others only compare pixels if start chose to step.
        bool mustStep;
    } cases[] = {
        {"scroll", 4500, 4999, 1860, 4500, 1, 500, true},
        {"scrollBand", 4500, 4999, 1860, 4620, 1, 130, true},
        {"onEveryBoundary", 0, 100, 400, 0, 1, 101, true},
        {"twoValuesAPixel", 0, 1000, 500, 0, 1, 1001, true},
        {"largeStep", -300, 700, 997, -900, 37, 60, true},
        {"negative", -5000, -4000, 1500, -5200, 1, 1400, true},
        {"oneValue", 10, 20, 100, 15, 1, 1, true},
        {"emptyPlot", 10, 20, 0, 0, 1, 50, true},
        {"upToTheClamp", 0, 1, 1000, 999990, 1, 20, false}, // offsets 9.9999e8 .. 1.00001e9
        {"belowTheClamp", 0, 1, 1000, -1000010, 1, 30, false},
        {"fractionalEnds", 0.5, 99.5, 300, 0, 1, 100, false},
        {"fractionalStep", 0, 100, 300, 0, 0.5, 100, false},
        {"reversedRange", 100, 0, 300, 0, 1, 100, false},
        {"flatRange", 50, 50, 300, 0, 1, 100, false},
        {"hugeValues", 0x1p45, 0x1p45 + 100, 300, 0x1p45, 1, 100, false},
        {"nan", 0, 100, 300, std::nan(""), 1, 10, false},
    };
    for (const Case& c : cases)
        for (int orientation = 0; orientation < 4; ++orientation) {
            // Bit 0 picks horizontal and bit 1 inversion, so each case runs in all four
            // orientations; vertical axes run from 40 up by len.
            const bool horizontal = orientation & 1, inverted = orientation & 2;
            const int start = 40, end = horizontal ? start + c.len : start - c.len;
            const PlotScale sc{c.minimum, c.maximum, start, end, horizontal, inverted};
            PlotWholeSteps steps;
            // start reports whether stepping gives the reference pixels; when it declines, the
            // case has nothing more to check.
            const bool stepping = steps.start(sc, c.first, c.step, c.count);
            if (c.mustStep) {
                EXPECT_TRUE(stepping) << c.name;
            }
            if (!stepping)
                continue;
            for (unsigned i = 0; i < c.count; ++i) {
                const double v = c.first + double(i) * c.step;
                ASSERT_EQ(steps.next(), sc.valueToPixel(v)) << c.name << " value " << v;
            }
        }
    // Random whole scales and runs, many of them reaching the clamp or far beyond it.
    std::mt19937_64 rng(23);
    for (int round = 0; round < 3000; ++round) {
        // lo is a whole number up to about a billion either side of zero; span is 1..100 on odd
        // rounds and 1..100000 on even ones; first lies within 10000 steps of lo, so many runs
        // begin far outside the range.
        const double lo = double(int64_t(rng() % 2000000) - 1000000) * double(1 + rng() % 1000);
        const double span = double(1 + rng() % (round % 2 ? 100 : 100000));
        const int len = int(rng() % 4000);
        const double step = double(1 + rng() % 50);
        const double first = lo + double(int64_t(rng() % 20000) - 10000) * step;
        const unsigned count = unsigned(1 + rng() % 600);
        // Only horizontal scales here, with random inversion.
        const PlotScale sc{lo, lo + span, 40, 40 + len, true, bool(rng() & 1)};
        PlotWholeSteps steps;
        if (!steps.start(sc, first, step, count))
            continue;
        for (unsigned i = 0; i < count; ++i)
            ASSERT_EQ(steps.next(), sc.valueToPixel(first + double(i) * step)) << round << " " << i;
    }
}

} // namespace
