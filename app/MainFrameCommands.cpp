// The main window's commands: what each menu item, toolbar button, key and status pane does.
#include "CMainFrame.h"

#include "app/CAboutDlg.h"
#include "app/CQuillonApp.h"
#include "app/CommandIds.h"
#include "app/CommandStates.h"
#include "app/DebugSession.h"
#include "data/AppProfile.h"
#include "display/ui/CDisplaySettingsWnd.h"
#include "display/ui/CMaxThDataCountDlg.h"
#include "link/ui/CUartDlg.h"
#include "link/ui/CVoltageDlg.h"
#include "platform/Prompt.h"
#include "platform/UiLanguage.h"
#include "tuning/Project.h"
#include "tuning/ui/ProjectPage.h"

#include <QCloseEvent>
#include <QDockWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

void CMainFrame::onCommand(int id)
{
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
        CQuillonApp::openHelp();
        break;
    case cmd::About:
        CAboutDlg(m_settings.caption(), m_log.fileName(), this).exec();
        break;
    case cmd::Exit:
        close();
        break;
    case cmd::LanguageSystem:
    case cmd::LanguageChinese:
    case cmd::LanguageEnglish:
        chooseLanguage(id);
        break;
    case cmd::ViewStatusBar:
        statusBar()->setVisible(!statusBar()->isVisible());
        break;
    case cmd::ViewToolbars:
        m_toolbar->setVisible(!m_toolbar->isVisible());
        break;
    case cmd::ViewThresholdPane:
        togglePane(m_thresholdDock, id);
        break;
    case cmd::ViewGridPane:
        togglePane(m_gridDock, id);
        break;
    case cmd::ViewDisplayPane:
        togglePane(m_displayDock, id);
        break;
    default:
        if (!m_session->command(id))
            projectCommand(id);
        break;
    }
    updateCommandStates();
}

void CMainFrame::togglePane(QDockWidget* pane, int id)
{
    // Only on the page the pane belongs to: the rule that enables its menu item.
    if (commandStates(m_session->commandInputs()).value(id).enabled)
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

void CMainFrame::chooseLanguage(int id)
{
    // Written at once like every profile value; the texts in place stay until the next start.
    AppProfile().putString(QString::fromLatin1(UiLanguage::kProfileSection),
                           QString::fromLatin1(UiLanguage::kProfileKey),
                           ResourceSet::languageChoice(id));
    if (QAction* act = m_actions.value(id))
        act->setChecked(true);
    Prompt::message(tr("语言设置将在下次启动时生效。"), Prompt::Icon::Information);
}
