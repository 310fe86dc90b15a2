#include "display/chart/PlotRaster.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <random>

namespace {

const QRgb kInk = qRgb(255, 0, 0);

std::vector<QPoint> inked(const QImage& img)
{
    std::vector<QPoint> pts;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == kInk)
                pts.emplace_back(x, y);
    return pts;
}

QImage blank(int w = 64, int h = 48)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::black);
    return img;
}

TEST(PlotRaster, SegmentsIncludeBothEnds)
{
    struct Case
    {
        QPoint a, b;
        std::vector<QPoint> pixels;
    } cases[] = {
        {{2, 3}, {5, 3}, {{2, 3}, {3, 3}, {4, 3}, {5, 3}}},
        {{4, 1}, {4, 3}, {{4, 1}, {4, 2}, {4, 3}}},
        {{1, 1}, {3, 3}, {{1, 1}, {2, 2}, {3, 3}}},
        {{7, 7}, {7, 7}, {{7, 7}}},
    };
    for (const Case& c : cases) {
        QImage img = blank();
        PlotRaster(img, img.rect()).line(c.a, c.b, kInk);
        EXPECT_EQ(inked(img), c.pixels);
    }
}

// A clipped segment must light exactly the pixels of the whole segment that fall inside
// the clip, however far its ends lie outside.
TEST(PlotRaster, ClippingNeverMovesAPixel)
{
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> coord(-300, 400), far(-2000000, 2000000);
    const QRect clip(20, 10, 30, 25);
    for (int i = 0; i < 400; ++i) {
        const bool huge = i % 4 == 0;
        const QPoint a(huge ? far(rng) : coord(rng), coord(rng));
        const QPoint b(coord(rng), huge ? far(rng) : coord(rng));
        QImage clipped = blank();
        PlotRaster(clipped, clip).line(a, b, kInk);
        // Reference: the same segment stepped in full, kept where it is inside the clip.
        QImage whole = blank();
        if (!huge) {
            QImage big(1400, 1400, QImage::Format_RGB32);
            big.fill(Qt::black);
            PlotRaster(big, big.rect()).line(a + QPoint(500, 500), b + QPoint(500, 500), kInk);
            for (int y = clip.top(); y <= clip.bottom(); ++y)
                for (int x = clip.left(); x <= clip.right(); ++x)
                    if (big.pixel(x + 500, y + 500) == kInk)
                        whole.setPixel(x, y, kInk);
            ASSERT_EQ(inked(clipped), inked(whole)) << i;
        }
        for (const QPoint& p : inked(clipped))
            ASSERT_TRUE(clip.contains(p));
    }
}

// A polyline lights exactly the pixels of its segments drawn one by one, clipped or not,
// with many vertices on one column (as a long series drawn per pixel column gives).
TEST(PlotRaster, PolylineLightsThePixelsOfItsSegments)
{
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> y(-20, 70), step(0, 3), pick(0, 2);
    const QRect clips[] = {QRect(0, 0, 64, 48), QRect(10, 5, 30, 25)};
    for (int round = 0; round < 200; ++round) {
        std::vector<QPoint> pts;
        int x = -5 + int(rng() % 10);
        const int n = 1 + int(rng() % 40);
        for (int i = 0; i < n; ++i) {
            x += pick(rng) == 0 ? step(rng) : 0; // mostly several vertices per column
            pts.emplace_back(x, y(rng));
        }
        for (const QRect& clip : clips) {
            QImage joined = blank(), pieces = blank();
            PlotRaster(joined, clip).polyline(pts.data(), int(pts.size()), kInk);
            PlotRaster raster(pieces, clip);
            for (size_t i = 1; i < pts.size(); ++i)
                raster.line(pts[i - 1], pts[i], kInk);
            ASSERT_EQ(inked(joined), inked(pieces)) << "round " << round;
        }
    }
}

