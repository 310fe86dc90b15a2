#include "display/chart/PlotRaster.h"

#include <array>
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
