/*
 * Tests the CSV side of recording and playback. Saved rows are written to files and parsed back
 * into a flat PlaybackVector, and the parser's acceptance rules are checked case by case. Further
 * tests cover save and save as with the remembered path and chooser requests, load failures with
 * their fixed texts, and failed writes that keep the old file. They also cover runs whose channel
 * list changes, which split into numbered files, and the piecewise CsvRunWriter. ScopedServices
 * gives a chooser whose results the test scripts and which records requests and prompts.
 */
#include "data/CsvFile.h"
#include "data/CsvRunWriter.h"
#include "data/SavedRowList.h"
#include "data/TouchFrame.h"
#include "tests/common/FullDisk.h"
#include "tests/common/RecordingServices.h"
#include "tests/common/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {
// A recorded run on channels 1 and 12 with a negative differ.
SavedRowList& recordedRun(SavedRowList& rows)
{
    // Raw data at 65535 and differ at 32767 put values at the ends of the unsigned and signed
    // 16-bit ranges.
    auto f = std::make_unique<TouchFrame>();
    f->channelCount = 2;
    f->channelIds[0] = 1;
    f->channelIds[1] = 12;
    f->sampleCount = 2;
    for (int s = 0; s < 2; ++s) {
        f->sampleSerial[s] = s;
        for (int p = 0; p < 2; ++p) {
            // Baseline depends on position only: 2000 for channel 1, 2001 for channel 12.
            f->baseLine[TouchFrame::at(p, s)] = uint16_t(2000 + p);
            f->rawData[TouchFrame::at(p, s)] = 65535;
            f->differ[TouchFrame::at(p, s)] = int16_t(s == 0 ? -5 : 32767);
        }
    }
    rows.appendBatch(*f, true, 2000);
    return rows;
}

class CsvFileTest : public ::testing::Test
{
protected:
    // The remembered path is static state shared by all CsvFile objects, so it is cleared on both
    // sides of each test.
    void SetUp() override { CsvFile::setRememberedPath(QString()); }
    void TearDown() override { CsvFile::setRememberedPath(QString()); }
    QString path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    // services.chooser.results scripts the paths the chooser returns; fileRequests and
    // prompt.shown record what was asked and shown.
    ScopedServices services;
};

TEST_F(CsvFileTest, SavedRunReadsBackIntoThePlaybackVector)
{
    SavedRowList rows;
    recordedRun(rows);
    QString error;
    ASSERT_TRUE(CsvFile::writeFile(path("run.CSV"), rows.contents(), &error));
    // Header is TIME plus B, R and D columns per channel with two-digit numbers; each CRLF row
    // lists the serial, then each channel's three values.
    EXPECT_EQ(testfiles::read(path("run.CSV")),
              QByteArray("TIME,TK01_B,TK01_R,TK01_D,TK12_B,TK12_R,TK12_D\r\n"
                         "0,2000,65535,-5,2001,65535,-5\r\n"
                         "1,2000,65535,32767,2001,65535,32767\r\n"));
    PlaybackVector values;
    ASSERT_EQ(CsvFile::readFile(path("run.CSV"), values), CsvFile::ReadStatus::Ok);
    // Layout: channel count 2, ids 1 and 12, then per row the serial followed by baseline, raw and
    // differ for each channel.
    EXPECT_EQ(values, (PlaybackVector{2, 1, 12, 0, 2000, 65535, -5, 2001, 65535, -5, 1, 2000, 65535,
                                      32767, 2001, 65535, 32767}));
}

