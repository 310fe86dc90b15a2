/*
 * Tests the INI text model and the file functions built on it. IniText parses bytes into sections
 * and keys looked up without regard to case, reproduces unedited input byte for byte, and edits
 * only the lines it must, keeping the file's line endings and legacy encoding. PrivateProfile
 * reads and writes such files by path. It treats a missing or unreadable file as empty and keeps
 * the old file when a write fails. The shared CR LF sample kSample holds the edge cases that the
 * read table checks one by one.
 */
#include "platform/PrivateProfile.h"
#include "tests/common/FullDisk.h"
#include "tests/common/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// The sample has padding around keys and values, matched and mismatched quotes, and a line with no
// equals sign. It also has a duplicate key differing only in case, a comment shaped like a key,
// and a padded second header "[ settings ]". Keys under that header are never found, and it is not
// listed as a section of its own.
const QByteArray kSample = "; settings written on Windows\r\n"
                           "[Settings]\r\n"
                           "  WndText =  Quillon Pro  \r\n"
                           "Version=\"2.1\"\r\n"
                           "quoted='x'\r\n"
                           "mismatch=\"abc'\r\n"
                           "lonequote=\"\r\n"
                           "NoEquals\r\n"
                           " key with spaces = v \r\n"
                           "empty=\r\n"
                           "dup=first\r\n"
                           "DUP=second\r\n"
                           ";commented=1\r\n"
                           "\r\n"
                           "[ settings ]\r\n"
                           "dup=third\r\n"
                           "other=only-in-second\r\n"
                           "\r\n"
                           "[Baudrate]\r\n"
                           "total=4\r\n";

struct ReadCase
{
    const char* section;
    const char* key;
    std::optional<QString> expected;
};

class IniRead : public ::testing::TestWithParam<ReadCase>
{
};

// Section and key names match regardless of case. A missing key yields nullopt, while a key
// written as "empty=" yields an empty string, so callers can tell the two apart.
TEST_P(IniRead, FollowsTheProfileRules)
{
    const ReadCase& c = GetParam();
    const IniText text = IniText::parse(kSample);
    EXPECT_EQ(text.value(QString::fromUtf8(c.section), QString::fromUtf8(c.key)), c.expected)
        << c.section << "/" << c.key;
}

// Values are trimmed, then one pair of matching double or single quotes is stripped, while
// mismatched quotes or a lone quote stay as written. Only the first of duplicate keys counts, so
// "dup" reads "first". "other" under the repeated header is not found, and "total" belongs to
// Baudrate only.
INSTANTIATE_TEST_SUITE_P(
    Table, IniRead,
    ::testing::Values(ReadCase{"SETTINGS", "wndtext", QStringLiteral("Quillon Pro")},
                      ReadCase{"Settings", "Version", QStringLiteral("2.1")},
                      ReadCase{"Settings", "quoted", QStringLiteral("x")},
                      ReadCase{"Settings", "mismatch", QStringLiteral("\"abc'")},
                      ReadCase{"Settings", "lonequote", QStringLiteral("\"")},
                      ReadCase{"Settings", "NoEquals", std::nullopt},
                      ReadCase{"Settings", "key with spaces", QStringLiteral("v")},
                      ReadCase{"Settings", "empty", QString()},
                      ReadCase{"Settings", "dup", QStringLiteral("first")},
                      ReadCase{"Settings", "other", std::nullopt},
                      ReadCase{"Settings", "commented", std::nullopt},
                      ReadCase{"Settings", "total", std::nullopt},
                      ReadCase{"baudrate", "TOTAL", QStringLiteral("4")},
                      ReadCase{"Missing", "total", std::nullopt}));

