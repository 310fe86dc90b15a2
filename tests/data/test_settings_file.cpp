/*
 * Checks SettingsFile::load, which reads Dll/Settings.dll under the module folder through a
 * CIniFile. When the file is missing, load creates it. It then fills caption, rate model,
 * baud-rate list and initial rate, using defaults where entries are absent or invalid. Missing or
 * invalid baud-rate data adds one message to loaded. The fixture points ModuleDir at a fresh
 * temporary folder, and ScopedServices records any prompt shown. The last test makes the Dll
 * folder read-only: a user copy under XDG_CONFIG_HOME is then read over the shipped file key by
 * key, and COverlayIniFile writes changes only to that copy.
 */
#include "data/CIniFile.h"
#include "data/OverlayIniFile.h"
#include "data/SettingsFile.h"
#include "platform/ModuleDir.h"
#include "tests/common/RecordingServices.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The one message expected in loaded for any baud-rate problem, compared as it stands.
const QString kBaudMessage = QStringLiteral("读取波特率参数错误");

class SettingsFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test gets its own module folder with a Dll subfolder, so files never leak between
        // tests. TearDown clears the override afterwards.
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
    // Records prompts raised during load, so a test can demand that none was shown.
    ScopedServices services;
};

TEST_F(SettingsFileTest, MissingFileIsCreatedAndDefaultsApply)
{
    CIniFile ini;
    // With no file, load creates it and falls back to rate model 0, the single rate 1000000 as
    // both list and initial rate, and the message.
    const SettingsFile s = SettingsFile::load(ini);
    EXPECT_TRUE(QFile::exists(dir.filePath("Dll/Settings.dll")));
    EXPECT_EQ(s.caption(), QStringLiteral("Quillon V2.0.1.0"));
    EXPECT_EQ(s.rateModel, 0);
    EXPECT_EQ(s.initBaudRate, 1000000);
    EXPECT_EQ(s.baudRates, QStringList{"1000000"});
    EXPECT_EQ(s.loaded.texts(), QStringList{kBaudMessage});
}

TEST_F(SettingsFileTest, ShippedFileReadsWithoutComplaint)
{
    // QUILLON_SOURCE_DIR expands to a string literal joined with the relative path to the shipped
    // file.
    QFile shipped(QStringLiteral(QUILLON_SOURCE_DIR "/runtime/Dll/Settings.dll"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const QByteArray bytes = shipped.readAll();
    // Equal counts mean every line feed is part of a CR LF pair.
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
    // total=25 with 25 entries tests the upper bound: the list is cut to 20 and a warning is
    // added.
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
        EXPECT_EQ(!s.loaded.texts().isEmpty(), c.warned) << c.file.toStdString();
    }
    // A listed entry that is missing takes the default rate.
    writeSettings("[Baudrate]\r\ntotal=2\r\nbaudrate0=9600\r\n");
    CIniFile ini;
    // The entry baudrate1 is absent, so the second rate is the default 1000000.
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
        // Removing the list's own entry keeps this case from writing baudrate1 twice, where the
        // first entry would win.
        if (c.extra.contains("baudrate1="))
            file.replace("baudrate1=115200\r\n", "");
        writeSettings(file + c.extra);
        CIniFile ini;
        const SettingsFile s = SettingsFile::load(ini);
        EXPECT_EQ(s.initBaudRate, c.init);
        EXPECT_EQ(s.baudRates, c.rates);
        EXPECT_EQ(s.loaded.texts(), c.warned ? QStringList{kBaudMessage} : QStringList{});
    }
}
} // namespace

