// The waveform view's reading aids on the offscreen platform: threshold lines, automatic
// value axes, the value readout and the pause note.
#include "data/AppProfile.h"
#include "data/TouchFrame.h"
#include "display/ui/CWaveView.h"
#include "display/ui/chart/CPlotCtrl.h"

#include "tests/common/TestApplication.h"
#include "tests/common/WaveViewFixture.h"
#include <QAction>

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Channels TK5, TK12 and TK0 at positions 0..2; a value depends on position and sample:
// BaseLine 1500 + p, RawData that plus Differ, Differ p * 100 + sample % 50.
class ChartAidsTest : public ::testing::Test
{
protected:
    void SetUp() override { ensureApplication(); }

    std::unique_ptr<CWaveView> makeView()
    {
        auto v = std::make_unique<CWaveView>();
        v->resize(900, 600);
        v->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(v.get()));
        return v;
    }

    static int differ(int p, int serial) { return p * 100 + serial % 50; }

    // One batch; `override` replaces every Differ value when given.
    void feed(CWaveView& v, int m = 40, std::optional<int> fixedDiffer = std::nullopt)
    {
        m_frame->sampleCount = m;
        for (int s = 0; s < m; ++s) {
            const int serial = m_frame->sampleCounter++;
            m_frame->sampleSerial[s] = serial;
            for (int p = 0; p < m_frame->channelCount; ++p) {
                const int i = TouchFrame::at(p, s);
                const int d = fixedDiffer.value_or(differ(p, serial));
                m_frame->baseLine[i] = uint16_t(1500 + p);
                m_frame->rawData[i] = uint16_t(1500 + p + d);
                m_frame->differ[i] = int16_t(d);
            }
        }
        v.addBatch(*m_frame);
    }

    static void moveMouse(QWidget* w, QPoint at)
    {
        QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(w, &move);
    }

    ScopedTestProfile m_config;
    std::unique_ptr<TouchFrame> m_frame = recordOfChannels({5, 12, 0});
};

// The point count dialog answers 40: in scroll display each curve keeps one batch.
struct OneBatchDialogs : WaveNoDialogs
{
    bool editMaxPoint(QWidget*, unsigned& value) override
    {
        value = 40;
        return true;
    }
};

ThresholdLevels levels(std::initializer_list<std::pair<int, int>> fingers, int ratio)
{
    std::array<int, 36> f;
    f.fill(-1);
    for (auto [channel, value] : fingers)
        f[size_t(channel)] = value;
    return ThresholdLevels(f, ratio);
}

TEST_F(ChartAidsTest, ThresholdLinesFollowTheLevelsOfTheShownChannels)
{
    auto view = makeView();
    feed(*view);
    CPlotCtrl* differChart = view->chart(CWaveView::Differ);
    const QColor tk5 = view->seriesAt(CWaveView::Differ, 0)->colour();
    const QColor tk12 = view->seriesAt(CWaveView::Differ, 1)->colour();

    // TK0 has no threshold; the others a dashed threshold and a dotted release line.
    view->setThresholdLevels(levels({{5, 150}, {12, 180}}, 50), true);
    EXPECT_EQ(differChart->levelLines(), (std::vector<PlotLevelLine>{{150, tk5.rgb(), false},
                                                                     {75, tk5.rgb(), true},
                                                                     {180, tk12.rgb(), false},
                                                                     {90, tk12.rgb(), true}}));
    for (int k : {CWaveView::BaseLine, CWaveView::RawData})
        EXPECT_TRUE(view->chart(k)->levelLines().empty()) << k;

    // On screen, in the channel's colour, at their rows: half of the threshold's pixels
    // (dashed), a third of the release level's (dotted).
    const QImage shot = differChart->grab().toImage();
    const PlotRect plot = differChart->plotRect();
    for (auto [value, share] : {std::pair{150, 2}, std::pair{75, 3}}) {
        const int row = differChart->axis(PlotSlot::Left)->ValueToPixel(value);
        int coloured = 0;
        for (int x = plot.left + 1; x < plot.right; ++x)
            coloured += shot.pixelColor(x, row) == tk5;
        EXPECT_NEAR(coloured, (plot.width() - 1) / share, plot.width() / 20) << value;
    }

    // An edit moves the line at once; a hidden channel loses its lines.
    view->setThresholdLevels(levels({{5, 120}, {12, 180}}, 60), true);
    EXPECT_EQ(differChart->levelLines()[0].value, 120);
    EXPECT_EQ(differChart->levelLines()[1].value, 72);
    view->setPositionVisible(0, false);
    EXPECT_EQ(differChart->levelLines().size(), 2u);
    view->setPositionVisible(0, true);

    // 显示阈值线 off: gone, and remembered over the project's default.
    view->runCommand(CWaveView::kCmdThresholdLines);
    EXPECT_TRUE(differChart->levelLines().empty());
    auto again = makeView();
    feed(*again);
    again->setThresholdLevels(levels({{5, 150}}, 50), true);
    EXPECT_FALSE(again->thresholdLinesShown());
    EXPECT_TRUE(again->chart(CWaveView::Differ)->levelLines().empty());
}

