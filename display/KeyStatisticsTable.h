#pragma once

#include "data/KeyStatistics.h"

#include <QColor>
#include <QString>
#include <QStringList>

// The key statistics as a table of texts: one row per key, the same columns in the view and
// in the report.
namespace KeyStatisticsTable {

enum Column
{
    Channel,
    Baseline,
    NoisePp,
    NoiseRms,
    Signal,
    Snr,
    Verdict,
    Touches,
    Threshold,
    Suggested,
    ColumnCount
};

QStringList headers();
QString cell(const KeyStatistics::KeyRow& row, int column);
// Green for 合格, red for 不合格, none otherwise.
QColor verdictColour(const KeyStatistics::KeyRow& row);

} // namespace KeyStatisticsTable