namespace {

// Makes a folder read-only for this process: a read-only bind mount as root (root writes
// through any mode), the mode bits otherwise. reason() says why it could not.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QString& path) : m_path(QFile::encodeName(path))
    {
        if (::getuid() != 0) {
            // Not root: the mode bits alone block writes. m_chmod is set even if chmod fails, so
            // the destructor always sets 0755 afterwards.
            m_done = ::chmod(m_path.constData(), 0555) == 0;
            m_chmod = true;
        } else if (::mount(m_path.constData(), m_path.constData(), nullptr, MS_BIND, nullptr) ==
                   0) {
            // m_bound is set as soon as the bind mount succeeds, so the destructor unmounts it
            // even when the read-only remount fails.
            m_bound = true;
            m_done = ::mount(nullptr, m_path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
                             nullptr) == 0;
        }
        if (!m_done)
            m_reason = QStringLiteral("cannot make a folder read-only here: ") +
                       QString::fromLocal8Bit(std::strerror(errno));
    }
    ~ReadOnlyFolder()
    {
        if (m_bound)
            ::umount2(m_path.constData(), MNT_DETACH);
        if (m_chmod)
            ::chmod(m_path.constData(), 0755);
    }
    bool done() const { return m_done; }
    const QString& reason() const { return m_reason; }

private:
    QByteArray m_path;
    bool m_done = false;
    bool m_bound = false;
    bool m_chmod = false;
    QString m_reason;
};

} // namespace

// An installed program folder cannot be written: the user's copy in the XDG config folder is
// read over the shipped file, key by key, and changes land there. Beside a writable program
// (the bundle) the user's copy plays no part.
TEST_F(SettingsFileTest, ReadOnlyProgramFolderReadsTheUsersCopyOverTheShippedOne)
{
    // The shipped file sets init=9600 and two rates, while the user copy sets only init=1000000.
    writeSettings("[Settings]\r\nWndText=Quillon\r\nRateModel=1\r\n"
                  "[Baudrate]\r\ntotal=2\r\nbaudrate0=1000000\r\nbaudrate1=9600\r\ninit=9600\r\n");
    QTemporaryDir config;
    // The config folder is pointed at a temporary one so userCopyPath resolves inside it.
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QDir(config.path()).mkpath("quillon");
    QFile user(config.filePath("quillon/Settings.dll"));
    ASSERT_TRUE(user.open(QIODevice::WriteOnly));
    user.write("[Baudrate]\r\ninit=1000000\r\n");
    user.close();

    {
        CIniFile ini;
        // While Dll is writable, the user copy is ignored and userCopyPath is empty.
        EXPECT_EQ(SettingsFile::load(ini).initBaudRate, 9600) << "writable: the bundle's own";
        EXPECT_TRUE(SettingsFile::userCopyPath().isEmpty());
    }

    ReadOnlyFolder readOnly(dir.filePath("Dll"));
    // Without permission to make the folder read-only, the rest of the test cannot run and is
    // skipped with the reason.
    if (!readOnly.done())
        GTEST_SKIP() << qPrintable(readOnly.reason());
    EXPECT_EQ(SettingsFile::userCopyPath(), config.filePath("quillon/Settings.dll"));
    CIniFile ini;
    const SettingsFile s = SettingsFile::load(ini);
    // Keys in the user copy win, and every other key comes from the shipped file.
    EXPECT_EQ(s.initBaudRate, 1000000);                       // the user's
    EXPECT_EQ(s.rateModel, 1);                                // the shipped file's
    EXPECT_EQ(s.baudRates, (QStringList{"1000000", "9600"})); // the shipped file's
    EXPECT_TRUE(services.prompt.shown.isEmpty());

    // A change goes to the user's copy; the shipped file stays as it was.
    COverlayIniFile overlay(SettingsFile::userCopyPath(), SettingsFile::defaultPath());
    overlay.WriteInteger("Baudrate", "init", 115200);
    EXPECT_EQ(overlay.ReadInteger("Baudrate", "init", 0), 115200);
    // Reading the shipped file directly still gives 9600, proving the write went only to the user
    // copy.
    EXPECT_EQ(CIniFile(SettingsFile::defaultPath()).ReadInteger("Baudrate", "init", 0), 9600);
    // The user copy has no Settings section, so this section can only come from the shipped file.
    EXPECT_TRUE(overlay.ReadSections().contains("Settings"));
    qunsetenv("XDG_CONFIG_HOME");
}