TEST_F(CsvFileTest, ParserAcceptsOnlyThisProgramsFilesAndRowsOfTheHeadersWidth)
{
    // Builds 37 channel groups, one more than the 36 the parser allows; ch % 36 keeps every number
    // valid, so only the count can fail.
    QByteArray tooMany = "TIME";
    for (int ch = 0; ch < 37; ++ch)
        tooMany +=
            QString::asprintf(",TK%02d_B,TK%02d_R,TK%02d_D", ch % 36, ch % 36, ch % 36).toLatin1();
    QByteArray all36 = "TIME";
    QByteArray row36 = "7";
    for (int ch = 0; ch < 36; ++ch) {
        all36 += QString::asprintf(",TK%02d_B,TK%02d_R,TK%02d_D", ch, ch, ch).toLatin1();
        row36 += ",1,2,3";
    }
    // A fixed non-text byte pattern, the same on every run, so a failure repeats.
    QByteArray garbage(5000, '\0');
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 7919 + 13) % 251);
    const QByteArray one = "TIME,TK02_B,TK02_R,TK02_D\r\n";
    // In the no-channel case the vector is count 0 followed by the serials 0 and 1, one value per
    // row.
    const struct
    {
        const char* name;
        QByteArray content;
        CsvFile::ReadStatus status;
        PlaybackVector values;
    } cases[] = {
        {"LF only, no final line end",
         "TIME,TK02_B,TK02_R,TK02_D\n4,1,2,-5",
         CsvFile::ReadStatus::Ok,
         {1, 2, 4, 1, 2, -5}},
        {"blank lines are skipped",
         one + "\r\n1,2,3,4\r\n\n",
         CsvFile::ReadStatus::Ok,
         {1, 2, 1, 2, 3, 4}},
        {"no channel", "TIME\r\n0\r\n1\r\n", CsvFile::ReadStatus::Ok, {0, 0, 1}},
        {"one-digit channel number",
         "TIME,TK3_B,TK3_R,TK3_D\r\n0,1,2,3\r\n",
         CsvFile::ReadStatus::Ok,
         {1, 3, 0, 1, 2, 3}},
        {"36 channels", all36 + "\r\n" + row36 + "\r\n", CsvFile::ReadStatus::Ok, {}},
        {"empty file", "", CsvFile::ReadStatus::Malformed, {}},
        {"random bytes", garbage, CsvFile::ReadStatus::Malformed, {}},
        {"header only, no data line", one, CsvFile::ReadStatus::Malformed, {}},
        {"header without channel names",
         "TIME,A,B\r\n1,2,3\r\n",
         CsvFile::ReadStatus::Malformed,
         {}},
        {"names of different channels in one group",
         "TIME,TK02_B,TK03_R,TK02_D\r\n1,2,3,4\r\n",
         CsvFile::ReadStatus::Malformed,
         {}},
        {"more than 36 channels", tooMany + "\r\n0\r\n", CsvFile::ReadStatus::Malformed, {}},
        {"three-digit channel number",
         "TIME,TK003_B,TK003_R,TK003_D\r\n1,2,3,4\r\n",
         CsvFile::ReadStatus::Malformed,
         {}},
        {"names in another order",
         "TIME,TK02_R,TK02_B,TK02_D\r\n1,2,3,4\r\n",
         CsvFile::ReadStatus::Malformed,
         {}},
        {"channel number beyond 35",
         "TIME,TK36_B,TK36_R,TK36_D\r\n1,2,3,4\r\n",
         CsvFile::ReadStatus::Malformed,
         {}},
        {"row narrower than the header",
         one + "1,2,3,4\r\n5,6,7\r\n",
         CsvFile::ReadStatus::Malformed,
         {}},
        {"row wider than the header",
         one + "1,2,3,4,5,6,7\r\n",
         CsvFile::ReadStatus::Malformed,
         {}},
        {"field that is no number", one + "1,2,x,4\r\n", CsvFile::ReadStatus::Malformed, {}},
        {"empty field", one + "1,,3,4\r\n", CsvFile::ReadStatus::Malformed, {}},
        {"number beyond 32 bits",
         one + "1,2,3,99999999999\r\n",
         CsvFile::ReadStatus::Malformed,
         {}},
        {"binary bytes after a header",
         one + QByteArray("\0,\x80,1,2\n", 9),
         CsvFile::ReadStatus::Malformed,
         {}},
    };
    for (const auto& c : cases) {
        // Starts non-empty, so a Malformed result can be seen to leave it untouched and an Ok one
        // to replace it rather than append.
        PlaybackVector values{99};
        EXPECT_EQ(CsvFile::parse(c.content, values), c.status) << c.name;
        if (c.status == CsvFile::ReadStatus::Malformed) {
            EXPECT_EQ(values, PlaybackVector{99}) << c.name << ": vector untouched";
        } else if (!c.values.isEmpty()) {
            EXPECT_EQ(values, c.values) << c.name;
        }
    }
    PlaybackVector values;
    CsvFile::parse(all36 + "\r\n" + row36, values);
    // 37 header values (count plus 36 ids) and 109 for the single row (serial plus 36 × 3).
    ASSERT_EQ(values.size(), 37 + 109);
    EXPECT_EQ(values[0], 36);
    // Ids start at index 1, so index 36 holds the last id, 35.
    EXPECT_EQ(values[36], 35);
}

