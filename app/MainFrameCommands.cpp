// The main window's commands: what each menu item, toolbar button, key and status pane does.
#include "CMainFrame.h"

#include "app/CAboutDlg.h"
#include "app/CQuillonTabView.h"
#include "app/CommandIds.h"
#include "app/StatusPanes.h"
#include "display/ui/CCaptionWindow.h"
#include "display/ui/CDisplaySettingsWnd.h"
#include "display/ui/CMaxThDataCountDlg.h"
#include "link/ConnectionRules.h"
#include "link/RunControl.h"
#include "link/ui/CUartDlg.h"
#include "link/ui/CVoltageDlg.h"
#include "platform/ModuleDir.h"
#include "platform/Prompt.h"
#include "platform/Result.h"
#include "platform/Shell.h"
#include "tuning/Project.h"
#include "tuning/ui/ProjectPage.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDockWidget>
#include <QFileInfo>
#include <QProcess>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

namespace {

// The key-flag group a caption or beep item chooses: the plain items group 2, the
// dual-frequency items groups 1 and 0.
int alertGroup(int id)
{
    switch (id) {
    case cmd::CaptionGroup1:
    case cmd::BeepGroup1:
        return 1;
    case cmd::CaptionGroup0:
    case cmd::BeepGroup0:
        return 0;
    default:
        return 2;
    }
}

} // namespace

void CMainFrame::onCommand(int id)
{
    switch (id) {
    case cmd::Start:
        startRun();
        break;
    case cmd::PauseContinue:
        if (debugPageShown())
            m_run->pauseResume();
        showPauseState();
        break;
    case cmd::KeepLastRun:
        m_profile.setKeepLastRun(!m_profile.keepLastRun());
        updateCommandStates();
        break;
    case cmd::Stop:
    case cmd::StopAlt:
        if (debugPageShown())
            m_run->stop();
        break;
    case cmd::CaptionGroup2:
    case cmd::CaptionGroup1:
    case cmd::CaptionGroup0:
        m_run->toggleCaptionGroup(alertGroup(id));
        break;
    case cmd::BeepGroup2:
    case cmd::BeepGroup1:
    case cmd::BeepGroup0:
        m_run->toggleBeepGroup(alertGroup(id));
        break;
    case cmd::RawDataRaw:
        m_run->setShowRaw2(false);
        break;
    case cmd::RawDataSecond:
        m_run->setShowRaw2(true);
        break;
    case cmd::BaseLineRaw:
        m_run->setShowBase2(false);
        break;
    case cmd::BaseLineDual:
        m_run->setShowBase2(true);
        break;
    case cmd::Uart:
        openPortDialog();
        break;
    case cmd::Vcc:
        openPowerDialog();
        break;
    case cmd::SaveDataLimit:
        openDataLimitDialog();
        break;
    case cmd::DataSave:
        saveData(false);
        break;
    case cmd::DataSaveAs:
        saveData(true);
        break;
    case cmd::DataLoad:
        replayData();
        break;
    case cmd::FileSave:
        saveData(m_doc.path().isEmpty());
        break;
    case cmd::Help:
        openHelp();
        break;
    case cmd::About:
        showAbout();
        break;
    case cmd::Exit:
        close();
        break;
    case cmd::ViewStatusBar:
        statusBar()->setVisible(!statusBar()->isVisible());
        break;
    case cmd::ViewToolbars:
        m_toolbar->setVisible(!m_toolbar->isVisible());
        break;
    case cmd::ViewThresholdPane:
        togglePane(m_thresholdDock, true);
        break;
    case cmd::ViewGridPane:
        togglePane(m_gridDock, !debugPageShown());
        break;
    case cmd::ViewDisplayPane:
        togglePane(m_displayDock, debugPageShown());
        break;
    default:
        projectCommand(id);
        break;
    }
    updateCommandStates();
}

void CMainFrame::togglePane(QDockWidget* pane, bool onThisPage)
{
    if (onThisPage)
        pane->setVisible(!pane->isVisible());
}

void CMainFrame::startRun()
{
    if (!debugPageShown())
        return;
    RunSettings settings;
    settings.port = m_port;
    settings.baud = uint32_t(m_baud);
    settings.powerChoice = m_power;
    settings.maxRows = m_maxRows;
    settings.mode = DebugMode(m_debugMode);
    m_run->start(settings);
}

