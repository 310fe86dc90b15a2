// The real main window, offscreen, against the simulated target on a pseudo-terminal.
#include "app/CMainFrame.h"
#include "app/CQuillonApp.h"
#include "app/CQuillonTabView.h"
#include "app/CommandIds.h"
#include "app/DebugSession.h"
#include "app/StatusPanes.h"
#include "data/AppProfile.h"
#include "data/CIniFile.h"
#include "data/CsvFile.h"
#include "data/SettingsFile.h"
#include "link/RunControl.h"
#include "platform/ModuleDir.h"
#include "platform/UiLanguage.h"
#include "support/QXSupport.h"
#include "tests/app/MainWindowTesting.h"
#include "tests/common/RecordingServices.h"
#include "tools/qxsim/Simulator.h"

#include "display/DisplaySettingsCore.h"
#include "display/ui/CCaptionWindow.h"
#include "display/ui/CDisplaySettingsDlg.h"
#include "display/ui/CDisplaySettingsWnd.h"
#include "display/ui/CWaveView.h"
#include "display/ui/chart/CPlotCtrl.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

// Each test gets its own ProgramFolder (settings file with rate model 1, private profile and log)
// and recording services. The services take file-chooser, prompt and shell calls, answer them from
// queued results, and record what was asked.
class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        CsvFile::setRememberedPath(QString()); // program-wide: an earlier test's save
    }

    // An ASSERT in a helper only returns from the helper. The calling test goes on after a failed
    // write, though the failure is reported.
    void writeSettings(int rateModel) { ASSERT_TRUE(m_dir.writeSettings(rateModel)); }

    // Four channels at 200 frames per second. The layout value is passed into the frame format
    // unchanged, with 0 by default.
    std::unique_ptr<qxsim::Simulator> startSimulator(uint8_t layout = 0)
    {
        qxsim::SimConfig config;
        config.format.channelTable = {0, 1, 2, 3};
        config.format.layout = layout;
        config.frameRate = 200;
        auto sim = std::make_unique<qxsim::Simulator>(config);
        std::string error;
        EXPECT_TRUE(sim->start(&error)) << error;
        return sim;
    }

    // A data file of channel TK3 in the test folder; returns its path.
    QString writeDataFile(const QString& name, int samples)
    {
        // Each row i holds i, 1000, 1000+i and i under the TIME and TK3 header. For example, 40
        // samples make 41 CRLF lines.
        QByteArray text = "TIME,TK3_B,TK3_R,TK3_D\r\n";
        for (int i = 0; i < samples; ++i)
            text += QByteArray::number(i) + ",1000," + QByteArray::number(1000 + i) + "," +
                    QByteArray::number(i) + "\r\n";
        const QString path = m_dir.path() + "/" + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }

    void copyDeviceFiles() { ASSERT_TRUE(m_dir.copyDeviceFiles()); }

    // The settings are loaded when the frame is made. writeSettings must therefore come before
    // makeFrame to affect that frame.
    std::unique_ptr<CMainFrame> makeFrame()
    {
        CIniFile ini;
        auto frame = std::make_unique<CMainFrame>(SettingsFile::load(ini));
        frame->resize(1280, 800);
        frame->show();
        return frame;
    }

    // The folder is declared before the services, so it outlives them.
    ProgramFolder m_dir;
    ScopedServices m_services;
};

QString connectionText(CMainFrame& f)
{
    return statusPanes(f).text(pane::Connection);
}

TEST_F(MainWindowTest, TabsSwapPanesAndToolbar)
{
    auto frame = makeFrame();
    // A new frame opens on the configuration page, with the four project buttons and the grid
    // pane. The display pane is hidden and Start is disabled. Switching to the debug tab swaps all
    // of these.
    EXPECT_EQ(tabs(*frame)->currentIndex(), CQuillonTabView::Configuration);
    EXPECT_EQ(toolbarButtons(*frame), (QList<int>{cmd::NewProjectButton, cmd::OpenProjectButton,
                                                  cmd::SaveProjectButton, cmd::BuildButton}));
    EXPECT_TRUE(dock(*frame, "gridPane")->isVisible());
    EXPECT_FALSE(displayPane(*frame)->isVisible());
    EXPECT_FALSE(action(*frame, cmd::Start)->isEnabled());

    tabs(*frame)->setCurrentIndex(CQuillonTabView::Debug);
    EXPECT_EQ(toolbarButtons(*frame),
              (QList<int>{cmd::Uart, cmd::Vcc, cmd::Start, cmd::PauseContinue, cmd::Stop}));
    EXPECT_FALSE(dock(*frame, "gridPane")->isVisible());
    EXPECT_TRUE(displayPane(*frame)->isVisible());
    EXPECT_TRUE(dock(*frame, "thresholdPane")->isVisible());
    EXPECT_TRUE(action(*frame, cmd::Start)->isEnabled());
    EXPECT_EQ(frame->windowTitle(), "Quillon V2.0.1.0");
}