TEST_F(CsvFileTest, SaveAsRemembersThePathAndSaveReusesIt)
{
    SavedRowList rows;
    recordedRun(rows);
    services.chooser.results = {path("first.CSV")};
    CsvFile file;
    // With no remembered path, Save asks for a name as save as does.
    ASSERT_TRUE(file.Save(rows)) << "no remembered path: behaves as save as";
    ASSERT_EQ(services.chooser.fileRequests.size(), 1);
    const Chooser::FileRequest& asked = services.chooser.fileRequests[0];
    EXPECT_TRUE(asked.save);
    EXPECT_EQ(asked.extension, QStringLiteral("CSV"));
    // The save request is for CSV files with the default name QX.
    EXPECT_EQ(asked.defaultName, QStringLiteral("QX"));
    EXPECT_EQ(CsvFile::rememberedPath(), path("first.CSV"));
    EXPECT_EQ(file.fileName(), QStringLiteral("first.CSV"));
    EXPECT_EQ(file.fileTitle(), QStringLiteral("first"));
    EXPECT_EQ(file.fileExt(), QStringLiteral("CSV"));

    // setLines replaces the rows with raw lines, written out as given.
    rows.setLines({"TIME\r\n", "5\r\n"});
    // A new object still finds the path, because the remembered path belongs to the class, not the
    // object.
    CsvFile later;
    ASSERT_TRUE(later.Save(rows));
    EXPECT_EQ(services.chooser.fileRequests.size(), 1) << "save writes silently";
    EXPECT_EQ(testfiles::read(path("first.CSV")), QByteArray("TIME\r\n5\r\n"));
    EXPECT_TRUE(services.prompt.shown.isEmpty());
    // Only the target exists afterwards; no temporary or backup file is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"first.CSV"});
}

TEST_F(CsvFileTest, CancelledOrFailedSaveAsKeepsTheRememberedPath)
{
    SavedRowList rows;
    recordedRun(rows);
    CsvFile::setRememberedPath(path("kept.CSV"));
    CsvFile file;
    // nullopt is what the chooser returns when the user cancels.
    services.chooser.results = {std::nullopt};
    const Result cancelled = file.SaveAs(rows);
    EXPECT_FALSE(cancelled);
    // A cancel returns false with no texts, so the caller has nothing to show.
    EXPECT_TRUE(cancelled.texts().isEmpty()) << "a cancel is no failure";

    // A plain file named notafolder makes any path below it impossible to open.
    ASSERT_TRUE(testfiles::write(path("notafolder"), "x"));
    const QString bad = path("notafolder/run.CSV");
    services.chooser.results = {bad};
    const Result failed = file.SaveAs(rows);
    EXPECT_FALSE(failed);
    // The open-failure text names the path and travels in the Result rather than being shown by
    // the file.
    EXPECT_EQ(failed.texts(), QStringList{QStringLiteral("文件打开失败：") + bad});
    EXPECT_TRUE(services.prompt.shown.isEmpty()) << "the command shows it, not the file";
    // Neither the cancel nor the failure replaced the remembered path.
    EXPECT_EQ(CsvFile::rememberedPath(), path("kept.CSV"));
}

TEST_F(CsvFileTest, WriteReplacesAnOldFileWhole)
{
    ASSERT_TRUE(
        testfiles::write(path("old.CSV"), "old content that is longer than the new one\r\n"));
    services.chooser.results = {path("old.CSV")};
    CsvFile file;
    // Write truncates: the longer old content must not survive past the new end.
    ASSERT_TRUE(file.Write({"TIME\r\n", "1\r\n"}));
    EXPECT_EQ(testfiles::read(path("old.CSV")), QByteArray("TIME\r\n1\r\n"));
}

