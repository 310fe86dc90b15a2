#include "display/chart/PlotPointStore.h"
#include "display/chart/PlotRaster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace {

std::vector<double> xsOf(const PlotPointStore& s)
{
    std::vector<double> xs;
    for (unsigned i = 0; i < s.count(); ++i)
        xs.push_back(double(s.at(i).x));
    return xs;
}

void appendRamp(PlotPointStore& s, int from, int n)
{
    std::vector<double> x(n), y(n);
    for (int i = 0; i < n; ++i)
        x[i] = y[i] = from + i;
    s.append(x.data(), y.data(), unsigned(n));
}

TEST(PointStore, OrderedInsertionKeepsXAscendingAndArrivalOrderOfTies)
{
    PlotPointStore s;
    const double x[] = {5, 3, 4, 4, 9, 1};
    const double y[] = {50, 30, 40, 41, 90, 10};
    s.append(x, y, 3);
    EXPECT_EQ(xsOf(s), (std::vector<double>{3, 4, 5}));
    EXPECT_EQ(s.minX(), 3);
    EXPECT_EQ(s.maxX(), 5);
    s.append(x + 3, y + 3, 3);
    EXPECT_EQ(xsOf(s), (std::vector<double>{1, 3, 4, 4, 5, 9}));
    EXPECT_EQ(double(s.at(2).y), 40); // equal x: first come, first stored
    EXPECT_EQ(double(s.at(3).y), 41);
    EXPECT_EQ(s.minY(), 10);
    EXPECT_EQ(s.maxY(), 90);
}

TEST(PointStore, UnorderedAndByYOrdering)
{
    PlotPointStore s;
    s.setOrdering(PlotPointStore::None);
    const double x[] = {5, 3, 4};
    const double y[] = {2, 9, 1};
    s.append(x, y, 3);
    EXPECT_EQ(xsOf(s), (std::vector<double>{5, 3, 4}));
    s.setOrdering(PlotPointStore::ByY);
    EXPECT_EQ(xsOf(s), (std::vector<double>{4, 5, 3}));
    s.setOrdering(PlotPointStore::ByX);
    EXPECT_EQ(xsOf(s), (std::vector<double>{3, 4, 5}));
}

TEST(PointStore, DroppingLeadingPointsKeepsTheNewestAndRecomputesExtremes)
{
    PlotPointStore s;
    for (int b = 0; b < 15; ++b)
        appendRamp(s, b * 40, 40);
    ASSERT_EQ(s.count(), 600u);
    s.dropLeading(100);
    ASSERT_EQ(s.count(), 500u);
    EXPECT_EQ(double(s.at(0).x), 100);
    EXPECT_EQ(double(s.at(499).x), 599);
    EXPECT_EQ(s.minX(), 100);
    EXPECT_EQ(s.minY(), 100);
    EXPECT_EQ(s.maxY(), 599);
    s.dropLeading(1000); // more than held: empty, not corrupted
    EXPECT_EQ(s.count(), 0u);
    appendRamp(s, 7, 3);
    EXPECT_EQ(xsOf(s), (std::vector<double>{7, 8, 9}));
    EXPECT_EQ(s.minY(), 7);
}

// The block summary must give the same extremes as a plain scan after any mix of
// appends, out-of-order inserts and drops.
void checkRangesAgainstAPlainScan(int batch, unsigned dropEvery)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> val(-1000, 1000);
    PlotPointStore s;
    std::vector<SPlotPoint> ref;
    double t = 0;
    for (int round = 0; round < 200; ++round) {
        const int n = 1 + int(rng() % batch);
        std::vector<double> x(n), y(n);
        for (int i = 0; i < n; ++i) {
            // Mostly ascending; now and then a late sample lands in the middle.
            x[i] = (rng() % 17 == 0) ? t - double(rng() % 200) : (t += 1);
            y[i] = val(rng);
        }
        s.append(x.data(), y.data(), unsigned(n));
        for (int i = 0; i < n; ++i) {
            auto pos = std::upper_bound(ref.begin(), ref.end(), x[i],
                                        [](double k, const SPlotPoint& p) { return k < p.x; });
            ref.insert(pos, SPlotPoint{x[i], y[i]});
        }
        if (rng() % dropEvery == 0) {
            const unsigned d = rng() % (s.count() / 2 + 1);
            s.dropLeading(d);
            ref.erase(ref.begin(), ref.begin() + d);
        }
        ASSERT_EQ(s.count(), ref.size());
        for (int q = 0; q < 5; ++q) {
            const unsigned a = rng() % s.count();
            const unsigned b = a + 1 + rng() % (s.count() - a);
            double lo = ref[a].y, hi = lo;
            for (unsigned i = a; i < b; ++i) {
                lo = std::min(lo, double(ref[i].y));
                hi = std::max(hi, double(ref[i].y));
                ASSERT_EQ(double(s.at(i).x), double(ref[i].x));
            }
            const auto [slo, shi] = s.yRange(a, b);
            ASSERT_EQ(slo, lo) << "round " << round << " [" << a << "," << b << ")";
            ASSERT_EQ(shi, hi);
        }
    }
}