TEST_F(MainWindowTest, LiveRunWithKeys)
{
    auto sim = startSimulator();
    auto frame = makeFrame();
    const QString com = QStringLiteral("COM%1").arg(sim->port());
    // The simulator's port is found while the frame is built, before any run.
    EXPECT_EQ(session(*frame).settings().port, sim->port());
    EXPECT_EQ(connectionText(*frame), com + "未连接");

    // F5 on the configuration page does nothing.
    QTest::keyClick(frame.get(), Qt::Key_F5);
    EXPECT_FALSE(session(*frame).runControl().isRunning());

    tabs(*frame)->setCurrentIndex(CQuillonTabView::Debug);
    QTest::keyClick(frame.get(), Qt::Key_F5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return connectionText(*frame) == com + "通讯正常"; }, 5000))
        << connectionText(*frame).toStdString();
    // The pane turns green while the link is healthy. The firmware pane fills with a "V" text once
    // the target has answered.
    EXPECT_EQ(statusPanes(*frame).background(pane::Connection), QColor(0, 255, 0));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return statusPanes(*frame).text(pane::Firmware).startsWith("V"); }, 5000));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return session(*frame).document().rows().size() > 20; }, 5000));

    // Space pauses the display only: rows keep coming.
    QTest::keyClick(frame.get(), Qt::Key_Space);
    EXPECT_TRUE(session(*frame).runControl().isPaused());
    // The row count is taken while paused. Twenty more rows must still arrive to show that the
    // pause holds back the display only.
    const qsizetype before = session(*frame).document().rows().size();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return session(*frame).document().rows().size() > before + 20; }, 5000));
    QTest::keyClick(frame.get(), Qt::Key_Space);
    EXPECT_FALSE(session(*frame).runControl().isPaused());

    // Shift+F5 stops: grey "未连接".
    QTest::keyClick(frame.get(), Qt::Key_F5, Qt::ShiftModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return connectionText(*frame) == com + "未连接"; }, 5000));
    EXPECT_EQ(statusPanes(*frame).background(pane::Connection), QColor(192, 192, 192));
    ASSERT_TRUE(QTest::qWaitFor([&] { return session(*frame).runControl().isIdle(); }, 5000));

    // The saved rows have no gap in their serial numbers.
    const QByteArrayList lines = session(*frame).document().rows().lines();
    ASSERT_GT(lines.size(), 40);
    for (qsizetype i = 1; i < lines.size(); ++i)
        ASSERT_EQ(lines[i].split(',').first().trimmed().toInt(), int(i - 1)) << i;

    // Saving writes exactly the recorded text.
    const QString path = m_dir.path() + "/run.CSV";
    // The queued path answers the save dialog. The file is read right after onCommand returns, so
    // the save must be complete by then.
    m_services.chooser.results.push_back(path);
    frame->onCommand(cmd::DataSaveAs);
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), session(*frame).document().rows().contents());
}

TEST_F(MainWindowTest, EveryChannelOffEmptiesTheCharts)
{
    auto sim = startSimulator();
    auto frame = makeFrame();
    tabs(*frame)->setCurrentIndex(CQuillonTabView::Debug);
    frame->onCommand(cmd::Start);
    ASSERT_TRUE(QTest::qWaitFor([&] { return drawnCurves(*frame) == 12; }, 5000));

    // The select-all button toggles. The first click clears every channel (mask 0) and the second
    // restores all of them.
    QPushButton* selectAll = displayPane(*frame)->form()->button(DisplaySettingsCore::kSelectAllId);
    ASSERT_NE(selectAll, nullptr);
    QTest::mouseClick(selectAll, Qt::LeftButton);
    // The mask changes at once on the click. The curves only empty as later batches arrive, hence
    // the wait before counting.
    ASSERT_EQ(session(*frame).runControl().frame().displayMask, 0u);
    QTest::qWait(300); // batches keep coming from the target
    EXPECT_EQ(drawnCurves(*frame), 0);

    // Back on: the curves come back without a line across the time they were off.
    QTest::mouseClick(selectAll, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return drawnCurves(*frame) == 12; }, 5000));
    // Neighbouring points must differ by exactly 1 in x, like 10, 11, 12. A line across the time
    // the channels were off would show as one larger jump.
    const CPlotLineSeries* s = waveView(*frame)->seriesAt(CWaveView::RawData, 0);
    for (unsigned i = 1; i < s->PointCount(); ++i)
        ASSERT_EQ(double(s->point(i).x), double(s->point(i - 1).x) + 1) << i;
    frame->onCommand(cmd::Stop);
    ASSERT_TRUE(QTest::qWaitFor([&] { return session(*frame).runControl().isIdle(); }, 5000));
}