TEST_F(CsvFileTest, LoadShowsTheFixedTextsOnFailure)
{
    // TK77 is beyond the accepted channel numbers, so this header is rejected.
    ASSERT_TRUE(testfiles::write(path("bad.CSV"), "TIME,TK77_B\r\n1\r\n"));
    ASSERT_TRUE(testfiles::write(path("garbage.CSV"), "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"));
    ASSERT_TRUE(testfiles::write(path("good.CSV"), "TIME,TK05_B,TK05_R,TK05_D\r\n0,1,2,-3\r\n"));
    // A path ending in a slash has no file name and gets its own text, distinct from a failed open
    // or malformed content; a cancel gives no text at all.
    const struct
    {
        std::optional<QString> chosen;
        bool ok;
        QStringList texts;
    } cases[] = {
        {std::nullopt, false, {}},
        {path("missing.CSV"), false, {QStringLiteral("打开文件失败")}},
        {path("bad.CSV"), false, {QStringLiteral("加载文件错误！")}},
        {path("garbage.CSV"), false, {QStringLiteral("加载文件错误！")}},
        {dir.path() + "/", false, {QStringLiteral("文件名不能为空")}},
        {path("good.CSV"), true, {}},
    };
    for (const auto& c : cases) {
        services.prompt.shown.clear();
        services.chooser.results = {c.chosen};
        // Starts at {42} so a failed load can be seen to leave it alone.
        PlaybackVector values{42};
        CsvFile file;
        const Result read = file.Read(values);
        EXPECT_EQ(read.ok(), c.ok) << c.chosen.value_or("<cancel>").toStdString();
        EXPECT_EQ(read.texts(), c.texts);
        EXPECT_TRUE(services.prompt.shown.isEmpty()) << "the command shows the texts";
        // Every load asks the chooser to open, not to save.
        EXPECT_EQ(services.chooser.fileRequests.back().save, false);
        if (c.ok) {
            // One channel, 5, with serial 0 and the values 1, 2 and -3.
            EXPECT_EQ(values, (PlaybackVector{1, 5, 0, 1, 2, -3}));
        } else {
            EXPECT_EQ(values, PlaybackVector{42}) << "a failed load leaves the vector alone";
        }
    }
}
TEST_F(CsvFileTest, SaveThatCannotBeWrittenKeepsTheOldFileAndSaysSo)
{
    const QByteArray old = "TIME,TK01_B,TK01_R,TK01_D\r\n0,1,2,3\r\n";
    SavedRowList rows;
    recordedRun(rows);

    // A size limit makes every larger write fail, as a full disk does.
    const QString limited = path("limited.CSV");
    ASSERT_TRUE(testfiles::write(limited, old));
    const QByteArray big(8192, '1');
    // With the size limit of 1024 in force, the 8192-byte write must fail and report the
    // write-failure text for that path.
    EXPECT_TRUE(runWithFileSizeLimit(1024, [&] {
        QString error;
        return !CsvFile::writeFile(limited, big, &error) &&
               error == QStringLiteral("文件写入失败：") + limited;
    }));
    // The failed write left the previous content in place, so the target is not truncated before a
    // write succeeds.
    EXPECT_EQ(testfiles::read(limited), old);

    SmallTmpfs disk;
    // Without a mountable small disk the rest of the test is skipped.
    if (!disk.mounted())
        GTEST_SKIP() << disk.reason().toStdString();
    const QString target = disk.filePath("old.CSV");
    ASSERT_TRUE(testfiles::write(target, old));
    // After fill, even a save of a few rows must fail, so a failure is caught even when the data
    // fits in a buffer.
    disk.fill();
    CsvFile::setRememberedPath(path("kept.CSV"));
    services.chooser.results = {target};
    CsvFile file;
    const Result saved = file.SaveAs(rows);
    EXPECT_FALSE(saved) << "a few rows, far below any write buffer";
    EXPECT_EQ(saved.message(), QStringLiteral("文件写入失败：") + target);
    EXPECT_EQ(testfiles::read(target), old);
    // Only old.CSV remains: the failed save left nothing of its own behind.
    EXPECT_EQ(disk.entries(), QStringList{"old.CSV"}) << "no temporary file left";
    EXPECT_EQ(CsvFile::rememberedPath(), path("kept.CSV"));
}
TEST_F(CsvFileTest, RunWhoseChannelListChangedIsSavedAsFilesThatEachReplayExactly)
{
    // Builds a one-sample batch on the given channels; baseline 10 × serial + position makes every
    // value traceable.
    auto batch = [](std::initializer_list<int> channels, int serial) {
        auto f = std::make_unique<TouchFrame>();
        f->channelCount = uint8_t(channels.size());
        int p = 0;
        for (int ch : channels)
            f->channelIds[p++] = uint8_t(ch);
        f->sampleCount = 1;
        f->sampleSerial[0] = serial;
        for (p = 0; p < f->channelCount; ++p) {
            f->baseLine[TouchFrame::at(p, 0)] = uint16_t(10 * serial + p);
            f->rawData[TouchFrame::at(p, 0)] = 7;
            f->differ[TouchFrame::at(p, 0)] = -1;
        }
        return f;
    };
    SavedRowList rows;
    rows.appendBatch(*batch({1, 12}, 0), true, SavedRowList::kNoLimit);
    rows.appendBatch(*batch({1, 12}, 1), false, SavedRowList::kNoLimit);
    // The channel list changes from {1, 12} to {3} and back, and each change starts a new file.
    rows.appendBatch(*batch({3}, 2), false, SavedRowList::kNoLimit);
    rows.appendBatch(*batch({1, 12}, 3), false, SavedRowList::kNoLimit);

    services.chooser.results = {path("run.CSV")};
    CsvFile file;
    const Result saved = file.SaveAs(rows);
    ASSERT_TRUE(saved) << saved.message().toStdString();
    // Files after the first add _2, _3 before the extension.
    EXPECT_EQ(file.writtenPaths(),
              (QStringList{path("run.CSV"), path("run_2.CSV"), path("run_3.CSV")}));
    // run.CSV holds serials 0 and 1 on channels 1 and 12; for serial 1, baselines 10 and 11 come
    // from 10 × 1 plus position.
    const struct
    {
        const char* name;
        PlaybackVector values;
    } files[] = {
        {"run.CSV", {2, 1, 12, 0, 0, 7, -1, 1, 7, -1, 1, 10, 7, -1, 11, 7, -1}},
        {"run_2.CSV", {1, 3, 2, 20, 7, -1}},
        {"run_3.CSV", {2, 1, 12, 3, 30, 7, -1, 31, 7, -1}},
    };
    for (const auto& f : files) {
        PlaybackVector values;
        EXPECT_EQ(CsvFile::readFile(path(f.name), values), CsvFile::ReadStatus::Ok) << f.name;
        EXPECT_EQ(values, f.values) << f.name;
    }
}

