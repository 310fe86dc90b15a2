#include "link/LinkStatus.h"

namespace {

QString withPort(int port, const char* what)
{
    return QStringLiteral("COM%1").arg(port) + QString::fromUtf8(what);
}

} // namespace

QString LinkStatus::text() const
{
    switch (state) {
    case LinkState::NoDevice:
        return QStringLiteral("无设备");
    case LinkState::Connected:
        return withPort(port, "通讯正常");
    case LinkState::Failed:
        return port == 0 ? QStringLiteral("通讯失败") : withPort(port, "通讯失败");
    case LinkState::NotConnected:
        return withPort(port, "未连接");
    case LinkState::Firmware:
        break;
    }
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