// The pane and the Settings menu change the run's display choices while the worker reads
// them; the run control is the record's one writer.
TEST_F(MainWindowTest, DisplayChoicesDuringARunReachTheRunControl)
{
    auto sim = startSimulator(2); // frames with both second sets
    auto frame = makeFrame();
    tabs(*frame)->setCurrentIndex(CQuillonTabView::Debug);
    frame->onCommand(cmd::Start);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return session(*frame).document().rows().size() > 20; }, 5000));
    RunControl& run = session(*frame).runControl();
    CDisplaySettingsDlg* form = displayPane(*frame)->form();
    // The wait lets the pane learn the four channels. Only then do the low four mask bits start
    // all set.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->core().channelCount() == 4; }, 5000));
    ASSERT_EQ(run.displayMask() & 0xF, 0xFu);

    // Even rounds turn position 0 off (low bits 0xE) and both second sets on. Odd rounds undo both
    // (0xF, off). The 30 ms wait lets batches arrive between clicks, so the worker reads while the
    // pane writes.
    for (int i = 0; i < 10; ++i) {
        form->button(1006)->click(); // position 0
        EXPECT_EQ(run.displayMask() & 0xF, i % 2 ? 0xFu : 0xEu);
        form->button(DisplaySettingsCore::kRawDualId)->click();
        EXPECT_EQ(run.showRaw2(), i % 2 == 0);
        EXPECT_EQ(run.showBase2(), i % 2 == 0);
        QTest::qWait(30);
    }
    // The Settings menu items set the same run choice as the pane, and their check marks follow
    // it.
    frame->onCommand(cmd::RawDataSecond);
    EXPECT_TRUE(run.showRaw2());
    EXPECT_TRUE(action(*frame, cmd::RawDataSecond)->isChecked());
    frame->onCommand(cmd::RawDataRaw);
    EXPECT_FALSE(run.showRaw2());
    EXPECT_TRUE(action(*frame, cmd::RawDataRaw)->isChecked());

    frame->onCommand(cmd::Stop);
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.isIdle(); }, 5000));
}

TEST_F(MainWindowTest, HangUpEndsTheRunRed)
{
    auto sim = startSimulator();
    auto frame = makeFrame();
    const QString com = QStringLiteral("COM%1").arg(sim->port());
    tabs(*frame)->setCurrentIndex(CQuillonTabView::Debug);
    frame->onCommand(cmd::Start);
    ASSERT_TRUE(QTest::qWaitFor([&] { return connectionText(*frame) == com + "通讯正常"; }, 5000));
    // hangUp makes the target stop answering. Failure detection takes longer than a connect, hence
    // the 15 s wait. The pane turns red.
    sim->hangUp();
    ASSERT_TRUE(QTest::qWaitFor([&] { return connectionText(*frame) == com + "通讯失败"; }, 15000))
        << connectionText(*frame).toStdString();
    EXPECT_EQ(statusPanes(*frame).background(pane::Connection), QColor(255, 0, 0));
}

// A port that another program holds: the run fails red, and the pane's tooltip and the
// application log say why, naming the holder where the system shows it.
TEST_F(MainWindowTest, PortHeldElsewhereIsExplainedOnThePaneAndInTheLog)
{
    auto sim = startSimulator();
    CQXSupport holder;
    // The holder opens the simulator's port first at 1000000 baud, so the window's run finds the
    // port taken.
    ASSERT_TRUE(holder.OpenDevice(uint32_t(sim->port()), 1000000));
    auto frame = makeFrame();
    const QString com = QStringLiteral("COM%1").arg(sim->port());
    tabs(*frame)->setCurrentIndex(CQuillonTabView::Debug);
    frame->onCommand(cmd::Start);
    ASSERT_TRUE(QTest::qWaitFor([&] { return connectionText(*frame) == com + "通讯失败"; }, 15000))
        << connectionText(*frame).toStdString();
    const QString why = statusPanes(*frame).toolTip(pane::Connection);
    EXPECT_TRUE(why.contains("正被其他程序占用")) << why.toStdString();
    QFile log(m_dir.path() + "/Log.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The log is split on CRLF. The pane's tooltip text must appear on exactly one line, written
    // at error level.
    const QStringList lines = QString::fromUtf8(log.readAll()).split("\r\n");
    const QStringList said = lines.filter(why);
    ASSERT_EQ(said.size(), 1) << lines.join('\n').toStdString();
    EXPECT_TRUE(said.first().startsWith("[ERROR] "));

    // Free again: the next run connects and the explanation goes.
    holder.CloseDevice();
    ASSERT_TRUE(QTest::qWaitFor([&] { return session(*frame).runControl().isIdle(); }, 5000));
    frame->onCommand(cmd::Start);
    ASSERT_TRUE(QTest::qWaitFor([&] { return connectionText(*frame) == com + "通讯正常"; }, 5000));
    EXPECT_TRUE(statusPanes(*frame).toolTip(pane::Connection).isEmpty());
    frame->onCommand(cmd::Stop);
    ASSERT_TRUE(QTest::qWaitFor([&] { return session(*frame).runControl().isIdle(); }, 5000));
}

TEST_F(MainWindowTest, OpenedProjectKeepsTheLinkWorking)
{
    copyDeviceFiles();
    auto sim = startSimulator();
    auto frame = makeFrame();
    const QString path = m_dir.path() + "/p.qxtk";
    // The chooser takes one result per call, so the same path is queued for the new project and
    // again for opening it. The baud pane then shows the single rate that ProgramFolder's settings
    // file lists.
    m_services.chooser.results.push_back(path);
    frame->onCommand(cmd::NewProject);
    frame->onCommand(cmd::SaveProject);
    frame->onCommand(cmd::CloseProject);
    m_services.chooser.results.push_back(path);
    frame->onCommand(cmd::OpenProject);
    ASSERT_EQ(frame->windowTitle(), "Quillon V2.0.1.0-" + path)
        << m_services.prompt.texts().join('|').toStdString();
    EXPECT_EQ(statusPanes(*frame).text(pane::Baud), "1000000");

    tabs(*frame)->setCurrentIndex(CQuillonTabView::Debug);
    frame->onCommand(cmd::Start);
    const QString com = QStringLiteral("COM%1").arg(sim->port());
    EXPECT_TRUE(QTest::qWaitFor([&] { return connectionText(*frame) == com + "通讯正常"; }, 5000))
        << connectionText(*frame).toStdString();
    frame->onCommand(cmd::Stop);
    ASSERT_TRUE(QTest::qWaitFor([&] { return session(*frame).runControl().isIdle(); }, 5000));
}

TEST_F(MainWindowTest, ConfigurationTabStopsTheRunAndCloseWaitsForTheWorker)
{
    auto sim = startSimulator();
    auto frame = makeFrame();
    tabs(*frame)->setCurrentIndex(CQuillonTabView::Debug);
    frame->onCommand(cmd::Start);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return session(*frame).document().rows().size() > 5; }, 5000));
    // Leaving the debug tab stops the run at once. The worker reaches idle afterwards.
    tabs(*frame)->setCurrentIndex(CQuillonTabView::Configuration);
    EXPECT_FALSE(session(*frame).runControl().isRunning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return session(*frame).runControl().isIdle(); }, 5000));

    tabs(*frame)->setCurrentIndex(CQuillonTabView::Debug);
    frame->onCommand(cmd::Start);
    ASSERT_TRUE(QTest::qWaitFor([&] { return session(*frame).runControl().isRunning(); }, 5000));
    EXPECT_FALSE(frame->close()); // asks the worker to stop first
    // The first close is refused while running. The window then closes by itself once the worker
    // is idle, without the test calling close again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame->isVisible(); }, 5000));
    EXPECT_TRUE(session(*frame).runControl().isIdle());
}

