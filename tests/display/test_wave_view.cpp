/*
 * Tests CWaveView, the view that draws base line, raw data and differ curves for each position, by
 * feeding it synthetic TouchFrame batches and then checking its series, axes, context menu and
 * stored profile keys. Each test builds its view through makeView, which sizes it to 900x600 and
 * attaches ScriptedDialogs, so the dialog commands take scripted answers instead of waiting for a
 * user. feed continues the frame's running sample counter, so a point's x is the serial of its
 * sample, and its y values encode the position and the table they came from. The profile object
 * opens the settings file inside the per-test scoped directory, so tests can seed keys before a
 * view is made and read back what it stores.
 */
#include "data/AppProfile.h"
#include "data/TouchFrame.h"
#include "display/ui/CWaveView.h"
#include "display/ui/chart/CPlotCtrl.h"
#include "tests/common/TestApplication.h"
#include "tests/common/WaveViewFixture.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Dialog answers given by the test: nullopt cancels.
struct ScriptedDialogs : WaveDialogs
{
    // Answer for the point-count dialog: when set it is written into v and the dialog reports OK;
    // when empty v is left alone and the dialog reports a cancel.
    std::optional<unsigned> maxPoint;
    // Lower bounds, then upper bounds, each given for the three charts in chart order.
    std::optional<std::pair<std::array<int, 3>, std::array<int, 3>>> ranges;
    // Channel colour table and the nine interface colours, written back together on OK.
    std::optional<std::pair<ChannelColourTable, std::array<uint32_t, 9>>> colours;
    // Counts every dialog opened, whether accepted or cancelled; PointCountDialogStoresOnOkOnly
    // expects 2 after one cancel and one OK.
    int opened = 0;

    bool editMaxPoint(QWidget*, unsigned& v) override
    {
        ++opened;
        if (maxPoint)
            v = *maxPoint;
        return maxPoint.has_value();
    }
    bool editAxisRanges(QWidget*, std::array<int, 3>& lo, std::array<int, 3>& hi) override
    {
        ++opened;
        if (ranges)
            std::tie(lo, hi) = *ranges;
        return ranges.has_value();
    }
    bool editColours(QWidget*, ChannelColourTable& ch, std::array<uint32_t, 9>& ui) override
    {
        ++opened;
        if (colours)
            std::tie(ch, ui) = *colours;
        return colours.has_value();
    }
};

class WaveViewTest : public ::testing::Test
{
protected:
    // The application object must exist before any widget is built. The test reads keys back
    // through this QSettings, calling sync() first so that values the view has written to the file
    // are reread.
    void SetUp() override
    {
        ensureApplication();
        m_profile = std::make_unique<QSettings>(m_config.path() + "/vornatek/Quillon.conf",
                                                QSettings::IniFormat);
    }

    // The width 900 is the chart width the layout test expects, and the height 600 divides evenly
    // into halves and thirds. The view keeps a pointer to the fixture's dialogs, so it must not
    // outlive the fixture.
    std::unique_ptr<CWaveView> makeView()
    {
        auto v = std::make_unique<CWaveView>();
        v->resize(900, 600);
        v->setDialogs(&dialogs);
        return v;
    }

    // Batches of m samples numbered on from the last; values tell position and sample.
    void feed(CWaveView& v, int batches, int m = 40)
    {
        // sampleCounter is never reset here, so serials run on across calls: three calls with the
        // default 40 give serials 0 to 119.
        for (int b = 0; b < batches; ++b) {
            frame->sampleCount = m;
            for (int s = 0; s < m; ++s) {
                frame->sampleSerial[s] = frame->sampleCounter++;
                for (int p = 0; p < frame->channelCount; ++p) {
                    const int i = TouchFrame::at(p, s);
                    // Values per position p: base 1500+p, raw 1600+p, differ -10-p; the second
                    // tables give 2500+p, 2600+p and 10+p. Position 1 thus reads 1501, 1601, -11,
                    // or 2501, 2601, 11 from the second tables.
                    frame->baseLine[i] = uint16_t(1500 + p);
                    frame->rawData[i] = uint16_t(1600 + p);
                    frame->differ[i] = int16_t(-10 - p);
                    frame->baseLine2[i] = uint16_t(2500 + p);
                    frame->rawData2[i] = uint16_t(2600 + p);
                    frame->differ2[i] = int16_t(10 + p);
                }
            }
            v.addBatch(*frame);
        }
    }

