// The main window's commands: what each menu item, toolbar button, key and status pane does.
#include "CMainFrame.h"

#include "app/CAboutDlg.h"
#include "app/CommandIds.h"
#include "app/DebugSession.h"
#include "display/CDisplaySettingsWnd.h"
#include "display/CMaxThDataCountDlg.h"
#include "link/CUartDlg.h"
#include "link/CVoltageDlg.h"
#include "platform/ModuleDir.h"
#include "platform/Prompt.h"
#include "platform/Shell.h"
#include "tuning/Project.h"
#include "tuning/ProjectPage.h"

#include <QCloseEvent>
#include <QDockWidget>
#include <QFileInfo>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

void CMainFrame::onCommand(int id)
{
    const bool debugPage = m_session->debugPageShown();
    switch (id) {
    case cmd::Uart:
        openPortDialog();
        break;
    case cmd::Vcc:
        openPowerDialog();
        break;
    case cmd::SaveDataLimit:
        openDataLimitDialog();
        break;
    case cmd::Help:
        openHelp();
        break;
    case cmd::About:
        CAboutDlg(m_settings.caption(), m_log.fileName(), this).exec();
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
        togglePane(m_gridDock, !debugPage);
        break;
    case cmd::ViewDisplayPane:
        togglePane(m_displayDock, debugPage);
        break;
    default:
        if (!m_session->command(id))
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

void CMainFrame::openPortDialog()
{
    if (!m_session->debugPageShown())
        return;
    const RunSettings& link = m_session->settings();
    m_log.Write(QStringLiteral("打开UART窗口：") + QString::number(link.baud));
    CUartDlg dialog(m_settings.baudRates, int(link.baud), link.port, this);
    connect(m_session, &DebugSession::devicesChanged, &dialog, &CUartDlg::refreshPorts);
    if (dialog.exec() == QDialog::Accepted) {
        m_session->setLink(dialog.portNumber(), dialog.baudRate());
        m_project->setLinkBaud(dialog.baudRate());
        m_log.Write(QStringLiteral("打开UART成功"));
    }
}

void CMainFrame::openPowerDialog()
{
    CVoltageDlg dialog(m_session->settings().powerChoice, this);
    if (dialog.exec() == QDialog::Accepted)
        m_session->setPowerChoice(dialog.choice());
}

void CMainFrame::openDataLimitDialog()
{
    CMaxThDataCountDlg dialog(quint32(m_session->settings().maxRows), this);
    if (dialog.exec() == QDialog::Accepted)
        m_session->setMaxRows(int(dialog.value()));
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
    switch (m_session->prepareClose()) {
    case SessionRules::CloseStep::StopRunFirst:
        event->ignore();
        return;
    case SessionRules::CloseStep::RetryShortly:
        event->ignore();
        QTimer::singleShot(SessionRules::kCloseRetryMs, this, &QWidget::close);
        return;
    case SessionRules::CloseStep::Close:
        event->accept();
        return;
    }
}
