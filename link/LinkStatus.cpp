/*
 * Turns a link state and port number into the connection pane's wording and colour through two
 * parallel switches over the same five states. The text is translated under the LinkStatus context
 * on each call, so it follows the translator installed at that moment.
 */
#include "link/LinkStatus.h"

#include <QCoreApplication>

QString LinkStatus::text() const
{
    switch (state) {
    case LinkState::NoDevice:
        return QCoreApplication::translate("LinkStatus", "无设备");
    case LinkState::Connected:
        return QCoreApplication::translate("LinkStatus", "COM%1通讯正常").arg(port);
    case LinkState::Failed:
        // A port of 0 means no port is known, so the message uses the form without a number rather
        // than showing port 0.
        return port == 0 ? QCoreApplication::translate("LinkStatus", "通讯失败")
                         : QCoreApplication::translate("LinkStatus", "COM%1通讯失败").arg(port);
    case LinkState::NotConnected:
        return QCoreApplication::translate("LinkStatus", "COM%1未连接").arg(port);
    case LinkState::Firmware:
        break;
    }
    // Reached for Firmware, and for any value outside the enum, because the switch has no default.
    return QString();
}

QColor LinkStatus::colour() const
{
    switch (state) {
    case LinkState::NoDevice:
        return QColor(255, 255, 0);
    case LinkState::Connected:
        return QColor(0, 255, 0);
    case LinkState::Failed:
        return QColor(255, 0, 0);
    case LinkState::NotConnected:
        return QColor(192, 192, 192);
    case LinkState::Firmware:
        break;
    }
    return QColor();
}
