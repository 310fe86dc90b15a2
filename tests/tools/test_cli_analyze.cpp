/*
 * Runs the command-line tool's analyze command through the fixture's run(), checking its exit code
 * and the text it leaves in out and err. Recordings are built here as CSV text with a known
 * baseline, noise and touch depth, so each expected figure can be worked out by hand. The tests
 * cover the JSON keys, the exit codes 0, 1 and 2, thresholds taken from a project file, the PDF
 * report and a recording taken from the simulator.
 */
#include "tools/qxsim/Simulator.h"
#include "tuning/ProjectFile.h"

#include "tests/common/CliFixture.h"
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>

namespace {

// quillon-cli analyze on data files as a firmware CI job would run it.
class CliAnalyze : public CliFixture
{
protected:
    QString write(const QString& name, const QByteArray& text)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        // EXPECT rather than ASSERT because the helper returns a value; the QFile closes on
        // return, so the text is on disk before the tool reads it.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        return path;
    }

    // Channels 3 and 9, noise ±2 on both; channel 3 is touched `touches` times with depth
    // `depth3`, channel 9 never.
    QString recording(const QString& name, int depth3, int touches = 4, int noise = 2)
    {
        // Each channel has three columns: a constant 1000 or 2000, that value plus the deflection,
        // and the deflection itself.
        QByteArray text("TIME,TK03_B,TK03_R,TK03_D,TK09_B,TK09_R,TK09_D\r\n");
        int row = 0;
        auto line = [&](int d3, int d9) {
            text += QByteArray::number(row++) + ",1000," + QByteArray::number(1000 + d3) + ',' +
                    QByteArray::number(d3) + ",2000," + QByteArray::number(2000 + d9) + ',' +
                    QByteArray::number(d9) + "\r\n";
        };
        // There are touches + 1 idle blocks of 100 rows, with a 30-row touch between each pair, so
        // the file starts and ends idle: 4 touches give 5 × 100 + 4 × 30 = 620 rows.
        for (int t = 0; t <= touches; ++t) {
            for (int i = 0; i < 100; ++i)
                line((i * 53) % (2 * noise + 1) - noise, (i * 31) % 5 - 2);
            if (t < touches) {
                for (int i = 0; i < 30; ++i)
                    line(depth3 + (i % 2 ? noise : -noise), (i * 31) % 5 - 2);
            }
        }
        return write(name, text);
    }

    // Parses what the last run printed; text that is not JSON gives an empty object.
    QJsonObject json() const { return QJsonDocument::fromJson(out.toUtf8()).object(); }
    static QJsonObject channel(const QJsonObject& o, int index)
    {
        return o["channels"].toArray().at(index).toObject();
    }

    QTemporaryDir dir;
};

TEST_F(CliAnalyze, JsonHoldsEveryKeyInFileOrder)
{
    const QString csv = recording("good.csv", 300);
    ASSERT_EQ(run({"analyze", csv, "--json"}), 0) << err.toStdString();
    const QJsonObject o = json();
    EXPECT_EQ(o["file"].toString(), csv);
    EXPECT_EQ(o["samples"].toInt(), 5 * 100 + 4 * 30);
    ASSERT_EQ(o["channels"].toArray().size(), 2);

    const QJsonObject touched = channel(o, 0);
    EXPECT_EQ(touched["channel"].toInt(), 3);
    EXPECT_EQ(touched["baseline"].toInt(), 1000);
    // Idle deflections of channel 3 run from −2 to +2: a peak-to-peak of 4.
    EXPECT_EQ(touched["noise_pp"].toInt(), 4);
    EXPECT_DOUBLE_EQ(touched["signal"].toDouble(), 300);
    // 300 / 4 = 75.
    EXPECT_DOUBLE_EQ(touched["snr"].toDouble(), 75);
    EXPECT_EQ(touched["verdict"].toString(), "pass");
    EXPECT_EQ(touched["touches"].toInt(), 4);
    EXPECT_EQ(touched["threshold"].toInt(), 200);
    EXPECT_EQ(touched["suggested"].toInt(), 240);

    const QJsonObject idle = channel(o, 1);
    EXPECT_EQ(idle["channel"].toInt(), 9);
    EXPECT_EQ(idle["verdict"].toString(), "none");
    // With no touch, snr and suggested are JSON null rather than 0.
    EXPECT_TRUE(idle["snr"].isNull());
    EXPECT_TRUE(idle["suggested"].isNull());
    EXPECT_EQ(idle["touches"].toInt(), 0);
}

