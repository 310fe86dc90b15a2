// waveshot: feeds batches into a bare CWaveView and saves PNG screenshots.
//
//   waveshot [--csv FILE | --channels N] [--samples N] [--batch N] [--size WxH]
//            [--layout BITS] [--compress] [--max-point N] [--every K] --out DIR

#include "data/AppProfile.h"
#include "data/TouchFrame.h"
#include "display/ui/CWaveView.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace {

// One sample across all positions: time, then baseline, raw, differ per position.
struct Recording
{
    // Channel numbers taken from the TK<n>_B header columns, in column order; position p in the
    // frame is channels[p].
    std::vector<int> channels;
    // Each row has 1 + 3 * channels values: the sample serial, then baseline, raw and differ for
    // each position in turn.
    std::vector<std::vector<int>> rows;
};

bool readCsv(const QString& path, Recording& rec, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        error = QStringLiteral("cannot open %1: %2").arg(path, file.errorString());
        return false;
    }
    QTextStream in(&file);
    // For "TK12_B", mid(2, 6 - 4) gives "12". Only the _B columns are counted, and rows are read
    // by position, so each channel's three columns must sit together in B, R, D order.
    const QStringList header = in.readLine().split(QLatin1Char(','));
    for (const QString& col : header)
        if (col.endsWith(QLatin1String("_B")) && col.startsWith(QLatin1String("TK")))
            rec.channels.push_back(col.mid(2, col.size() - 4).toInt());
    // The upper limit is TouchFrame::kMaxChannels, and the message assumes it is 36.
    if (rec.channels.empty() || rec.channels.size() > size_t(TouchFrame::kMaxChannels)) {
        error = QStringLiteral("%1: the header names no channels (or more than 36)").arg(path);
        return false;
    }
    // For example, 8 channels give 1 + 24 = 25 fields per row.
    const size_t columns = 1 + 3 * rec.channels.size();
    for (int line = 2; !in.atEnd(); ++line) {
        const QString text = in.readLine().trimmed();
        if (text.isEmpty())
            continue;
        const QStringList fields = text.split(QLatin1Char(','));
        if (size_t(fields.size()) != columns) {
            error = QStringLiteral("%1:%2: %3 fields, expected %4")
                        .arg(path)
                        .arg(line)
                        .arg(fields.size())
                        .arg(columns);
            return false;
        }
        std::vector<int> row;
        // A field that is not a number becomes 0 without an error.
        for (const QString& f : fields)
            row.push_back(f.toInt());
        rec.rows.push_back(std::move(row));
    }
    return true;
}

// Touch-key-like curves: a drifting baseline, noise, and now and then a touch.
Recording synthetic(int channels, int samples)
{
    Recording rec;
    // A fixed seed makes every run produce the same curves, so screenshots can be compared between
    // runs.
    std::mt19937 rng(1);
    std::normal_distribution<double> noise(0, 4);
    for (int c = 0; c < channels; ++c)
        rec.channels.push_back(c);
    for (int s = 0; s < samples; ++s) {
        std::vector<int> row{s};
        for (int c = 0; c < channels; ++c) {
            // The baseline rises by 35 per channel and drifts by up to ±20 on a slow sine, with
            // its phase shifted per channel.
            const double base = 1600 + 35 * c + 20 * std::sin(s * 0.004 + c);
            // Samples fall into blocks of 150. Channel c is touched in block b when (b + c) is a
            // multiple of 7, from sample 31 to 149 of that block. For example, channel 0 is
            // touched during s = 31..149 and s = 1081..1199.
            const bool touched = ((s / 150 + c) % 7 == 0) && (s % 150) > 30;
            // The touch raises raw by 90 + 3c, so each channel's touch depth differs.
            const double raw = base + noise(rng) + (touched ? 90 + 3 * c : 0);
            const int b = int(base), r = int(raw);
            // Differ is raw minus baseline, narrowed to int16_t as the frame stores it.
            row.insert(row.end(), {b, r, int(int16_t(r - b))});
        }
        rec.rows.push_back(std::move(row));
    }
    return rec;
}

} // namespace