// A short series (one chunk, compacted) and a long one (many chunks, whole ones dropped).
TEST(PointStore, RangeExtremesMatchAPlainScan)
{
    const struct
    {
        int batch;     // largest batch
        unsigned drop; // drops in one round of `drop`
    } cases[] = {{60, 3}, {1500, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.batch);
        checkRangesAgainstAPlainScan(c.batch, c.drop);
    }
}

// Growing never moves the points already held: a long run in compress display grows
// every series in the same batch, and copying them all would stall the display.
TEST(PointStore, GrowingKeepsThePointsInPlace)
{
    PlotPointStore s;
    appendRamp(s, 0, 5000);
    const void* first = s.yAddress(0);
    const void* later = s.yAddress(4999);
    for (int b = 0; b < 2500; ++b)
        appendRamp(s, 5000 + 40 * b, 40);
    ASSERT_EQ(s.count(), 105000u);
    EXPECT_EQ(s.yAddress(0), first);
    EXPECT_EQ(s.yAddress(4999), later);
    EXPECT_EQ(s.yRange(0, s.count()), std::make_pair(0.0, 104999.0));
    EXPECT_EQ(s.yRange(4090, 4100), std::make_pair(4090.0, 4099.0));
    // On top of the points: their summary (1.5 B a point) and at most one unfilled chunk.
    EXPECT_LT(s.memoryBytes(),
              105000 * (sizeof(SPlotPoint) + 2) + PlotPointStore::kChunk * sizeof(SPlotPoint));
}