    QSettings& profile() { return *m_profile; }

    ScopedTestProfile m_config; // every test starts from an empty profile of its own
    std::unique_ptr<QSettings> m_profile;
    // Positions 0, 1 and 2 carry channels 5, 12 and 0; the colour test relies on position 0 being
    // channel 5 and position 1 channel 12.
    std::unique_ptr<TouchFrame> frame = recordOfChannels({5, 12, 0});
    ScriptedDialogs dialogs;
};

// Bit k of the layout shows chart k, and the shown charts split the height evenly in chart order:
// layout 5 shows charts 0 and 2 at 0-300 and 300-600, with chart 1 hidden.
TEST_F(WaveViewTest, LayoutTableStacksTheShownCharts)
{
    // Per layout and chart: top and bottom edge, or hidden (-1). Height 600.
    const int rows[8][3][2] = {
        {{-1, -1}, {-1, -1}, {-1, -1}},   {{0, 600}, {-1, -1}, {-1, -1}},
        {{-1, -1}, {0, 600}, {-1, -1}},   {{0, 300}, {300, 600}, {-1, -1}},
        {{-1, -1}, {-1, -1}, {0, 600}},   {{0, 300}, {-1, -1}, {300, 600}},
        {{-1, -1}, {0, 300}, {300, 600}}, {{0, 200}, {200, 400}, {400, 600}}};
    auto view = makeView();
    for (unsigned bits = 0; bits < 8; ++bits) {
        view->setDisplayLayout(bits);
        view->onDisplayLayoutChanged(0, bits & 1);
        for (int k = 0; k < 3; ++k) {
            const CPlotCtrl* c = view->chart(k);
            if (rows[bits][k][0] < 0) {
                EXPECT_TRUE(c->isHidden()) << bits << "/" << k;
                continue;
            }
            // ASSERT stops the case before the geometry of a chart that should be shown but is
            // hidden gets compared.
            ASSERT_FALSE(c->isHidden()) << bits << "/" << k;
            EXPECT_EQ(c->geometry(),
                      QRect(0, rows[bits][k][0], 900, rows[bits][k][1] - rows[bits][k][0]))
                << bits << "/" << k;
        }
    }
}

// Layout 5 hides the RawData chart, so no raw series is ever created, while the two shown charts
// get 2 x 40 = 80 points for each position.
TEST_F(WaveViewTest, HiddenChartReceivesNoPoints)
{
    auto view = makeView();
    view->setDisplayLayout(5);
    view->onDisplayLayoutChanged(1, false);
    feed(*view, 2);
    for (int p = 0; p < 3; ++p) {
        ASSERT_NE(view->seriesAt(CWaveView::BaseLine, p), nullptr);
        EXPECT_EQ(view->seriesAt(CWaveView::RawData, p), nullptr);
        ASSERT_NE(view->seriesAt(CWaveView::Differ, p), nullptr);
        EXPECT_EQ(view->seriesAt(CWaveView::Differ, p)->PointCount(), 80u);
    }
}

// 20 batches of 40 make 800 samples; in the default scroll mode the default limit of 500 keeps
// serials 300 to 799, and the time axis spans the same serials.
TEST_F(WaveViewTest, ScrollDisplayKeepsTheNewestMaxPoints)
{
    auto view = makeView();
    feed(*view, 20);
    for (int k = 0; k < 3; ++k)
        for (int p = 0; p < 3; ++p) {
            const CPlotLineSeries* s = view->seriesAt(k, p);
            ASSERT_EQ(s->PointCount(), 500u);
            EXPECT_EQ(double(s->point(0).x), 300); // the oldest 300 gone
            EXPECT_EQ(double(s->point(499).x), 799);
        }
    const CPlotAxis* time = view->chart(0)->axis(PlotSlot::Bottom);
    EXPECT_EQ(time->minimum(), 300);
    EXPECT_EQ(time->maximum(), 799);
}

