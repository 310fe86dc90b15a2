/*
 * Runs the quillon-cli program as a user would, against a qxsim::Simulator standing in for the
 * target, and checks its exit codes, printed lines and the CSV files it writes. Short runs go
 * through the fixture's run(), which returns the exit code and leaves the captured output in out
 * and err. Long records are started as a QProcess and ended by hanging up the simulator or sending
 * a signal. Each test works in its own temporary directory, and fileLines reads files back with
 * the carriage returns kept.
 */
#include "data/CsvFile.h"
#include "tests/common/FullDisk.h"
#include "tools/qxsim/Simulator.h"

#include "tests/common/CliFixture.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <cstring>

#include <gtest/gtest.h>
#include <memory>

// quillon-cli as a user runs it, against the simulated target.
class CliTest : public CliFixture
{
protected:
    void startSim(qxsim::SimConfig config = {})
    {
        // The test does not choose a port; the number actually in use is read back through
        // sim->port().
        config.port = 0;
        config.format.layout = 1;
        // Channels 1 and 12 give the TK01 and TK12 columns in the expected headers.
        config.format.channelTable = {1, 12};
        config.frameRate = 500;
        sim = std::make_unique<qxsim::Simulator>(config);
        std::string error;
        // Like any ASSERT in a void helper, a failure returns only from startSim, not from the
        // calling test.
        ASSERT_TRUE(sim->start(&error)) << error;
    }

