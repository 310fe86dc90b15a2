/*
 * Checks dialog fields and picks a cell text colour. Results carry a message instead of showing
 * one, so the caller decides how to refuse.
 */
#include "display/DisplayDialogRules.h"

#include <QCoreApplication>

namespace DisplayDialogRules {

namespace {

const char* const kKindNames[3] = {"BaseLine", "RawData", "Differ"};

} // namespace

NumberCheck checkUnsigned(const QString& text, quint32 minimum, quint32 maximum)
{
    NumberCheck check;
    bool number = false;
    // Text that does not parse after trimming gets the number message. A parsed value outside the
    // bounds gets the range message; for example, " 150 " against 200..100000 names both bounds.
    const qulonglong value = text.trimmed().toULongLong(&number);
    if (!number) {
        check.message = QCoreApplication::translate("DisplayDialogRules", "请输入一个正整数。");
        return check;
    }
    if (value < minimum || value > maximum) {
        check.message = QCoreApplication::translate("DisplayDialogRules",
                                                    "请输入一个介于 %1 和 %2 之间的整数。")
                            .arg(minimum)
                            .arg(maximum);
        return check;
    }
    check.ok = true;
    // The value is at most a quint32 here, so it fits qint64.
    check.value = qint64(value);
    return check;
}

NumberCheck checkInteger(const QString& text)
{
    NumberCheck check;
    bool number = false;
    // toInt also fails on values beyond int range, so those get the same message.
    const int value = text.trimmed().toInt(&number);
    if (!number) {
        check.message = QCoreApplication::translate("DisplayDialogRules", "请输入一个整数。");
        return check;
    }
    check.ok = true;
    check.value = value;
    return check;
}

std::optional<QString> axisRangeError(const std::array<int, 3>& minimum,
                                      const std::array<int, 3>& maximum)
{
    // Kinds are checked in order, and only the first failing one is reported.
    for (int k = 0; k < 3; ++k) {
        if (maximum[size_t(k)] < minimum[size_t(k)])
            return QCoreApplication::translate("DisplayDialogRules",
                                               "%1坐标轴最小值不能大于最大值！")
                .arg(QLatin1String(kKindNames[k]));
    }
    return std::nullopt;
}

uint32_t cellTextColour(uint32_t background)
{
    // Only the low 24 bits count, so the top byte is ignored; only pure white gets black text.
    return (background & 0xFFFFFF) == 0xFFFFFF ? 0x000000 : 0xFFFFFF;
}

} // namespace DisplayDialogRules