// Every point comes back exactly as given, whatever form its chunk holds it in: computed
// x, float or double columns, and chunks widened part way through.
TEST(PointStore, PointsComeBackExactlyInEveryForm)
{
    struct Case
    {
        const char* name;
        int ordering;
        double (*x)(int i, std::mt19937& rng);
        double (*y)(int i, std::mt19937& rng);
    } cases[] = {
        {"sampleNumbers", PlotPointStore::ByX, [](int i, std::mt19937&) { return 7.0 + i; },
         [](int i, std::mt19937&) { return double(i * 37 % 4096); }},
        {"tenthSteps", PlotPointStore::ByX, [](int i, std::mt19937&) { return i * 0.1; },
         [](int, std::mt19937& r) { return double(r() % 65536); }},
        // A missed sample now and then: the chunk falls back to an x column.
        {"gapsInTheCount", PlotPointStore::ByX,
         [](int i, std::mt19937&) { return double(i + i / 1000); },
         [](int i, std::mt19937&) { return -double(i % 300); }},
        {"xBeyondFloat", PlotPointStore::ByX,
         [](int i, std::mt19937&) { return 1e12 + i * 1.5 + (i % 3) * 1e-3; },
         [](int, std::mt19937& r) { return std::uniform_real_distribution<double>(-1, 1)(r); }},
        {"extremes", PlotPointStore::ByX, [](int i, std::mt19937&) { return double(i); },
         [](int i, std::mt19937&) {
             const double v[] = {0, -0.0, 65535, -1e300, 1e300, 3.4e38, 1e-45, 0.1};
             return v[i % 8];
         }},
        {"unordered", PlotPointStore::None,
         [](int, std::mt19937& r) { return double(r() % 1000) - 500; },
         [](int i, std::mt19937&) { return double(i); }},
        {"byY", PlotPointStore::ByY, [](int i, std::mt19937&) { return double(i); },
         [](int, std::mt19937& r) { return double(r() % 5000); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 rng(9);
        PlotPointStore s;
        s.setOrdering(c.ordering);
        std::vector<std::pair<double, double>> ref; // (key, other) in the store's order
        const bool byY = c.ordering == PlotPointStore::ByY;
        int next = 0;
        auto check = [&](const char* when) {
            ASSERT_EQ(s.count(), ref.size()) << when;
            for (unsigned i = 0; i < s.count(); ++i) {
                const double x = byY ? ref[i].second : ref[i].first;
                const double y = byY ? ref[i].first : ref[i].second;
                const SPlotPoint p = s.at(i);
                ASSERT_EQ(std::memcmp(&x, &p.x, sizeof x), 0) << when << " x at " << i;
                ASSERT_EQ(std::memcmp(&y, &p.y, sizeof y), 0) << when << " y at " << i;
            }
        };
        auto add = [&](int n) {
            std::vector<double> x(n), y(n);
            for (int i = 0; i < n; ++i, ++next) {
                x[i] = c.x(next, rng);
                y[i] = c.y(next, rng);
                const std::pair<double, double> p =
                    byY ? std::pair(y[i], x[i]) : std::pair(x[i], y[i]);
                auto pos =
                    c.ordering == PlotPointStore::None
                        ? ref.end()
                        : std::upper_bound(ref.begin(), ref.end(), p.first,
                                           [](double k, const auto& q) { return k < q.first; });
                ref.insert(pos, p);
            }
            s.append(x.data(), y.data(), unsigned(n));
        };
        for (int b = 0; b < 30; ++b)
            add(400);
        check("grown");
        s.dropLeading(5000);
        ref.erase(ref.begin(), ref.begin() + 5000);
        add(40);
        check("dropped");
        s.dropLeading(s.count() - 10); // a lone short chunk is compacted
        ref.erase(ref.begin(), ref.end() - 10);
        add(300);
        check("compacted");
        s.clear();
        ref.clear();
        add(5000);
        check("cleared");
    }
}

// A sample-numbered series of counts, as the target sends them, takes at most eight bytes
// a point with its summary: half what the usual plotting libraries keep.
TEST(PointStore, SampleCountsTakeAtMostEightBytesAPoint)
{
    PlotPointStore s;
    std::vector<double> x(40), y(40);
    for (int b = 0; b < 2500; ++b) {
        for (int i = 0; i < 40; ++i) {
            x[i] = b * 40 + i;
            y[i] = (b * 40 + i) * 7919 % 4096;
        }
        s.append(x.data(), y.data(), 40);
    }
    EXPECT_LE(double(s.memoryBytes()) / s.count(), 8.0);
    // The same in scroll display: 500 points, the oldest 40 dropped per batch.
    PlotPointStore scroll;
    for (int b = 0; b < 40; ++b) {
        for (int i = 0; i < 40; ++i)
            x[i] = y[i] = b * 40 + i;
        scroll.append(x.data(), y.data(), 40);
        scroll.dropLeading(scroll.count() > 500 ? scroll.count() - 500 : 0);
    }
    EXPECT_LE(double(scroll.memoryBytes()) / scroll.count(), 8.0);
}

TEST(PointStore, SearchGivesTheFirstGreaterIndexClamped)
{
    PlotPointStore s;
    appendRamp(s, 0, 11); // x = 0..10
    struct Case
    {
        double bound;
        unsigned from, index;
    } cases[] = {{-5, 0, 0},  {0, 0, 1},   {2.5, 0, 3}, {3, 0, 4},
                 {10, 0, 10}, {99, 0, 10}, {5, 7, 7}};
    for (const Case& c : cases)
        EXPECT_EQ(s.search(c.bound, c.from, false), c.index) << c.bound;
}

// Draws a vertex list with the same raster for picture comparisons.
QImage render(const std::vector<QPoint>& pts, QSize size)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::black);
    PlotRaster(img, img.rect()).polyline(pts.data(), int(pts.size()), qRgb(0, 255, 0));
    return img;
}