    QByteArrayList fileLines(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // Lines keep their '\r', because the files end lines with CRLF; the empty piece after the
        // last newline is dropped.
        QByteArrayList lines = file.readAll().split('\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    QString port() const { return QString::number(sim->port()); }

    // A record of a minute, to be ended by the test.
    void startLongRecord(QProcess& process, const QString& csv)
    {
        // Sixty seconds is longer than any test waits, so the test must end the record itself.
        process.start(QStringLiteral(QUILLON_BUNDLE_DIR "/quillon-cli"),
                      {"record", "--port", port(), "--seconds", "60", "--out", csv});
    }

    std::unique_ptr<qxsim::Simulator> sim;
    QTemporaryDir dir;
};

TEST_F(CliTest, RecordsTheAskedSamplesAndStopsNormally)
{
    startSim();
    const QString csv = dir.filePath("run.csv");
    ASSERT_EQ(run({"record", "--port", port(), "--power", "1", "--samples", "100", "--out", csv}),
              0)
        << err.toStdString();
    const QByteArrayList lines = fileLines(csv);
    // 100 samples give a header plus 100 rows, whose TIME values run from 0 to 99.
    ASSERT_EQ(lines.size(), 101);
    EXPECT_EQ(lines[0], "TIME,TK01_B,TK01_R,TK01_D,TK12_B,TK12_R,TK12_D\r");
    for (int i = 1; i < lines.size(); ++i)
        ASSERT_TRUE(lines[i].startsWith(QByteArray::number(i - 1) + ',')) << lines[i].constData();
    EXPECT_TRUE(out.contains(QStringLiteral("COM%1通讯正常").arg(port()))) << out.toStdString();
    EXPECT_TRUE(out.contains("V2.1"));
    EXPECT_TRUE(out.contains(QStringLiteral("COM%1未连接").arg(port())));
    EXPECT_TRUE(out.contains("frames decoded:"));
    EXPECT_TRUE(out.contains("reconnections: 0"));
    EXPECT_TRUE(err.isEmpty()) << "no progress line into a pipe: " << err.toStdString();
    EXPECT_EQ(sim->commands().at(3).value, 14u); // the 5.0 V power code
}

TEST_F(CliTest, RecordChoosesTheDiscoveredPortAndKeepsTheLastRows)
{
    startSim();
    const QString csv = dir.filePath("kept.csv");
    // No --port is given, so the program must find the simulator's port itself. With at most 100
    // rows kept, the first row is no longer sample 0.
    ASSERT_EQ(run({"record", "--seconds", "2", "--max-rows", "100", "--power", "2", "--out", csv}),
              0)
        << out.toStdString() << err.toStdString();
    const QByteArrayList lines = fileLines(csv);
    ASSERT_GE(lines.size(), 2) << out.toStdString();
    EXPECT_LE(lines.size(), 101 + 40); // the limit, plus at most one batch
    EXPECT_FALSE(lines[1].startsWith("0,"));
}

TEST_F(CliTest, FailedRunStillWritesItsRows)
{
    startSim();
    const QString csv = dir.filePath("failed.csv");
    const QString com = port();
    QProcess process;
    process.start(QStringLiteral(QUILLON_BUNDLE_DIR "/quillon-cli"),
                  {"record", "--port", port(), "--seconds", "60", "--out", csv});
    ASSERT_TRUE(
        sim->waitUntil([&] { return sim->stats().framesSent > 200; }, std::chrono::seconds(10)));
    // Hanging up after 200 frames fails the run, yet the rows received so far are still written.
    sim->hangUp();
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_NE(process.exitCode(), 0);
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_TRUE(output.contains(QStringLiteral("COM%1通讯失败").arg(com))) << output.toStdString();
    EXPECT_GT(fileLines(csv).size(), 100);
}

// A long record goes to the disk while it runs (memory stays the same however long the
// run), yet the output file appears only once it is complete.
TEST_F(CliTest, RecordStreamsToTheDiskAndShowsTheFileOnlyWhole)
{
    startSim();
    const QString csv = dir.filePath("long.csv");
    QProcess process;
    startLongRecord(process, csv);
    // The file being written, seen through the program's open files: the temporary file
    // may have no name in the folder until it is complete.
    auto bytesBeingWritten = [&] {
        qint64 bytes = 0;
        const QString fds = QStringLiteral("/proc/%1/fd").arg(process.processId());
        for (const QFileInfo& fd : QDir(fds).entryInfoList(QDir::Files | QDir::System))
            if (fd.symLinkTarget().startsWith(dir.path()))
                bytes += QFileInfo(fd.absoluteFilePath()).size();
        return bytes;
    };
    auto leftOver = [&] {
        // Hidden files are listed too, so a leftover temporary file cannot escape the check.
        QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        names.removeAll("long.csv");
        return names;
    };
    EXPECT_TRUE(
        sim->waitUntil([&] { return bytesBeingWritten() > 20000; }, std::chrono::seconds(15)))
        << "no rows reached the disk during the run";
    // More than 20000 bytes are on disk while the output name still does not exist.
    EXPECT_FALSE(QFile::exists(csv)) << "the output file is shown before it is complete";
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 0);
    const QByteArrayList lines = fileLines(csv);
    // The rows are consecutive from 0, and the printed count excludes the header, hence
    // lines.size() - 1.
    ASSERT_GT(lines.size(), 500);
    for (int i = 1; i < lines.size(); ++i)
        ASSERT_TRUE(lines[i].startsWith(QByteArray::number(i - 1) + ',')) << lines[i].constData();
    EXPECT_EQ(leftOver(), QStringList()) << "a temporary file was left behind";
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_TRUE(
        output.contains(QStringLiteral("rows written: %1 to %2").arg(lines.size() - 1).arg(csv)))
        << output.toStdString();
}

TEST_F(CliTest, InterruptOrHangUpStopsNormallyAndWritesTheRows)
{
    // Each signal gets a fresh simulator and file; every one must end the run with a normal exit,
    // code 0, its rows written and streaming stopped.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        startSim();
        const QString csv = dir.filePath(QStringLiteral("interrupted-%1.csv").arg(signal));
        QProcess process;
        process.start(QStringLiteral(QUILLON_BUNDLE_DIR "/quillon-cli"),
                      {"record", "--port", port(), "--seconds", "60", "--out", csv});
        ASSERT_TRUE(sim->waitUntil([&] { return sim->stats().framesSent > 200; },
                                   std::chrono::seconds(10)));
        ::kill(pid_t(process.processId()), signal);
        ASSERT_TRUE(process.waitForFinished(10000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
        EXPECT_GT(fileLines(csv).size(), 100);
        EXPECT_EQ(sim->commands().back().kind, qxsim::CommandKind::PowerSelect); // stop sequence
        EXPECT_FALSE(sim->streaming());
    }
}

TEST_F(CliTest, SampleLimitCountsSamplesThatNoChannelShows)
{
    qxsim::SimConfig config;
    // With no channel listed, the file holds only the TIME column, yet 50 samples still give 50
    // rows.
    config.format.channelMask = 0; // every frame lists no channel
    startSim(config);
    const QString csv = dir.filePath("none.csv");
    ASSERT_EQ(run({"record", "--port", port(), "--samples", "50", "--out", csv}, 10000), 0)
        << out.toStdString() << err.toStdString();
    const QByteArrayList lines = fileLines(csv);
    ASSERT_EQ(lines.size(), 51);
    EXPECT_EQ(lines[0], "TIME\r");
    EXPECT_TRUE(out.contains("samples: 50 ")) << out.toStdString();

    // With no rows kept the run still counts its samples and ends.
    ASSERT_EQ(run({"record", "--port", port(), "--samples", "50", "--max-rows", "0", "--out", csv},
                  10000),
              0)
        << out.toStdString() << err.toStdString();
    EXPECT_TRUE(out.contains("samples: 50 ")) << out.toStdString();
}

TEST_F(CliTest, RecordOnAFullDiskFailsAndKeepsTheOldFile)
{
    SmallTmpfs disk;
    // Needs a small mounted file system to fill; the test is skipped where none can be mounted.
    if (!disk.mounted())
        GTEST_SKIP() << disk.reason().toStdString();
    const QString csv = disk.filePath("old.csv");
    {
        QFile old(csv);
        // Nine bytes: the header and one row, each ending in CRLF.
        ASSERT_TRUE(old.open(QIODevice::WriteOnly) && old.write("TIME\r\n0\r\n") == 9);
    }
    disk.fill();
    startSim();
    EXPECT_EQ(run({"record", "--port", port(), "--samples", "50", "--out", csv}), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("文件写入失败：") + csv)) << err.toStdString();
    EXPECT_FALSE(out.contains("rows written")) << out.toStdString();
    // The failed record leaves the earlier file byte for byte as it was.
    EXPECT_EQ(fileLines(csv), (QByteArrayList{"TIME\r", "0\r"}));
}

TEST_F(CliTest, ChannelListChangeDuringARecordSavesAFileForEachList)
{
    startSim();
    const QString csv = dir.filePath("changed.csv");
    QProcess process;
    startLongRecord(process, csv);
    ASSERT_TRUE(
        sim->waitUntil([&] { return sim->stats().framesSent > 100; }, std::chrono::seconds(10)));
    qxsim::FrameFormat narrower = sim->format();
    // Narrowing the mask mid-run makes the program close the first file and start changed_2.csv
    // with the smaller header.
    narrower.channelMask = 1; // TK01 only
    ASSERT_TRUE(sim->setFormat(narrower));
    const uint64_t changedAt = sim->stats().framesSent;
    ASSERT_TRUE(sim->waitUntil([&] { return sim->stats().framesSent > changedAt + 100; },
                               std::chrono::seconds(10)));
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 0);
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_TRUE(output.contains(csv + ", " + dir.filePath("changed_2.csv")))
        << output.toStdString();