TEST_F(MainWindowTest, PortDialogOnlyFromTheDebugPage)
{
    auto frame = makeFrame();
    int dialogs = 0;
    // The zero timer fires in the next event loop turn. If Uart opened a modal dialog, the timer
    // would run inside that dialog's loop, count it and close it. Off the debug page none opens.
    QTimer::singleShot(0, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            ++dialogs;
            w->close();
        }
    });
    frame->onCommand(cmd::Uart);
    QApplication::processEvents();
    EXPECT_EQ(dialogs, 0);
}

QStringList menuTitles(CMainFrame& frame)
{
    QStringList titles;
    for (QAction* menu : frame.menuBar()->actions())
        titles << menu->text();
    return titles;
}

// The inner scope destroys the first frame before the settings are rewritten and a second frame is
// made.
TEST_F(MainWindowTest, RateModelChoosesTheMenus)
{
    {
        auto frame = makeFrame();
        EXPECT_EQ(menuTitles(*frame), (QStringList{"工程", "数据文件", "配置文件", "调试模式",
                                                   "工具栏", "设置", "视图", "帮助"}));
        EXPECT_EQ(action(*frame, cmd::DataLoad)->text(), "加载数据文件");
    }
    writeSettings(0);
    auto frame = makeFrame();
    EXPECT_EQ(menuTitles(*frame),
              (QStringList{"工程", "数据文件", "工具栏", "设置", "视图", "帮助"}));
    EXPECT_EQ(action(*frame, cmd::DataLoad)->text(), "回放数据文件");
    EXPECT_EQ(action(*frame, cmd::BaseLineDual), nullptr);
}

TEST_F(MainWindowTest, ControlKeysRunTheItemsThatShowThem)
{
    for (int rateModel : {1, 0}) {
        SCOPED_TRACE(rateModel);
        // Each round rewrites the settings and clears the recorded requests before making its own
        // frame.
        writeSettings(rateModel);
        m_services.chooser.fileRequests.clear();
        auto frame = makeFrame();
        tabs(*frame)->setCurrentIndex(CQuillonTabView::Debug);
        frame->activateWindow();
        // The key click is only acted on by the shortcut once the window is active, so the test
        // waits for that first.
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        EXPECT_EQ(action(*frame, cmd::DataSave)->shortcut(), QKeySequence("Ctrl+S"));
        // No data file yet: saving asks for a name.
        QTest::keyClick(frame.get(), Qt::Key_S, Qt::ControlModifier);
        // With no data file yet, Ctrl+S asks for a name. That is exactly one save request.
        ASSERT_EQ(m_services.chooser.fileRequests.size(), 1);
        EXPECT_TRUE(m_services.chooser.fileRequests.first().save);
    }
}