TEST(IniText, ListsSectionsAndKeysOnceInFileOrder)
{
    // Each name is listed once, spelled as at its first occurrence and in file order. The NoEquals
    // line, the comments and the repeated header add nothing.
    const IniText text = IniText::parse(kSample);
    EXPECT_EQ(text.sections(), (QStringList{"Settings", "Baudrate"}));
    EXPECT_EQ(text.keys("settings"), (QStringList{"WndText", "Version", "quoted", "mismatch",
                                                  "lonequote", "key with spaces", "empty", "dup"}));
    EXPECT_TRUE(text.keys("Missing").isEmpty());
}

TEST(IniText, ReproducesAnyInputByteForByte)
{
    // The inputs include empty text, a last line without a newline, mixed LF and CR LF, a UTF-8
    // byte order mark, stray CRs and an embedded NUL byte, which is why that array is built with
    // an explicit length of 6. toBytes must return each one unchanged when nothing was edited.
    const QByteArray inputs[] = {kSample,
                                 "",
                                 "\n",
                                 "[a]\nk=v",
                                 "[a]\r\nk=v\nmixed=1\r\n",
                                 "\xEF\xBB\xBF[a]\r\nk=v\r\n",
                                 QByteArray("x\0y=1\n", 6),
                                 "\r\r\n\n"};
    for (const QByteArray& in : inputs)
        EXPECT_EQ(IniText::parse(in).toBytes(), in) << in.toStdString();
}

TEST(IniText, ByteOrderMarkDoesNotHideTheFirstSection)
{
    // The byte order mark before the first header is skipped when parsing, so the header is still
    // recognised.
    const IniText text = IniText::parse("\xEF\xBB\xBF[Settings]\r\nWndText=Q\r\n");
    EXPECT_EQ(text.value("Settings", "WndText"), QStringLiteral("Q"));
}

TEST(IniText, EditsChangeOnlyTheirOwnLines)
{
    struct Case
    {
        const char* name;
        std::function<void(IniText&)> edit;
        QByteArray before;
        QByteArray after;
    };
    // Each case applies one edit and compares the whole result. A replaced key is rewritten as
    // key=value with the file's spelling but without its old padding. New keys go after the
    // section's last key line, and new sections follow a blank line. The file's own line ending is
    // reused, with CR LF when there is none to copy.
    const Case cases[] = {
        {"replace keeps the file's spelling of the key",
         [](IniText& t) { t.setValue("SETTINGS", "wndtext", "New"); },
         "; c\r\n[Settings]\r\n WndText = Old \r\nnext=1\r\n",
         "; c\r\n[Settings]\r\nWndText=New\r\nnext=1\r\n"},
        {"new key goes after the section's last key, before the blank line",
         [](IniText& t) { t.setValue("A", "k2", "2"); }, "[A]\r\nk1=1\r\n\r\n[B]\r\nx=1\r\n",
         "[A]\r\nk1=1\r\nk2=2\r\n\r\n[B]\r\nx=1\r\n"},
        {"new section is appended after a blank line",
         [](IniText& t) { t.setValue("B", "k", "v"); }, "[A]\r\nk=1\r\n",
         "[A]\r\nk=1\r\n\r\n[B]\r\nk=v\r\n"},
        {"LF files stay LF", [](IniText& t) { t.setValue("A", "n", "5"); }, "[A]\nk=1\n",
         "[A]\nk=1\nn=5\n"},
        {"first of duplicate keys is replaced", [](IniText& t) { t.setValue("A", "k", "9"); },
         "[A]\r\nk=1\r\nk=2\r\n", "[A]\r\nk=9\r\nk=2\r\n"},
        {"delete key", [](IniText& t) { t.removeKey("a", "K"); }, "[A]\r\n;c\r\nk=1\r\nj=2\r\n",
         "[A]\r\n;c\r\nj=2\r\n"},
        {"erase section takes its body", [](IniText& t) { t.removeSection("a"); },
         "[A]\r\nk=1\r\n;c\r\n[B]\r\nj=2\r\n", "[B]\r\nj=2\r\n"},
        {"clear section keeps header and comments", [](IniText& t) { t.clearSection("A"); },
         "[A]\r\nk=1\r\n;c\r\nj=2\r\n[B]\r\nj=2\r\n", "[A]\r\n;c\r\n[B]\r\nj=2\r\n"},
        {"missing section or key: nothing changes",
         [](IniText& t) {
             // Removing or clearing a section or key that does not exist leaves the bytes as they
             // were.
             t.removeKey("A", "zz");
             t.removeKey("Z", "k");
             t.removeSection("Z");
             t.clearSection("Z");
         },
         "[A]\r\nk=1\r\n", "[A]\r\nk=1\r\n"},
        {"empty text gets CR LF lines", [](IniText& t) { t.setValue("S", "k", "v"); }, "",
         "[S]\r\nk=v\r\n"},
    };
    for (const Case& c : cases) {
        IniText text = IniText::parse(c.before);
        c.edit(text);
        EXPECT_EQ(text.toBytes(), c.after) << c.name;
    }
}

