#include "display/RowCounter.h"
#include "display/ThresholdLevels.h"
#include "display/chart/PlotAutoRange.h"
#include "display/chart/PlotPointStore.h"
#include "display/chart/PlotReadout.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using Range = PlotAutoRange::Range;

TEST(PlotAutoRange, FitsTheDataWithAMarginOnWholeNumbers)
{
    const struct
    {
        double lo, hi;
        Range expected;
    } cases[] = {
        {1000, 1100, {995, 1105}},     // 5 % of the span each side
        {-12, 300, {-28, 316}},        // a touch on the Differ chart
        {1500, 1500, {1494, 1506}},    // flat data: the minimum span around it
        {300, -12, {-28, 316}},        // given the wrong way round
        {1000.2, 1099.7, {995, 1105}}, // ends rounded outwards
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlotAutoRange::fitted(c.lo, c.hi), c.expected) << c.lo << ".." << c.hi;
}

TEST(PlotAutoRange, GrowsAtOnceButShrinksOnlyAfterTheDataStayedSmall)
{
    PlotAutoRange fit;
    ASSERT_EQ(fit.update(-10, 10, 0), PlotAutoRange::fitted(-10, 10));

    // A touch: the axis grows in the same batch to hold it with its margin.
    const auto grown = fit.update(-10, 300, 40);
    ASSERT_TRUE(grown);
    EXPECT_EQ(*grown, (Range{-26, 316}));

    // Released: quiet batches do not shrink it within the second...
    for (int64_t t = 80; t < 1080; t += 40)
        EXPECT_FALSE(fit.update(-8, 9, t)) << t;
    // ...after it, the axis spans every fit of the quiet second: -12 of the last batch,
    // 9 of the earlier ones.
    const auto shrunk = fit.update(-12, 7, 1080);
    ASSERT_TRUE(shrunk);
    EXPECT_EQ(*shrunk, (Range{-13, 10}));
}

TEST(PlotAutoRange, NoiseInsideTheRangeNeverMovesIt)
{
    PlotAutoRange fit;
    fit.update(-50, 50, 0);
    // Noise that sometimes fills the range and sometimes not: a wide batch restarts the
    // wait, so no shrink ever lands.
    for (int i = 1; i < 200; ++i) {
        const double a = i % 10 == 0 ? 48 : 5;
        EXPECT_FALSE(fit.update(-a, a, i * 40)) << i;
    }
    EXPECT_EQ(fit.range(), PlotAutoRange::fitted(-50, 50));
}

TEST(PlotAutoRange, SmallerButNotMuchSmallerDataKeepTheRange)
{
    PlotAutoRange fit;
    fit.update(0, 100, 0);
    for (int64_t t = 40; t < 3000; t += 40)
        EXPECT_FALSE(fit.update(10, 90, t));
}

TEST(PlotAutoRange, ResetFitsAfresh)
{
    PlotAutoRange fit;
    fit.update(0, 1000, 0);
    fit.reset();
    EXPECT_FALSE(fit.hasRange());
    EXPECT_EQ(fit.update(0, 100, 10), PlotAutoRange::fitted(0, 100));
}

PlotPointStore& storeOf(PlotPointStore& store, const std::vector<double>& xs)
{
    std::vector<double> ys;
    for (double x : xs)
        ys.push_back(x * 10);
    store.append(xs.data(), ys.data(), unsigned(xs.size()));
    return store;
}

TEST(PlotReadout, NearestPointAndExactValue)
{
    PlotPointStore store;
    storeOf(store, {100, 101, 102, 105, 106});
    const struct
    {
        double x;
        unsigned nearest;
        std::optional<double> value;
    } cases[] = {
        {50, 0, std::nullopt}, // before the first point
        {100, 0, 1000},        // on a point
        {101.4, 1, std::nullopt}, {101.6, 2, std::nullopt},
        {103.5, 2, std::nullopt}, // a tie takes the earlier point
        {104, 3, std::nullopt},   // in a gap of missing samples
        {106, 4, 1060},           // the last point
        {900, 4, std::nullopt},   // beyond it
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlotReadout::nearestIndex(store, c.x), c.nearest) << c.x;
        EXPECT_EQ(PlotReadout::valueAt(store, c.x), c.value) << c.x;
    }
}

TEST(PlotReadout, EmptyAndUnorderedCurves)
{
    PlotPointStore empty;
    EXPECT_FALSE(PlotReadout::nearestIndex(empty, 3));
    EXPECT_FALSE(PlotReadout::valueAt(empty, 3));

    PlotPointStore unordered;
    unordered.setOrdering(PlotPointStore::None);
    storeOf(unordered, {5, 1, 9});
    EXPECT_EQ(PlotReadout::nearestIndex(unordered, 8), 2u);
    EXPECT_EQ(PlotReadout::valueAt(unordered, 1), 10);
}

TEST(ThresholdLevels, ThresholdAndReleaseByChannelNumber)
{
    std::array<int, 36> fingers;
    fingers.fill(-1);
    fingers[3] = 200;
    fingers[35] = 65535;
    const ThresholdLevels levels(fingers, 50);
    ASSERT_TRUE(levels.of(3));
    EXPECT_EQ(levels.of(3)->threshold, 200);
    EXPECT_EQ(levels.of(3)->release, 100);
    EXPECT_EQ(levels.of(35)->release, 32767.5);
    for (int channel : {0, 4, -1, 36})
        EXPECT_FALSE(levels.of(channel)) << channel;

    // A ratio that is not a number: the threshold still shows, the release does not.
    const ThresholdLevels noRatio(fingers, -1);
    ASSERT_TRUE(noRatio.of(3));
    EXPECT_FALSE(noRatio.of(3)->release);
    EXPECT_FALSE(ThresholdLevels().of(3));
}

TEST(RowCounter, TextAndStateAroundTheLimit)
{
    const struct
    {
        qint64 rows;
        int limit;
        const char* text;
        bool full;
    } cases[] = {
        {0, 2000, "已保存 0/2000 行", false},
        {1234, 2000, "已保存 1234/2000 行", false},
        {1999, 2000, "已保存 1999/2000 行", false},
        {2000, 2000, "已保存 2000/2000 行", true},
        {2040, 2000, "已保存 2040/2000 行", true}, // a batch beyond, before its trim
        {0, 0, "已保存 0/0 行", true},             // nothing is kept at all
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RowCounter::text(c.rows, c.limit), QString::fromUtf8(c.text));
        EXPECT_EQ(RowCounter::atLimit(c.rows, c.limit), c.full) << c.text;
        // Both tooltips tell where the limit is raised.
        EXPECT_TRUE(RowCounter::toolTip(c.rows, c.limit).contains("保存数据最大个数设置"));
    }
    EXPECT_TRUE(RowCounter::toolTip(2000, 2000).contains("丢弃"));
}

} // namespace