TEST_F(MainWindowTest, ClosedPanesComeBackFromTheViewMenu)
{
    auto frame = makeFrame();
    struct Case
    {
        int page;
        int id;
        QDockWidget* pane;
    };
    // Each case is a page, a View item and its pane. The threshold pane is checked from both
    // pages.
    const Case cases[] = {
        {CQuillonTabView::Configuration, cmd::ViewGridPane, dock(*frame, "gridPane")},
        {CQuillonTabView::Configuration, cmd::ViewThresholdPane, dock(*frame, "thresholdPane")},
        {CQuillonTabView::Debug, cmd::ViewDisplayPane, displayPane(*frame)},
        {CQuillonTabView::Debug, cmd::ViewThresholdPane, dock(*frame, "thresholdPane")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pane->windowTitle().toStdString());
        tabs(*frame)->setCurrentIndex(c.page);
        QAction* item = action(*frame, c.id);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(), c.pane->windowTitle());
        c.pane->close(); // the pane's own close button
        ASSERT_FALSE(c.pane->isVisible());
        // Three triggers show, hide and show again, so the next case starts from a visible pane.
        item->trigger();
        EXPECT_TRUE(c.pane->isVisible());
        EXPECT_TRUE(item->isChecked());
        item->trigger();
        EXPECT_FALSE(c.pane->isVisible());
        EXPECT_FALSE(item->isChecked());
        item->trigger();
    }
    // A pane stays off the page it does not belong to.
    tabs(*frame)->setCurrentIndex(CQuillonTabView::Debug);
    EXPECT_FALSE(action(*frame, cmd::ViewGridPane)->isEnabled());
    frame->onCommand(cmd::ViewGridPane);
    EXPECT_FALSE(dock(*frame, "gridPane")->isVisible());
}

// The program object loads Qt's Chinese texts, so stock dialogs match the program's own.
TEST_F(MainWindowTest, StockDialogsAndButtonsAreChinese)
{
    // These texts come from the translations that CQuillonApp in main loads.
    QMessageBox box(QMessageBox::Question, "提示", "?",
                    QMessageBox::Ok | QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), "确定");
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), "是(&Y)");
    EXPECT_EQ(box.button(QMessageBox::No)->text(), "否(&N)");
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), "取消");
    EXPECT_EQ(QColorDialog().windowTitle(), "选择颜色");
    QFileDialog files;
    // The non-native dialog builds Qt's own widgets, so its label can be found by object name.
    files.setOption(QFileDialog::DontUseNativeDialog);
    const QLabel* lookIn = files.findChild<QLabel*>("lookInLabel");
    ASSERT_NE(lookIn, nullptr);
    EXPECT_EQ(lookIn->text(), "查找范围：");
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Save As"), "另存为");
}

TEST_F(MainWindowTest, LogBesideAWritableProgramAndNamedInTheAboutBox)
{
    auto frame = makeFrame();
    const QString log = m_dir.path() + "/Log.log";
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("=== Start logging ==="));

    QString shown;
    // The About box runs modally, so the zero timer reads the log path label from inside its loop
    // and then closes it.
    QTimer::singleShot(0, [&] {
        if (QWidget* about = QApplication::activeModalWidget()) {
            if (const QLabel* label = about->findChild<QLabel*>("logPath"))
                shown = label->text();
            about->close();
        }
    });
    frame->onCommand(cmd::About);
    EXPECT_EQ(shown, "日志文件：" + log);
}

TEST_F(MainWindowTest, LogInTheXdgStateFolderWhenTheProgramFolderIsReadOnly)
{
    // /proc takes no new files, even from root: the stand-in for an installed tree.
    ModuleDir::setOverride("/proc/");
    // XDG_STATE_HOME is pointed into the test folder, and the frame is destroyed in the inner
    // scope before the variable is restored. The log must then hold both the start and end
    // markers.
    const QByteArray oldState = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", (m_dir.path() + "/state").toLocal8Bit());
    {
        auto frame = makeFrame();
    }
    // isNull tells an unset variable from an empty one, so the environment is restored exactly as
    // found.
    if (oldState.isNull())
        qunsetenv("XDG_STATE_HOME");
    else
        qputenv("XDG_STATE_HOME", oldState);
    QFile file(m_dir.path() + "/state/quillon/Log.log");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("=== Start logging ===")) << text.toStdString();
    EXPECT_TRUE(text.contains("=== End logging ===")) << text.toStdString();
}

// In a small window the docking panes give way before the charts, tick labels stay out of the
// titles (checked in the chart suite) and the status panes are as wide as their texts.
TEST_F(MainWindowTest, SmallWindowsKeepChartsAndPanesReadable)
{
    auto frame = makeFrame();
    tabs(*frame)->setCurrentIndex(CQuillonTabView::Debug);
    // Fixed texts are set so that pane widths can be checked against real content.
    statusPanes(*frame).setText(pane::Connection, "COM3通讯正常");
    statusPanes(*frame).setBackground(pane::Connection, QColor(0, 255, 0));
    statusPanes(*frame).setText(pane::Adapter, "QX-LINK V1.0");
    statusPanes(*frame).setText(pane::Mode, "手动动态调试");
    // At both sizes, each chart must keep at least kMinChartHeight and the threshold pane must
    // stay shown. Each pane label from Connection to Mode must fit its text without overlapping
    // any earlier label.
    for (QSize size : {QSize(1024, 640), QSize(700, 450)}) {
        SCOPED_TRACE(size.width());
        frame->resize(size);
        QTest::qWait(50);
        for (int k = 0; k < 3; ++k)
            EXPECT_GE(waveView(*frame)->chart(k)->height(), CWaveView::kMinChartHeight) << k;
        EXPECT_TRUE(dock(*frame, "thresholdPane")->isVisible());

        QList<QLabel*> panes;
        for (int id = pane::Connection; id <= pane::Mode; ++id) {
            auto* label = frame->statusBar()->findChild<QLabel*>(QStringLiteral("pane%1").arg(id));
            ASSERT_NE(label, nullptr);
            EXPECT_GE(label->contentsRect().width(),
                      label->fontMetrics().horizontalAdvance(label->text()))
                << id;
            for (QLabel* before : panes)
                EXPECT_FALSE(before->geometry().intersects(label->geometry())) << id;
            panes << label;
        }
    }
    EXPECT_LE(frame->height(), 450) << "the window still fits a small screen";
}

