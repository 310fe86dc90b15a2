/*
 * Tests CIniFile, an INI reader and writer whose relative names resolve against ModuleDir, which
 * each test overrides to a temporary folder. The cases cover integer parsing that takes a leading
 * number, binding to a file and creating it, and typed round trips including dates and times. They
 * also cover date texts that do not convert, and the case rules of existence checks versus
 * listings.
 */
#include "data/CIniFile.h"
#include "platform/ModuleDir.h"
#include "tests/common/TestFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
class IniFileTest : public ::testing::Test
{
protected:
    // Relative names such as a.ini resolve under dir while the override holds.
    void SetUp() override { ModuleDir::setOverride(dir.path()); }
    void TearDown() override { ModuleDir::setOverride(QString()); }
    QString file(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
};

TEST_F(IniFileTest, ReadIntegerTakesTheLeadingNumber)
{
    ASSERT_TRUE(testfiles::write(file("a.ini"),
                                 "[S]\r\nmixed=12abc\r\nletters=abc\r\nempty=\r\nneg= -7 \r\n"
                                 "quoted=\"42\"\r\nhuge=99999999999\r\n"));
    CIniFile ini("a.ini");
    const struct
    {
        const char* key;
        int expected;
    } cases[] = {{"mixed", 12}, {"letters", 0}, {"empty", 55},       {"missing", 55},
                 {"neg", -7},   {"quoted", 42}, {"huge", 2147483647}};
    for (const auto& c : cases)
        EXPECT_EQ(ini.ReadInteger("S", c.key, 55), c.expected) << c.key;
    EXPECT_EQ(ini.ReadBool("S", "mixed", 0), 12);
    // ReadBool yields a byte-sized value: a default of 0x1FF comes back as 0xFF, while 12 passes
    // through.
    EXPECT_EQ(ini.ReadBool("S", "missing", 0x1FF), 0xFF) << "the default's low byte";
    EXPECT_TRUE(ini.ReadBool("S", "mixed", false));
    EXPECT_FALSE(ini.ReadBool("S", "letters", true));
    // Section and key lookups here ignore case: s and MIXED find S and mixed.
    EXPECT_EQ(ini.ReadString("s", "MIXED", "d"), QStringLiteral("12abc"));
    EXPECT_EQ(ini.ReadString("S", "empty", "d"), QString()) << "an empty value is not missing";
    EXPECT_EQ(ini.ReadString("S", "missing", "d"), QStringLiteral("d"));
}

TEST_F(IniFileTest, SetFileNameBindsAndCreatesOnlyMissingFiles)
{
    CIniFile bare;
    bare.SetFileName("Dll/Settings.dll"); // folder missing: the file cannot be created
    EXPECT_EQ(bare.FileName(), dir.path() + "/Dll/Settings.dll");
    // The name is bound even though the file could not be created.
    EXPECT_FALSE(QFile::exists(bare.FileName()));

    QDir(dir.path()).mkdir("Dll");
    // Once the folder exists, binding the same name creates the file empty.
    bare.SetFileName("Dll/Settings.dll");
    EXPECT_EQ(testfiles::read(bare.FileName()), QByteArray()) << "missing file is created empty";

    QTemporaryDir other;
    const QString absolute = other.filePath("dev.ini");
    ASSERT_TRUE(testfiles::write(absolute, "[A]\r\nk=1\r\n"));
    CIniFile abs;
    abs.SetFileName(absolute);
    EXPECT_EQ(abs.FileName(), absolute);
    EXPECT_EQ(testfiles::read(absolute), QByteArray("[A]\r\nk=1\r\n")) << "existing file untouched";

    abs.SetFileName(QString());
    EXPECT_EQ(abs.FileName(), absolute) << "an empty path changes nothing";
    // Built with an empty name the object has no file: the write is dropped and the read gives the
    // default.
    CIniFile unused{QString()};
    EXPECT_TRUE(unused.FileName().isEmpty());
    unused.WriteString("A", "k", "v"); // harmless without a file
    EXPECT_EQ(unused.ReadString("A", "k", "d"), QStringLiteral("d"));
}

TEST_F(IniFileTest, ClearEmptiesTheFile)
{
    CIniFile ini("c.ini");
    ini.WriteInteger("A", "k", 5);
    // Clear leaves zero bytes, and reads then find no key.
    ini.Clear();
    EXPECT_EQ(testfiles::read(file("c.ini")), QByteArray());
    EXPECT_EQ(ini.ReadInteger("A", "k", -1), -1);
}

TEST_F(IniFileTest, TypedValuesRoundTrip)
{
    CIniFile ini("t.ini");
    ini.WriteInteger("T", "int", -12);
    ini.WriteInteger("T", "uint", 7u);
    ini.WriteBool("T", "flag", true);
    ini.WriteBool("T", "num", 3);
    ini.WriteDouble("T", "double", 1.5);
    ini.WriteFloat("T", "float", 0.25f);
    // Doubles are written with six decimals.
    EXPECT_EQ(ini.ReadString("T", "double", ""), QStringLiteral("1.500000"));
    EXPECT_EQ(ini.ReadInteger("T", "int", 0), -12);
    EXPECT_EQ(ini.ReadInteger("T", "uint", 0), 7);
    EXPECT_TRUE(ini.ReadBool("T", "flag", false));
    // WriteBool stores the number given, so 3 reads back as 3 rather than 1.
    EXPECT_EQ(ini.ReadBool("T", "num", 0), 3);
    EXPECT_DOUBLE_EQ(ini.ReadDouble("T", "double", 0), 1.5);
    EXPECT_FLOAT_EQ(ini.ReadFloat("T", "float", 0), 0.25f);
    EXPECT_DOUBLE_EQ(ini.ReadDouble("T", "missing", 9.5), 9.5);

    // One local-time instant feeds the date-time, date and time writers, and each writes only its
    // own part.
    const qint64 when = QDateTime(QDate(2024, 3, 9), QTime(13, 5, 7)).toSecsSinceEpoch();
    ini.WriteDateTime("T", "dt", when);
    ini.WriteDate("T", "d", when);
    ini.WriteTime("T", "t", when);
    EXPECT_EQ(ini.ReadString("T", "dt", ""), QStringLiteral("2024-03-09 13:05:07"));
    EXPECT_EQ(ini.ReadString("T", "d", ""), QStringLiteral("2024-03-09"));
    EXPECT_EQ(ini.ReadString("T", "t", ""), QStringLiteral("13:05:07"));
    EXPECT_EQ(ini.ReadDateTime("T", "dt", 0), when);
    // ReadDate on a full date-time text gives the whole instant back.
    EXPECT_EQ(ini.ReadDate("T", "dt", 0), when);
    // A time alone is placed on 1 January 1980.
    EXPECT_EQ(ini.ReadTime("T", "t", 0),
              QDateTime(QDate(1980, 1, 1), QTime(13, 5, 7)).toSecsSinceEpoch());
}

TEST_F(IniFileTest, DateAndTimeTextsThatCannotBeConvertedGiveTheDefault)
{
    ASSERT_TRUE(testfiles::write(file("d.ini"), "[D]\r\n"
                                                "nodash=2024/03/09 10:00:00\r\n"
                                                "nospace=2024-03-09\r\n"
                                                "badmonth=2024-13-01 10:00:00\r\n"
                                                "feb30=2024-02-30 10:00:00\r\n"
                                                "oldyear=1800-01-01 10:00:00\r\n"
                                                "badhour=2024-01-01 24:00:00\r\n"
                                                "shorttime=2024-01-02 10:30\r\n"
                                                "t_nocolon=1030\r\n"
                                                "t_short=10:30\r\n"
                                                "t_bad=10:61:00\r\n"));
    CIniFile ini("d.ini");
    const qint64 fallback = 123;
    // Wrong separators, a missing time part, month 13, 30 February, the year 1800 and hour 24 all
    // give the fallback.
    for (const char* key : {"nodash", "nospace", "badmonth", "feb30", "oldyear", "badhour"})
        EXPECT_EQ(ini.ReadDateTime("D", key, fallback), fallback) << key;
    EXPECT_EQ(ini.ReadDateTime("D", "shorttime", fallback),
              QDateTime(QDate(2024, 1, 2), QTime(0, 0, 0)).toSecsSinceEpoch())
        << "a time part with one ':' gives midnight of that date";
    // A time needs at least one colon; two fields give seconds 0, and minute 61 is rejected.
    EXPECT_EQ(ini.ReadTime("D", "t_nocolon", fallback), fallback);
    EXPECT_EQ(ini.ReadTime("D", "t_short", fallback),
              QDateTime(QDate(1980, 1, 1), QTime(10, 30, 0)).toSecsSinceEpoch());
    EXPECT_EQ(ini.ReadTime("D", "t_bad", fallback), fallback);
}

TEST_F(IniFileTest, ExistenceChecksAreCaseSensitiveListingsAreNot)
{
    ASSERT_TRUE(testfiles::write(file("e.ini"), "[Settings]\r\nWndText=Q\r\n[Other]\r\n"));
    CIniFile ini("e.ini");
    // Sections are listed in file order, including the empty Other.
    EXPECT_EQ(ini.ReadSections(), (QStringList{"Settings", "Other"}));
    EXPECT_TRUE(ini.SectionExists("Settings"));
    // SectionExists compares case-sensitively, while ValueExists matches the section in any case
    // but the key exactly.
    EXPECT_FALSE(ini.SectionExists("settings"));
    EXPECT_TRUE(ini.ValueExists("settings", "WndText"));
    EXPECT_FALSE(ini.ValueExists("Settings", "wndtext"));
    QStringList keys;
    ini.ReadSectionKeys("Settings", keys);
    EXPECT_EQ(keys, QStringList{"WndText"});

    ini.DeleteKey("Settings", "WndText");
    // ClearSection empties Other and EraseSection removes it; after DeleteKey, Settings remains as
    // an empty section.
    ini.ClearSection("Other");
    ini.EraseSection("Other");
    // After UpdateFile the file holds only the empty Settings header.
    ini.UpdateFile();
    EXPECT_EQ(testfiles::read(file("e.ini")), QByteArray("[Settings]\r\n"));
}
} // namespace
