/*
 * Parses the analyze options, reads a CSV recording through KeyAnalysis and prints its key
 * statistics as text or as one JSON object, optionally also writing a PDF tuning report. With
 * --project, the project's detector settings replace the defaults and its channels are checked
 * against the CSV header before the full read; --min-snr is applied after that, so it overrides
 * the project. Argument errors, an unreadable project, a channel mismatch, a failed read or a
 * failed report all give status 2; otherwise the analysis picks the exit status.
 */
#include "CliCommands.h"
#include "KeyAnalysis.h"

#include "data/CsvRowStream.h"
#include "display/KeyReport.h"
#include "tuning/KeyDetectorSetup.h"
#include "tuning/ProjectFile.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <cstdio>
#include <unistd.h>

namespace {
// Prints the reason, then the usage line, and returns 2, the status every argument error of this
// command gives.
int usage(const QString& why)
{
    std::fprintf(stderr, "quillon-cli analyze: %s\n", qPrintable(why));
    std::fprintf(stderr, "usage: quillon-cli analyze FILE.csv [--project P.qxtk] [--min-snr X] "
                         "[--json] [--report OUT.pdf]\n");
    return 2;
}
} // namespace

int cliAnalyze(const QStringList& args)
{
    QCommandLineParser parser;
    parser.addOptions({
        {"project", "project whose thresholds, ratios and debounce counts detect touches", "P"},
        {"min-snr", "signal-to-noise ratio a key needs to pass (default 5)", "X"},
        {"json", "print one JSON object"},
        {"report", "write the tuning report as a PDF", "OUT.pdf"},
    });
    // QCommandLineParser::parse treats the first entry as the program name and skips it, so
    // "analyze" fills that slot ahead of the command's own arguments.
    if (!parser.parse(QStringList{"analyze"} + args))
        return usage(parser.errorText());
    if (parser.positionalArguments().size() != 1)
        return usage(QStringLiteral("give one CSV data file"));
    const QString path = parser.positionalArguments().first();

    KeyDetectorSettings settings;
    ProjectRecord record;
    const QString projectPath = parser.value("project");
    // Settings keep the KeyDetectorSettings defaults unless a project is given; a non-empty error
    // string from readUnheld means the project could not be read.
    if (parser.isSet("project")) {
        if (const QString error = ProjectFile::readUnheld(projectPath, record); !error.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 2;
        }
        settings = KeyDetectorSetup::fromRecord(record);
    }
    // Applied after the project so the command-line value wins; text that is not a number, zero or
    // a negative value is refused.
    if (parser.isSet("min-snr")) {
        bool ok = false;
        settings.minSnr = parser.value("min-snr").toDouble(&ok);
        if (!ok || settings.minSnr <= 0)
            return usage(QStringLiteral("--min-snr wants a positive number"));
    }

    if (parser.isSet("project")) {
        // The header alone names the channels: a mismatch is reported before the long read.
        CsvRowStream header(path);
        // If the header cannot be opened, the channel check is skipped and the file is left to
        // analysis.run below.
        if (header.open() == CsvFile::ReadStatus::Ok) {
            QStringList missing;
            // Each channel the project needs and the header lacks is named as TK plus its number,
            // e.g. missing 3 and 7 prints "TK3, TK7".
            for (int c : KeyDetectorSetup::missingChannels(record, header.channels()))
                missing << QStringLiteral("TK%1").arg(c);
            if (!missing.isEmpty()) {
                std::fprintf(stderr, "project %s does not match %s: it has no channel %s\n",
                             qPrintable(projectPath), qPrintable(path),
                             qPrintable(missing.join(", ")));
                return 2;
            }
        }
    }
    KeyAnalysis analysis;
    analysis.stats.setSettings(settings);
    // The second argument is true only when stderr is a terminal.
    if (!analysis.run(path, isatty(STDERR_FILENO))) {
        std::fprintf(stderr, "%s\n", qPrintable(analysis.error));
        return 2;
    }
    const QByteArray out = parser.isSet("json") ? analysis.json() : analysis.text();
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    if (parser.isSet("report")) {
        KeyReport::RunInfo info;
        info.date = QFileInfo(path).lastModified(); // a recording is saved when its run ends
        info.source = path;
        if (parser.isSet("project")) {
            info.project = projectPath;
            // trimmed() removes the joining space when the model or package name is empty.
            info.chip = (record.modelName() + QLatin1Char(' ') + record.packageName()).trimmed();
        }
        QString error;
        if (!KeyReport::write(parser.value("report"), analysis.stats, info, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 2;
        }
    }
    // Reached only when the report was written or not asked for.
    return analysis.exitStatus();
}