TEST_F(MainWindowTest, ReplayOfADataFile)
{
    auto frame = makeFrame();
    tabs(*frame)->setCurrentIndex(CQuillonTabView::Debug);

    // A file that is no data file: the reader says so and nothing starts.
    const QString bad = m_dir.path() + "/bad.CSV";
    QFile badFile(bad);
    ASSERT_TRUE(badFile.open(QIODevice::WriteOnly));
    badFile.write("TIME,TK99_B,TK99_R,TK99_D\r\n0,1,2,3\r\n");
    badFile.close();
    m_services.chooser.results.push_back(bad);
    frame->onCommand(cmd::DataLoad);
    EXPECT_TRUE(m_services.prompt.texts().contains("加载文件错误！"))
        << m_services.prompt.texts().join('|').toStdString();
    EXPECT_TRUE(session(*frame).runControl().isIdle());

    // A recorded file plays into the waveform view.
    m_services.chooser.results.push_back(writeDataFile("run.CSV", 40));
    frame->onCommand(cmd::DataLoad);
    ASSERT_TRUE(QTest::qWaitFor([&] { return session(*frame).runControl().isIdle(); }, 5000));
    ASSERT_NE(waveView(*frame)->seriesAt(CWaveView::RawData, 0), nullptr);

    // Random bytes are refused and the replayed run stays on screen.
    QPushButton* firstChannel = displayPane(*frame)->form()->button(1006);
    ASSERT_NE(firstChannel, nullptr);
    ASSERT_TRUE(firstChannel->isVisibleTo(frame.get()));
    const QString garbage = m_dir.path() + "/garbage.CSV";
    QFile garbageFile(garbage);
    ASSERT_TRUE(garbageFile.open(QIODevice::WriteOnly));
    QByteArray noise(5000, '\0');
    // The bytes follow a fixed formula, so every run reads the same 5000 bytes and any failure
    // repeats.
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919 + 13) % 251);
    garbageFile.write(noise);
    garbageFile.close();
    // The prompts are cleared so the expectation below counts this load alone. It must be exactly
    // one error prompt, with the earlier replay and the channel button left in place.
    m_services.prompt.shown.clear();
    m_services.chooser.results.push_back(garbage);
    frame->onCommand(cmd::DataLoad);
    EXPECT_EQ(m_services.prompt.texts(), QStringList{"加载文件错误！"});
    EXPECT_TRUE(session(*frame).runControl().isIdle());
    EXPECT_NE(waveView(*frame)->seriesAt(CWaveView::RawData, 0), nullptr);
    EXPECT_TRUE(firstChannel->isVisibleTo(frame.get()));
}

TEST_F(MainWindowTest, CloseDuringAReplayClosesTheWindowOnceItEnds)
{
    auto frame = makeFrame();
    tabs(*frame)->setCurrentIndex(CQuillonTabView::Debug);
    // 400 samples keep the replay running long enough for the close to arrive mid-run.
    m_services.chooser.results.push_back(writeDataFile("long.CSV", 400));
    frame->onCommand(cmd::DataLoad);
    ASSERT_TRUE(QTest::qWaitFor([&] { return session(*frame).runControl().isRunning(); }, 5000));

    // The close is refused while the replay runs. The window then closes by itself once the run is
    // idle.
    EXPECT_FALSE(frame->close()); // the replay ends first
    EXPECT_TRUE(QTest::qWaitFor([&] { return !frame->isVisible(); }, 5000));
    EXPECT_TRUE(session(*frame).runControl().isIdle());
}

TEST_F(MainWindowTest, DocumentFromTheCommandLine)
{
    auto frame = makeFrame();
    m_services.prompt.shown.clear();
    // An empty existing file is enough to open. The document takes its path and the title starts
    // with the file name, with no prompt.
    const QString old = m_dir.path() + "/old.csv";
    QFile file(old);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    frame->openDocument(old);
    EXPECT_EQ(session(*frame).document().path(), old);
    EXPECT_TRUE(frame->windowTitle().startsWith("old.csv - Quillon V2.0.1.0"))
        << frame->windowTitle().toStdString();
    EXPECT_TRUE(m_services.prompt.shown.isEmpty());

    // A name that is no file is reported and the document stays as it was.
    const QString missing = m_dir.path() + "/missing.csv";
    // A missing name gives one prompt naming the full path, and the earlier document stays
    // current.
    frame->openDocument(missing);
    EXPECT_EQ(session(*frame).document().path(), old);
    EXPECT_EQ(m_services.prompt.texts(), QStringList{"找不到文件：" + missing});
}

