/*
 * Exercises CPlotCtrl through its image and axes: the fixture gives each test a 400×300 widget on
 * white with a bottom and a left standard axis, both set to 0–100. Tests attach line series, feed
 * points, redraw or send mouse and wheel events, then check pixels, axis ranges, redraw counters
 * or the scroll bar. `count` tallies exact pixel matches over the whole image, so it sees
 * everything drawn, frame and labels included, in a given colour. The axes must exist before any
 * series is attached or any range is read.
 */
#include "display/ui/chart/CPlotCtrl.h"
#include "display/ui/chart/CPlotScrollBar.h"
#include "tests/common/TestApplication.h"

#include <QApplication>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

// A chart with a bottom and a left axis at known ranges on a plain background.
class PlotCtrlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The application comes first; a Qt widget cannot be made without one.
        ensureApplication();
        ctrl = std::make_unique<CPlotCtrl>();
        ctrl->resize(400, 300);
        ctrl->setBackgroundColor(Qt::white);
        ctrl->AttachAxis(PlotSlot::Bottom, new CPlotStandardAxis);
        ctrl->AttachAxis(PlotSlot::Left, new CPlotStandardAxis);
        bottom()->SetRange(0, 100);
        left()->SetRange(0, 100);
    }
    CPlotAxis* bottom() { return ctrl->axis(PlotSlot::Bottom); }
    CPlotAxis* left() { return ctrl->axis(PlotSlot::Left); }
    // The colour is set after attaching because AttachSeries hands out a palette colour of its
    // own, which this replaces.
    CPlotLineSeries* addSeries(const QColor& colour)
    {
        auto* s = new CPlotLineSeries(ctrl.get());
        ctrl->AttachSeries(s);
        s->setColour(colour);
        return s;
    }
    // The count comes from xs alone, so ys must hold at least as many values.
    static void append(CPlotLineSeries* s, std::vector<double> xs, std::vector<double> ys)
    {
        s->AppendPoints(xs.data(), ys.data(), unsigned(xs.size()));
    }
    int count(QRgb colour) const
    {
        int n = 0;
        const QImage& img = ctrl->image();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += img.pixel(x, y) == colour;
        return n;
    }

    std::unique_ptr<CPlotCtrl> ctrl;
};

// With no points, a fully automatic axis collapses to 0–0 and shows a single tick. Its grid line
// sits at the integer midpoint, e.g. pixels 40 to 391 give 40 + 351/2 = 215.
TEST_F(PlotCtrlTest, EmptyAutomaticAxisShowsOneZeroLabelInTheMiddle)
{
    bottom()->SetAutoMode(CPlotAxis::FullAuto);
    EXPECT_EQ(bottom()->minimum(), 0);
    EXPECT_EQ(bottom()->maximum(), 0);
    auto* axis = static_cast<CPlotStandardAxis*>(bottom());
    ASSERT_EQ(axis->ticks(), std::vector<double>{0});
    EXPECT_EQ(axis->label(0), "0");
    const int mid = axis->startPixel() + (axis->endPixel() - axis->startPixel()) / 2;
    EXPECT_EQ(axis->grid().tickPositions, std::vector<int>{mid});
}

// Suspension nests: Redraw while suspended only marks a redraw pending, the inner resume still
// leaves the chart suspended, and only the outer one redraws, once for both requests.
TEST_F(PlotCtrlTest, NestedSuspendRedrawsOnceAtTheLastResume)
{
    const int before = ctrl->redrawCount();
    ctrl->SuspendRefresh();
    ctrl->SuspendRefresh();
    ctrl->Redraw();
    ctrl->Redraw();
    ctrl->ResumeRefresh();
    EXPECT_EQ(ctrl->redrawCount(), before);
    EXPECT_TRUE(ctrl->redrawPending());
    ctrl->ResumeRefresh();
    EXPECT_EQ(ctrl->redrawCount(), before + 1);
    EXPECT_FALSE(ctrl->redrawPending());
    ctrl->SuspendRefresh(); // nothing requested: no redraw at resume
    ctrl->ResumeRefresh();
    EXPECT_EQ(ctrl->redrawCount(), before + 1);
}

// Eleven series against a ten-colour cycle: the eleventh comes round to red again. Detaching the
// same id twice, or an id never given out, changes nothing, so exactly one of the eleven leaves
// both the chart and the axis.
TEST_F(PlotCtrlTest, SeriesTakePaletteColoursInTurnAndUnknownIdsAreIgnored)
{
    std::vector<unsigned> ids;
    for (int i = 0; i < 11; ++i) {
        auto* s = new CPlotLineSeries(ctrl.get());
        ids.push_back(ctrl->AttachSeries(s));
        EXPECT_EQ(s->colour(), CPlotCtrl::paletteColour(unsigned(i)));
    }
    EXPECT_EQ(ctrl->series(ids[10])->colour(), QColor(255, 0, 0)); // the eleventh: colour 0
    ctrl->DetachSeries(ids[3]);
    ctrl->DetachSeries(ids[3]);
    ctrl->DetachSeries(999999);
    EXPECT_EQ(ctrl->seriesMap().size(), 10u);
    EXPECT_EQ(bottom()->relatedSeries().size(), 10u);
}

