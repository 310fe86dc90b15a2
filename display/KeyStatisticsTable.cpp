/*
 * Turns one key's statistics row into the texts and the verdict colour that both the statistics
 * view and the PDF report show. The header order matches the Column enum, which cell() switches on
 * and the report indexes by. A figure with nothing behind it (no samples, no noise samples, no
 * touches, no SNR, no suggestion) prints as a dash rather than a misleading zero.
 */
#include "display/KeyStatisticsTable.h"

#include <QCoreApplication>

namespace KeyStatisticsTable {

QStringList headers()
{
    return {QCoreApplication::translate("KeyStatisticsTable", "通道"),
            QCoreApplication::translate("KeyStatisticsTable", "基线"),
            QCoreApplication::translate("KeyStatisticsTable", "噪声(峰峰值)"),
            QCoreApplication::translate("KeyStatisticsTable", "噪声(RMS)"),
            QCoreApplication::translate("KeyStatisticsTable", "信号"),
            QCoreApplication::translate("KeyStatisticsTable", "信噪比"),
            QCoreApplication::translate("KeyStatisticsTable", "判定"),
            QCoreApplication::translate("KeyStatisticsTable", "触摸次数"),
            QCoreApplication::translate("KeyStatisticsTable", "当前阈值"),
            QCoreApplication::translate("KeyStatisticsTable", "建议阈值")};
}

QString cell(const KeyStatistics::KeyRow& row, int column)
{
    const KeyDetector::Figures& f = row.figures;
    const QString none = QStringLiteral("—");
    switch (column) {
    case Channel:
        return QStringLiteral("TK%1").arg(row.channel);
    case Baseline:
        // The baseline needs samples, the two noise figures need noise samples and the signal
        // needs at least one touch.
        return f.samples > 0 ? QString::number(f.baseline) : none;
    case NoisePp:
        return f.noiseSamples > 0 ? QString::number(f.noisePp) : none;
    case NoiseRms:
        return f.noiseSamples > 0 ? QString::number(f.noiseRms, 'f', 2) : none;
    case Signal:
        return f.touches > 0 ? QString::number(f.signal, 'f', 1) : none;
    case Snr:
        return row.snr ? QString::number(*row.snr, 'f', 1) : none;
    case Verdict:
        return KeyStatistics::verdictText(row);
    case Touches:
        return QString::number(f.touches);
    case Threshold:
        return QString::number(row.threshold);
    case Suggested:
        // A key without a suggested threshold shows a dash.
        if (!row.suggested)
            return none;
        // A key whose noise sets the suggestion needs hardware or scan-time changes.
        return row.conflict ? QCoreApplication::translate("KeyStatisticsTable", "%1（噪声过大）")
                                  .arg(*row.suggested)
                            : QString::number(*row.suggested);
    // A column outside the enum gets empty text.
    default:
        return {};
    }
}

QColor verdictColour(const KeyStatistics::KeyRow& row)
{
    switch (row.verdict) {
    case KeyStatistics::Verdict::Pass:
        return QColor(0x2e, 0xa0, 0x43);
    case KeyStatistics::Verdict::Fail:
        return QColor(0xd0, 0x30, 0x30);
    // No verdict yields an invalid colour; callers test isValid() and leave the cell untinted.
    case KeyStatistics::Verdict::None:
        break;
    }
    return {};
}

} // namespace KeyStatisticsTable