TEST_F(WaveViewTest, CompressKeepsEverythingAndScrollTrimsAtTheNextBatch)
{
    auto view = makeView();
    // Compress mode is stored as m_bRemovePoints 0 and checks the first menu action; all 800
    // points are then kept.
    view->runCommand(CWaveView::kCmdCompress);
    EXPECT_EQ(profile().value("CWaveView/m_bRemovePoints").toInt(), 0);
    EXPECT_TRUE(view->contextMenu()->actions()[0]->isChecked());
    feed(*view, 20);
    EXPECT_EQ(view->seriesAt(CWaveView::RawData, 1)->PointCount(), 800u);
    view->runCommand(CWaveView::kCmdScroll);
    EXPECT_EQ(profile().value("CWaveView/m_bRemovePoints").toInt(), 1);
    EXPECT_TRUE(view->contextMenu()->actions()[1]->isChecked());
    EXPECT_FALSE(view->contextMenu()->actions()[0]->isChecked());
    // Switching to scroll mode trims nothing at once; the next batch brings the count to 840
    // (serials 0 to 839), and the trim to 500 leaves serial 340 first.
    EXPECT_EQ(view->seriesAt(CWaveView::RawData, 1)->PointCount(), 800u);
    feed(*view, 1);
    EXPECT_EQ(view->seriesAt(CWaveView::RawData, 1)->PointCount(), 500u);
    EXPECT_EQ(double(view->seriesAt(CWaveView::RawData, 1)->point(0).x), 340);
}

TEST_F(WaveViewTest, ClearedDisplayBitRemovesTheSeriesAndSettingItStartsAfresh)
{
    auto view = makeView();
    feed(*view, 3);
    const unsigned oldId = view->seriesAt(CWaveView::Differ, 1)->seriesId();
    // Clearing bit 1 of the mask drops position 1 from every chart, while positions 0 and 2 keep
    // growing to 4 x 40 = 160 points.
    frame->displayMask = 0b101;
    feed(*view, 1);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(view->seriesAt(k, 1), nullptr);
        EXPECT_EQ(view->chart(k)->seriesMap().size(), 2u);
        EXPECT_EQ(view->seriesAt(k, 0)->PointCount(), 160u);
    }
    // Setting the bit again builds a new series with a new id that starts at serial 160, the first
    // sample after the drop, holding just that batch.
    frame->displayMask = 0b111;
    feed(*view, 1);
    const CPlotLineSeries* again = view->seriesAt(CWaveView::Differ, 1);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->seriesId(), oldId);
    EXPECT_EQ(again->PointCount(), 40u);
    EXPECT_EQ(double(again->point(0).x), 160);
}