// A flat line from 0 to 100 at 50 covers each column of the plot rectangle, ends included, with
// exactly one pixel, so the green count equals the width.
TEST_F(PlotCtrlTest, SeriesLandsOnTheExpectedPixels)
{
    auto* s = addSeries(QColor(0, 255, 0));
    append(s, {0, 100}, {50, 50});
    ctrl->Redraw();
    const QRgb green = qRgb(0, 255, 0);
    const int y = left()->ValueToPixel(50);
    const PlotRect p = ctrl->plotRect();
    for (int x = p.left; x <= p.right; ++x)
        ASSERT_EQ(ctrl->image().pixel(x, y), green) << x;
    EXPECT_EQ(count(green), p.right - p.left + 1);
    // Hidden: gone from the picture and from the automatic ranges.
    s->setVisible(false);
    EXPECT_EQ(count(green), 0);
    double lo, hi;
    EXPECT_FALSE(s->yRange(lo, hi));
}

// After one redraw on empty series, appends alone draw the new segments into the image.
// lastDrawnIndex of 99 shows all hundred points were drawn. copy() matters because image() is the
// buffer the next Redraw overwrites.
TEST_F(PlotCtrlTest, IncrementalDrawingEqualsAFullRedraw)
{
    auto* a = addSeries(QColor(255, 0, 255));
    auto* b = addSeries(QColor(0, 200, 255));
    ctrl->Redraw();
    for (int batch = 0; batch < 10; ++batch) {
        std::vector<double> x, ya, yb;
        for (int i = 0; i < 10; ++i) {
            const int t = batch * 10 + i;
            x.push_back(t);
            ya.push_back(50 + 40 * std::sin(t * 0.3));
            // Steps of 37 modulo 101 jump far each sample, e.g. t = 2 gives 74 and t = 3 gives 10,
            // with values near 0 and 100 at the frame's edges.
            yb.push_back((t * 37) % 101); // steep zig-zag, up to the frame edges
        }
        a->AppendPoints(x.data(), ya.data(), unsigned(x.size()));
        b->AppendPoints(x.data(), yb.data(), unsigned(x.size()));
    }
    EXPECT_EQ(a->lastDrawnIndex(), 99u);
    const QImage incremental = ctrl->image().copy();
    ctrl->Redraw();
    EXPECT_EQ(incremental, ctrl->image());
}

// Six hundred points at 1000–1599 set both automatic ranges; dropping the first hundred must cost
// one redraw, not one per point, and move both minimums to 1100.
TEST_F(PlotCtrlTest, AutomaticRangesFollowPointsAndDropsRedrawOnce)
{
    bottom()->SetAutoMode(CPlotAxis::FullAuto);
    left()->SetAutoMode(CPlotAxis::FullAuto);
    auto* s = addSeries(Qt::red);
    std::vector<double> x(600), y(600);
    for (int i = 0; i < 600; ++i)
        x[i] = y[i] = i + 1000;
    s->AppendPoints(x.data(), y.data(), 600);
    EXPECT_EQ(bottom()->minimum(), 1000);
    EXPECT_EQ(bottom()->maximum(), 1599);
    const int before = ctrl->redrawCount();
    s->DropLeadingPoints(100);
    EXPECT_EQ(ctrl->redrawCount(), before + 1);
    EXPECT_EQ(s->PointCount(), 500u);
    EXPECT_EQ(bottom()->minimum(), 1100);
    EXPECT_EQ(left()->minimum(), 1100);
    // A hidden series does not pull the range, not even towards zero.
    auto* other = addSeries(Qt::blue);
    append(other, {5000}, {-7});
    s->setVisible(false);
    bottom()->RefreshAutoRange();
    EXPECT_EQ(bottom()->minimum(), 5000);
    EXPECT_EQ(bottom()->maximum(), 5000);
}

