#include "link/PortProblem.h"

#include <QStringList>

namespace PortProblem {

QString text(const QXOpenFailure& failure)
{
    const QString device = QString::fromStdString(failure.devicePath);
    switch (failure.kind) {
    case QXOpenFailure::Kind::NoPermission:
        return QStringLiteral("无权访问 %1：请将当前用户加入 dialout 组（sudo usermod -aG dialout "
                              "$USER），然后重新登录")
            .arg(device);
    case QXOpenFailure::Kind::Busy: {
        QStringList holders;
        for (const std::string& holder : failure.holders)
            holders << QString::fromStdString(holder);
        if (holders.isEmpty())
            return QStringLiteral("%1 正被其他程序占用，请先关闭该程序").arg(device);
        return QStringLiteral("%1 正被其他程序占用（%2），请先关闭该程序")
            .arg(device, holders.join(QStringLiteral("、")));
    }
    default:
        return {};
    }
}

} // namespace PortProblem