// Samples the view never saw (display paused, data page shown, curve switched off) leave a
// gap in the serial numbers: the curve starts afresh there instead of ramping across it.
TEST_F(WaveViewTest, MissedSamplesAreNeverBridgedByALine)
{
    // between runs after the first three batches and before the last two, and opens the gap being
    // tested.
    struct Case
    {
        const char* name;
        std::function<void(CWaveView&, TouchFrame&)> between;
    };
    const Case cases[] = {
        {"pause or data page", [](CWaveView&, TouchFrame& f) { f.sampleCounter += 200; }},
        {"curve off and on while paused",
         [](CWaveView& v, TouchFrame& f) {
             v.setPositionVisible(1, false);
             f.sampleCounter += 80;
             v.setPositionVisible(1, true);
         }},
        {"serials start over", [](CWaveView&, TouchFrame& f) { f.sampleCounter = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The frame is shared by all cases, so its counter is reset; each case also gets a fresh
        // view.
        frame->sampleCounter = 0;
        auto view = makeView();
        feed(*view, 3);
        c.between(*view, *frame);
        // Serial of the first sample after the gap; in the last case it is 0, lower than anything
        // seen, which must restart the curve too.
        const double first = frame->sampleCounter;
        feed(*view, 2);
        for (int k = 0; k < 3; ++k) {
            for (int p = 0; p < 3; ++p) {
                const CPlotLineSeries* s = view->seriesAt(k, p);
                ASSERT_NE(s, nullptr);
                // 80 points means only the two batches after the gap: the 120 earlier points are
                // gone rather than joined by a line.
                EXPECT_EQ(s->PointCount(), 80u);
                EXPECT_EQ(double(s->point(0).x), first);
                EXPECT_TRUE(s->isVisible());
            }
            // Still three series per chart: the restarted curve replaces the old one instead of
            // sitting beside it.
            EXPECT_EQ(view->chart(k)->seriesMap().size(), 3u);
        }
    }
}

// Consecutive serials keep the same series and id, growing it to 4 x 40 = 160 points.
TEST_F(WaveViewTest, ConsecutiveBatchesExtendTheCurve)
{
    auto view = makeView();
    feed(*view, 3);
    const unsigned id = view->seriesAt(CWaveView::RawData, 2)->seriesId();
    feed(*view, 1);
    EXPECT_EQ(view->seriesAt(CWaveView::RawData, 2)->seriesId(), id);
    EXPECT_EQ(view->seriesAt(CWaveView::RawData, 2)->PointCount(), 160u);
}

// Hiding only sets visibility; the next batch shows the curve again and adds to it, giving 3 x 40
// = 120 points.
TEST_F(WaveViewTest, CurveHiddenWhileStillIsShownAgainWhenFed)
{
    auto view = makeView();
    feed(*view, 2);
    view->setPositionVisible(0, false);
    EXPECT_FALSE(view->seriesAt(CWaveView::BaseLine, 0)->isVisible());
    feed(*view, 1);
    EXPECT_TRUE(view->seriesAt(CWaveView::BaseLine, 0)->isVisible());
    EXPECT_EQ(view->seriesAt(CWaveView::BaseLine, 0)->PointCount(), 120u);
}

// The right button pans the chart; only a right click without movement opens the menu, so a
// drag can never end on one of its items.
TEST_F(WaveViewTest, RightDragPansAndRightClickOpensTheMenu)
{
    auto view = makeView();
    // Mouse events reach the chart only once the window is shown and exposed.
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    feed(*view, 3);
    CPlotCtrl* chart = view->chart(CWaveView::RawData);
    CPlotAxis* left = chart->axis(PlotSlot::Left);
    QMenu* menu = view->contextMenu();
    const double lo = left->minimum(), hi = left->maximum();
    const QPoint start = chart->rect().center();

    QTest::mousePress(chart, Qt::RightButton, {}, start);
    EXPECT_FALSE(menu->isVisible()) << "no menu on the press";
    // Six 10-pixel steps drag the pointer 60 pixels down; afterwards the value range has moved
    // while its span stays the same.
    for (int dy = 10; dy <= 60; dy += 10)
        QTest::mouseMove(chart, start + QPoint(0, dy));
    QTest::mouseRelease(chart, Qt::RightButton, {}, start + QPoint(0, 60));
    EXPECT_FALSE(menu->isVisible()) << "no menu after a drag";
    EXPECT_GT(left->minimum(), lo);
    EXPECT_DOUBLE_EQ(left->maximum() - left->minimum(), hi - lo);

    // The pan has ended: a left drag only zooms to its rectangle.
    const QPoint a = start - QPoint(40, 40), b = start + QPoint(40, 30);
    // Values at the rectangle's corners are read before the zoom changes the axis; since pixel
    // rows grow downward, min and max order them.
    const double top = left->PixelToValue(a.y()), bottom = left->PixelToValue(b.y());
    QTest::mousePress(chart, Qt::LeftButton, {}, a);
    QTest::mouseMove(chart, b);
    QTest::mouseRelease(chart, Qt::LeftButton, {}, b);
    EXPECT_DOUBLE_EQ(left->minimum(), std::min(top, bottom));
    EXPECT_DOUBLE_EQ(left->maximum(), std::max(top, bottom));

    // A click, even with a pixel of jitter, opens the menu and leaves the ranges alone.
    const double zoomedLo = left->minimum();
    // A one-pixel movement still counts as a click: the menu opens and the zoomed range stays put.
    QTest::mousePress(chart, Qt::RightButton, {}, start);
    QTest::mouseMove(chart, start + QPoint(1, 1));
    QTest::mouseRelease(chart, Qt::RightButton, {}, start + QPoint(1, 1));
    EXPECT_TRUE(menu->isVisible());
    EXPECT_DOUBLE_EQ(left->minimum(), zoomedLo);
    // Hidden again so the open menu does not outlive the test.
    menu->hide();
}

TEST_F(WaveViewTest, PositionsLeftOutOfAShorterListLoseTheirSeries)
{
    auto view = makeView();
    feed(*view, 5);
    // With two channels, position 2 is missing from the frame and loses its series on every chart.
    frame->channelCount = 2;
    feed(*view, 1);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(view->seriesAt(k, 2), nullptr);
        EXPECT_EQ(view->chart(k)->seriesMap().size(), 2u);
    }
    // The time axis follows the live curves only.
    frame->channelCount = 3;
    // The run now totals 26 batches, so serials end at 1039. Position 2 restarted at serial 240
    // and holds 800 points, which the 500 limit trims, so the axis starts at 1040 - 500 = 540, the
    // same as the other curves.
    feed(*view, 20);
    const CPlotAxis* time = view->chart(0)->axis(PlotSlot::Bottom);
    EXPECT_EQ(time->minimum(), 1040 - 500);
    EXPECT_EQ(view->seriesAt(0, 2)->PointCount(), 500u);
}

TEST_F(WaveViewTest, SeriesTakeTheChannelColourAndTheChosenTables)
{
    auto view = makeView();
    feed(*view, 1);
    const auto& table = view->channelColours();
    // Colours follow the channel at each position: table[5] for position 0 and table[12] for
    // position 1.
    EXPECT_EQ(view->seriesAt(0, 0)->colour(), AppProfile::toColor(table[5]));
    EXPECT_EQ(view->seriesAt(2, 1)->colour(), AppProfile::toColor(table[12]));
    EXPECT_EQ(table[5], 0x400040u); // default colour of channel 5
    EXPECT_EQ(double(view->seriesAt(CWaveView::BaseLine, 1)->point(0).y), 1501);
    EXPECT_EQ(double(view->seriesAt(CWaveView::RawData, 1)->point(0).y), 1601);
    EXPECT_EQ(double(view->seriesAt(CWaveView::Differ, 1)->point(0).y), -11);
    // With both flags set, the next batch (points from index 40) takes the second tables, and the
    // differ chart shows 11, the differ2 value of position 1.
    frame->showBase2 = 1;
    frame->showRaw2 = 1;
    feed(*view, 1);
    EXPECT_EQ(double(view->seriesAt(CWaveView::BaseLine, 1)->point(40).y), 2501);
    EXPECT_EQ(double(view->seriesAt(CWaveView::RawData, 1)->point(40).y), 2601);
    EXPECT_EQ(double(view->seriesAt(CWaveView::Differ, 1)->point(40).y), 11);
}

TEST_F(WaveViewTest, CurvesAreDrawnInTheChannelColour)
{
    // The key is written and synced before the view is built, so the view loads it.
    profile().setValue("TK_Color/TK05", 0x00FF00); // pure green, unused elsewhere
    profile().sync();
    frame->channelCount = 1; // alone: no other curve drawn over it
    auto view = makeView();
    view->show();
    feed(*view, 5);
    const QImage img = view->chart(CWaveView::RawData)->image();
    const PlotRect plot = view->chart(CWaveView::RawData)->plotRect();
    // Position 0's raw value is always 1600, so its curve is the horizontal row at that pixel;
    // every column of the plot there must be green.
    const int y = view->chart(CWaveView::RawData)->axis(PlotSlot::Left)->ValueToPixel(1600);
    int green = 0;
    for (int x = plot.left; x <= plot.right; ++x)
        green += img.pixel(x, y) == qRgb(0, 255, 0);
    EXPECT_EQ(green, plot.right - plot.left + 1); // a flat line across the whole plot
}

TEST_F(WaveViewTest, ProfileRangesAndMaximumBelowMinimum)
{
    // A maximum below the minimum sets both ends to the maximum, here 1000. The MIN of "12abc" is
    // read as 12, and unset keys give RawData 3000 and Differ -200 to 200. The point limit and
    // compress mode also come from the profile.
    profile().setValue("BaseLine/MIN", "3000");
    profile().setValue("BaseLine/MAX", "1000");
    profile().setValue("RawData/MIN", "12abc");
    profile().setValue("CWaveView/m_uiMaxPoint", 300);
    profile().setValue("CWaveView/m_bRemovePoints", 0);
    profile().sync();
    auto view = makeView();
    const CPlotAxis* base = view->chart(CWaveView::BaseLine)->axis(PlotSlot::Left);
    EXPECT_EQ(base->minimum(), 1000);
    EXPECT_EQ(base->maximum(), 1000);
    EXPECT_EQ(view->axisMinimum(CWaveView::RawData), 12);
    EXPECT_EQ(view->axisMaximum(CWaveView::RawData), 3000);
    const CPlotAxis* differ = view->chart(CWaveView::Differ)->axis(PlotSlot::Left);
    EXPECT_EQ(differ->minimum(), -200);
    EXPECT_EQ(differ->maximum(), 200);
    EXPECT_EQ(view->maxPoint(), 300u);
    EXPECT_TRUE(view->contextMenu()->actions()[0]->isChecked());
}

TEST_F(WaveViewTest, ContextMenuCommandsInOrder)
{
    auto view = makeView();
    // The separator action carries data 0 and empty text.
    const std::vector<std::pair<int, QString>> expected = {
        {32786, "压缩显示"},
        {32787, "滚动显示"},
        {32788, "滚动显示数据最大个数设置"},
        {32790, "纵坐标轴设置"},
        {32791, "颜色设置"},
        {32789, "清屏"},
        {0, ""}, // separator before the reading aids
        {32880, "显示阈值线"},
        {32881, "自动纵坐标"}};
    const QList<QAction*> actions = view->contextMenu()->actions();
    ASSERT_EQ(actions.size(), int(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actions[int(i)]->data().toInt(), expected[i].first);
        EXPECT_EQ(actions[int(i)]->text(), expected[i].second);
    }
    EXPECT_TRUE(actions[1]->isChecked()); // scroll display by default
}

TEST_F(WaveViewTest, PointCountDialogStoresOnOkOnly)
{
    auto view = makeView();
    // No answer set, so the dialog cancels: the limit stays 500 and nothing is written to the
    // profile.
    view->runCommand(CWaveView::kCmdMaxPoint);
    EXPECT_EQ(view->maxPoint(), 500u);
    EXPECT_FALSE(profile().contains("CWaveView/m_uiMaxPoint"));
    dialogs.maxPoint = 200;
    view->runCommand(CWaveView::kCmdMaxPoint);
    EXPECT_EQ(view->maxPoint(), 200u);
    profile().sync();
    EXPECT_EQ(profile().value("CWaveView/m_uiMaxPoint").toInt(), 200);
    // Six batches make 240 points, which the stored limit of 200 trims in scroll mode.
    feed(*view, 6);
    EXPECT_EQ(view->seriesAt(0, 0)->PointCount(), 200u);
    EXPECT_EQ(dialogs.opened, 2);
}

TEST_F(WaveViewTest, AxisRangeDialogAppliesAndWritesText)
{
    auto view = makeView();
    dialogs.ranges = {{{0, 100, -50}}, {{4000, 100, 50}}};
    // Each chart takes its pair, and the bounds are stored as text under the chart's MIN and MAX
    // keys.
    view->runCommand(CWaveView::kCmdAxisRange);
    profile().sync();
    const char* names[] = {"BaseLine", "RawData", "Differ"};
    const int lo[] = {0, 100, -50}, hi[] = {4000, 100, 50};
    for (int k = 0; k < 3; ++k) {
        const CPlotAxis* left = view->chart(k)->axis(PlotSlot::Left);
        EXPECT_EQ(left->minimum(), lo[k]);
        EXPECT_EQ(left->maximum(), hi[k]);
        EXPECT_EQ(profile().value(QString(names[k]) + "/MIN").toString(), QString::number(lo[k]));
        EXPECT_EQ(profile().value(QString(names[k]) + "/MAX").toString(), QString::number(hi[k]));
    }
    // A bad pair that got past the dialog is shown like a bad profile pair.
    dialogs.ranges = {{{3000, 0, 0}}, {{1000, 1, 1}}};
    view->runCommand(CWaveView::kCmdAxisRange);
    // A lower bound of 3000 above an upper bound of 1000 shows 1000 at the bottom, as for the
    // profile.
    EXPECT_EQ(view->chart(0)->axis(PlotSlot::Left)->minimum(), 1000);
}

TEST_F(WaveViewTest, ColourDialogRecolours)
{
    auto view = makeView();
    feed(*view, 1);
    ChannelColourTable channel = view->channelColours();
    std::array<uint32_t, 9> ui = view->chartColours();
    // Stored with red in the lowest byte, which is why 0x0000FF comes back as QColor(255, 0, 0).
    channel[5] = 0x0000FF; // red
    ui[0] = 0x404040;      // background
    dialogs.colours = {channel, ui};
    QSignalSpy changed(view.get(), &CWaveView::coloursChanged);
    view->runCommand(CWaveView::kCmdColours);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(view->channelColours()[5], 0x0000FFu);
    profile().sync();
    EXPECT_EQ(profile().value("TK_Color/TK05").toInt(), 0x0000FF);
    EXPECT_EQ(profile().value("UI_Color/BackColor").toInt(), 0x404040);
    for (int k = 0; k < 3; ++k) {
        // Recolouring drops every series and repaints each chart's background at once; the next
        // batch rebuilds the series in the new colour.
        EXPECT_TRUE(view->chart(k)->seriesMap().empty());
        EXPECT_EQ(view->chart(k)->backgroundColor(), QColor(0x40, 0x40, 0x40));
        EXPECT_EQ(view->chart(k)->image().pixel(5, 5), qRgb(0x40, 0x40, 0x40));
    }
    feed(*view, 1);
    EXPECT_EQ(view->seriesAt(0, 0)->colour(), QColor(255, 0, 0));
}

TEST_F(WaveViewTest, ClearVisibilityAndDifferTimeAxis)
{
    auto view = makeView();
    feed(*view, 2);
    // Visibility is set per position, across all three charts.
    view->setPositionVisible(1, false);
    for (int k = 0; k < 3; ++k) {
        EXPECT_FALSE(view->seriesAt(k, 1)->isVisible());
        EXPECT_TRUE(view->seriesAt(k, 0)->isVisible());
    }
    view->setPositionVisible(99, false); // out of range: ignored
    // The differ time axis is then fixed at 1 to 100.
    view->setDifferTimeAxis();
    const CPlotAxis* time = view->chart(CWaveView::Differ)->axis(PlotSlot::Bottom);
    EXPECT_EQ(time->minimum(), 1);
    EXPECT_EQ(time->maximum(), 100);
    // Clearing drops every series, and the next batch starts new ones holding just its 40 points.
    view->runCommand(CWaveView::kCmdClear);
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(view->chart(k)->seriesMap().empty());
        for (int p = 0; p < 3; ++p)
            EXPECT_EQ(view->seriesAt(k, p), nullptr);
    }
    feed(*view, 1);
    EXPECT_EQ(view->seriesAt(0, 2)->PointCount(), 40u);
}

} // namespace