// The pixels the stepping rule gives segment a-b inside the clip, found without stepping:
// at step k along the major axis the minor coordinate is
// minor0 + sign * floor((2 k |dminor| + |dmajor|) / (2 |dmajor|)).
std::vector<QPoint> rulePixels(QPoint a, QPoint b, const QRect& clip)
{
    const int64_t dx = int64_t(b.x()) - a.x(), dy = int64_t(b.y()) - a.y();
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const int64_t dMajor = xMajor ? dx : dy, dMinor = xMajor ? dy : dx;
    const int64_t aMajor = std::llabs(dMajor), aMinor = std::llabs(dMinor);
    const int64_t major0 = xMajor ? a.x() : a.y(), minor0 = xMajor ? a.y() : a.x();
    const int lo = xMajor ? clip.left() : clip.top(), hi = xMajor ? clip.right() : clip.bottom();
    const int minorLo = xMajor ? clip.top() : clip.left();
    const int minorHi = xMajor ? clip.bottom() : clip.right();
    std::vector<QPoint> pts;
    for (int major = lo; major <= hi; ++major) {
        const int64_t k = dMajor < 0 ? major0 - major : major - major0;
        if (k < 0 || k > aMajor)
            continue;
        const int64_t q =
            aMajor == 0 ? 0 : int64_t((__int128(2) * k * aMinor + aMajor) / (2 * aMajor));
        const int64_t minor = minor0 + (dMinor < 0 ? -q : q);
        if (minor >= minorLo && minor <= minorHi)
            pts.push_back(xMajor ? QPoint(major, int(minor)) : QPoint(int(minor), major));
    }
    std::sort(pts.begin(), pts.end(), [](QPoint l, QPoint r) {
        return l.y() != r.y() ? l.y() < r.y() : l.x() < r.x(); // the order inked() finds them
    });
    return pts;
}

// Whichever way a segment is stepped (inside the clip without tests, entering or leaving
// it, alone or in a polyline), it lights exactly the pixels of the rule: every octant,
// the axes and diagonals, single pixels, ends on the clip's edges and far outside it.
TEST(PlotRaster, EverySegmentLightsThePixelsOfTheRule)
{
    const QRect clip(8, 6, 48, 36); // columns 8..55, rows 6..41
    std::vector<std::pair<QPoint, QPoint>> segments;
    const QPoint starts[] = {{30, 22}, {8, 6}, {55, 41}, {8, 41}, {55, 6}, {3, 22}, {30, 45}};
    const QPoint deltas[] = {{7, 3},   {7, -3},   {-7, 3},   {-7, -3}, {3, 7},   {3, -7}, {-3, 7},
                             {-3, -7}, {5, 5},    {5, -5},   {-5, 5},  {-5, -5}, {6, 0},  {-6, 0},
                             {0, 6},   {0, -6},   {0, 0},    {1, 0},   {0, 1},   {1, 1},  {-1, 1},
                             {4, 1},   {4, 3},    {1, 4},    {3, -4},  {2, 1},   {40, 1}, {1, 30},
                             {47, 35}, {-47, 35}, {12, -11}, {11, -12}};
    for (const QPoint& a : starts)
        for (const QPoint& d : deltas)
            segments.emplace_back(a, a + d);
    const int big = 2000000000;
    segments.insert(segments.end(), {{{-big, 20}, {big, 24}},
                                     {{30, -big}, {31, big}},
                                     {{-big, -big}, {big, big}},
                                     {{big, 7}, {-big, 40}},
                                     {{20, 20}, {big, 21}},
                                     {{20, 20}, {-big, -big / 3}}});
    std::mt19937 rng(17);
    std::uniform_int_distribution<int> coord(-10, 74);
    for (int i = 0; i < 3000; ++i)
        segments.emplace_back(QPoint(coord(rng), coord(rng)), QPoint(coord(rng), coord(rng)));
    for (const QRect& c : {clip, QRect(0, 0, 64, 48)})
        for (const auto& [a, b] : segments) {
            const std::vector<QPoint> expected = rulePixels(a, b, c);
            QImage single = blank(), joined = blank();
            PlotRaster(single, c).line(a, b, kInk);
            ASSERT_EQ(inked(single), expected)
                << a.x() << "," << a.y() << " " << b.x() << "," << b.y() << " clip " << c.width();
            const QPoint pair[] = {a, b};
            PlotRaster(joined, c).polyline(pair, 2, kInk);
            ASSERT_EQ(inked(joined), expected)
                << a.x() << "," << a.y() << " " << b.x() << "," << b.y() << " clip " << c.width();
        }
}