TEST(IniText, LegacyChineseFilesAreDecodedAndStayLegacy)
{
    // GB18030 gives bytes that are not valid UTF-8, and the test stops if this Qt build lacks the
    // codec. The parser decodes such lines for lookups and writes new lines in the same encoding,
    // while old lines keep their bytes.
    QStringEncoder gb("GB18030");
    ASSERT_TRUE(gb.isValid());
    const QByteArray legacyLine = gb.encode(QStringLiteral("名称=触摸按键"));
    const QByteArray before = "[Device]\r\n" + legacyLine + "\r\n";
    IniText text = IniText::parse(before);
    EXPECT_EQ(text.value("device", QStringLiteral("名称")), QStringLiteral("触摸按键"));

    text.setValue("Device", QStringLiteral("型号"), QStringLiteral("芯片"));
    const QByteArray after = text.toBytes();
    EXPECT_TRUE(after.startsWith(before)) << "untouched lines must keep their bytes";
    EXPECT_EQ(after.mid(before.size()),
              QByteArray(gb.encode(QStringLiteral("型号=芯片"))) + "\r\n");
    EXPECT_EQ(IniText::parse(after).value("Device", QStringLiteral("型号")),
              QStringLiteral("芯片"));
}

TEST(IniText, Utf8FilesStayUtf8)
{
    // Text that is valid UTF-8 is read as UTF-8, and new lines are written as UTF-8 too.
    IniText text = IniText::parse("[A]\r\n名称=触摸\r\n");
    EXPECT_EQ(text.value("A", QStringLiteral("名称")), QStringLiteral("触摸"));
    text.setValue("A", "k", QStringLiteral("值"));
    EXPECT_EQ(text.toBytes(), QByteArray("[A]\r\n名称=触摸\r\nk=值\r\n"));
}

class ProfileFile : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // Each test gets a fresh temporary folder, so set.ini starts out absent.
    QString path() const { return dir.filePath("set.ini"); }
};

TEST_F(ProfileFile, MissingFileReadsEmptyAndIsCreatedByTheFirstWrite)
{
    // A missing file reads as no value and no sections. Deleting a key or a section from it
    // succeeds without creating the file, and the first write creates it with CR LF lines.
    EXPECT_FALSE(PrivateProfile::readString(path(), "A", "k"));
    EXPECT_TRUE(PrivateProfile::sectionNames(path()).isEmpty());
    EXPECT_TRUE(PrivateProfile::deleteKey(path(), "A", "k"));
    EXPECT_TRUE(PrivateProfile::eraseSection(path(), "A"));
    EXPECT_FALSE(QFile::exists(path())) << "removing from nothing creates no file";
    EXPECT_TRUE(PrivateProfile::writeString(path(), "A", "k", "v"));
    EXPECT_EQ(testfiles::read(path()), QByteArray("[A]\r\nk=v\r\n"));
    EXPECT_EQ(PrivateProfile::readString(path(), "a", "K"), QStringLiteral("v"));
}

