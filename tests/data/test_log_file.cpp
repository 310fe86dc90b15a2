/*
 * Checks CLogFile. Open replaces any earlier file and starts it with a stamped start line. Each
 * Write adds a stamped line with a level prefix, and destruction adds an end line. The expected
 * patterns give level 1 the [INFO] prefix, level 3 the [ERROR] prefix and level 2 none. Mode and
 * minimum level filter what reaches standard output and the file. A failed Open leaves the object
 * usable, writing no file.
 */
#include "data/CLogFile.h"
#include "tests/common/TestFiles.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// A regex fragment for the date and time stamp and its separator, so the patterns hold whatever
// the clock reads.
const QString kStamp = QStringLiteral("\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2} : ");

TEST(AppLog, FileHoldsStartPrefixedMessagesAndEndWithCrLf)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Log.log");
    {
        // The old file is written first so the test can show that Open truncates rather than
        // appends.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("from an earlier start\r\n");
    }
    {
        CLogFile log;
        log.Open(path);
        log.Write(QStringLiteral("打开UART成功"), 1);
        log.Write(QStringLiteral("plain"), 2);
        log.Write(QStringLiteral("读取失败"), 3);
        // Each line reaches the disk at once.
        EXPECT_TRUE(testfiles::read(path).contains("[ERROR] "));
    }
    const QString text = QString::fromUtf8(testfiles::read(path));
    // The start line, three messages and the end line make five pieces. A sixth, empty piece
    // appears only if the last line also ends with CR LF.
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 6) << text.toStdString();
    EXPECT_TRUE(lines[5].isEmpty()) << "every line ends with CR LF";
    const QString expected[] = {"^" + kStamp + "=== Start logging ===$",
                                "^\\[INFO\\] " + kStamp + "打开UART成功$", "^" + kStamp + "plain$",
                                "^\\[ERROR\\] " + kStamp + "读取失败$",
                                "^" + kStamp + "=== End logging ===$"};
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(QRegularExpression(expected[i]).match(lines[i]).hasMatch())
            << lines[i].toStdString();
    EXPECT_FALSE(text.contains("earlier")) << "a new start replaces the old log";
}

TEST(AppLog, StandardOutputFollowsModeAndMinimumLevel)
{
    testing::internal::CaptureStdout();
    {
        // There is no Open here: the start line goes to standard output only, and with no file
        // open no end line follows at destruction.
        CLogFile log; // start line on standard output
        log.Write("shown", 1);
        log.setMinimumLevel(3);
        log.Write("below minimum", 1);
        log.Write("at minimum", 3);
        log.setMode(CLogFile::Off);
        log.Write("silent", 3);
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("=== Start logging ==="), std::string::npos);
    EXPECT_NE(out.find("[INFO] "), std::string::npos);
    EXPECT_NE(out.find("shown"), std::string::npos);
    EXPECT_NE(out.find("at minimum"), std::string::npos);
    EXPECT_EQ(out.find("below minimum"), std::string::npos);
    EXPECT_EQ(out.find("silent"), std::string::npos);
    EXPECT_EQ(out.find("End logging"), std::string::npos) << "no file was open";
}

TEST(AppLog, OffModeWritesNothingToTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Log.log");
    CLogFile log;
    log.Open(path);
    log.setMode(CLogFile::Off);
    log.Write("secret", 1);
    EXPECT_FALSE(testfiles::read(path).contains("secret"));
}

TEST(AppLog, UnwritableFolderIsHarmless)
{
    QTemporaryDir dir;
    QFile plain(dir.filePath("file"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // The path runs through a plain file, so its folder cannot be created. Open fails, the mode
    // stays FileAndStdOut and no file appears.
    const QString path = dir.filePath("file/Log.log"); // a file where the folder should be
    {
        CLogFile log;
        log.Open(path);
        EXPECT_FALSE(log.isOpen());
        EXPECT_EQ(log.mode(), CLogFile::FileAndStdOut);
        log.Write("lost", 3);
    }
    EXPECT_FALSE(QFile::exists(path));
}
} // namespace