TEST_F(MainWindowTest, WindowTitleCarriesNoProgramNameSuffix)
{
    // Qt appends the application's display name to every window title once one is set;
    // left unset, the display name follows the application name.
    const QString name = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName("probe");
    const QString display = QGuiApplication::applicationDisplayName();
    // The name is restored at once, so later tests keep the program's own name.
    QCoreApplication::setApplicationName(name);
    EXPECT_EQ(display, "probe");
}

TEST_F(MainWindowTest, HelpOpensTheGuideOrSaysWhyNot)
{
    const QString guide = m_dir.path() + "/Help/tool_help.pdf";
    struct Case
    {
        bool present;
        bool viewer;
        QString message; // empty: none
    };
    // Each case says whether the guide exists and whether the shell reports a viewer. An existing
    // guide is always passed to the shell. A failure produces one message naming the guide's path.
    const Case cases[] = {
        {true, true, {}},
        {true, false, "没有能打开帮助文件的程序，请安装PDF阅读程序后打开：\n" + guide},
        {false, true, "找不到帮助文件：" + guide},
    };
    auto frame = makeFrame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // The guide is removed first, so each case starts without it. The missing-guide case
        // relies on that.
        QFile::remove(guide);
        if (c.present) {
            QDir().mkpath(m_dir.path() + "/Help");
            QFile file(guide);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        m_services.shell.openResult = c.viewer;
        m_services.shell.opened.clear();
        m_services.prompt.shown.clear();
        frame->onCommand(cmd::Help);
        EXPECT_EQ(m_services.shell.opened, c.present ? QStringList{guide} : QStringList{});
        EXPECT_EQ(m_services.prompt.texts(),
                  c.message.isEmpty() ? QStringList{} : QStringList{c.message});
    }
}

