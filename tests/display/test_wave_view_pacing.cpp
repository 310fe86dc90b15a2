// The waveform view fed faster than a screen shows: the charts redraw at the redraw pace,
// every point is kept, and the held redraw draws the newest one.
#include "data/AppProfile.h"
#include "data/TouchFrame.h"
#include "display/ui/CWaveView.h"
#include "display/ui/chart/CPlotCtrl.h"
#include "tests/common/TestApplication.h"
#include "tests/common/WaveViewFixture.h"

#include <QTest>
#include <array>
#include <gtest/gtest.h>
#include <memory>

namespace {

class WaveViewPacingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureApplication();
        view = std::make_unique<CWaveView>();
        view->resize(900, 600);
        view->setDisplayLayout(2); // RawData alone: one chart to watch
        view->onDisplayLayoutChanged(0, false);
        view->runCommand(CWaveView::kCmdCompress);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    // One batch of 40 samples numbered on from the last, all at `level` of the value axis
    // (0: its minimum, 1: its maximum).
    void feed(double level = 0.25)
    {
        const CPlotAxis& left = *chart().axis(PlotSlot::Left);
        const auto value = uint16_t(left.minimum() + level * (left.maximum() - left.minimum()));
        frame->sampleCount = TouchFrame::kMaxSamples;
        for (int s = 0; s < TouchFrame::kMaxSamples; ++s) {
            frame->sampleSerial[s] = frame->sampleCounter++;
            for (int p = 0; p < frame->channelCount; ++p)
                frame->rawData[TouchFrame::at(p, s)] = value;
        }
        view->addBatch(*frame);
    }
    CPlotCtrl& chart() const { return *view->chart(CWaveView::RawData); }
    // Whether the last column of the plot shows the curve of position 1 at `level`.
    bool newestDrawnAt(double level) const
    {
        const CPlotAxis& left = *chart().axis(PlotSlot::Left);
        const int y = left.ValueToPixel(left.minimum() + level * (left.maximum() - left.minimum()));
        const QRgb colour = view->seriesAt(CWaveView::RawData, 1)->colour().rgb();
        const int x = chart().plotRect().right;
        for (int dy = -1; dy <= 1; ++dy)
            if (chart().image().pixel(x - 1, y + dy) == colour)
                return true;
        return false;
    }

    ScopedTestProfile m_config;
    std::unique_ptr<TouchFrame> frame = recordOfChannels({3, 9});
    std::unique_ptr<CWaveView> view;
};

} // namespace

TEST_F(WaveViewPacingTest, BurstOfBatchesCostsOneRedrawAndTheNewestIsDrawn)
{
    EXPECT_EQ(view->redrawInterval(), RedrawPacer::kDefaultIntervalMs);
    // An interval far longer than the test: the burst cannot reach its end by itself.
    view->setRedrawInterval(3600 * 1000);
    feed();
    const int afterFirst = chart().redrawCount();
    for (int b = 0; b < 8; ++b)
        feed();
    feed(0.75);                                   // the newest batch stands apart
    EXPECT_EQ(chart().redrawCount(), afterFirst); // held: no redraw per batch
    EXPECT_EQ(view->seriesAt(CWaveView::RawData, 1)->PointCount(), 400u); // nothing dropped
    EXPECT_FALSE(newestDrawnAt(0.75));

    // The held redraw comes when the interval ends, here at once, and shows the last batch.
    view->setRedrawInterval(0);
    QTRY_COMPARE(chart().redrawCount(), afterFirst + 1);
    EXPECT_TRUE(newestDrawnAt(0.75));
    QTest::qWait(50);
    EXPECT_EQ(chart().redrawCount(), afterFirst + 1); // one redraw for the whole burst
}

TEST_F(WaveViewPacingTest, EveryBatchIsDrawnWhenPacingIsOff)
{
    view->setRedrawInterval(0);
    feed();
    const int afterFirst = chart().redrawCount();
    for (int b = 0; b < 3; ++b)
        feed();
    EXPECT_EQ(chart().redrawCount(), afterFirst + 3);
}

TEST(WaveViewBatchRedrawTest, ChartsDrawnWhileTheNextChartsPointsArriveShowTheWholeBatch)
{
    // A batch's redraw begins chart by chart as each chart's points are in, the plot drawn
    // while the next chart's points are appended. Each chart must show its whole batch,
    // fitted: the same picture as the chart redrawn on its own afterwards.
    ensureApplication();
    ScopedTestProfile profile;
    auto frame = recordOfChannels({0, 1, 2, 3, 4, 5});
    CWaveView view;
    view.resize(1000, 700);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.setRedrawInterval(0);
    for (bool scroll : {true, false}) {
        SCOPED_TRACE(scroll ? "scroll display" : "compress display");
        view.runCommand(scroll ? CWaveView::kCmdScroll : CWaveView::kCmdCompress);
        for (int k = 0; k < 3; ++k)
            view.setAutoRange(k, k != CWaveView::BaseLine);
        for (int batch = 0; batch < 20; ++batch) {
            frame->sampleCount = TouchFrame::kMaxSamples;
            for (int s = 0; s < TouchFrame::kMaxSamples; ++s) {
                const int t = frame->sampleSerial[s] = frame->sampleCounter++;
                for (int p = 0; p < frame->channelCount; ++p) {
                    const int i = TouchFrame::at(p, s);
                    frame->baseLine[i] = uint16_t(1000 + 50 * p);
                    frame->rawData[i] = uint16_t(1000 + 50 * p + (t * (p + 3)) % 97 + 2 * t);
                    frame->differ[i] = int16_t(frame->rawData[i] - frame->baseLine[i]);
                }
            }
            std::array<int, 3> before;
            for (int k = 0; k < 3; ++k)
                before[size_t(k)] = view.chart(k)->redrawCount();
            view.addBatch(*frame);
            for (int k = 0; k < 3; ++k) {
                SCOPED_TRACE(k);
                CPlotCtrl* chart = view.chart(k);
                ASSERT_EQ(chart->redrawCount(), before[size_t(k)] + 1);
                const QImage drawn = chart->image().copy();
                chart->Redraw();
                ASSERT_EQ(drawn, chart->image()) << "batch " << batch;
            }
        }
    }
}
