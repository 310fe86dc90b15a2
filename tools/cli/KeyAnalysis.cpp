/*
 * Runs a recorded CSV data file through KeyStatistics and renders the per-key results as a
 * fixed-width text table or as an indented JSON document. run() has to come first. It resets the
 * statistics and feeds every batch that CsvRowStream reads into them, optionally drawing a
 * percentage on stderr. It then maps the stream's final status to true or to a translated error
 * message. json() and text() only read the file name, sample count and rows that run() left
 * behind, and they share the verdict and missing-reason words defined in the anonymous namespace.
 */
#include "KeyAnalysis.h"

#include "data/CsvRowStream.h"
#include "data/TouchFrame.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {
// Rounds to two decimals for output: 3.14159 becomes 314.159, std::round gives 314, and dividing
// back gives 3.14. Halves go away from zero, as std::round does.
double rounded(double v)
{
    return std::round(v * 100.0) / 100.0;
}

// None leaves the switch and reaches the shared return, so a value outside the enum also yields
// "none".
const char* verdictName(KeyStatistics::Verdict v)
{
    switch (v) {
    case KeyStatistics::Verdict::Pass:
        return "pass";
    case KeyStatistics::Verdict::Fail:
        return "fail";
    case KeyStatistics::Verdict::None:
        break;
    }
    return "none";
}

// Only FewUntouched has its own phrase; every other Missing value is reported as "no touch".
const char* missingName(KeyStatistics::Missing m)
{
    return m == KeyStatistics::Missing::FewUntouched ? "few untouched samples" : "no touch";
}
} // namespace

bool KeyAnalysis::run(const QString& path, bool showProgress)
{
    file = path;
    // Clears the results of an earlier call, so one object can analyse several files in turn.
    stats.reset();
    CsvRowStream stream(path);
    // One heap-allocated frame is refilled in place by each next() call and handed to addBatch.
    auto frame = std::make_unique<TouchFrame>();
    if (stream.open() == CsvFile::ReadStatus::Ok) {
        // Clamped to at least 1 so the percentage below never divides by zero on an empty file.
        const qint64 size = std::max<qint64>(1, stream.size());
        // -1 equals no real percentage, so the first batch always prints when progress is on.
        int shown = -1;
        // Stops once next() returns zero or less. Whether that was the end of the file or a bad
        // row is decided by status() after the loop.
        while (stream.next(*frame) > 0) {
            stats.addBatch(*frame);
            // Progress is the read position over the byte size: 512000 of 2048000 bytes gives 25.
            // The line is rewritten only when this integer changes, so stderr gets at most about
            // 101 updates.
            const int percent = int(100 * stream.position() / size);
            if (showProgress && percent != shown) {
                shown = percent;
                std::fprintf(stderr, "\ranalysing %s: %d %%", qPrintable(path), percent);
            }
        }
        // A carriage return plus the terminal's erase-to-end-of-line sequence wipes the progress
        // line, so the table or JSON starts on a clean line.
        if (showProgress)
            std::fprintf(stderr, "\r\033[K");
    }
    // When open() failed the loop never ran, so status() reports why. A file read to its end
    // reports Ok.
    switch (stream.status()) {
    case CsvFile::ReadStatus::Ok:
        return true;
    case CsvFile::ReadStatus::OpenFailed:
        error = QCoreApplication::translate("QuillonCli", "打开文件失败: %1").arg(path);
        return false;
    case CsvFile::ReadStatus::Malformed:
        break;
    }
    // Malformed, and any status not listed above, gets the generic load error.
    error = QCoreApplication::translate("QuillonCli", "加载文件错误！ %1").arg(path);
    return false;
}

