// Curves drawn in column bands, on several threads at once, must give exactly the pixels of
// the curve drawn whole through every point.

#include "display/chart/PlotBands.h"
#include "display/chart/PlotRaster.h"
#include "display/ui/chart/CPlotCtrl.h"
#include "tests/common/TestApplication.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace {

struct Shape
{
    const char* name;
    int points;
    std::function<double(int, std::mt19937&)> y;
    double xMin, xMax; // the time axis; narrower than the points for a zoomed view
    bool invertedX = false;
    bool shadow = false;
};

const Shape kShapes[] = {
    {"dense random walk, many points a column", 20000,
     [](int, std::mt19937& r) { return double(std::uniform_int_distribution<int>(0, 100)(r)); }, 0,
     19999},
    {"sparse steep zig-zag through the frame", 40,
     [](int i, std::mt19937&) { return i % 2 ? -30.0 : 130.0; }, 0, 39},
    {"zoomed into the middle, points beyond both sides", 5000,
     [](int i, std::mt19937&) { return 50 + 45 * std::sin(i * 0.05); }, 1200, 1900},
    {"inverted time axis", 3000, [](int i, std::mt19937&) { return double((i * 37) % 101); }, 0,
     2999, true},
    {"shadowed curve", 300, [](int i, std::mt19937&) { return 50 + 40 * std::sin(i * 0.3); }, 0,
     299, false, true},
    {"about as many points as columns", 250,
     [](int i, std::mt19937&) { return 50 + 49 * std::cos(i * 0.7); }, 0, 249},
};

class PlotBandsTest : public ::testing::Test
{
protected:
    void SetUp() override { ensureApplication(); }
    void TearDown() override { PlotBands::setEnabled(true); }

    // A chart of `width` columns holding one series of the shape.
    std::unique_ptr<CPlotCtrl> chartOf(const Shape& shape, int width, int seriesCount = 1)
    {
        auto ctrl = std::make_unique<CPlotCtrl>();
        ctrl->resize(width, 200);
        ctrl->setBackgroundColor(Qt::black);
        ctrl->AddTitleLine(QStringLiteral("RawData"));
        ctrl->AttachAxis(PlotSlot::Bottom, new CPlotStandardAxis);
        ctrl->AttachAxis(PlotSlot::Left, new CPlotStandardAxis);
        ctrl->SuspendRefresh();
        ctrl->axis(PlotSlot::Bottom)->SetRange(shape.xMin, shape.xMax);
        ctrl->axis(PlotSlot::Bottom)->setInverted(shape.invertedX);
        ctrl->axis(PlotSlot::Left)->SetRange(0, 100);
        std::mt19937 rng(3);
        for (int k = 0; k < seriesCount; ++k) {
            auto* s = new CPlotLineSeries(ctrl.get());
            ctrl->AttachSeries(s);
            s->setShadow(shape.shadow);
            std::vector<double> x, y;
            for (int i = 0; i < shape.points; ++i) {
                x.push_back(i);
                y.push_back(shape.y(i, rng) + k);
            }
            s->AppendPoints(x.data(), y.data(), unsigned(x.size()));
        }
        ctrl->ResumeRefresh();
        return ctrl;
    }

    // The curve the plain way: every visible point traced and joined in one polyline.
    static QImage drawnWhole(const CPlotLineSeries& s, QImage image)
    {
        unsigned first = 0, last = 0;
        if (!s.visibleIndexRange(first, last))
            return image;
        first = first > 0 ? first - 1 : 0;
        last = std::min(last + 1, s.PointCount() - 1);
        std::vector<QPoint> pts;
        s.store().tracePixels(first, last, s.horizontalAxis()->scale(), s.verticalAxis()->scale(),
                              pts);
        const PlotRect r = s.drawingRect();
        PlotRaster raster(image, QRect(r.left, r.top, r.width(), r.height()));
        if (s.shadow()) {
            std::vector<QPoint> shade(pts);
            for (QPoint& p : shade)
                p += QPoint(s.shadowDepth(), s.shadowDepth());
            raster.polyline(shade.data(), int(shade.size()), s.shadowColour().rgb());
        }
        raster.polyline(pts.data(), int(pts.size()), s.colour().rgb());
        return image;
    }
};

TEST_F(PlotBandsTest, EverySplitIntoTwoBandsGivesThePixelsOfTheWholeCurve)
{
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        auto ctrl = chartOf(shape, 160);
        const auto* s =
            static_cast<const CPlotLineSeries*>(ctrl->seriesMap().begin()->second.get());
        const QImage blank(ctrl->size(), QImage::Format_RGB32);
        const QImage whole = drawnWhole(*s, blank);
        const PlotRect r = s->drawingRect();
        // Split at every column, and the degenerate splits at the edges.
        for (int mid = r.left; mid <= r.right; ++mid) {
            QImage banded = blank;
            const PlotPixels pixels(banded);
            s->drawColumns(pixels, r.left, mid - 1);
            s->drawColumns(pixels, mid, r.right - 1);
            ASSERT_EQ(banded, whole) << "split before column " << mid;
        }
    }
}

TEST_F(PlotBandsTest, ChartDrawnInBandsOnThreadsEqualsTheChartDrawnOnOneThread)
{
    // Many curves over one another with level lines on top: where they cross, the later
    // one must win in every band, as it does drawn whole. The plot's background is filled
    // in the bands too, after the text: a margin too narrow for the labels puts them into
    // the plot, where they must still lie under the grid and curves.
    for (const Shape& shape : kShapes)
        for (bool narrowMargin : {false, true}) {
            SCOPED_TRACE(shape.name);
            SCOPED_TRACE(narrowMargin ? "labels reach into the plot" : "labels beside it");
            auto ctrl = chartOf(shape, 1200, 12);
            ctrl->setLevelLines({{40, qRgb(255, 0, 0), false}, {60, qRgb(0, 255, 0), true}});
            ctrl->axis(PlotSlot::Left)->setTextColor(Qt::white);
            if (narrowMargin)
                ctrl->axis(PlotSlot::Left)->setAutoMargin(false, 4);
            ASSERT_GT(PlotBands::bandsFor(ctrl->plotRect().width()), 1)
                << "this machine would draw in one band: the test would prove nothing";
            ctrl->Redraw();
            const QImage banded = ctrl->image().copy();
            PlotBands::setEnabled(false);
            ctrl->Redraw();
            EXPECT_EQ(banded, ctrl->image());
            PlotBands::setEnabled(true);
        }
}

TEST(PlotBandsSplitTest, BandsCoverEveryColumnOnceWhateverTheWidth)
{
    for (int width : {1, 63, 64, 130, 1919, 1920}) {
        SCOPED_TRACE(width);
        std::vector<std::atomic<int>> hits(size_t(width) + 20);
        PlotBands::run(10, 10 + width - 1, [&](int left, int right) {
            for (int c = left; c <= right; ++c)
                ++hits[size_t(c)];
        });
        for (int c = 0; c < int(hits.size()); ++c)
            EXPECT_EQ(hits[size_t(c)].load(), c >= 10 && c < 10 + width ? 1 : 0) << c;
    }
}

} // namespace
