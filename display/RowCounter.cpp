/*
 * Builds the status bar's recorded-rows counter, the test for reaching the saved-data limit and
 * the tooltip, all from the current row count and the limit.
 */
#include "display/RowCounter.h"

#include <QCoreApplication>

namespace RowCounter {

QString text(qint64 rows, int limit)
{
    return QCoreApplication::translate("RowCounter", "已保存 %1/%2 行").arg(rows).arg(limit);
}

bool atLimit(qint64 rows, int limit)
{
    // The limit counts as reached when the row count equals it, so 2000 of 2000 already reports
    // the limit.
    return rows >= qint64(limit);
}

QString toolTip(qint64 rows, int limit)
{
    const QString how =
        QCoreApplication::translate("RowCounter",
                                    "提高上限：菜单 数据文件 → 保存数据最大个数设置（当前 %1 行）")
            .arg(limit);
    // Below the limit, the tooltip explains the count; at the limit, it says only the newest rows
    // are kept. Both end with how to raise the limit.
    if (!atLimit(rows, limit))
        return QCoreApplication::translate("RowCounter",
                                           "本次记录保存的数据行数。达到上限后最早的行被丢弃。\n") +
               how;
    return QCoreApplication::translate("RowCounter",
                                       "已达到上限：最早的行正被丢弃，保存的文件只含最后 %1 行。\n")
               .arg(limit) +
           how;
}

} // namespace RowCounter