    const struct
    {
        QString path;
        QByteArray header;
    } files[] = {
        {csv, "TIME,TK01_B,TK01_R,TK01_D,TK12_B,TK12_R,TK12_D\r"},
        {dir.filePath("changed_2.csv"), "TIME,TK01_B,TK01_R,TK01_D\r"},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.path.toStdString());
        const QByteArrayList lines = fileLines(f.path);
        ASSERT_GT(lines.size(), 10);
        EXPECT_EQ(lines[0], f.header);
        const qsizetype width = f.header.count(',') + 1;
        for (qsizetype i = 1; i < lines.size(); ++i)
            ASSERT_EQ(lines[i].count(',') + 1, width) << i << ": " << lines[i].constData();
        PlaybackVector values;
        EXPECT_EQ(CsvFile::readFile(f.path, values), CsvFile::ReadStatus::Ok);
    }
    // One change makes exactly two files.
    EXPECT_FALSE(QFile::exists(dir.filePath("changed_3.csv")));
}

TEST_F(CliTest, RecordRefusesBadArguments)
{
    // The cases: no time or sample limit, both limits together, no output file, zero seconds,
    // power 3, a port given as COM3, and an unknown option. Each must exit with 2 and print usage.
    const QStringList cases[] = {
        {"record", "--port", "3", "--out", "x.csv"},
        {"record", "--seconds", "1", "--samples", "5", "--out", "x.csv"},
        {"record", "--seconds", "1"},
        {"record", "--seconds", "0", "--out", "x.csv"},
        {"record", "--seconds", "1", "--power", "3", "--out", "x.csv"},
        {"record", "--seconds", "1", "--port", "COM3", "--out", "x.csv"},
        {"record", "--seconds", "1", "--bogus", "--out", "x.csv"},
    };
    for (const QStringList& args : cases) {
        EXPECT_EQ(run(args), 2) << args.join(' ').toStdString();
        EXPECT_TRUE(err.contains("usage:"));
    }
}

