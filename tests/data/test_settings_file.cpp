#include "data/CIniFile.h"
#include "data/SettingsFile.h"
#include "platform/ModuleDir.h"
#include "platform/testing/RecordingServices.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
const QString kBaudMessage = QStringLiteral("读取波特率参数错误");

class SettingsFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ModuleDir::setOverride(dir.path());
        QDir(dir.path()).mkdir("Dll");
    }
    void TearDown() override { ModuleDir::setOverride(QString()); }
    void writeSettings(const QByteArray& bytes)
    {
        QFile f(dir.filePath("Dll/Settings.dll"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QTemporaryDir dir;
    ScopedServices services;
};

TEST_F(SettingsFileTest, MissingFileIsCreatedAndDefaultsApply)
{
    CIniFile ini;
    const SettingsFile s = SettingsFile::load(ini);
    EXPECT_TRUE(QFile::exists(dir.filePath("Dll/Settings.dll")));
    EXPECT_EQ(s.caption(), QStringLiteral("Quillon V2.0.1.0"));
    EXPECT_EQ(s.rateModel, 0);
    EXPECT_EQ(s.initBaudRate, 1000000);
    EXPECT_EQ(s.baudRates, QStringList{"1000000"});
    EXPECT_EQ(services.prompt.texts(), QStringList{kBaudMessage});
}

TEST_F(SettingsFileTest, ShippedFileReadsWithoutComplaint)
{
    QFile shipped(QStringLiteral(QUILLON_SOURCE_DIR "/runtime/Dll/Settings.dll"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const QByteArray bytes = shipped.readAll();
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n")) << "the shipped file keeps CR LF";
    writeSettings(bytes);
    CIniFile ini;
    const SettingsFile s = SettingsFile::load(ini);
    EXPECT_TRUE(services.prompt.shown.isEmpty());
    EXPECT_EQ(s.caption(), QStringLiteral("Quillon V2.0.1.0"));
    EXPECT_EQ(s.rateModel, 1);
    EXPECT_EQ(s.baudRates, (QStringList{"1000000", "500000", "115200", "9600"}));
    EXPECT_EQ(s.initBaudRate, 1000000);
}

TEST_F(SettingsFileTest, BaudRateCountOutsideTheRangeWarnsAndStaysBounded)
{
    QByteArray many = "[Baudrate]\r\ntotal=25\r\n";
    for (int i = 0; i < 25; ++i)
        many += "baudrate" + QByteArray::number(i) + "=" + QByteArray::number(1000 + i) + "\r\n";
    const struct
    {
        QByteArray file;
        int count;
        bool warned;
    } cases[] = {
        {"[Baudrate]\r\ntotal=0\r\n", 1, true},
        {"[Baudrate]\r\ntotal=-3\r\n", 1, true},
        {many, 20, true},
        {"[Baudrate]\r\ntotal=2\r\nbaudrate0=9600\r\n", 2, false},
    };
    for (const auto& c : cases) {
        services.prompt.shown.clear();
        writeSettings(c.file);
        CIniFile ini;
        const SettingsFile s = SettingsFile::load(ini);
        EXPECT_EQ(s.baudRates.size(), c.count) << c.file.toStdString();
        EXPECT_EQ(!services.prompt.shown.isEmpty(), c.warned) << c.file.toStdString();
    }
    // A listed entry that is missing takes the default rate.
    writeSettings("[Baudrate]\r\ntotal=2\r\nbaudrate0=9600\r\n");
    CIniFile ini;
    EXPECT_EQ(SettingsFile::load(ini).baudRates, (QStringList{"9600", "1000000"}));
}
TEST_F(SettingsFileTest, RatesThatAreNoNumbersFallBackWithTheMessage)
{
    const QByteArray list = "[Baudrate]\r\ntotal=2\r\nbaudrate0=9600\r\nbaudrate1=115200\r\n";
    const struct
    {
        QByteArray extra;
        int init;
        QStringList rates;
        bool warned;
    } cases[] = {
        {"init=115200\r\n", 115200, {"9600", "115200"}, false},
        {"", 1000000, {"9600", "115200"}, false},
        {"init=abc\r\n", 1000000, {"9600", "115200"}, true},
        {"init=0\r\n", 1000000, {"9600", "115200"}, true},
        {"init=-9600\r\n", 1000000, {"9600", "115200"}, true},
        {"init=9600\r\nbaudrate1=fast\r\n", 9600, {"9600"}, true}, // replaces 115200
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extra.toStdString());
        services.prompt.shown.clear();
        // A key written twice counts once (the first): an extra entry replaces the list's.
        QByteArray file = list;
        if (c.extra.contains("baudrate1="))
            file.replace("baudrate1=115200\r\n", "");
        writeSettings(file + c.extra);
        CIniFile ini;
        const SettingsFile s = SettingsFile::load(ini);
        EXPECT_EQ(s.initBaudRate, c.init);
        EXPECT_EQ(s.baudRates, c.rates);
        EXPECT_EQ(services.prompt.texts(), c.warned ? QStringList{kBaudMessage} : QStringList{});
    }
}
} // namespace
