/*
 * Records a run from the target into a CSV file. cliRecord checks the options, takes unset port,
 * baud and power from the saved profile and settings, starts RunControl with a Recorder as sink,
 * then polls every 20 ms until the run is idle, stopping it on a signal, a failed write or the
 * time limit. Recorder counts samples from the run's callbacks, stops the run at the sample limit,
 * and either streams batches to a RecordStream or keeps them in its SavedRowList for writing at
 * the end. Afterwards the rows are written, link health is printed and, with --analyze, each saved
 * file is analysed.
 */
#include "CliCommands.h"
#include "KeyAnalysis.h"
#include "RecordStream.h"

#include "data/AppProfile.h"
#include "data/CIniFile.h"
#include "data/CsvFile.h"
#include "data/SavedRowList.h"
#include "data/SettingsFile.h"
#include "link/AcquisitionSink.h"
#include "link/PortChoice.h"
#include "link/PortProblem.h"
#include "link/RunControl.h"
#include "support/PortDiscovery.h"
#include "support/QXSupport.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

// Written by the signal handler and read by the polling loop in cliRecord.
std::atomic<bool> g_interrupted{false};

// Only sets the flag; the loop sees it within 20 ms and calls control.stop().
void onInterrupt(int)
{
    g_interrupted = true;
}

// Passes the rows of the run on and prints each status as it comes. With a sample limit,
// rows beyond it are not kept and the run is asked to stop.
//
// The worker runs without a row limit so that every batch comes here, shown or not, and
// counts. Without a row limit (maxRows) the rows stream to the output file; with one,
// only the newest maxRows are kept here and written at the end.
class Recorder : public AcquisitionSink
{
public:
    // A sampleLimit of 0 means no limit; a null stream means rows are kept in memory, trimmed to
    // maxRows.
    Recorder(qint64 sampleLimit, int maxRows, RecordStream* stream)
        : m_limit(sampleLimit), m_maxRows(maxRows), m_stream(stream)
    {
    }
    // Must be called before the run starts: appendRows stops the run through it once a sample
    // limit is reached.
    void setControl(RunControl* control) { m_control = control; }

    // Rows are taken in appendRows instead.
    void batchReady(const TouchFrame&) override {}

    void appendRows(const TouchFrame& frame, bool firstBatch, int) override
    {
        // Without a limit the whole batch fits. Example: limit 1000, 950 taken, batch of 100 gives
        // room 50 and taken 50; once the limit is passed room goes negative and the clamp makes it
        // 0.
        const qint64 room = m_limit > 0 ? m_limit - m_samples : frame.sampleCount;
        const int taken = int(std::clamp<qint64>(room, 0, frame.sampleCount));
        if (m_stream) {
            m_stream->addBatch(frame, taken);
        } else if (taken == frame.sampleCount) {
            rows.appendBatch(frame, firstBatch, m_maxRows);
        } else if (taken > 0) {
            auto part = std::make_unique<TouchFrame>(frame);
            part->sampleCount = taken;
            rows.appendBatch(*part, firstBatch, m_maxRows);
        }
        // Atomic because progress() reads it from the polling loop.
        m_samples += taken;
        // Batches that still arrive before the run ends add 0 samples and request the stop again.
        if (m_limit > 0 && m_samples >= m_limit)
            m_control->stop();
    }

    void linkStatus(const LinkStatus& status) override
    {
        // Status lines come from the run while progress and notices come from the polling loop;
        // the mutex keeps them apart and the open progress line is erased first so the status
        // starts on a clean line.
        std::lock_guard lock(m_printMutex);
        clearProgressLocked();
        // Connection changes print the state text, plus the adapter once connected; other statuses
        // print only their firmware text.
        if (status.changesConnectionPane()) {
            std::printf("%s", qPrintable(status.text()));
            if (status.state == LinkState::Connected && !status.adapterText.isEmpty())
                std::printf("\t%s", qPrintable(status.adapterText));
            std::printf("\n");
            // cliRecord reads the last state for the exit status, and m_connected latches at the
            // first connection to start the time limit.
            m_last = status.state;
            if (status.state == LinkState::Connected)
                m_connected = true;
        } else {
            std::printf("%s\n", qPrintable(status.firmwareText));
        }
        std::fflush(stdout);
    }

