/*
 * Small widget-free session decisions: which alert group a command sets, the mode label, port
 * status, and which commands status-pane clicks, keys and window closing lead to.
 */
#include "app/SessionRules.h"

#include "app/CommandIds.h"

#include <QCoreApplication>
#include <Qt>

namespace SessionRules {

// Every other id, including the plain group 2 caption and beep items, falls to group 2.
int alertGroup(int commandId)
{
    switch (commandId) {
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

// Any mode other than Static or AdaptiveDynamic shows the manual dynamic text.
QString modeText(DebugMode mode)
{
    switch (mode) {
    case DebugMode::Static:
        return QCoreApplication::translate("SessionRules", "静态调试");
    case DebugMode::AdaptiveDynamic:
        return QCoreApplication::translate("SessionRules", "自适应动态调试");
    default:
        return QCoreApplication::translate("SessionRules", "手动动态调试");
    }
}

LinkStatus chosenPortStatus(int port)
{
    LinkStatus status;
    // Port 0 means no device; any chosen port starts as not connected.
    status.state = port ? LinkState::NotConnected : LinkState::NoDevice;
    status.port = port;
    return status;
}

int paneCommand(int paneId)
{
    switch (paneId) {
    case pane::Connection:
    case pane::Baud:
        return cmd::Uart;
    case pane::Power:
        return cmd::Vcc;
    default:
        return 0;
    }
}

int keyCommand(int key, bool shift, bool autoRepeat)
{
    // Checked before the key, so a held F5 or Space repeats nothing.
    if (autoRepeat)
        return 0;
    if (key == Qt::Key_F5)
        return shift ? cmd::Stop : cmd::Start;
    return key == Qt::Key_Space ? cmd::PauseContinue : 0;
}

CloseStep closeStep(bool running, bool idle)
{
    // A run still going wins over idle; when the run is neither running nor idle, the close is
    // retried.
    if (running)
        return CloseStep::StopRunFirst;
    return idle ? CloseStep::Close : CloseStep::RetryShortly;
}

} // namespace SessionRules