TEST(PointStore, ColumnSummaryDrawsTheSamePictureAsEveryPoint)
{
    struct Case
    {
        const char* name;
        int points;
        int width;
        bool invertedX;
        double xStep = 1;
        double jitter = 0;       // off a regular step: x is stored, not computed
        bool pulledBack = false; // a long walk kept near the middle of the plot
    } cases[] = {{"sparse", 150, 400, false},
                 {"dense", 20000, 300, false},
                 {"denseInverted", 20000, 300, true},
                 {"aboutOnePerColumn", 390, 400, false},
                 // Many points exactly on column boundaries, where guesses are tested.
                 {"onBoundaries", 4000, 320, false, 0.1},
                 {"onBoundariesInverted", 4000, 320, true, 0.1},
                 // Hundreds of points a column: the group and chunk summaries decide.
                 {"coarse", 300000, 300, false, 1, 0, true},
                 {"coarseIrregular", 300000, 300, false, 1, 0.01, true}};
    std::mt19937 rng(3);
    for (const Case& c : cases) {
        PlotPointStore s;
        std::vector<double> x(c.points), y(c.points);
        double v = 500;
        for (int i = 0; i < c.points; ++i) {
            x[i] = i * c.xStep + (i % 7) * c.jitter;
            v += std::normal_distribution<double>(0, 15)(rng) - (c.pulledBack ? (v - 500) / 50 : 0);
            y[i] = (rng() % 500 == 0) ? v + 400 : v; // occasional spikes
        }
        s.append(x.data(), y.data(), unsigned(c.points));
        // Zoomed into the middle, so that the entering and leaving segments matter too.
        const double span = c.points * c.xStep;
        const PlotScale xs{span * 0.1, span * 0.9, 10, 10 + c.width, true, c.invertedX};
        const PlotScale ys{0, 1000, 290, 10, false, false};
        std::vector<QPoint> every, summary;
        for (int i = 0; i < c.points; ++i)
            every.emplace_back(xs.valueToPixel(x[i]), ys.valueToPixel(y[i]));
        s.tracePixels(0, unsigned(c.points - 1), xs, ys, summary);
        EXPECT_EQ(render(every, {c.width + 20, 300}), render(summary, {c.width + 20, 300}))
            << c.name;
        // At most first, lowest, highest and last point per column spanned.
        const int columns = std::abs(every.back().x() - every.front().x()) + 1;
        EXPECT_LE(summary.size(), size_t(4 * columns)) << c.name;
    }
}

// Every point of [first, last] mapped by valueToPixel, repeats dropped: what a trace that
// joins every point must give.
std::vector<QPoint> plainTrace(const PlotPointStore& s, unsigned first, unsigned last,
                               const PlotScale& xs, const PlotScale& ys)
{
    std::vector<QPoint> pts;
    for (unsigned i = first; i <= last; ++i) {
        const QPoint p(xs.valueToPixel(s.xAt(i)), ys.valueToPixel(s.yAt(i)));
        if (pts.empty() || pts.back() != p)
            pts.push_back(p);
    }
    return pts;
}