TEST_F(MainWindowTest, HelpOfTheLanguageFallsBackToTheChineseGuide)
{
    const QString chinese = m_dir.path() + "/Help/tool_help.pdf";
    const QString english = m_dir.path() + "/Help/tool_help_en.pdf";
    QDir().mkpath(m_dir.path() + "/Help");
    for (const QString& path : {chinese, english}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // helpPath takes the language's own guide when present. Once the English file is removed, "en"
    // falls back to the Chinese one.
    EXPECT_EQ(CQuillonApp::helpPath("zh"), chinese);
    EXPECT_EQ(CQuillonApp::helpPath("en"), english);
    QFile::remove(english);
    EXPECT_EQ(CQuillonApp::helpPath("en"), chinese);
}

// The language submenu under 设置 reads the same in every language; a choice is stored at
// once and applies at the next start, which the program says.
TEST_F(MainWindowTest, LanguageChoiceIsStoredForTheNextStart)
{
    for (int rateModel : {1, 0}) {
        SCOPED_TRACE(rateModel);
        writeSettings(rateModel);
        // An empty stored language means "follow the system", which the first item shows checked.
        AppProfile().putString("Settings", "Language", "");
        auto frame = makeFrame();
        QMenu* settings = nullptr;
        for (QAction* menu : frame->menuBar()->actions())
            if (menu->text() == "设置")
                settings = menu->menu();
        ASSERT_NE(settings, nullptr);
        QAction* submenu = settings->actions().last();
        ASSERT_NE(submenu->menu(), nullptr);
        EXPECT_EQ(submenu->text(), "语言 / Language");
        QStringList items;
        for (QAction* item : submenu->menu()->actions())
            items << item->text() + (item->isChecked() ? "*" : "");
        EXPECT_EQ(items, (QStringList{"跟随系统*", "中文", "English"}));

        m_services.prompt.shown.clear();
        // The third item is English. It stores "en" at once, prompts once and moves the check
        // mark, while the menus keep their current texts.
        submenu->menu()->actions().at(2)->trigger();
        EXPECT_EQ(AppProfile().getString("Settings", "Language", "?"), "en");
        EXPECT_EQ(m_services.prompt.texts(), QStringList{"语言设置将在下次启动时生效。"});
        EXPECT_TRUE(action(*frame, cmd::LanguageEnglish)->isChecked());
        EXPECT_FALSE(action(*frame, cmd::LanguageSystem)->isChecked());
        // The texts in place stay until the next start.
        EXPECT_EQ(settings->title(), "设置");
    }
    // The next start shows the stored choice, and decides English with it on a Chinese
    // desktop.
    auto next = makeFrame();
    // A new frame reads the stored "en". decide returns it even for a zh-CN desktop.
    // LanguageSystem then stores an empty value again.
    EXPECT_TRUE(action(*next, cmd::LanguageEnglish)->isChecked());
    EXPECT_EQ(UiLanguage::decide(AppProfile().getString("Settings", "Language", ""), {"zh-CN"}),
              "en");
    next->onCommand(cmd::LanguageSystem);
    EXPECT_EQ(AppProfile().getString("Settings", "Language", "?"), "");
}

TEST_F(MainWindowTest, MinimisingHidesTheCaptionUntilMaximised)
{
    auto frame = makeFrame();
    // The long timeout keeps the caption due. Minimising hides it, a normal restore leaves it
    // hidden, and maximising shows it again.
    session(*frame).showCaption("TK03 ", 100000);
    ASSERT_TRUE(captionWindow()->isVisible());
    frame->setWindowState(Qt::WindowMinimized);
    EXPECT_FALSE(captionWindow()->isVisible());
    frame->setWindowState(Qt::WindowNoState);
    EXPECT_FALSE(captionWindow()->isVisible());
    frame->setWindowState(Qt::WindowMaximized);
    EXPECT_TRUE(captionWindow()->isVisible());
}

TEST_F(MainWindowTest, CaptionThatTimedOutWhileMinimisedStaysHidden)
{
    auto frame = makeFrame();
    // The 50 ms caption runs out during the 200 ms wait, so maximising does not bring it back.
    session(*frame).showCaption("TK03 ", 50);
    ASSERT_TRUE(captionWindow()->isVisible());
    frame->setWindowState(Qt::WindowMinimized);
    QTest::qWait(200);
    frame->setWindowState(Qt::WindowMaximized);
    EXPECT_FALSE(captionWindow()->isVisible());
}

TEST_F(MainWindowTest, ExitQuestionOnEveryPage)
{
    copyDeviceFiles();
    auto frame = makeFrame();
    m_services.chooser.results.push_back(m_dir.path() + "/p.qxtk");
    frame->onCommand(cmd::NewProject);
    ASSERT_TRUE(QFile::exists(m_dir.path() + "/p.qxtk"));

    // Answers are queued before each close and taken in order. Cancel keeps the window open, while
    // No closes it without saving.
    m_services.prompt.answers.push_back(Prompt::Answer::Cancel);
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(m_services.prompt.texts().contains("是否保存并退出程序"));

    // From the debugging page the project is just as open.
    tabs(*frame)->setCurrentIndex(CQuillonTabView::Debug);
    m_services.prompt.shown.clear();
    m_services.prompt.answers.push_back(Prompt::Answer::Cancel);
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(m_services.prompt.texts(), QStringList("是否保存并退出程序"));

    m_services.prompt.answers.push_back(Prompt::Answer::No);
    EXPECT_TRUE(frame->close());
}

// 导入配置 acts through the Keil project chooser (which key runs it is the key test's).
TEST_F(MainWindowTest, ConfigurationMenuImportsThroughTheKeilProject)
{
    auto frame = makeFrame();
    // Ctrl+S is the data file's: the export item shows no key of its own.
    EXPECT_TRUE(action(*frame, cmd::ExportConfig)->shortcut().isEmpty());
    // The library header sits in the same Fw tree as the chosen Keil project file. A successful
    // import shows its confirmation as the caption and raises no prompt.
    const QString lib = m_dir.path() + "/Fw/Libraries/GeneralKey_Touch_Lib";
    ASSERT_TRUE(QDir().mkpath(lib));
    QFile header(lib + "/GeneralKey_Touch_Lib_CFG.h");
    ASSERT_TRUE(header.open(QIODevice::WriteOnly));
    header.write("#define QXTouchLib_DSCR 10\r\n");
    header.close();
    m_services.prompt.shown.clear(); // start-up without device files says so
    m_services.chooser.results.push_back(m_dir.path() + "/Fw/Project/MDK/x.uvproj");
    frame->onCommand(cmd::ImportConfig);
    EXPECT_EQ(captionWindow()->painter().text(), "导入配置完成");
    EXPECT_TRUE(m_services.prompt.shown.isEmpty())
        << m_services.prompt.texts().join('\n').toStdString();
}

TEST_F(MainWindowTest, CaptionAndBeepItemsToggleTheirGroups)
{
    auto frame = makeFrame();
    RunControl& run = session(*frame).runControl();
    // Choosing the current group again clears it to -1. Choosing another group replaces it. The
    // beep group is kept apart from the caption group.
    frame->onCommand(cmd::CaptionGroup2);
    EXPECT_EQ(run.captionGroup(), 2);
    frame->onCommand(cmd::CaptionGroup2);
    EXPECT_EQ(run.captionGroup(), -1);

    frame->onCommand(cmd::CaptionGroup2);
    frame->onCommand(cmd::CaptionGroup1);
    EXPECT_EQ(run.captionGroup(), 1);
    frame->onCommand(cmd::BeepGroup0);
    EXPECT_EQ(run.beepGroup(), 0);
    EXPECT_EQ(run.captionGroup(), 1);
    EXPECT_TRUE(action(*frame, cmd::CaptionGroup1)->isChecked());
    EXPECT_FALSE(action(*frame, cmd::CaptionGroup2)->isChecked());
}

} // namespace

int main(int argc, char** argv)
{
    // CQuillonApp is used rather than a plain QApplication, since the stock-dialog test needs the
    // translations it loads.
    CQuillonApp app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