    // One progress line on a terminal, rewritten in place.
    void progress(const LinkHealth& health, double seconds)
    {
        std::lock_guard lock(m_printMutex);
        // Example: 4000 samples over 2.0 s shows 2000/s; before streaming starts seconds is 0 and
        // the rate shows 0.
        const double rate = seconds > 0 ? double(m_samples) / seconds : 0;
        // The leading \r returns to the start of the line, so each call overwrites the previous
        // progress line.
        std::fprintf(stderr,
                     "\r%lld samples  %.0f/s  checksum %llu  truncated %llu  empty reads %llu  "
                     "reconnections %llu ",
                     m_samples.load(), rate, (unsigned long long)health.checksumErrors,
                     (unsigned long long)health.truncatedFrames,
                     (unsigned long long)health.emptyReads,
                     (unsigned long long)health.reconnections);
        // The next status or notice erases this line before printing.
        m_progressShown = true;
    }
    // A line of its own between the progress lines.
    void notice(const char* text)
    {
        std::lock_guard lock(m_printMutex);
        clearProgressLocked();
        std::fprintf(stderr, "%s\n", text);
    }
    void clearProgress()
    {
        std::lock_guard lock(m_printMutex);
        clearProgressLocked();
    }

    qint64 samples() const { return m_samples; }
    bool connected() const { return m_connected; }
    LinkState lastState() const { return m_last; }

    // Filled only when no stream was given; cliRecord reads it after the run.
    SavedRowList rows;

private:
    void clearProgressLocked()
    {
        // \r\033[K moves to the line start and erases to its end; nothing is written when no
        // progress line is showing.
        if (m_progressShown)
            std::fprintf(stderr, "\r\033[K");
        m_progressShown = false;
    }

    const qint64 m_limit;
    const int m_maxRows;
    RecordStream* const m_stream;
    RunControl* m_control = nullptr;
    std::atomic<qint64> m_samples{0};
    std::atomic<bool> m_connected{false};
    // Set during the run and read by cliRecord after it, hence atomic.
    std::atomic<LinkState> m_last{LinkState::NotConnected};
    std::mutex m_printMutex;
    bool m_progressShown = false;
};

// With an empty reason only the usage line is printed; always returns 2.
int usage(const QString& why)
{
    if (!why.isEmpty())
        std::fprintf(stderr, "quillon-cli record: %s\n", qPrintable(why));
    std::fprintf(stderr, "usage: quillon-cli record [--port N] [--baud B] [--power 0|1|2] "
                         "(--seconds S | --samples K) [--max-rows M] [--analyze] --out FILE.csv\n");
    return 2;
}

// A whole number from an option, within [low, high].
bool number(const QCommandLineParser& parser, const QString& name, qint64 low, qint64 high,
            qint64* value, QString* why)
{
    // Fails on empty or non-numeric text and on values outside the inclusive range, e.g. --power 3
    // gives "--power needs a whole number from 0 to 2".
    bool ok = false;
    *value = parser.value(name).toLongLong(&ok);
    if (!ok || *value < low || *value > high) {
        *why =
            QStringLiteral("--%1 needs a whole number from %2 to %3").arg(name).arg(low).arg(high);
        return false;
    }
    return true;
}

// With no settings file the baud is 1000000; otherwise it is the saved initial baud rate, after
// any messages from loading are printed.
uint32_t defaultBaud()
{
    if (!QFile::exists(SettingsFile::defaultPath()))
        return 1000000;
    CIniFile ini;
    const SettingsFile settings = SettingsFile::load(ini);
    for (const QString& text : settings.loaded.texts())
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    return uint32_t(settings.initBaudRate);
}