// Screen auto range takes only the points whose other coordinate lies in the other
// axis's window; the extremes sit at odd indices, whose coordinates are not 8-byte aligned
// in the packed store.
TEST_F(PlotCtrlTest, ScreenAutoRangeCountsOnlyPointsInsideTheOtherWindow)
{
    // Even indices hold -i and odd ones 100 + i. With x limited to 10–20, the extremes are -20 at
    // i = 20 and 119 at i = 19. With y limited to 110–130, only odd i from 11 to 29 qualify,
    // giving an x range of 11–29.
    auto* s = addSeries(Qt::red);
    std::vector<double> x(40), y(40);
    for (int i = 0; i < 40; ++i) {
        x[i] = i;
        y[i] = i % 2 ? 100 + i : -i;
    }
    s->AppendPoints(x.data(), y.data(), 40);

    bottom()->SetRange(10, 20);
    left()->SetAutoMode(CPlotAxis::ScreenAuto);
    left()->RefreshAutoRange();
    EXPECT_EQ(left()->minimum(), -20);
    EXPECT_EQ(left()->maximum(), 119);

    left()->SetAutoMode(CPlotAxis::Manual);
    left()->SetRange(110, 130);
    bottom()->SetAutoMode(CPlotAxis::ScreenAuto);
    bottom()->RefreshAutoRange();
    EXPECT_EQ(bottom()->minimum(), 11);
    EXPECT_EQ(bottom()->maximum(), 29);
}

// Three points a hundredth of a unit apart map to one pixel, and a segment within one pixel draws
// nothing.
TEST_F(PlotCtrlTest, PointsOnOnePixelDrawNothing)
{
    auto* s = addSeries(QColor(0, 255, 0));
    append(s, {10, 10.01, 10.02}, {20, 20.01, 20});
    ctrl->Redraw();
    EXPECT_EQ(count(qRgb(0, 255, 0)), 0);
}

// A drag right and down zooms both axes to the rectangle, to within half a unit of pixel rounding;
// the unzoomed range stays 0–100 for the later reset.
TEST_F(PlotCtrlTest, ZoomRectangleZoomsAndUpLeftDragResets)
{
    const PlotRect p = ctrl->plotRect();
    const QPoint a(bottom()->ValueToPixel(20), left()->ValueToPixel(80));
    const QPoint b(bottom()->ValueToPixel(60), left()->ValueToPixel(40));
    QTest::mousePress(ctrl.get(), Qt::LeftButton, {}, a);
    QTest::mouseMove(ctrl.get(), b);
    QTest::mouseRelease(ctrl.get(), Qt::LeftButton, {}, b);
    EXPECT_NEAR(bottom()->minimum(), 20, 0.5);
    EXPECT_NEAR(bottom()->maximum(), 60, 0.5);
    EXPECT_NEAR(left()->minimum(), 40, 0.5);
    EXPECT_NEAR(left()->maximum(), 80, 0.5);
    EXPECT_EQ(bottom()->unzoomedMaximum(), 100);

    // Zero height changes nothing.
    const double lo = bottom()->minimum();
    QTest::mousePress(ctrl.get(), Qt::LeftButton, {}, {p.left + 10, p.top + 10});
    QTest::mouseRelease(ctrl.get(), Qt::LeftButton, {}, {p.left + 50, p.top + 10});
    EXPECT_EQ(bottom()->minimum(), lo);

    // Up and to the left: every axis back to its unzoomed range.
    QTest::mousePress(ctrl.get(), Qt::LeftButton, {}, b);
    QTest::mouseRelease(ctrl.get(), Qt::LeftButton, {}, a);
    EXPECT_EQ(bottom()->minimum(), 0);
    EXPECT_EQ(bottom()->maximum(), 100);
    EXPECT_EQ(left()->minimum(), 0);
    EXPECT_EQ(left()->maximum(), 100);
}

