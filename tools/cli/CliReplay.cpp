/*
 * Replays a saved CSV recording through RunControl and prints it back to stdout as data-file
 * lines. cliReplay reads the whole file into a PlaybackVector, reporting open and format failures
 * with translated messages and status 1, then runs the replay with ReplayPrinter as sink and waits
 * for it to end. ReplayPrinter writes a header line on each channelsLoaded call and one line per
 * sample for each batch. --no-pause passes 0 instead of kReplayPauseMs as the pause between
 * batches.
 */
#include "CliCommands.h"

#include "data/CsvFile.h"
#include "data/SavedRowList.h"
#include "link/AcquisitionSink.h"
#include "link/RunControl.h"
#include "support/QXSupport.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

namespace {

// Prints the replayed batches as the lines of a data file: header first, then one line
// per sample with the serial numbers the replay gives.
class ReplayPrinter : public AcquisitionSink
{
public:
    // Each call writes a header, so a replay that loads a new channel set gets a new header
    // mid-output.
    void channelsLoaded(const TouchFrame& frame, bool) override
    {
        write(SavedRowList::headerLine(frame));
    }
    void batchReady(const TouchFrame& frame) override
    {
        for (int s = 0; s < frame.sampleCount; ++s)
            write(SavedRowList::sampleLine(frame, s));
        // Flushed after every batch so a reader on a pipe gets the lines as each batch plays, not
        // only at exit.
        std::fflush(stdout);
    }

private:
    static void write(const QByteArray& line)
    {
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    }
};

} // namespace

int cliReplay(const QStringList& args)
{
    QCommandLineParser parser;
    const QCommandLineOption noPause("no-pause", "Play the batches without the 250 ms pause.");
    parser.addOption(noPause);
    parser.addPositionalArgument("file", "CSV data file");
    // Argument errors give status 2; file errors below give 1.
    if (!parser.parse(QStringList{"replay"} + args) || parser.positionalArguments().size() != 1) {
        std::fprintf(stderr, "usage: quillon-cli replay [--no-pause] FILE.csv\n");
        return 2;
    }
    const QString path = parser.positionalArguments().first();
    PlaybackVector values;
    // Every status but Ok prints its message and returns before the replay starts.
    switch (CsvFile::readFile(path, values)) {
    case CsvFile::ReadStatus::Ok:
        break;
    case CsvFile::ReadStatus::OpenFailed:
        std::fprintf(
            stderr, "%s\n",
            qPrintable(QCoreApplication::translate("QuillonCli", "打开文件失败: %1").arg(path)));
        return 1;
    case CsvFile::ReadStatus::Malformed:
        std::fprintf(
            stderr, "%s\n",
            qPrintable(QCoreApplication::translate("QuillonCli", "加载文件错误！: %1").arg(path)));
        return 1;
    }

    CQXSupport device;
    ReplayPrinter printer;
    RunControl control(device, printer);
    control.startReplay(values, parser.isSet(noPause) ? 0 : kReplayPauseMs);
    control.wait();
    // Once the file was read the replay always ends with status 0.
    return 0;
}