void CMainFrame::openPortDialog()
{
    if (!debugPageShown())
        return;
    m_log.Write(QStringLiteral("打开UART窗口：") + QString::number(m_baud));
    CUartDlg dialog(m_settings.baudRates, m_baud, m_port, this);
    QMetaObject::Connection refresh;
    if (m_monitorNotifier)
        refresh = connect(this, &CMainFrame::devicesChanged, &dialog, &CUartDlg::refreshPorts);
    if (dialog.exec() == QDialog::Accepted) {
        m_port = dialog.portNumber();
        m_baud = dialog.baudRate();
        m_project->setLinkBaud(m_baud);
        LinkStatus status;
        status.state = m_port ? LinkState::NotConnected : LinkState::NoDevice;
        status.port = m_port;
        linkStatus(status);
        m_panes->setText(pane::Baud, QString::number(m_baud));
        m_log.Write(QStringLiteral("打开UART成功"));
    }
    disconnect(refresh);
}

void CMainFrame::openPowerDialog()
{
    CVoltageDlg dialog(m_power, this);
    if (dialog.exec() == QDialog::Accepted) {
        m_power = dialog.choice();
        m_panes->setText(pane::Power, ConnectionRules::powerChoices().value(m_power));
    }
}

void CMainFrame::openDataLimitDialog()
{
    CMaxThDataCountDlg dialog(quint32(m_maxRows), this);
    if (dialog.exec() == QDialog::Accepted) {
        m_maxRows = int(dialog.value());
        m_profile.setMaxThDataCount(m_maxRows);
        m_run->setMaxRows(m_maxRows);
        showRowCounter();
    }
}

void CMainFrame::saveData(bool askForName)
{
    const Result saved =
        askForName ? m_dataFile.SaveAs(m_doc.rows()) : m_dataFile.Save(m_doc.rows());
    if (saved) {
        m_doc.setPath(m_dataFile.filePath());
        // A run whose channel list changed is saved as several files.
        for (const QString& written : m_dataFile.writtenPaths())
            m_log.Write(QStringLiteral("保存文件：") + written);
    } else {
        Prompt::show(saved);
    }
}

void CMainFrame::replayData()
{
    m_run->stop();
    PlaybackVector values;
    if (const Result read = m_dataFile.Read(values); !read) {
        Prompt::show(read);
        return;
    }
    if (values.isEmpty()) {
        Prompt::message(QStringLiteral("加载文件错误！"), Prompt::Icon::Error);
        return;
    }
    m_run->startReplay(values);
}

void CMainFrame::openHelp()
{
    const QString path = ModuleDir::path() + QStringLiteral("Help/tool_help.pdf");
    if (!QFileInfo(path).isFile())
        Prompt::message(QStringLiteral("找不到帮助文件：") + path, Prompt::Icon::Error);
    else if (!Shell::instance().open(path))
        Prompt::message(QStringLiteral("没有能打开帮助文件的程序，请安装PDF阅读程序后打开：\n") +
                            path,
                        Prompt::Icon::Error);
}

void CMainFrame::showAbout()
{
    CAboutDlg dialog(m_settings.caption(), m_log.fileName(), this);
    dialog.exec();
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // Unsaved project work is asked about whichever page is shown, once per close: a close
    // that had to wait for the run to end comes back here and must not ask again.
    if (!m_exitConfirmed) {
        if (!m_page->confirmExit()) {
            event->ignore();
            return;
        }
        m_exitConfirmed = true;
    }
    if (m_run->isRunning()) {
        // The worker ends the run first and asks again once it has ended.
        m_run->setCloseAfterStop(true);
        m_run->stop();
        event->ignore();
        return;
    }
    if (!m_run->isIdle()) {
        // A stop is under way: the worker may still be handing its last reports to this
        // thread, so look again shortly instead of waiting here.
        event->ignore();
        QTimer::singleShot(20, this, &QWidget::close);
        return;
    }
    if (m_restart)
        QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
    m_caption->hide();
    event->accept();
}

void CMainFrame::closeRequested()
{
    close();
}

void CMainFrame::startUpdateCheck()
{
    // The check runs on its own thread; its questions are asked on the UI thread, which
    // it waits for. The hooks reach only application-wide services, never this window.
    QXUpdateHooks hooks;
    hooks.askYesNo = [](const std::string& question) {
        bool yes = false;
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                yes = Prompt::question(QString::fromStdString(question), Prompt::Buttons::YesNo) ==
                      Prompt::Answer::Yes;
            },
            Qt::BlockingQueuedConnection);
        return yes;
    };
    hooks.openUrl = [](const std::string& address) {
        QMetaObject::invokeMethod(
            qApp, [text = QString::fromStdString(address)] { Shell::instance().open(text); },
            Qt::QueuedConnection);
    };
    m_device.SetUpdateHooks(hooks);
    m_device.WebCheckVersion();
}

bool CMainFrame::openDocument(const QString& path)
{
    if (!QFileInfo(path).isFile()) {
        Prompt::message(QStringLiteral("找不到文件：") + path, Prompt::Icon::Error);
        return false;
    }
    m_doc.setPath(path);
    setWindowTitle(m_doc.title() + QStringLiteral(" - ") + m_project->windowTitle());
    return true;
}