TEST_F(ProfileFile, WritesLeaveNoTemporaryFilesAndKeepComments)
{
    ASSERT_TRUE(testfiles::write(path(), "; keep me\r\n[A]\r\nk=1\r\n"));
    EXPECT_TRUE(PrivateProfile::writeString(path(), "A", "k", "2"));
    EXPECT_TRUE(PrivateProfile::writeString(path(), "B", "x", "3"));
    EXPECT_TRUE(PrivateProfile::deleteKey(path(), "A", "k"));
    // Deleting the only key of A leaves its header and the blank line before B. The folder listing
    // below shows that no temporary file, hidden or not, remains after these writes.
    EXPECT_EQ(testfiles::read(path()), QByteArray("; keep me\r\n[A]\r\n\r\n[B]\r\nx=3\r\n"));
    EXPECT_TRUE(PrivateProfile::eraseSection(path(), "B"));
    EXPECT_EQ(PrivateProfile::sectionNames(path()), QStringList{"A"});
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"set.ini"});
}

TEST_F(ProfileFile, RefusedWritesReportFailure)
{
    const QString notAFolder = dir.filePath("plain");
    ASSERT_TRUE(testfiles::write(notAFolder, "x"));
    // Each of these is refused and none creates the file: a path below a plain file, an empty
    // section, a key that is blank after trimming, and an empty path.
    EXPECT_FALSE(PrivateProfile::writeString(notAFolder + "/set.ini", "A", "k", "v"));
    EXPECT_FALSE(PrivateProfile::writeString(path(), "", "k", "v"));
    EXPECT_FALSE(PrivateProfile::writeString(path(), "A", "  ", "v"));
    EXPECT_FALSE(PrivateProfile::writeString(QString(), "A", "k", "v"));
    EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(ProfileFile, UnreadableFileReadsAsEmpty)
{
    // A folder where the file should be: cannot be read as a file, and must not crash.
    ASSERT_TRUE(QDir(dir.path()).mkdir("set.ini"));
    EXPECT_FALSE(PrivateProfile::readString(path(), "A", "k"));
    // Writing to the same path fails as well.
    EXPECT_FALSE(PrivateProfile::writeString(path(), "A", "k", "v"));
}
// A write that cannot reach the disk fails and leaves the old file as it was.
TEST(ProfileFileOnAFullDisk, FailedWriteKeepsTheOldFile)
{
    const QByteArray old = "[A]\r\nk=1\r\n";
    // The 4096-character value makes the new text larger than the 1024-byte limit set below, so
    // the write cannot complete.
    const QString bigValue(4096, QLatin1Char('v'));

    QTemporaryDir dir;
    const QString limited = dir.filePath("set.ini");
    ASSERT_TRUE(testfiles::write(limited, old));
    // The callback returns true only when writeString reports failure. The checks after it show
    // that the failed write changed neither the old file nor the folder's contents.
    EXPECT_TRUE(runWithFileSizeLimit(1024, [&] {
        return !PrivateProfile::writeString(limited, "A", "k", bigValue);
    })) << "a write beyond the size limit must report failure";
    EXPECT_EQ(testfiles::read(limited), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"set.ini"});

    // When the small file system cannot be mounted, the rest of the test is skipped with the
    // reason.
    SmallTmpfs disk;
    if (!disk.mounted())
        GTEST_SKIP() << disk.reason().toStdString();
    const QString full = disk.filePath("set.ini");
    ASSERT_TRUE(testfiles::write(full, old));
    // fill() takes the remaining space, so even this tiny write cannot be stored.
    disk.fill();
    // Smaller than any write buffer: the failure must still be seen.
    EXPECT_FALSE(PrivateProfile::writeString(full, "A", "k", "2"));
    EXPECT_EQ(testfiles::read(full), old);
    EXPECT_EQ(disk.entries(), QStringList{"set.ini"});
}
} // namespace
