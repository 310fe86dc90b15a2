// The debugging session on its own: real views, no main window, the simulated target on a
// pseudo-terminal.
#include "app/CDebugView.h"
#include "app/CommandIds.h"
#include "app/DebugSession.h"
#include "app/StatusPanes.h"
#include "data/AppProfile.h"
#include "data/CLogFile.h"
#include "display/ui/CCaptionWindow.h"
#include "display/ui/CDisplaySettingsDlg.h"
#include "display/ui/CDisplaySettingsWnd.h"
#include "display/ui/CSheetView.h"
#include "display/ui/CWaveView.h"
#include "link/RunControl.h"
#include "platform/ModuleDir.h"
#include "tests/common/RecordingServices.h"
#include "tools/qxsim/Simulator.h"
#include "tuning/Project.h"
#include "tuning/ui/ProjectPage.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Builds a DebugSession by hand with the views the main window would hand it, inside a private
// temporary folder. Each test drives it with the simulator or with a replay.
class DebugSessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The runtime folder, the module folder and the profile all point into the temporary
        // folder. Port registration, program files and saved choices therefore stay within this
        // test, and TearDown resets the two overrides for the next one.
        QDir().mkpath(m_dir.path() + "/run");
        qputenv("XDG_RUNTIME_DIR", (m_dir.path() + "/run").toLocal8Bit());
        ModuleDir::setOverride(m_dir.path());
        AppProfile::redirectForTests(m_dir.path() + "/profile");
    }

    void TearDown() override
    {
        if (m_session)
            m_session->shutDown(); // before the views go
        ModuleDir::setOverride(QString());
        AppProfile::redirectForTests(QString());
    }

    // The session with the views the main window would give it.
    DebugSession& makeSession()
    {
        // The project's catalogue is built before the page that shows it. The session is attached
        // to every view first. Only then is the display pane made from the session and registered
        // back with it.
        m_project = std::make_unique<Project>(ModuleDir::path(), &m_log);
        m_project->buildCatalogue();
        m_page = std::make_unique<ProjectPage>(*m_project);
        m_session = std::make_unique<DebugSession>(1000000, m_log);
        m_wave = new CWaveView;
        m_sheet = new CSheetView;
        m_debug = std::make_unique<CDebugView>(m_wave, m_sheet);
        m_panes = std::make_unique<StatusPanes>(&m_bar);
        // One list gives the session the wave view, the sheet, the debug view, the status panes,
        // the caption window and the project page.
        m_session->attach(
            {m_wave, m_sheet, m_debug.get(), m_panes.get(), &m_caption, m_page.get()});
        m_pane = std::make_unique<CDisplaySettingsWnd>(*m_session);
        m_session->setDisplayPane(m_pane.get());
        return *m_session;
    }

    // Four channels at 200 frames per second. EXPECT is used rather than ASSERT because gtest's
    // fatal assertions only compile in functions returning void.
    std::unique_ptr<qxsim::Simulator> startSimulator()
    {
        qxsim::SimConfig config;
        config.format.channelTable = {0, 1, 2, 3};
        config.frameRate = 200;
        auto sim = std::make_unique<qxsim::Simulator>(config);
        std::string error;
        EXPECT_TRUE(sim->start(&error)) << error;
        return sim;
    }

    // The connection pane's text is how these tests observe the link state.
    QString connection() const { return m_panes->text(pane::Connection); }

    // A replay of three channels (TK1, TK5, TK9).
    static QList<qint32> threeChannels(int samples)
    {
        // The header is the channel count 3 followed by channel numbers 1, 5 and 9. Each sample
        // then adds ten values: its index and three values for each channel. For example, 20
        // samples give 4 + 200 values.
        QList<qint32> values = {3, 1, 5, 9};
        for (int s = 0; s < samples; ++s)
            values << s << 1000 << 1000 + s << s << 1000 << 900 << 0 << 1000 << 800 << 0;
        return values;
    }

    QTemporaryDir m_dir;
    ScopedServices m_services;
    CLogFile m_log;
    QStatusBar m_bar;
    // The caption window is owned here. The session shows and hides it, and tests read its
    // visibility and text.
    CCaptionWindow m_caption;
    std::unique_ptr<Project> m_project;
    std::unique_ptr<ProjectPage> m_page;
    CWaveView* m_wave = nullptr;
    CSheetView* m_sheet = nullptr;
    std::unique_ptr<CDebugView> m_debug;
    std::unique_ptr<StatusPanes> m_panes;
    std::unique_ptr<CDisplaySettingsWnd> m_pane;
    // The session is declared last, so it is destroyed before the pane, the views and the log it
    // was attached to.
    std::unique_ptr<DebugSession> m_session;
};

