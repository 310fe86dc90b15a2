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
#include <thread>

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

TEST_F(PlotBandsTest, GridInTheBackgroundColourStillCoversLabelsReachingIntoThePlot)
{
    // On a plot just filled such a grid changes nothing and is left out; over labels that
    // reach into the plot it must still be drawn. Where the grid drawn in a marker colour shows,
    // the grid in black must show too (the marker colour is used by nothing else).
    for (bool narrowMargin : {false, true}) {
        SCOPED_TRACE(narrowMargin ? "labels reach into the plot" : "labels beside it");
        auto ctrl = chartOf(kShapes[1], 1200, 3);
        CPlotAxis* left = ctrl->axis(PlotSlot::Left);
        left->setTextColor(Qt::white);
        if (narrowMargin)
            left->setAutoMargin(false, 4);
        const QRgb marker = qRgb(201, 13, 77);
        left->grid().colour = QColor::fromRgb(marker);
        ctrl->Redraw();
        const QImage marked = ctrl->image().copy();
        left->grid().colour = Qt::black; // the background's colour
        ctrl->Redraw();
        const QImage black = ctrl->image();

        int gridPixels = 0, uncovered = 0;
        for (int y = 0; y < marked.height(); ++y)
            for (int x = 0; x < marked.width(); ++x)
                if (marked.pixel(x, y) == marker) {
                    ++gridPixels;
                    uncovered += black.pixel(x, y) != qRgb(0, 0, 0);
                }
        EXPECT_GT(gridPixels, 0);
        EXPECT_EQ(uncovered, 0);
    }
}

TEST_F(PlotBandsTest, ChartsResumedTogetherEqualChartsRedrawnOneByOne)
{
    // One chart's plot is still being drawn while the next is laid out and framed. The
    // charts take each way of drawing their plot: filled in bands, labels reaching into the
    // plot (curves in bands after the frame), a gradient (on one thread); one stays held.
    std::vector<std::unique_ptr<CPlotCtrl>> charts;
    for (int k = 0; k < 4; ++k)
        charts.push_back(chartOf(kShapes[k], 900 + 100 * k, 6));
    charts[1]->axis(PlotSlot::Left)->setAutoMargin(false, 4);
    charts[2]->setGradient(true);
    std::vector<CPlotCtrl*> together;
    std::vector<int> redraws;
    for (auto& chart : charts) {
        chart->SuspendRefresh();
        chart->Redraw(); // held
        together.push_back(chart.get());
        redraws.push_back(chart->redrawCount());
    }
    charts[3]->SuspendRefresh(); // held twice: one resume leaves it held
    CPlotCtrl::ResumeRefreshTogether(together);
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(charts[k]->redrawCount(), redraws[k] + 1);
        EXPECT_FALSE(charts[k]->redrawPending());
        const QImage drawnTogether = charts[k]->image().copy();
        charts[k]->Redraw();
        EXPECT_EQ(drawnTogether, charts[k]->image());
    }
    EXPECT_EQ(charts[3]->redrawCount(), redraws[3]);
    EXPECT_TRUE(charts[3]->redrawPending());
    charts[3]->ResumeRefresh();
    EXPECT_EQ(charts[3]->redrawCount(), redraws[3] + 1);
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

TEST(PlotBandsSplitTest, SplitsInHandTogetherEachCoverTheirColumnsOnceInAnyOrderOfWaiting)
{
    // Bands of several splits are drawn at once, by the helpers and by whichever caller
    // waits; each split's result is complete when its wait returns, whatever the order.
    constexpr int kSplits = 4, kWidth = 700;
    for (bool reverse : {false, true}) {
        SCOPED_TRACE(reverse ? "waited for newest first" : "waited for oldest first");
        std::vector<std::vector<std::atomic<int>>> hits(kSplits);
        std::vector<std::unique_ptr<PlotBands>> splits;
        for (int k = 0; k < kSplits; ++k) {
            hits[size_t(k)] = std::vector<std::atomic<int>>(kWidth);
            auto& mine = hits[size_t(k)];
            splits.push_back(std::make_unique<PlotBands>(0, kWidth - 1, [&mine](int l, int r) {
                for (int c = l; c <= r; ++c) {
                    std::this_thread::sleep_for(std::chrono::microseconds(c % 7 == 0));
                    ++mine[size_t(c)];
                }
            }));
        }
        for (int i = 0; i < kSplits; ++i) {
            const int k = reverse ? kSplits - 1 - i : i;
            splits[size_t(k)]->wait();
            for (int c = 0; c < kWidth; ++c)
                ASSERT_EQ(hits[size_t(k)][size_t(c)].load(), 1) << "split " << k << " column " << c;
        }
    }
}

} // namespace