TEST_F(ChartAidsTest, ThresholdLinesByDefaultOnlyWithAProject)
{
    auto view = makeView();
    feed(*view);
    view->setThresholdLevels(levels({{5, 150}}, 50), false);
    EXPECT_FALSE(view->thresholdLinesShown());
    EXPECT_TRUE(view->chart(CWaveView::Differ)->levelLines().empty());
    view->setThresholdLevels(levels({{5, 150}}, 50), true);
    EXPECT_TRUE(view->thresholdLinesShown());
    EXPECT_EQ(view->chart(CWaveView::Differ)->levelLines().size(), 2u);
    QAction* item = nullptr;
    for (QAction* a : view->contextMenu()->actions())
        if (a->data().toInt() == CWaveView::kCmdThresholdLines)
            item = a;
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "显示阈值线");
    EXPECT_TRUE(item->isChecked());
}

TEST_F(ChartAidsTest, ReadoutListsEveryChartsValuesAtTheSampleUnderTheMouse)
{
    auto view = makeView();
    for (int b = 0; b < 3; ++b)
        feed(*view); // samples 0..119
    QCoreApplication::processEvents();
    CPlotCtrl* raw = view->chart(CWaveView::RawData);
    std::array<int, 3> redraws;
    for (int k = 0; k < 3; ++k)
        redraws[k] = view->chart(k)->redrawCount();

    const int y = (raw->plotRect().top + raw->plotRect().bottom) / 2;
    moveMouse(raw, {raw->axis(PlotSlot::Bottom)->ValueToPixel(77), y});
    for (int k = 0; k < 3; ++k) {
        const PlotOverlay& o = view->chart(k)->overlay();
        ASSERT_EQ(o.cursorX(), 77.0) << k;
        ASSERT_EQ(o.readout().size(), 3u) << k;
        const char* names[] = {"TK5", "TK12", "TK0"};
        for (int p = 0; p < 3; ++p) {
            const double d = differ(p, 77);
            const double expected = k == 0 ? 1500 + p : k == 1 ? 1500 + p + d : d;
            EXPECT_EQ(o.readout()[size_t(p)].name, names[p]);
            EXPECT_EQ(o.readout()[size_t(p)].value, expected) << k << "/" << p;
            EXPECT_EQ(o.readout()[size_t(p)].colour, view->seriesAt(k, p)->colour());
        }
    }
    // Moving the cursor repaints over the cached image; the curves are not drawn again.
    moveMouse(raw, {raw->axis(PlotSlot::Bottom)->ValueToPixel(30), y});
    EXPECT_EQ(view->chart(CWaveView::Differ)->overlay().cursorX(), 30.0);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(view->chart(k)->redrawCount(), redraws[k]) << k;
    // The box is on screen beside the cursor, in the chart's background colour.
    const QImage shot = raw->grab().toImage();
    const int cursor = raw->axis(PlotSlot::Bottom)->ValueToPixel(30);
    EXPECT_EQ(shot.pixelColor(cursor, y), raw->title().colour);
    EXPECT_EQ(shot.pixelColor(cursor + 12, raw->plotRect().top + 6), raw->backgroundColor());

    // New batches leave the cursor on its sample, until the sample scrolls out.
    feed(*view);
    EXPECT_EQ(raw->overlay().cursorX(), 30.0);
    EXPECT_EQ(raw->overlay().readout()[0].value, 1500 + differ(0, 30));

    // A hidden channel leaves the box; the mouse leaving the plot hides it everywhere.
    view->setPositionVisible(1, false);
    EXPECT_EQ(view->chart(CWaveView::BaseLine)->overlay().readout().size(), 2u);
    moveMouse(raw, {raw->plotRect().left - 5, y});
    for (int k = 0; k < 3; ++k)
        EXPECT_FALSE(view->chart(k)->overlay().cursorX()) << k;
}