// A recording given piece by piece, as it is recorded: however the lines are grouped, the
// files are those of the run written at once, and none is visible before it is complete.
TEST_F(CsvFileTest, RunWrittenPieceByPieceGivesTheSameFilesAndShowsThemOnlyWhole)
{
    // The header lines at indices 0, 3 and 5 open three files; the cases below cut the pieces
    // before, at and after those headers.
    const QByteArrayList lines = {"TIME,TK01_B,TK01_R,TK01_D\r\n",
                                  "0,1,2,-1\r\n",
                                  "1,1,3,2\r\n",
                                  "TIME,TK03_B,TK03_R,TK03_D\r\n",
                                  "2,5,6,1\r\n",
                                  "TIME,TK01_B,TK01_R,TK01_D\r\n",
                                  "3,1,2,1\r\n"};
    const QByteArray whole = lines.join();
    const struct
    {
        const char* name;
        QList<int> pieces; // lines per append
    } cases[] = {
        {"all at once", {7}},
        {"line by line", {1, 1, 1, 1, 1, 1, 1}},
        {"headers open pieces", {3, 2, 2}},
        {"headers end pieces", {4, 2, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString target = folder.filePath("rec.csv");
        CsvRunWriter writer(target);
        int next = 0;
        for (int n : c.pieces) {
            // lines.mid(next, n) takes the next n lines; next advances so the pieces cover every
            // line once.
            ASSERT_TRUE(writer.append(lines.mid(next, n).join()));
            next += n;
        }
        // Before finish the third file must not exist yet, though all its lines have been
        // appended.
        EXPECT_FALSE(QFile::exists(folder.filePath("rec_3.csv"))) << "last file shown early";
        ASSERT_TRUE(writer.finish()) << writer.errorText().toStdString();
        EXPECT_EQ(writer.written(), (QStringList{target, folder.filePath("rec_2.csv"),
                                                 folder.filePath("rec_3.csv")}));
        // Joining the three files gives back the input exactly: each header stays with the rows
        // that follow it.
        EXPECT_EQ(testfiles::read(target) + testfiles::read(folder.filePath("rec_2.csv")) +
                      testfiles::read(folder.filePath("rec_3.csv")),
                  whole);
        EXPECT_EQ(testfiles::read(folder.filePath("rec_2.csv")), lines[3] + lines[4]);
        // Exactly three files: no temporary file remains.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
    }
}

TEST_F(CsvFileTest, RunWriterThatCannotOpenItsFileSaysSoAndWritesNothing)
{
    ASSERT_TRUE(testfiles::write(path("notafolder"), "x"));
    const QString bad = path("notafolder/rec.csv");
    CsvRunWriter writer(bad);
    // Once the file cannot be opened every append fails, and finish reports the same while keeping
    // the open-failure text.
    EXPECT_FALSE(writer.append("TIME\r\n1\r\n"));
    EXPECT_FALSE(writer.append("2\r\n"));
    EXPECT_FALSE(writer.finish());
    EXPECT_EQ(writer.errorText(), QStringLiteral("文件打开失败：") + bad);
    EXPECT_TRUE(writer.written().isEmpty());
}
} // namespace
