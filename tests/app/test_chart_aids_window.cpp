// The main window's side of the charts' reading aids, offscreen, against the simulated
// target on a pseudo-terminal: keeping the last run, the rows counter, threshold lines
// that follow the threshold editor, and the pause state.
#include "app/CDebugView.h"
#include "app/CMainFrame.h"
#include "app/CQuillonApp.h"
#include "app/CQuillonTabView.h"
#include "app/CommandIds.h"
#include "app/StatusPanes.h"
#include "data/AppProfile.h"
#include "data/CIniFile.h"
#include "data/SettingsFile.h"
#include "display/ui/CSheetView.h"
#include "display/ui/CWaveView.h"
#include "display/ui/chart/CPlotCtrl.h"
#include "link/RunControl.h"
#include "platform/ModuleDir.h"
#include "tests/app/MainWindowTesting.h"
#include "tests/common/RecordingServices.h"
#include "tools/qxsim/Simulator.h"
#include "tuning/ui/CTKTHRDlg.h"
#include "tuning/ui/CTKTHRWnd.h"
#include "tuning/ui/ProjectPage.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class ChartAidsWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        qxsim::SimConfig config;
        config.format.channelTable = {0, 1, 2, 3};
        config.frameRate = 200;
        m_sim = std::make_unique<qxsim::Simulator>(config);
        std::string error;
        ASSERT_TRUE(m_sim->start(&error)) << error;
    }

    void TearDown() override { m_sim.reset(); }

    std::unique_ptr<CMainFrame> makeFrame()
    {
        CIniFile ini;
        auto frame = std::make_unique<CMainFrame>(SettingsFile::load(ini));
        frame->resize(1280, 800);
        frame->show();
        tabs(*frame)->setCurrentIndex(CQuillonTabView::Debug);
        return frame;
    }

    static void stop(CMainFrame& f)
    {
        f.onCommand(cmd::Stop);
        ASSERT_TRUE(QTest::qWaitFor([&] { return session(f).runControl().isIdle(); }, 5000));
    }

    ProgramFolder m_dir;
    ScopedServices m_services;
    std::unique_ptr<qxsim::Simulator> m_sim;
};

TEST_F(ChartAidsWindowTest, StopKeepsTheChartsAndSheetOnlyWhenChosen)
{
    auto frame = makeFrame();
    QAction* keep = action(*frame, cmd::KeepLastRun);
    ASSERT_NE(keep, nullptr);
    EXPECT_EQ(keep->text(), "停止后保留曲线");
    EXPECT_FALSE(keep->isChecked()); // off by default: the stop clears as it always did

    for (bool kept : {false, true}) {
        if (kept)
            frame->onCommand(cmd::KeepLastRun);
        EXPECT_EQ(keep->isChecked(), kept);
        EXPECT_EQ(AppProfile().keepLastRun(), kept);
        debugView(*frame)->setActivePage(0);
        frame->onCommand(cmd::Start);
        ASSERT_TRUE(QTest::qWaitFor([&] { return drawnCurves(*frame) == 12; }, 5000));
        debugView(*frame)->setActivePage(1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return sheetView(*frame)->rowCount() > 0; }, 5000));
        stop(*frame);
        EXPECT_EQ(drawnCurves(*frame), kept ? 12 : 0) << kept;
        EXPECT_EQ(sheetView(*frame)->rowCount() > 0, kept) << kept;
    }

    // The kept charts still zoom.
    CPlotCtrl* raw = waveView(*frame)->chart(CWaveView::RawData);
    CPlotAxis* bottom = raw->axis(PlotSlot::Bottom);
    const double span = bottom->maximum() - bottom->minimum();
    bottom->ZoomTo(bottom->minimum(), bottom->minimum() + span / 4);
    raw->Redraw();
    EXPECT_LT(bottom->maximum() - bottom->minimum(), span);

    // The next F5 clears them as before: the sheet (not fed on the curve page) empties.
    debugView(*frame)->setActivePage(0);
    frame->onCommand(cmd::Start);
    ASSERT_TRUE(QTest::qWaitFor([&] { return session(*frame).runControl().isRunning(); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheetView(*frame)->rowCount() == 0; }, 5000));
    stop(*frame);
}

TEST_F(ChartAidsWindowTest, RowsCounterShowsHeldRowsAndTurnsAmberAtTheLimit)
{
    AppProfile().setMaxThDataCount(100);
    auto frame = makeFrame();
    StatusPanes& panes = statusPanes(*frame);
    EXPECT_EQ(panes.text(pane::Rows), "已保存 0/100 行");
    EXPECT_FALSE(panes.background(pane::Rows).isValid());
    EXPECT_TRUE(panes.toolTip(pane::Rows).contains("数据文件 → 保存数据最大个数设置"));

    frame->onCommand(cmd::Start);
    // Run on until the oldest rows are being dropped.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QByteArray first = session(*frame).document().rows().line(1);
            return first.left(first.indexOf(',')).toInt() > 40;
        },
        5000));
    stop(*frame);
    EXPECT_EQ(session(*frame).document().rows().size(), 101); // the header and the 100 newest rows
    EXPECT_EQ(panes.text(pane::Rows), "已保存 100/100 行");
    EXPECT_EQ(panes.background(pane::Rows), QColor(255, 191, 0));
    EXPECT_TRUE(panes.toolTip(pane::Rows).contains("丢弃"));
}