// The left axis starts at the bottom pixel, so its scan runs from endPixel up to startPixel. A
// pixel mapping exactly to 50 on both axes must exist, or the asserts stop the test.
TEST_F(PlotCtrlTest, WheelZoomsByAQuarterTowardsTheCursor)
{
    // A pixel whose value on both axes is exactly 50.
    QPoint centre(-1, -1);
    for (int x = bottom()->startPixel(); x <= bottom()->endPixel(); ++x)
        if (bottom()->PixelToValue(x) == 50)
            centre.setX(x);
    for (int y = left()->endPixel(); y <= left()->startPixel(); ++y)
        if (left()->PixelToValue(y) == 50)
            centre.setY(y);
    ASSERT_GE(centre.x(), 0);
    ASSERT_GE(centre.y(), 0);
    // One notch (120) forwards narrows each range by a quarter about the cursor's value: 100 wide
    // becomes 75, and with 50 at the centre that is 12.5–87.5.
    QWheelEvent forward(centre, ctrl->mapToGlobal(centre), {}, {0, 120}, Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(ctrl.get(), &forward);
    EXPECT_DOUBLE_EQ(bottom()->minimum(), 12.5);
    EXPECT_DOUBLE_EQ(bottom()->maximum(), 87.5);
    EXPECT_DOUBLE_EQ(left()->minimum(), 12.5);
    EXPECT_DOUBLE_EQ(left()->maximum(), 87.5);
}

// The expected shift comes from the axis mapping before the pan, so a drag of 20 pixels left and
// 10 down moves each minimum from 0 by exactly dx and dy.
TEST_F(PlotCtrlTest, RightDragPansBothAxes)
{
    const QPoint from(bottom()->ValueToPixel(50), left()->ValueToPixel(50));
    const QPoint to = from + QPoint(-20, 10);
    const double dx = bottom()->PixelToValue(from.x()) - bottom()->PixelToValue(to.x());
    const double dy = left()->PixelToValue(from.y()) - left()->PixelToValue(to.y());
    QTest::mousePress(ctrl.get(), Qt::RightButton, {}, from);
    // Built by hand so the move reports the right button as held while the drag is under way.
    QMouseEvent move(QEvent::MouseMove, to, ctrl->mapToGlobal(to), Qt::NoButton, Qt::RightButton,
                     Qt::NoModifier);
    QApplication::sendEvent(ctrl.get(), &move);
    QTest::mouseRelease(ctrl.get(), Qt::RightButton, {}, to);
    EXPECT_DOUBLE_EQ(bottom()->minimum(), dx);
    EXPECT_DOUBLE_EQ(left()->minimum(), dy);
    EXPECT_GT(dx, 0);
    EXPECT_GT(dy, 0); // dragged down: the values shown move up
}

// Series pile up across sizes; at each one, down to 1×1, the redraw must still give an image of
// the widget's size.
TEST_F(PlotCtrlTest, TinyChartsStillDraw)
{
    for (QSize size : {QSize(12, 12), QSize(30, 8), QSize(1, 1)}) {
        ctrl->resize(size);
        auto* s = addSeries(Qt::red);
        append(s, {0, 50, 100}, {0, 100, 0});
        ctrl->Redraw();
        EXPECT_EQ(ctrl->image().size(), size);
    }
}

// At each height the title must keep a non-empty band, and no strongly red tick-label pixel may
// fall inside it. Blue pixels prove the title itself still drew; the row loop also stops at the
// image's height.
TEST_F(PlotCtrlTest, TickLabelsNeverReachIntoTheTitle)
{
    ctrl->AddTitleLine("RawData");
    ctrl->setTitleColor(Qt::blue);
    left()->setTextColor(Qt::red);
    bottom()->setTextColor(Qt::red);
    for (int height : {300, 80, 50, 36, 28}) {
        SCOPED_TRACE(height);
        ctrl->resize(400, height);
        ctrl->Redraw();
        const QImage& img = ctrl->image();
        const PlotRect title = ctrl->title().rect;
        ASSERT_GT(title.bottom, title.top);
        int blue = 0;
        for (int y = title.top; y < title.bottom && y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                // Anti-aliased text: any clearly red pixel is a tick label.
                ASSERT_FALSE(c.red() > 150 && c.green() < 100 && c.blue() < 100) << x << "," << y;
                blue += c.blue() > 150 && c.red() < 100;
            }
        EXPECT_GT(blue, 0) << "the title is drawn";
    }
}

// Zooming to 500–600 of 0–1000 keeps the scroll bar's range and position current though it stays
// hidden. One single step forwards moves the view 10 units, minimum 500 to 510, and the bar's
// value follows.
TEST_F(PlotCtrlTest, ScrollBarFollowsTheZoomedAxisWhileHidden)
{
    bottom()->SetAutoMode(CPlotAxis::FullAuto);
    auto* s = addSeries(Qt::red);
    append(s, {0, 1000}, {0, 0});
    bottom()->ZoomTo(500, 600);
    CPlotScrollBar* bar = bottom()->scrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(bar->maximum(), 99);
    EXPECT_EQ(bar->value(), 50);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_DOUBLE_EQ(bottom()->minimum(), 510);
    EXPECT_EQ(bar->value(), 51);
}

} // namespace

namespace {

// A named visible series brings the legend: the plot's right edge gives up the legend's width plus
// 2 pixels, and the legend's left column is its black frame.
TEST_F(PlotCtrlTest, VisibleLegendTakesItsRoomOnTheDockedSide)
{
    auto* s = addSeries(QColor(0, 0, 255));
    append(s, {0, 100}, {20, 80});
    const PlotRect before = ctrl->plotRect();
    s->setName(QStringLiteral("TK05"));
    ctrl->legend().visible = true;
    ctrl->Redraw();
    const PlotRect legend = ctrl->legend().rect;
    ASSERT_GT(legend.width(), 16);
    EXPECT_EQ(ctrl->plotRect().right, before.right - legend.width() - 2);
    EXPECT_EQ(ctrl->image().pixel(legend.left, legend.top + 1), qRgb(0, 0, 0)); // its frame
    // No visible named series: no legend, the plot keeps its room.
    s->setVisible(false);
    EXPECT_EQ(ctrl->plotRect().right, before.right);
}

} // namespace