TEST_F(ChartAidsTest, ReadoutOverAnEmptyChartShowsNothing)
{
    auto view = makeView();
    CPlotCtrl* differChart = view->chart(CWaveView::Differ);
    moveMouse(differChart, {(differChart->plotRect().left + differChart->plotRect().right) / 2,
                            (differChart->plotRect().top + differChart->plotRect().bottom) / 2});
    EXPECT_FALSE(differChart->overlay().cursorX());
}

TEST_F(ChartAidsTest, AutomaticRangeFitsTheDataAndHoldsThroughOneQuietBatch)
{
    auto view = makeView();
    CPlotAxis* left = view->chart(CWaveView::Differ)->axis(PlotSlot::Left);
    ASSERT_EQ(left->minimum(), -200); // the profile's range
    view->setAutoRange(CWaveView::Differ, true);
    feed(*view); // Differ 0 .. 239 over the three channels
    EXPECT_EQ(left->minimum(), PlotAutoRange::fitted(0, 239).lo);
    EXPECT_EQ(left->maximum(), PlotAutoRange::fitted(0, 239).hi);
    // The other charts keep their ranges.
    EXPECT_EQ(view->chart(CWaveView::RawData)->axis(PlotSlot::Left)->minimum(), 1000);

    // Each curve keeps one batch, so the window shows only the newest one.
    OneBatchDialogs dialogs;
    view->setDialogs(&dialogs);
    view->runCommand(CWaveView::kCmdMaxPoint);
    view->runCommand(CWaveView::kCmdScroll);
    // A touch far above: grown in the same batch.
    feed(*view, 40, 900);
    EXPECT_GE(left->maximum(), 900);
    const PlotAutoRange::Range touched{left->minimum(), left->maximum()};
    // One quiet batch (the window holds nothing else) does not shrink the axis.
    feed(*view, 40, 3);
    EXPECT_EQ((PlotAutoRange::Range{left->minimum(), left->maximum()}), touched);
    view->setDialogs(nullptr);

    // Off: the profile's range again; the choice is kept in the profile per chart.
    view->runCommand(CWaveView::kCmdAutoRange); // the menu acts on the Differ chart
    EXPECT_FALSE(view->autoRange(CWaveView::Differ));
    EXPECT_EQ(left->minimum(), -200);
    EXPECT_EQ(left->maximum(), 200);
    view->setAutoRange(CWaveView::RawData, true);
    auto again = makeView();
    EXPECT_TRUE(again->autoRange(CWaveView::RawData));
    EXPECT_FALSE(again->autoRange(CWaveView::Differ));
}

TEST_F(ChartAidsTest, AutomaticRangeLeavesAZoomedAxisAlone)
{
    auto view = makeView();
    view->setAutoRange(CWaveView::Differ, true);
    feed(*view);
    CPlotAxis* left = view->chart(CWaveView::Differ)->axis(PlotSlot::Left);
    left->ZoomTo(10, 20);
    feed(*view, 40, 900);
    EXPECT_EQ(left->minimum(), 10);
    EXPECT_EQ(left->maximum(), 20);
}

TEST_F(ChartAidsTest, PauseNoteOnEveryChart)
{
    auto view = makeView();
    view->setPaused(true);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(view->chart(k)->overlay().cornerNote(), "已暂停") << k;
    view->setPaused(false);
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(view->chart(k)->overlay().cornerNote().isEmpty()) << k;
}

} // namespace