TEST_F(CliTest, RecordOnAMissingPortFails)
{
    const QString csv = dir.filePath("none.csv");
    // No simulator is started, so port 999 cannot connect: exit 1, and no output file is created.
    EXPECT_EQ(run({"record", "--port", "999", "--seconds", "1", "--out", csv}), 1);
    EXPECT_TRUE(out.contains("COM999通讯失败"));
    EXPECT_FALSE(QFile::exists(csv));
}

TEST_F(CliTest, ReplayPrintsBatchesNumberedFromZero)
{
    const QString csv = dir.filePath("in.csv");
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // TIME in the file starts at 500, while replay numbers rows from 0: sample s prints as
    // s,1000,995+s,s-5, from 0,1000,995,-5 to 19,1000,1014,14.
    file.write("TIME,TK03_B,TK03_R,TK03_D\r\n");
    for (int s = 0; s < 20; ++s)
        file.write(QByteArray("%1,1000,%2,%3\r\n")
                       .replace("%1", QByteArray::number(500 + s))
                       .replace("%2", QByteArray::number(995 + s))
                       .replace("%3", QByteArray::number(s - 5)));
    file.close();

    ASSERT_EQ(run({"replay", "--no-pause", csv}), 0) << err.toStdString();
    const QStringList lines = out.split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 21);
    EXPECT_EQ(lines[0], "TIME,TK03_B,TK03_R,TK03_D");
    EXPECT_EQ(lines[1], "0,1000,995,-5");
    EXPECT_EQ(lines[20], "19,1000,1014,14");

    EXPECT_EQ(run({"replay", dir.filePath("missing.csv")}), 1);
    EXPECT_TRUE(err.contains("打开文件失败"));
}

TEST_F(CliTest, PortsListsTheRegisteredSimulator)
{
    startSim();
    ASSERT_EQ(run({"ports"}), 0);
    // Each port is listed as COM plus its number, a tab, and the simulator's pseudo-terminal path.
    const QString line =
        QStringLiteral("COM%1\t%2\t").arg(port(), QString::fromStdString(sim->ptyPath()));
    EXPECT_TRUE(out.contains(line)) << out.toStdString();
}