// A trace joining every point (a scrolling curve, or points in no order) gives exactly the
// pixels of valueToPixel, whichever way x is held and mapped: sample numbers stepped in
// whole numbers, other regular steps, float and double columns; across chunk boundaries
// and after dropped points; on inverted axes, with values on pixel boundaries, far outside
// the plot and beyond the pixel limit.
TEST(PointStore, TracedPointsArePlainlyMappedPixels)
{
    struct Case
    {
        const char* name;
        unsigned points;
        std::function<double(unsigned)> x, y;
        PlotScale xs, ys;
        unsigned dropped = 0; // points dropped from the front, batch by batch
        int ordering = PlotPointStore::ByX;
    };
    std::mt19937 rng(7);
    std::vector<double> noise(20000);
    for (double& v : noise)
        v = std::round(std::normal_distribution<double>(0, 6)(rng));
    auto raw = [&](unsigned i) { return 2000 + noise[i % noise.size()]; };
    auto differ = [&](unsigned i) {
        return noise[i % noise.size()] + (i / 300 % 9 == 0 ? 120 : 0);
    };
    const PlotScale rawScale{1000, 3000, 340, 8, false, false};
    const PlotScale differScale{-200, 200, 340, 8, false, false};
    const auto index = [](unsigned i) { return double(i); };
    const auto sample = [](unsigned i) { return 4500.0 + i; };
    const auto everyThird = [](unsigned i) { return 3.0 * i - 700; };
    const auto tenths = [](unsigned i) { return 0.1 * i; };
    const auto quarters = [](unsigned i) { return i + (i % 3) * 0.25; };          // a float column
    const auto uneven = [](unsigned i) { return i * 1.000001 + (i % 2) * 1e-9; }; // double
    const auto far = [](unsigned i) { return 1000000.0 * i; };
    const auto huge = [](unsigned i) { return 0x1p44 + i; };
    const auto sawtooth = [](unsigned i) { return double(i % 200); };
    const auto rawTenths = [&](unsigned i) { return raw(i) + 0.1; }; // a double column
    const PlotScale flatScale{2000, 2000, 340, 8, false, false};
    const PlotScale boundaries{0, 200, 400, 0, false, false}; // two pixels a unit
    const PlotScale boundariesInverted{0, 200, 400, 0, false, true};
    const PlotScale differInverted{-200, 200, 340, 8, false, true};
    const PlotScale unitScale{0, 1, 340, 8, false, false};
    const PlotScale plainX{0, 499, 40, 1900, true, false};
    const PlotScale droppedX{2000, 2499, 40, 1900, true, false}; // after 2000 dropped
    const PlotScale quarterX{0, 100, 0, 400, true, false};       // four pixels a unit
    const PlotScale quarterXInverted{0, 100, 0, 400, true, true};
    const Case cases[] = {
        {"scroll", 500, sample, raw, {4500, 4999, 40, 1900, true, false}, rawScale},
        {"scrollDiffer", 500, index, differ, droppedX, differScale, 2000},
        {"acrossChunks", 9000, index, raw, {300, 8700, 0, 9000, true, false}, rawScale, 500},
        {"inverted", 600, everyThird, differ, {-700, 1100, 20, 1200, true, true}, differInverted},
        {"onBoundaries", 400, index, sawtooth, quarterX, boundaries},
        {"onBoundariesInverted", 400, index, sawtooth, quarterXInverted, boundariesInverted},
        {"fractionalStep", 700, tenths, raw, {0, 69.9, 40, 1900, true, false}, rawScale},
        {"fractionalRange", 500, index, raw, {-0.5, 499.5, 40, 1900, true, false}, rawScale},
        {"floatColumn", 500, quarters, raw, plainX, rawScale},
        {"doubleColumn", 500, uneven, differ, plainX, differScale},
        {"doubleY", 500, index, rawTenths, plainX, rawScale},
        {"farOutside", 500, far, raw, {0, 1, 40, 1900, true, false}, unitScale},
        {"hugeX", 500, huge, raw, {0x1p44, 0x1p44 + 499, 40, 1900, true, false}, rawScale},
        {"flatRanges", 500, index, raw, {7, 7, 40, 1900, true, false}, flatScale},
        {"reversedRange", 500, index, raw, {499, 0, 40, 1900, true, false}, rawScale},
        {"unordered", 500, index, differ, plainX, differScale, 0, PlotPointStore::None},
    };
    for (const Case& c : cases) {
        PlotPointStore s;
        s.setOrdering(c.ordering);
        const unsigned total = c.points + c.dropped;
        for (unsigned from = 0; from < total; from += 40) {
            const unsigned n = std::min(40u, total - from);
            std::vector<double> x(n), y(n);
            for (unsigned i = 0; i < n; ++i) {
                x[i] = c.x(from + i);
                y[i] = c.y(from + i);
            }
            s.append(x.data(), y.data(), n);
            if (s.count() > c.points)
                s.dropLeading(s.count() - c.points);
        }
        ASSERT_EQ(s.count(), c.points) << c.name;
        const unsigned n = s.count();
        const std::pair<unsigned, unsigned> windows[] = {
            {0, n - 1}, {n / 4, n / 2}, {n / 3, n / 3}, {n - 2, n - 1}, {0, 0}};
        for (const auto& [first, last] : windows) {
            std::vector<QPoint> traced;
            s.tracePixels(first, last, c.xs, c.ys, traced);
            EXPECT_EQ(traced, plainTrace(s, first, last, c.xs, c.ys))
                << c.name << " " << first << ".." << last;
        }
    }
}

TEST(PointStore, PointsOnOnePixelGiveOneVertex)
{
    PlotPointStore s;
    const double x[] = {10, 10.001, 10.002, 10.003};
    const double y[] = {5, 5.001, 5, 5.002};
    s.append(x, y, 4);
    const PlotScale xs{0, 100, 0, 100, true, false};
    const PlotScale ys{0, 100, 100, 0, false, false};
    std::vector<QPoint> out;
    s.tracePixels(0, 3, xs, ys, out);
    EXPECT_EQ(out.size(), 1u);
    s.setOrdering(PlotPointStore::None); // the plain walk skips repeats too
    s.tracePixels(0, 3, xs, ys, out);
    EXPECT_EQ(out.size(), 1u);
}

} // namespace