// Builds one object per row in stats order. Absent optionals become JSON null instead of being
// left out, so every channel object has the same core keys; signal is null while the key has no
// touches.
QByteArray KeyAnalysis::json() const
{
    QJsonArray channels;
    for (const KeyStatistics::KeyRow& r : stats.rows()) {
        const KeyDetector::Figures& f = r.figures;
        QJsonObject o{
            {"channel", r.channel},
            {"baseline", f.baseline},
            {"noise_pp", f.noisePp},
            {"noise_rms", rounded(f.noiseRms)},
            {"signal", f.touches > 0 ? QJsonValue(rounded(f.signal)) : QJsonValue()},
            {"snr", r.snr ? QJsonValue(rounded(*r.snr)) : QJsonValue()},
            {"verdict", verdictName(r.verdict)},
            {"touches", f.touches},
            {"threshold", r.threshold},
            {"suggested", r.suggested ? QJsonValue(*r.suggested) : QJsonValue()},
            {"closest_pct", r.closestPct ? QJsonValue(rounded(*r.closestPct)) : QJsonValue()},
        };
        // reason and conflict are inserted only when they apply, so readers of the JSON must treat
        // them as optional keys.
        if (r.verdict == KeyStatistics::Verdict::None)
            o.insert("reason", missingName(r.missing));
        if (r.conflict)
            o.insert("conflict", true);
        channels.append(o);
    }
    const QJsonObject root{
        {"file", file}, {"samples", qint64(stats.samples())}, {"channels", channels}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// Prints one line per row under a fixed header. Rows without a verdict or with a conflict add a
// note, and the notes are collected separately so they follow the whole table instead of breaking
// it up.
QByteArray KeyAnalysis::text() const
{
    QByteArray out =
        QStringLiteral("file: %1\nsamples: %2\n").arg(file).arg(stats.samples()).toUtf8();
    out += "channel  baseline  noise_pp  noise_rms   signal     snr  verdict  touches  "
           "threshold  suggested  closest\n";
    QByteArray notes;
    for (const KeyStatistics::KeyRow& r : stats.rows()) {
        const KeyDetector::Figures& f = r.figures;
        // Yields "-" for an absent value, otherwise the value with the given decimals: (true,
        // 4.567, 1) gives 4.6.
        auto optional = [](bool has, double v, int decimals) {
            return has ? QByteArray::number(v, 'f', decimals) : QByteArray("-");
        };
        const QByteArray verdict = r.verdict == KeyStatistics::Verdict::None
                                       ? QByteArray("-")
                                       : QByteArray(verdictName(r.verdict));
        // A conflicting suggestion gets a trailing "!", as in 180!, and the reason appears in the
        // notes.
        const QByteArray suggested =
            r.suggested ? QByteArray::number(*r.suggested) + (r.conflict ? "!" : "") : "-";
        const QByteArray closest =
            r.closestPct ? QByteArray::number(*r.closestPct, 'f', 0) + " %" : QByteArray("-");
        // The channel is zero-padded to two digits, so 3 becomes TK03. The positive widths
        // right-align each field under the header; a value wider than its field pushes the later
        // columns to the right.
        out += QStringLiteral("TK%1  %2  %3  %4  %5  %6  %7  %8  %9  %10  %11\n")
                   .arg(r.channel, 2, 10, QLatin1Char('0'))
                   .arg(f.baseline, 8)
                   .arg(f.noisePp, 8)
                   .arg(QString::number(f.noiseRms, 'f', 2), 9)
                   .arg(QString::fromLatin1(optional(f.touches > 0, f.signal, 1)), 7)
                   .arg(QString::fromLatin1(optional(r.snr.has_value(), r.snr.value_or(0), 2)), 6)
                   .arg(QString::fromLatin1(verdict), 7)
                   .arg(f.touches, 7)
                   .arg(r.threshold, 9)
                   .arg(QString::fromLatin1(suggested), 9)
                   .arg(QString::fromLatin1(closest), 7)
                   .toUtf8();
        if (r.verdict == KeyStatistics::Verdict::None)
            notes += QStringLiteral("TK%1: no verdict: %2\n")
                         .arg(r.channel, 2, 10, QLatin1Char('0'))
                         .arg(QLatin1String(missingName(r.missing)))
                         .toUtf8();
        // This line only reports the conflict flag; none of the figures named in the message are
        // computed here.
        if (r.conflict)
            notes += QStringLiteral("TK%1: 3 x noise is above 80 % of the signal: no threshold "
                                    "fixes this key (hardware or scan time)\n")
                         .arg(r.channel, 2, 10, QLatin1Char('0'))
                         .toUtf8();
    }
    // The notes come after the last table row.
    return out + notes;
}