TEST_F(DebugSessionTest, RunsTheLinkFromTheDebuggingPageOnly)
{
    auto sim = startSimulator();
    DebugSession& session = makeSession();
    RunControl& run = session.runControl();
    const QString com = QStringLiteral("COM%1").arg(sim->port());
    // Port discovery picks up the simulator's port, and the connection pane shows the port as not
    // connected.
    session.discoverPort();
    EXPECT_EQ(session.settings().port, sim->port());
    EXPECT_EQ(connection(), com + "未连接");

    session.showDebugPage(false);
    // true means the session handled Start, even though off the debugging page it starts nothing.
    EXPECT_TRUE(session.command(cmd::Start));
    EXPECT_FALSE(run.isRunning());

    session.showDebugPage(true);
    EXPECT_TRUE(session.commandInputs().debugPageShown);
    session.command(cmd::Start);
    ASSERT_TRUE(QTest::qWaitFor([&] { return connection() == com + "通讯正常"; }, 5000))
        << connection().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.document().rows().size() > 20; }, 5000));
    session.command(cmd::PauseContinue);
    EXPECT_TRUE(run.isPaused());
    // Pausing stops display updates while the run goes on.
    EXPECT_FALSE(session.displayUpdatesOn());
    session.command(cmd::PauseContinue);

    // Leaving the page stops the run.
    session.showDebugPage(false);
    // The run stops at once, but the worker reaches idle and the pane changes later, so both are
    // awaited.
    EXPECT_FALSE(run.isRunning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.isIdle(); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return connection() == com + "未连接"; }, 5000));

    // Commands the session does not run are left to the window.
    EXPECT_FALSE(session.command(cmd::Uart));
    EXPECT_FALSE(session.command(cmd::NewProject));
}

// The position buttons' saved state is pushed to the run: a reloaded channel list shows what
// the buttons say, with no question back to this thread.
TEST_F(DebugSessionTest, PositionButtonsReachEveryLoadedChannelList)
{
    // The saved state is written before the session exists. For the channels 1, 5 and 9 at
    // positions 0, 1 and 2, position 1 off gives the mask 0b101.
    AppProfile().setMfcButtonCheck(DisplaySettingsCore::kFirstPositionIndex + 1, false);
    DebugSession& session = makeSession();
    RunControl& run = session.runControl();
    run.startReplay(threeChannels(20), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.isIdle(); }, 5000));
    EXPECT_EQ(run.displayMask(), 0b101u);

    // Position 0 off on the pane: the next list takes it, position 1 stays off.
    m_pane->form()
        ->button(DisplaySettingsCore::kFirstId + DisplaySettingsCore::kFirstPositionIndex)
        ->click();
    // The click changes the run's mask at once, before any new channel list: 0b101 becomes 0b100.
    // A reloaded list then keeps 0b100.
    EXPECT_EQ(run.displayMask(), 0b100u);
    run.startReplay(threeChannels(20), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.isIdle(); }, 5000));
    EXPECT_EQ(run.displayMask(), 0b100u);
}

// The inner tab chooses the view that gets the batches.
TEST_F(DebugSessionTest, BatchesGoToTheViewOfTheInnerTab)
{
    DebugSession& session = makeSession();
    RunControl& run = session.runControl();
    // Page 1 is the sheet. While it is shown, batches fill the sheet and the wave view gets no
    // series. Switching to page 0 gives the wave view its first series.
    session.showDataPage(1);
    run.startReplay(threeChannels(400), 20);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_sheet->rowCount() > 0; }, 5000));
    EXPECT_EQ(m_wave->seriesAt(CWaveView::RawData, 0), nullptr);

    session.showDataPage(0);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return m_wave->seriesAt(CWaveView::RawData, 0) != nullptr; }, 5000));
    // The replay is still going when the test ends, so it is stopped and awaited before teardown.
    run.stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.isIdle(); }, 5000));
}

// A close during a replay stops it first and is asked for again once the replay ended.
TEST_F(DebugSessionTest, CloseWaitsForTheRunToEnd)
{
    DebugSession& session = makeSession();
    RunControl& run = session.runControl();
    // prepareClose stops the replay at once and answers StopRunFirst. The session then emits
    // closeWanted exactly once when the run has ended, which is the signal to ask again.
    QSignalSpy closeAgain(&session, &DebugSession::closeWanted);
    run.startReplay(threeChannels(400), 20);
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.isRunning(); }, 5000));
    EXPECT_EQ(session.prepareClose(), SessionRules::CloseStep::StopRunFirst);
    EXPECT_FALSE(run.isRunning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return closeAgain.count() == 1; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.isIdle(); }, 5000));

    // A caption with a long timeout is still on screen when the second close comes. The Close step
    // hides it.
    session.showCaption("TK03 ", 100000);
    EXPECT_EQ(session.prepareClose(), SessionRules::CloseStep::Close);
    EXPECT_FALSE(m_caption.isVisible());
}

// A confirmation caption is not shown over a running display.
TEST_F(DebugSessionTest, AnnouncementsWaitForNoRun)
{
    DebugSession& session = makeSession();
    session.runControl().startReplay(threeChannels(400), 20);
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.runControl().isRunning(); }, 5000));
    // The same announcement shows nothing while running. After the run has gone idle it shows the
    // caption with the given text.
    session.announce("导入配置完成");
    EXPECT_FALSE(m_caption.isVisible());
    session.runControl().stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.runControl().isIdle(); }, 5000));
    session.announce("导入配置完成");
    EXPECT_TRUE(m_caption.isVisible());
    EXPECT_EQ(m_caption.painter().text(), "导入配置完成");
}

} // namespace

int main(int argc, char** argv)
{
    // No main window is made here, so a plain QApplication is enough.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