TEST_F(ChartAidsWindowTest, ThresholdLinesFollowTheThresholdEditor)
{
    auto frame = makeFrame();
    CWaveView* view = waveView(*frame);
    view->setThresholdLinesShown(true); // no project is open: lines are off by default
    frame->onCommand(cmd::Start);
    ASSERT_TRUE(QTest::qWaitFor([&] { return drawnCurves(*frame) == 12; }, 5000));
    CTKTHRDlg* editor = frame->findChild<CTKTHRDlg*>();
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->shownCount() == 4; }, 5000));

    const CPlotCtrl* differChart = view->chart(CWaveView::Differ);
    // The editor's values as the run started: 200 with release ratio 50 for every channel.
    ASSERT_EQ(differChart->levelLines().size(), 8u);
    EXPECT_EQ(differChart->levelLines()[0].value, 200);
    EXPECT_EQ(differChart->levelLines()[1].value, 100);

    // Typing moves the line at once, before the value is stored.
    editor->fingerEdit(0)->setText("345");
    EXPECT_EQ(differChart->levelLines()[0].value, 345);
    editor->secondEdit(0)->setText("40");
    EXPECT_EQ(differChart->levelLines()[1].value, 138);
    // A value out of range has no line.
    editor->fingerEdit(0)->setText("3");
    EXPECT_EQ(differChart->levelLines().size(), 6u);
    stop(*frame);
}

// With a project open the lines are on by default, for the channels the target reports,
// without any edit in the threshold editor.
TEST_F(ChartAidsWindowTest, ThresholdLinesShowTheReportedChannelsOfAnOpenProject)
{
    ASSERT_TRUE(m_dir.copyDeviceFiles());
    // Made on the configuration page of a window that has not shown the debugging page yet,
    // as a user does, then to the debugging page to run.
    CIniFile ini;
    auto frame = std::make_unique<CMainFrame>(SettingsFile::load(ini));
    frame->resize(1280, 800);
    frame->show();
    m_services.chooser.results.push_back(m_dir.path() + "/p.qxtk");
    frame->onCommand(cmd::NewProject);
    tabs(*frame)->setCurrentIndex(CQuillonTabView::Debug);
    frame->onCommand(cmd::Start);
    CTKTHRDlg* editor = frame->findChild<CTKTHRDlg*>();
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->shownCount() == 4; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return drawnCurves(*frame) == 12; }, 5000));
    CWaveView* view = waveView(*frame);
    EXPECT_TRUE(view->thresholdLinesShown());
    EXPECT_EQ(view->chart(CWaveView::Differ)->levelLines().size(), 8u);
    stop(*frame);
}

TEST_F(ChartAidsWindowTest, PauseButtonPressedAndChartsSaySoWhilePaused)
{
    auto frame = makeFrame();
    QAction* pause = action(*frame, cmd::PauseContinue);
    frame->onCommand(cmd::Start);
    ASSERT_TRUE(QTest::qWaitFor([&] { return drawnCurves(*frame) == 12; }, 5000));
    EXPECT_FALSE(pause->isChecked());

    frame->onCommand(cmd::PauseContinue);
    EXPECT_TRUE(pause->isChecked());
    EXPECT_EQ(waveView(*frame)->chart(0)->overlay().cornerNote(), "已暂停");
    frame->onCommand(cmd::PauseContinue);
    EXPECT_FALSE(pause->isChecked());
    EXPECT_TRUE(waveView(*frame)->chart(0)->overlay().cornerNote().isEmpty());

    // A run stopped while paused: nothing is paused any more, nor at the next start.
    frame->onCommand(cmd::PauseContinue);
    stop(*frame);
    EXPECT_FALSE(pause->isChecked());
    EXPECT_TRUE(waveView(*frame)->chart(0)->overlay().cornerNote().isEmpty());
    frame->onCommand(cmd::Start);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return session(*frame).document().rows().size() > 100; }, 5000));
    QTest::qWait(100);
    EXPECT_FALSE(pause->isChecked());
    EXPECT_TRUE(waveView(*frame)->chart(0)->overlay().cornerNote().isEmpty());
    stop(*frame);
}

} // namespace

int main(int argc, char** argv)
{
    CQuillonApp app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
