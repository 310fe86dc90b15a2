#pragma once

#include <QString>

// The status bar's count of recorded rows against the saved-data limit.
namespace RowCounter {

// "已保存 1234/2000 行".
QString text(qint64 rows, int limit);
// The limit is reached: each new batch pushes the oldest rows out.
bool atLimit(qint64 rows, int limit);
QString toolTip(qint64 rows, int limit);

} // namespace RowCounter