TEST_F(CliAnalyze, ExitStatusTellsPassFailAndBadInput)
{
    const struct
    {
        const char* name;
        QStringList args;
        // 0 when every key passes or none can be judged, 1 when one fails, 2 for bad input or
        // options.
        int exitCode;
        const char* says; // in stdout or stderr
    } cases[] = {
        {"passing keys", {recording("a.csv", 300)}, 0, "pass"},
        // 160 over noise ±20: SNR 4.
        {"a failing key", {recording("b.csv", 160, 4, 20)}, 1, "fail"},
        {"a lower bar lets it pass",
         {recording("c.csv", 160, 4, 20), "--min-snr", "3.5"},
         0,
         "pass"},
        {"no touches at all", {recording("d.csv", 300, 0)}, 0, "no verdict: no touch"},
        {"not a data file", {write("e.csv", "name,value\r\nx,1\r\n")}, 2, "加载文件错误！"},
        {"fault after many rows",
         {write("f.csv", "TIME,TK3_B,TK3_R,TK3_D\r\n1,2,3,4\r\n1,2\r\n")},
         2,
         "加载文件错误！"},
        {"missing file", {dir.filePath("none.csv")}, 2, "打开文件失败"},
        {"no file", {}, 2, "give one CSV data file"},
        {"bad bar", {recording("g.csv", 300), "--min-snr", "x"}, 2, "--min-snr"},
    };
    // Every file is written while the array is built, so all of them exist before the first run.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(QStringList{"analyze"} + c.args), c.exitCode) << err.toStdString();
        EXPECT_TRUE((out + err).contains(QString::fromUtf8(c.says))) << (out + err).toStdString();
    }
}

TEST_F(CliAnalyze, ProjectThresholdsDriveTheDetectorAndMismatchesAreNamed)
{
    const QString csv = recording("low.csv", 100); // 100 never reaches 60 % of 200
    // With the built-in thresholds these shallow touches go uncounted.
    ASSERT_EQ(run({"analyze", csv, "--json"}), 0);
    EXPECT_EQ(channel(json(), 0)["touches"].toInt(), 0);

    ProjectRecord record;
    record.setChannelEnabled(3, true);
    record.setChannelEnabled(9, true);
    record.setChannelAmount(2);
    record.setFingerValue(3, 120); // starts at 72
    // 60 % of the finger value 120 is 72, and the shallowest touch row, 100 − 2 = 98, clears it.
    record.setTouchRatio(60);
    record.setNoTouchRatio(50);
    record.setTouchDebounce(2);
    record.setReleaseDebounce(2);
    const QString project = dir.filePath("panel.qxtk");
    // An empty return means the copy was written.
    ASSERT_TRUE(ProjectFile().writeCopy(project, record).isEmpty());
    ASSERT_EQ(run({"analyze", csv, "--project", project, "--json"}), 0) << err.toStdString();
    const QJsonObject key = channel(json(), 0);
    EXPECT_EQ(key["touches"].toInt(), 4);
    EXPECT_EQ(key["threshold"].toInt(), 120);
    // 2 is channel 3's largest idle deflection; as a share of 120 it is about 1.67 %.
    EXPECT_NEAR(key["closest_pct"].toDouble(), 100.0 * 2 / 120, 0.01);

    // The project now names only channel 3 while the file also records channel 9, so the run is
    // refused with exit 2.
    record.setChannelEnabled(9, false);
    record.setChannelAmount(1);
    ASSERT_TRUE(ProjectFile().writeCopy(project, record).isEmpty());
    EXPECT_EQ(run({"analyze", csv, "--project", project}), 2);
    EXPECT_TRUE(err.contains(project) && err.contains("TK9")) << err.toStdString();
}