// Prints the sample count, the streaming seconds and each link health counter to stdout.
void printSummary(const Recorder& recorder, const LinkHealth& h, double seconds)
{
    std::printf("samples: %lld in %.1f s\n", recorder.samples(), seconds);
    std::printf("frames decoded: %llu\n", (unsigned long long)h.framesDecoded);
    std::printf("checksum errors: %llu\n", (unsigned long long)h.checksumErrors);
    std::printf("truncated frames: %llu\n", (unsigned long long)h.truncatedFrames);
    std::printf("malformed frames: %llu\n", (unsigned long long)h.malformedFrames);
    std::printf("acknowledgements: %llu\n", (unsigned long long)h.acknowledgements);
    std::printf("empty reads: %llu\n", (unsigned long long)h.emptyReads);
    std::printf("reconnections: %llu\n", (unsigned long long)h.reconnections);
}

} // namespace

int cliRecord(const QStringList& args)
{
    QCommandLineParser parser;
    parser.addOptions({
        {"port", "COM port number", "N"},
        {"baud", "link baud rate", "B"},
        {"power", "0 = 3.3 V, 1 = 5.0 V, 2 = external supply", "0|1|2"},
        {"seconds", "record for S seconds", "S"},
        {"samples", "record K samples", "K"},
        {"max-rows", "keep at most M rows", "M"},
        {"out", "CSV data file to write", "FILE"},
        {"analyze", "print the key statistics of the saved file"},
    });
    if (!parser.parse(QStringList{"record"} + args))
        return usage(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return usage(QStringLiteral("unexpected %1").arg(parser.positionalArguments().first()));
    // Equal means both or neither were given; exactly one is required.
    if (parser.isSet("seconds") == parser.isSet("samples"))
        return usage(QStringLiteral("give either --seconds or --samples"));
    if (!parser.isSet("out") || parser.value("out").isEmpty())
        return usage(QStringLiteral("--out is required"));

    QString why;
    qint64 value = 0;
    RunSettings settings;
    settings.mode = DebugMode::Static;
    // The run itself gets no row limit so every batch reaches Recorder; maxRows applies only to
    // the rows kept there.
    settings.maxRows = SavedRowList::kNoLimit;
    int maxRows = SavedRowList::kNoLimit;
    if (parser.isSet("port")) {
        if (!number(parser, "port", 1, 1024, &value, &why))
            return usage(why);
        settings.port = int(value);
    } else {
        // Without --port, PortChoice picks from the discovered ports and the profile's saved COM
        // port.
        settings.port = PortChoice::choose(qxEnumeratePorts(), AppProfile().comPort()).port;
    }
    if (parser.isSet("baud")) {
        // The upper bound keeps the value within uint32_t for the cast below.
        if (!number(parser, "baud", 1, 0xFFFFFFFF, &value, &why))
            return usage(why);
        settings.baud = uint32_t(value);
    } else {
        settings.baud = defaultBaud();
    }
    if (parser.isSet("power")) {
        if (!number(parser, "power", 0, 2, &value, &why))
            return usage(why);
        settings.powerChoice = int(value);
    } else {
        settings.powerChoice = AppProfile().vol();
    }
    if (parser.isSet("max-rows")) {
        // A value equal to kNoLimit behaves as if --max-rows were not given, so rows stream to the
        // file.
        if (!number(parser, "max-rows", 0, SavedRowList::kNoLimit, &value, &why))
            return usage(why);
        maxRows = int(value);
    }
    qint64 seconds = 0;
    qint64 sampleLimit = 0;
    if (parser.isSet("seconds") && !number(parser, "seconds", 1, 1000000, &seconds, &why))
        return usage(why);
    if (parser.isSet("samples") &&
        !number(parser, "samples", 1, std::numeric_limits<qint32>::max(), &sampleLimit, &why))
        return usage(why);
    const QString out = parser.value("out");

    // A closed terminal or SSH session (SIGHUP) ends the run like an interrupt: the rows
    // recorded so far are still written.
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        std::signal(signal, onInterrupt);
    // Progress lines go only to a terminal; redirected stderr gets only notices and errors.
    const bool showProgress = ::isatty(STDERR_FILENO);

    CQXSupport device;
    std::unique_ptr<RecordStream> stream;
    // Rows stream to the file only without a row limit; with one, Recorder keeps the newest rows
    // and they are written after the run.
    if (maxRows == SavedRowList::kNoLimit)
        stream = std::make_unique<RecordStream>(out);
    Recorder recorder(sampleLimit, maxRows, stream.get());
    RunControl control(device, recorder);
    // Set before start so the sink can stop the run from its first batch.
    recorder.setControl(&control);
    QElapsedTimer clock;
    clock.start();
    control.start(settings);
    // Stays invalid until the first connection, so connecting time does not count toward --seconds
    // and elapsed is 0 if the target never connects.
    QElapsedTimer streaming; // the time limit counts from the connection
    // Starts 1000 ms back so the first progress line appears on the first pass.
    qint64 lastProgress = -1000;
    bool toldWriterBehind = false;
    // control.stop() may be called on many passes while the run winds down; the loop ends only
    // when the run is idle.
    while (!control.isIdle()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (!streaming.isValid() && recorder.connected())
            streaming.start();
        // A file that cannot be written ends the run: what follows could not be kept.
        const bool writeFailed = stream && !stream->flush();
        // std::exchange sets the flag and returns its old value, so the notice is printed at most
        // once.
        if (stream && stream->writerBehind() && !std::exchange(toldWriterBehind, true))
            recorder.notice("the disk is slower than the link: reading waits for the file, "
                            "so the target may drop frames");
        // Example: --seconds 10 stops the run once streaming.elapsed() reaches 10000 ms after
        // connecting.
        if (g_interrupted || writeFailed ||
            (seconds > 0 && streaming.isValid() && streaming.elapsed() >= seconds * 1000))
            control.stop();
        // Progress is redrawn at most every 250 ms.
        if (showProgress && clock.elapsed() - lastProgress >= 250) {
            lastProgress = clock.elapsed();
            recorder.progress(control.health(),
                              streaming.isValid() ? streaming.elapsed() / 1000.0 : 0);
        }
    }
    // Rows and health are read only after this returns.
    control.wait();
    // Erases the last progress line before the results are printed.
    recorder.clearProgress();
    const double elapsed = streaming.isValid() ? streaming.elapsed() / 1000.0 : 0;

    // Only a Failed state gives 1, and only then is the port's last open failure put into words; a
    // non-empty explanation raises the status to 3.
    int status = recorder.lastState() == LinkState::Failed ? 1 : 0;
    // A port that is there but cannot be used: say why, so the user can act on it.
    if (const QString problem =
            status != 0 ? PortProblem::text(device.LastOpenFailure()) : QString();
        !problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        status = 3;
    }
    QStringList files;
    QString error;
    qint64 rowsWritten = 0;
    bool noRows = false;
    // finish() failing with no error text means nothing was recorded; with text it is a write
    // error. In memory a header is counted per file, so 1002 rows saved as 2 files report 1000
    // rows written.
    if (stream) {
        noRows = stream->finish() ? false : stream->errorText().isEmpty();
        error = stream->errorText();
        files = stream->written();
        rowsWritten = stream->rows();
    } else if (!(noRows = recorder.rows.isEmpty()) &&
               CsvFile::writeRun(out, recorder.rows.contents(), &error, &files)) {
        // One header per file: a run whose channel list changed is saved as several files.
        rowsWritten = recorder.rows.size() - files.size();
    }
    // No rows is not an error: the status stays as the link left it.
    if (noRows) {
        std::printf("no rows recorded; %s not written\n", qPrintable(out));
    } else if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        status = 1;
    } else {
        std::printf("rows written: %lld to %s\n", (long long)rowsWritten,
                    qPrintable(files.join(QStringLiteral(", "))));
    }
    printSummary(recorder, control.health(), elapsed);
    // Runs only when saving succeeded, once for each file written.
    if (parser.isSet("analyze") && error.isEmpty()) {
        // The saved files, read back: exactly what `analyze` would print for them.
        for (const QString& file : files) {
            KeyAnalysis analysis;
            if (!analysis.run(file, false)) {
                std::fprintf(stderr, "%s\n", qPrintable(analysis.error));
                // A failed analysis turns 0 into 1 but keeps an earlier non-zero status such as 3.
                status = status == 0 ? 1 : status;
                continue;
            }
            const QByteArray text = analysis.text();
            std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
            // The first non-zero status is kept; later files cannot lower it.
            status = status == 0 ? analysis.exitStatus() : status;
        }
    }
    return status;
}