int main(int argc, char** argv)
{
    // Rendering defaults to offscreen unless the user chose a platform; this must be set before
    // QApplication is created.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser cli;
    cli.setApplicationDescription(
        QStringLiteral("Plays a CSV data file or a synthetic stream into the waveform view "
                       "and saves PNG screenshots."));
    cli.addHelpOption();
    const QCommandLineOption csv(QStringLiteral("csv"), QStringLiteral("CSV data file to play."),
                                 QStringLiteral("file"));
    const QCommandLineOption channels(QStringLiteral("channels"),
                                      QStringLiteral("Synthetic channels (default 8)."),
                                      QStringLiteral("n"), QStringLiteral("8"));
    const QCommandLineOption samples(QStringLiteral("samples"),
                                     QStringLiteral("Synthetic samples (default 2000)."),
                                     QStringLiteral("n"), QStringLiteral("2000"));
    const QCommandLineOption batch(QStringLiteral("batch"),
                                   QStringLiteral("Samples per batch (1..40, default 40)."),
                                   QStringLiteral("n"), QStringLiteral("40"));
    const QCommandLineOption size(QStringLiteral("size"),
                                  QStringLiteral("View size (default 1280x720)."),
                                  QStringLiteral("WxH"), QStringLiteral("1280x720"));
    const QCommandLineOption layout(QStringLiteral("layout"),
                                    QStringLiteral("Display layout bits 0..7 (default 7)."),
                                    QStringLiteral("bits"), QStringLiteral("7"));
    const QCommandLineOption compress(QStringLiteral("compress"),
                                      QStringLiteral("Compress display: keep every point."));
    const QCommandLineOption every(QStringLiteral("every"),
                                   QStringLiteral("Save a screenshot every K batches (0: last "
                                                  "only)."),
                                   QStringLiteral("k"), QStringLiteral("0"));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Folder for the PNGs."),
                                 QStringLiteral("dir"));
    cli.addOptions({csv, channels, samples, batch, size, layout, compress, every, out});
    // Exits the program by itself on --help or an unknown option.
    cli.process(app);

    auto fail = [](const QString& text) {
        std::fprintf(stderr, "waveshot: %s\n", qPrintable(text));
        return 1;
    };
    if (!cli.isSet(out))
        return fail(QStringLiteral("--out DIR is required"));
    // "1280x720" splits into 1280 and 720; a missing part yields an empty string, which toInt
    // turns into 0, and the range check then rejects it.
    const QStringList wh = cli.value(size).split(QLatin1Char('x'));
    const int w = wh.value(0).toInt(), h = wh.value(1).toInt();
    if (wh.size() != 2 || w < 50 || h < 50 || w > 8000 || h > 8000)
        return fail(QStringLiteral("--size wants WxH between 50 and 8000"));
    const int perBatch = cli.value(batch).toInt();
    // The limit is TouchFrame::kMaxSamples, and the message assumes it is 40.
    if (perBatch < 1 || perBatch > TouchFrame::kMaxSamples)
        return fail(QStringLiteral("--batch wants 1..40"));
    bool ok = false;
    const unsigned bits = cli.value(layout).toUInt(&ok);
    if (!ok || bits > 7)
        return fail(QStringLiteral("--layout wants 0..7"));

    Recording rec;
    if (cli.isSet(csv)) {
        QString error;
        if (!readCsv(cli.value(csv), rec, error))
            return fail(error);
    } else {
        const int n = cli.value(channels).toInt();
        if (n < 1 || n > TouchFrame::kMaxChannels)
            return fail(QStringLiteral("--channels wants 1..36"));
        // A sample count of zero, a negative count, or a non-number is raised to one sample.
        rec = synthetic(n, std::max(1, cli.value(samples).toInt()));
    }
    const QDir dir(cli.value(out));
    if (!dir.exists() && !QDir().mkpath(dir.path()))
        return fail(QStringLiteral("cannot create %1").arg(dir.path()));

    // The view reads the user's colours and ranges from a copy of the profile, so that
    // the options given here (compress display) never change the real one.
    QTemporaryDir profileCopy;
    // profileCopy is declared before the view, so the view is destroyed first and the folder
    // outlives every read the view makes.
    const QString copy = profileCopy.path() + QStringLiteral("/vornatek/Quillon.conf");
    QDir().mkpath(profileCopy.path() + QStringLiteral("/vornatek"));
    // QSettings::fileName gives the path of the real profile; if there is none, the copy fails
    // without an error.
    QFile::copy(QSettings(QStringLiteral("vornatek"), QStringLiteral("Quillon")).fileName(), copy);
    // Redirected before the view is constructed, so all of the view's profile reads go to the
    // copy.
    AppProfile::redirectForTests(profileCopy.path());

    CWaveView view;
    view.resize(w, h);
    view.setDisplayLayout(bits);
    view.onDisplayLayoutChanged(0, bits & 1);
    if (cli.isSet(compress))
        view.runCommand(CWaveView::kCmdCompress);
    // Batches come here far faster than a screen shows them: each shot must show every batch
    // fed so far, not the last one the redraw pace let through.
    view.setRedrawInterval(0);

    // One frame is reused for every batch; the channel ids are set once, and each batch overwrites
    // only its first m samples.
    auto frame = std::make_unique<TouchFrame>();
    frame->channelCount = uint8_t(rec.channels.size());
    for (size_t p = 0; p < rec.channels.size(); ++p)
        frame->channelIds[p] = uint8_t(rec.channels[p]);
    // When k is 0 or not a number, only wave_final.png is saved.
    const int k = cli.value(every).toInt();
    int shots = 0;
    auto shoot = [&](const QString& name) {
        const QString path = dir.filePath(name);
        // grab renders the widget into a pixmap even though it is never shown; save picks PNG from
        // the file extension.
        if (!view.grab().save(path))
            return false;
        std::printf("%s\n", qPrintable(path));
        ++shots;
        return true;
    };
    int batches = 0;
    // The last batch can be short: 2001 samples at 40 per batch give 50 full batches and a 51st
    // with one sample.
    for (size_t first = 0; first < rec.rows.size(); first += size_t(perBatch), ++batches) {
        const int m = int(std::min(rec.rows.size() - first, size_t(perBatch)));
        frame->sampleCount = m;
        for (int s = 0; s < m; ++s) {
            const std::vector<int>& row = rec.rows[first + size_t(s)];
            frame->sampleSerial[s] = row[0];
            for (size_t p = 0; p < rec.channels.size(); ++p) {
                // TouchFrame::at maps position p and sample s to their index in the flat
                // per-sample arrays.
                const int i = TouchFrame::at(int(p), s);
                // Values outside 0..65535 wrap when narrowed to uint16_t.
                frame->baseLine[i] = uint16_t(row[1 + 3 * p]);
                frame->rawData[i] = uint16_t(row[2 + 3 * p]);
                frame->differ[i] = int16_t(row[3 + 3 * p]);
            }
        }
        view.addBatch(*frame);
        // Batch numbers are 1-based and padded to four digits. For example, with k = 5 the fifth
        // batch is saved as wave_0005.png.
        if (k > 0 && (batches + 1) % k == 0 &&
            !shoot(QStringLiteral("wave_%1.png").arg(batches + 1, 4, 10, QLatin1Char('0'))))
            return fail(QStringLiteral("cannot write into %1").arg(dir.path()));
    }
    // The final shot is always taken, even when the last batch was also saved under its number.
    if (!shoot(QStringLiteral("wave_final.png")))
        return fail(QStringLiteral("cannot write into %1").arg(dir.path()));
    return shots > 0 ? 0 : 1;
}