TEST_F(CliAnalyze, ReportIsAWholePdfOrNothing)
{
    const QString csv = recording("r.csv", 300);
    const QString pdf = dir.filePath("report.pdf");
    ASSERT_EQ(run({"analyze", csv, "--report", pdf}), 0) << err.toStdString();
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));
    // One "/Type /Page\n" entry is written per page.
    EXPECT_EQ(bytes.count("/Type /Page\n"), 2); // the table, then the plots

    const QString nowhere = dir.filePath("missing/report.pdf");
    // The folder does not exist, so the report cannot be opened; the run exits 2 and leaves no
    // file behind.
    EXPECT_EQ(run({"analyze", csv, "--report", nowhere}), 2);
    EXPECT_TRUE(err.contains(QStringLiteral("文件打开失败：") + nowhere)) << err.toStdString();
    EXPECT_FALSE(QFile::exists(nowhere));
}

// A recording of the simulated target with known noise and touch depths: the figures are
// the truth within 10 %, and record --analyze prints what analyze prints for the file.
TEST_F(CliAnalyze, RecordingOfTheSimulatorGivesTheKnownSnr)
{
    qxsim::SimConfig config;
    // Port 0 leaves the choice to the simulator; sim.port() reads it back for the record command.
    config.port = 0;
    config.format.layout = 1;
    config.format.channelTable = {1, 12};
    config.frameRate = 1000;
    config.noise = 20; // peak-to-peak 40
    // 300 over a peak-to-peak of 40 gives 7.5, and 160 gives 4, so channel 12 fails and record
    // --analyze is expected to exit 1.
    for (int t = 0; t < 8; ++t) {
        config.touches.push_back({1, 200 + t * 400, 150, 300, 0x7});  // SNR 7.5
        config.touches.push_back({12, 300 + t * 400, 150, 160, 0x7}); // SNR 4
    }
    qxsim::Simulator sim(config);
    std::string error;
    ASSERT_TRUE(sim.start(&error)) << error;

    const QString csv = dir.filePath("sim.csv");
    EXPECT_EQ(run({"record", "--port", QString::number(sim.port()), "--seconds", "4", "--analyze",
                   "--out", csv}),
              1)
        << err.toStdString();
    // Only the text from "file: " on is kept, so whatever record prints before its analysis is
    // left out of the comparison.
    const QString recorded = out.mid(out.indexOf("file: "));

    ASSERT_EQ(run({"analyze", csv}), 1) << err.toStdString();
    EXPECT_EQ(out, recorded);

    ASSERT_EQ(run({"analyze", csv, "--json"}), 1);
    const struct
    {
        int channel;
        double snr;
        const char* verdict;
    } truth[] = {{1, 7.5, "pass"}, {12, 4.0, "fail"}};
    for (int i = 0; i < 2; ++i) {
        const QJsonObject key = channel(json(), i);
        SCOPED_TRACE(truth[i].channel);
        EXPECT_EQ(key["channel"].toInt(), truth[i].channel);
        // The tolerance is 10 % of the worked SNR: 0.75 for channel 1 and 0.4 for channel 12.
        EXPECT_NEAR(key["snr"].toDouble(), truth[i].snr, truth[i].snr * 0.1);
        EXPECT_EQ(key["verdict"].toString(), truth[i].verdict);
        // Of the eight touches per channel, at least six must be seen in the four-second
        // recording.
        EXPECT_GE(key["touches"].toInt(), 6);
    }
}

} // namespace