TEST(PlotRaster, DashesAreThreeOnThreeOff)
{
    QImage img = blank();
    PlotRaster r(img, img.rect());
    r.dashedHorizontal(5, 0, 11, kInk);
    r.dashedVertical(20, 30, 19, kInk); // upwards from the bottom
    std::vector<QPoint> expected;
    for (int y = 19; y <= 30; ++y)
        if ((30 - y) % 6 < 3)
            expected.emplace_back(20, y);
    std::vector<QPoint> got;
    for (const QPoint& p : inked(img))
        (p.y() == 5 ? void() : got.push_back(p));
    EXPECT_EQ(got, expected);
    for (int x = 0; x <= 11; ++x)
        EXPECT_EQ(img.pixel(x, 5) == kInk, x % 6 < 3) << x;
}

// Level lines cross the whole plot: the pattern keeps its phase from the start pixel
// however the clip cuts it, leftwards too, and a row outside the clip draws nothing.
TEST(PlotRaster, HorizontalPatternsKeepTheirPhaseWhenClipped)
{
    QImage img = blank();
    PlotRaster r(img, QRect(10, 0, 20, 20)); // columns 10..29
    r.dottedHorizontal(2, 4, 40, kInk);
    r.dashedHorizontal(3, 35, 0, kInk);  // leftwards
    r.dottedHorizontal(25, 0, 40, kInk); // below the clip
    for (int x = 0; x < img.width(); ++x) {
        const bool inside = x >= 10 && x <= 29;
        EXPECT_EQ(img.pixel(x, 2) == kInk, inside && (x - 4) % 3 == 0) << x;
        EXPECT_EQ(img.pixel(x, 3) == kInk, inside && (35 - x) % 6 < 3) << x;
        EXPECT_NE(img.pixel(x, 25), kInk) << x;
    }
}

// Grid lines run the plot's height: cut by the clip, their dashes keep the phase of the
// start pixel in either direction, and a column outside the clip draws nothing.
TEST(PlotRaster, VerticalDashesKeepTheirPhaseWhenClipped)
{
    QImage img = blank();
    PlotRaster r(img, QRect(0, 10, 40, 20)); // rows 10..29
    r.dashedVertical(5, 40, 0, kInk);        // upwards
    r.dashedVertical(6, 3, 45, kInk);        // downwards
    r.dashedVertical(45, 0, 40, kInk);       // right of the clip
    for (int y = 0; y < img.height(); ++y) {
        const bool inside = y >= 10 && y <= 29;
        EXPECT_EQ(img.pixel(5, y) == kInk, inside && (40 - y) % 6 < 3) << y;
        EXPECT_EQ(img.pixel(6, y) == kInk, inside && (y - 3) % 6 < 3) << y;
    }
    EXPECT_TRUE(inked(img).size() > 0);
    for (const QPoint& p : inked(img))
        EXPECT_LT(p.x(), 40);
    // Several columns at once give the same pixels as one at a time.
    QImage rows = blank();
    PlotRaster(rows, QRect(0, 10, 40, 20))
        .dashedVerticals(std::array{5, 45}.data(), 2, 40, 0, kInk);
    PlotRaster(rows, QRect(0, 10, 40, 20)).dashedVerticals(std::array{6}.data(), 1, 3, 45, kInk);
    EXPECT_EQ(rows, img);
}

} // namespace
