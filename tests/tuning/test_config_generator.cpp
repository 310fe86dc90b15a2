/*
 * Tests ConfigGenerator, which copies a shipped demo project into a folder named after the saved
 * project, rewrites the #define lines of its four configuration headers from a ProjectRecord and a
 * ChipDescription, and asks the shell service to open the Keil project. The Generation fixture
 * builds a module folder with the golden device file. goldenRecord gives the record whose output
 * must equal the golden headers byte for byte. Results pass through told, which collects their
 * texts as the window would, and ScopedServices supplies shell and prompt services whose copies,
 * opened files and shown prompts the tests read back. Later tests compile the generated headers
 * with gcc and call the helpers requests, pairText, transmitLine and channelArrayText directly.
 */
#include "tests/common/RecordingServices.h"
#include "tuning/ChipDescription.h"
#include "tuning/ConfigGenerator.h"
#include "tuning/ConfigImport.h"
#include "tuning/DeviceFile.h"
#include "tuning/ProjectRecord.h"
#include "tuning/ProjectRules.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace {

const QString kSource = QStringLiteral(QUILLON_SOURCE_DIR);
const QString kGolden = kSource + "/tests/tuning/golden/";
const QString kDemo = QStringLiteral("QXF3032_Touch_Library_Code V3.0.1.0");

// A file that cannot be opened reads as the text <missing>, so a missing file fails a comparison
// instead of matching another empty file.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The fixed project of the golden files: pins of golden/QXF3032-SOP16.dev.
ProjectRecord goldenRecord()
{
    ProjectRecord r;
    r.setFosc(16);
    r.setDscr(20);
    r.setVd(2);
    r.setRbs(4);
    // Times are not written as given: the golden header holds 148 for the short-key time 500, 446
    // for 1500 and 17 for 60.
    r.setShortKeyTime(500);
    r.setLongKeyTime(0);
    r.setOverZeroTime(1500);
    r.setOverLowTime(60);
    r.setTouchRatio(60);
    r.setNoTouchRatio(50);
    r.setTouchDebounce(3);
    r.setReleaseDebounce(4);
    r.setLimitFactor(2);
    r.setFilterDepth(2); // medium: 9
    r.setKeyMode(3);     // two groups: written as 2
    r.setModelName("QXF3032");
    r.setPackageName("SOP16");
    r.setDebugBaud(115200);
    // Combination and transmit pins are package pin indices, not channels; the generator maps them
    // through the device file's pin labels.
    r.setComboPin(0, 0, 0); // TK0
    r.setComboPin(0, 1, 1); // TK1
    r.setComboPin(1, 0, 3); // TK3
    r.setComboPin(1, 1, 6); // TK5
    r.setTxPin(11);         // P2.0
    // The five enabled channels agree with the amount set below, matching the golden header's
    // OPENED_TK_AMOUNT and channel mask.
    for (int n : {0, 1, 2, 3, 5})
        r.setChannelEnabled(n, true);
    r.setChannelAmount(5);
    r.setLongKey(1, true);
    r.setLongKey(5, true);
    r.setFingerValue(0, 150);
    r.setFingerValue(1, 300);
    r.setFingerValue(2, 25);
    r.setFingerValue(3, 65535);
    r.setFingerValue(5, 99);
    return r;
}

// A module folder with the test chip's device file and the shipped demo projects.
class Generation : public ::testing::Test
{
protected:
    // The device file is read with defaults, so chip carries the option defaults. Every test
    // starts from the golden record.
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        module = tmp.path() + "/module/";
        ASSERT_TRUE(QDir().mkpath(module + "Device"));
        ASSERT_TRUE(
            QFile::copy(kGolden + "QXF3032-SOP16.dev", module + "Device/QXF3032-SOP16.dev"));
        ASSERT_TRUE(QFile::link(kSource + "/runtime/Demo", module + "Demo"));
        DeviceFile::read(module + "Device/QXF3032-SOP16.dev", chip, true);
        ASSERT_TRUE(QDir().mkpath(tmp.path() + "/work"));
        projectPath = tmp.path() + "/work/Keys.qxtk";
        record = goldenRecord();
    }

    // The job points at the fixture's record and chip, so changes made to either after job() still
    // reach the generator, and both must outlive the run. The progress callback logs each (done,
    // total) pair and returns true to let the copy go on; returning false cancels it.
    ConfigGenerator::Job job()
    {
        ConfigGenerator::Job j;
        j.projectPath = projectPath;
        j.record = &record;
        j.chip = &chip;
        j.moduleDir = module;
        j.package = "SOP16";
        // shownChannels is the count the window would show, and generation refuses 0 before
        // writing anything.
        j.shownChannels = int(record.enabledChannels().size());
        j.progress = [this](int done, int total) {
            progress.append({done, total});
            return true;
        };
        return j;
    }

    // Builds the path of a file inside the copied demo. The project work/Keys.qxtk gives the
    // folder work/Keys, and the demo sits under it in its own folder.
    QString copied(const QString& rel) const
    {
        return tmp.path() + "/work/Keys/" + kDemo + "/" + rel;
    }

    QTemporaryDir tmp;
    QString module;
    QString projectPath;
    ChipDescription chip;
    ProjectRecord record;
    QList<std::pair<int, int>> progress;
    ScopedServices services;
    QStringList said;
    // Keeps what a run has to say, as the window that shows it would.
    Result told(const Result& result)
    {
        said += result.texts();
        return result;
    }
};

const char* const kHeaders[] = {"GENERALKEY_TOUCH_LIB_CFG.h", "GeneralKey_Touch_Auxiliary.h",
                                "TouchUartDebug_Lib_CFG.h", "SYS_CFG.h"};

// The first run copies the demo, rewrites all four headers and opens the Keil project.
// report.changedFiles lists those headers relative to the project folder, and the summary built
// from the report is the only text said.
TEST_F(Generation, MatchesTheGoldenHeadersAndIsStableWhenRepeated)
{
    ConfigGenerator::Report report;
    ASSERT_TRUE(told(ConfigGenerator::generate(job(), &report))) << said.join('\n').toStdString();
    // Success is said, with the folder and every header the run changed.
    EXPECT_EQ(report.folder, tmp.path() + "/work/Keys");
    QStringList changed;
    for (const char* name : kHeaders)
        changed << kDemo + "/User/" + name;
    changed.sort();
    report.changedFiles.sort();
    EXPECT_EQ(report.changedFiles, changed);
    EXPECT_TRUE(report.keilOpened);
    EXPECT_EQ(said, QStringList(ConfigGenerator::summary(report)));
    EXPECT_TRUE(said.value(0).contains(tmp.path() + "/work/Keys"));
    EXPECT_TRUE(said.value(0).contains("User/SYS_CFG.h"));
    // QUILLON_UPDATE_GOLDEN=1 renews the expected copies after an intended change.
    if (qEnvironmentVariableIsSet("QUILLON_UPDATE_GOLDEN")) {
        for (const char* name : kHeaders) {
            QFile::remove(kGolden + name);
            QFile::copy(copied(QString("User/") + name), kGolden + name);
        }
    }
    for (const char* name : kHeaders) {
        EXPECT_EQ(readAll(copied(QString("User/") + name)), readAll(kGolden + name)) << name;
    }
    EXPECT_FALSE(progress.isEmpty());
    // The shell is asked to open the copied Keil project, not the one in the module's Demo folder.
    EXPECT_EQ(services.shell.opened, QStringList(copied("Project/MDK/QXF3032_Touch.uvproj")));

    // The second run finds the copy, leaves it in place and rewrites to the same bytes.
    ASSERT_TRUE(told(ConfigGenerator::generate(job(), &report)));
    EXPECT_TRUE(report.changedFiles.isEmpty());
    // The shell's copy count covers both runs, so one means the second run did not copy again.
    EXPECT_EQ(services.shell.copies.size(), 1);
    for (const char* name : kHeaders)
        EXPECT_EQ(readAll(copied(QString("User/") + name)), readAll(kGolden + name)) << name;
    // Only the demo arrived in the project folder: no temporary copy is left behind.
    EXPECT_EQ(QDir(tmp.path() + "/work/Keys")
                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList(kDemo));
}

// Each case fails before any copy: no channel shown, no project path, and a project path without
// an extension, whose message quotes the name, path and empty extension the folder would be made
// from. The work folder stays empty afterwards.
TEST_F(Generation, RefusalsBeforeAnythingIsWritten)
{
    struct Case
    {
        const char* name;
        int shownChannels;
        QString projectPath;
        QStringList messages;
    };
    const Case cases[] = {
        {"no channel", 0, "", {"请选择至少一个通道"}},
        {"no project", 2, "", {"未打开工程"}},
        {"no extension",
         2,
         tmp.path() + "/work/Keys",
         {"拷贝文件失败 ：FileName : Keys, FilePath : " + tmp.path() + "/work/Keys, FileExt :"}},
    };
    for (const Case& c : cases) {
        said.clear();
        ConfigGenerator::Job j = job();
        j.shownChannels = c.shownChannels;
        j.projectPath = c.projectPath;
        EXPECT_FALSE(told(ConfigGenerator::generate(j))) << c.name;
        EXPECT_EQ(said, c.messages) << c.name;
    }
    EXPECT_TRUE(services.shell.copies.isEmpty());
    EXPECT_TRUE(services.shell.opened.isEmpty());
    EXPECT_EQ(QDir(tmp.path() + "/work").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList());
}

// A record the grid, the threshold editor or the pin view would have refused never becomes
// firmware: generation names the rule it breaks and writes nothing.
TEST_F(Generation, RecordsBreakingARuleAreRefusedWithThatRule)
{
    struct Case
    {
        QString message;
        std::function<void(ProjectRecord&, ChipDescription&)> spoil;
    };
    const Case cases[] = {
        {"TK0 手指触摸值范围：25~65535", [](auto& r, auto&) { r.setFingerValue(0, -7); }},
        {"TK4 手指触摸值范围：25~65535", [](auto& r, auto&) { r.setFingerValue(4, 70000); }},
        {"DSCR设置范围：（0~255）",
         [](auto& r, auto&) { r.setDscr(std::numeric_limits<int32_t>::min()); }},
        {"开启的通道数量错误：-1（已分配按键的通道：5）",
         [](auto& r, auto&) { r.setChannelAmount(-1); }},
        {"确认按键有效比例必须大于无效百比例", [](auto& r, auto&) { r.setTouchRatio(30); }},
        {"确认按键消抖次数：设置范围（1~255）", [](auto& r, auto&) { r.setTouchDebounce(0); }},
        // The recompute clamp left the low-baseline time below the release debounce.
        {"低基准线复位时间必须大于按键离开消抖次数", [](auto& r, auto&) { r.setOverLowTime(1); }},
        {"组合按键A：引脚-4不在封装SOP16内", [](auto& r, auto&) { r.setComboPin(0, 0, -5); }},
        {"组合按键B：引脚17不在封装SOP16内", [](auto& r, auto&) { r.setComboPin(1, 1, 16); }},
        {"组合按键B：引脚6(P1.0/TK4)上没有按键", [](auto& r, auto&) { r.setComboPin(1, 1, 5); }},
        {"组合按键A：只分配了一个引脚",
         [](auto& r, auto&) { r.setComboPin(0, 1, ProjectRecord::None); }},
        {"发送引脚(TX)：引脚27不在封装SOP16内", [](auto& r, auto&) { r.setTxPin(26); }},
        {"调试串口波特率错误：0", [](auto& r, auto&) { r.setDebugBaud(0); }},
        {"设备文件QXF3032-SOP16.dev：TKSUM = 40 超出范围（1~36）",
         [](auto&, auto& c) { c.tkSumInFile = 40; }},
        {"设备文件QXF3032-SOP16.dev：TKSUM = 0 超出范围（1~36）",
         [](auto&, auto& c) { c.tkSumInFile = 0; }},
    };
    // Each case starts from a fresh golden record and a copy of the chip, so exactly one rule is
    // broken per run, and said must hold only that rule's message. Pin numbers in the messages
    // count from 1: index -5 is shown as -4, 16 as 17, and transmit pin 26 as 27.
    for (const Case& c : cases) {
        said.clear();
        record = goldenRecord();
        ChipDescription spoilt = chip;
        c.spoil(record, spoilt);
        ConfigGenerator::Job j = job();
        j.chip = &spoilt;
        EXPECT_FALSE(told(ConfigGenerator::generate(j))) << c.message.toStdString();
        EXPECT_EQ(said, QStringList(c.message));
    }
    EXPECT_TRUE(services.shell.copies.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(tmp.path() + "/work/Keys"));
}

// Every device-file path is resolved against the project folder before anything is copied. A path
// that leaves the folder, or an absolute path, stops the run with one message that quotes the
// value.
TEST_F(Generation, DevicePathsLeadingOutsideAreRefused)
{
    const struct
    {
        ChipDescription::FileKey key;
        QString value;
    } cases[] = {
        {ChipDescription::ProjName, "..\\..\\etc"},
        {ChipDescription::CfgHeader, "..\\Other\\GENERALKEY_TOUCH_LIB_CFG.h"},
        {ChipDescription::Uvproj, "C:\\Keil\\x.uvproj"},
        {ChipDescription::Sys, "/etc/passwd"},
    };
    for (const auto& c : cases) {
        said.clear();
        ChipDescription bad = chip;
        bad.filePaths[c.key] = c.value;
        ConfigGenerator::Job j = job();
        j.chip = &bad;
        EXPECT_FALSE(told(ConfigGenerator::generate(j))) << c.value.toStdString();
        ASSERT_EQ(said.size(), 1);
        EXPECT_TRUE(said.first().contains(c.value)) << said.first().toStdString();
    }
    EXPECT_TRUE(services.shell.copies.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(tmp.path() + "/work/Keys"));
}

// A demo named by the device file but absent from Demo makes the copy fail with two texts: a short
// one and a detailed one naming source and target. The project folder must hold nothing
// afterwards.
TEST_F(Generation, FailedCopyLeavesNoHalfDemo)
{
    ChipDescription other = chip;
    other.filePaths[ChipDescription::ProjName] = "NoSuchDemo";
    ConfigGenerator::Job j = job();
    j.chip = &other;
    EXPECT_FALSE(told(ConfigGenerator::generate(j)));
    ASSERT_EQ(said.size(), 2);
    EXPECT_EQ(said[0], "复制失败");
    EXPECT_TRUE(said[1].startsWith("COPYFAIL : from : " + module +
                                   "Demo/NoSuchDemo, to : " + tmp.path() + "/work/Keys, error ; "));
    EXPECT_EQ(QDir(tmp.path() + "/work/Keys")
                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList());

    // A copy cancelled from the progress callback fails the same way and leaves nothing.
    said.clear();
    // A fresh job restores the real demo, so only the cancelling callback makes this copy fail.
    j = job();
    j.progress = [](int, int) { return false; };
    EXPECT_FALSE(told(ConfigGenerator::generate(j)));
    EXPECT_EQ(said.value(0), "复制失败");
    EXPECT_FALSE(QFileInfo::exists(copied("User")));
}

// The first run leaves a full copy. Deleting SYS_CFG.h then makes the second run fail while it
// still rewrites the other headers.
TEST_F(Generation, MissingHeaderIsReportedAndTheOthersAreStillWritten)
{
    ASSERT_TRUE(told(ConfigGenerator::generate(job())));
    ASSERT_TRUE(QFile::remove(copied("User/SYS_CFG.h")));
    record.setDscr(30);
    said.clear();
    EXPECT_FALSE(told(ConfigGenerator::generate(job())));
    // Both system header requests report it; the configuration header got the new value.
    EXPECT_EQ(said, QStringList({copied("User/SYS_CFG.h") + "打开失败！",
                                 copied("User/SYS_CFG.h") + "打开失败！"}));
    EXPECT_TRUE(readAll(copied("User/GENERALKEY_TOUCH_LIB_CFG.h"))
                    .contains("#define QXTouchLib_DSCR" + QByteArray(17, '\t') + "30\r\n"));
}

// The copied demo also holds the older library header that its Keil project names. ConfigImport
// finds that header from the .uvproj and reads the demo's own values. Channels 0 to 7 get 200 and
// 100, and channel 8 stays 0.
TEST_F(Generation, CopiedDemoCarriesTheOlderHeaderForImport)
{
    ASSERT_TRUE(told(ConfigGenerator::generate(job())));
    const auto header = ConfigImport::findHeader(copied("Project/MDK/QXF3032_Touch.uvproj"));
    ASSERT_EQ(header, copied("Libraries/GeneralKey_Touch_Lib/GeneralKey_Touch_Lib_CFG.h"));
    ImportedConfig imported;
    ASSERT_TRUE(ConfigImport::importHeader(*header, chip.tkEn, imported));
    EXPECT_EQ(imported.params[3], 10); // the demo's DSCR
    EXPECT_EQ(imported.hysteresis, 15);
    for (int n = 0; n < 8; ++n) { // the chip's TK_EN channels
        EXPECT_EQ(imported.finger[n], 200) << n;
        EXPECT_EQ(imported.second[n], 100) << n;
    }
    EXPECT_EQ(imported.finger[8], 0);
}

// A Keil project the shell cannot open does not fail the run: keilOpened is false, and a second
// text follows the summary.
TEST_F(Generation, KeilProjectThatCannotBeOpenedIsAMessage)
{
    services.shell.openResult = false;
    ConfigGenerator::Report report;
    ASSERT_TRUE(told(ConfigGenerator::generate(job(), &report)));
    EXPECT_FALSE(report.keilOpened);
    ASSERT_EQ(said.size(), 2);
    EXPECT_EQ(said[0], ConfigGenerator::summary(report));
    EXPECT_TRUE(
        said[1].startsWith("无法打开Keil工程：" + copied("Project/MDK/QXF3032_Touch.uvproj")))
        << said[1].toStdString();
}

// With the system header and Keil paths cleared, both resolve to the project folder itself, which
// cannot be opened as a file. Each of the two system header requests reports that, nothing is
// opened, and the auxiliary header is still written as in the golden copy.
TEST_F(Generation, HeaderTheDeviceFileDoesNotNameIsReported)
{
    ChipDescription partial = chip;
    partial.filePaths[ChipDescription::Sys].clear();
    partial.filePaths[ChipDescription::Uvproj].clear();
    ConfigGenerator::Job j = job();
    j.chip = &partial;
    EXPECT_FALSE(told(ConfigGenerator::generate(j)));
    const QString folder = tmp.path() + "/work/Keys/";
    EXPECT_EQ(said, QStringList({folder + "打开失败！", folder + "打开失败！"}));
    EXPECT_TRUE(services.shell.opened.isEmpty()); // no Keil project named: nothing to open
    EXPECT_EQ(readAll(copied("User/GeneralKey_Touch_Auxiliary.h")),
              readAll(kGolden + "GeneralKey_Touch_Auxiliary.h"));
}

// The C type each generated macro initialises in the touch library (8051: int is 16 bits).
QString cTypeOf(const QString& macro)
{
    // Any macro not listed here is treated as unsigned char. A new 16-bit macro must be added to
    // this list, or the compile check reports its values as overflowing.
    static const QStringList u16 = {
        "QXTouchLib_CONFIRM_SHORTTOUCH_TIME", "QXTouchLib_CONFIRM_LONGTOUCH_TIME",
        "QXTouchLib_OVERZERO_TIME",           "QXTouchLib_CONFIRM_TOUCH_RATIO",
        "QXTouchLib_CONFIRM_NOTOUCH_RATIO",   "QXTouchLib_FINGER_THRESHOLD"};
    if (macro == "TouchUartDebugLib_BAUDRATE")
        return "unsigned long";
    return u16.contains(macro) ? "unsigned short" : "unsigned char";
}

// gcc -fsyntax-only -Werror=overflow over a C file; the compiler's output on failure.
std::optional<QString> compileErrors(const QString& folder, const QString& source)
{
    // The file is written into folder, so -I folder lets its includes find the generated headers.
    // Any returned text counts as an error, a write failure or a timeout included, and stdout and
    // stderr come merged.
    QFile c(folder + "/check_generated.c");
    if (!c.open(QIODevice::WriteOnly))
        return QString("cannot write " + c.fileName());
    c.write(source.toUtf8());
    c.close();
    QProcess gcc;
    gcc.setProcessChannelMode(QProcess::MergedChannels);
    gcc.start("gcc", {"-fsyntax-only", "-Werror=overflow", "-I", folder, c.fileName()});
    if (!gcc.waitForFinished(60000))
        return QString("gcc did not finish");
    if (gcc.exitStatus() == QProcess::NormalExit && gcc.exitCode() == 0)
        return std::nullopt;
    return QString::fromLocal8Bit(gcc.readAll());
}

// A C file that expands every generated macro into a declaration of its library type, checks
// the array lengths against TKSUM and that the expected transmit pin macro is defined.
QString declarations(const QList<RewriteRequest>& requests, const ChipDescription& chip,
                     const QString& txd)
{
    // Each entry becomes a constant of the macro's library type: a combination pair has two
    // elements, any other braced value is an open array, and a plain value is a scalar. For arrays
    // other than pairs, a typedef of size -1 fails to compile unless the element count equals
    // TKSUM. The transmit text is a full #define line, so mid(8) drops "#define " and keeps the
    // macro name, for example TouchUartDebugLib_TXD_P1_5.
    QString c;
    for (const char* header : {"GENERALKEY_TOUCH_LIB_CFG.h", "GeneralKey_Touch_Auxiliary.h",
                               "TouchUartDebug_Lib_CFG.h", "SYS_CFG.h"})
        c += QString("#include \"%1\"\n").arg(header);
    for (const RewriteRequest& r : requests)
        for (const RewriteEntry& e : r.entries) {
            const QString macro = e.key.mid(QString("#define ").size()).trimmed();
            const bool array = e.value.contains('{');
            const bool pair = macro.startsWith("QXTouchLib_COMBINATIONKEY");
            c += QString("static const %1 v_%2%3 = %2;\n")
                     .arg(cTypeOf(macro), macro,
                          pair    ? "[2]"
                          : array ? "[]"
                                  : "");
            if (array && !pair)
                c += QString("typedef char n_%1[sizeof v_%1 / sizeof v_%1[0] == %2 ? 1 : -1];\n")
                         .arg(macro)
                         .arg(chip.tkSum);
        }
    c += QString("#ifndef %1\n#error transmit pin\n#endif\n").arg(txd.mid(8));
    return c;
}

// A record that assigns everything the package offers: a key on every touch pin, the
// transmit pin on a port pin without a key, and one combination per two keys (at most four).
ProjectRecord fullRecord(const ChipDescription& chip, const QString& package)
{
    // Options start from the chip's defaults. Every touch pin gets its channel enabled with finger
    // value 25 + 1000 × channel (TK35 gives 35025, still within 16 bits), and odd channels are
    // long keys. Each port pin without a key overwrites the transmit pin, so the last such pin
    // wins.
    ProjectRecord r;
    for (int i = 0; i < ProjectRecord::OptionCount; ++i)
        r.setOption(i, chip.options[i]);
    r.setDebugBaud(115200);
    const int pins = PackageGeometry::fromPackage(package).pinCount;
    QList<int> keys;
    for (int pin = 0; pin < pins; ++pin) {
        const int n = chip.channelOfPin(pin);
        if (n != ProjectRecord::None) {
            r.setChannelEnabled(n, true);
            r.setFingerValue(n, 25 + 1000 * n);
            r.setLongKey(n, n % 2 == 1);
            keys << pin;
        } else if (chip.portOfPin(pin) != ProjectRecord::None) {
            r.setTxPin(pin);
        }
    }
    r.setChannelAmount(int(keys.size()));
    // Key mode is groups + 1. With 5 keys, groups is 2 and key mode 3, and keys[0]/keys[1] and
    // keys[2]/keys[3] form the pairs; fewer than two keys leaves mode 0 and no pairs.
    const int groups = std::min(int(keys.size()) / 2, 4);
    r.setKeyMode(groups >= 1 ? groups + 1 : 0);
    for (int g = 0; g < groups; ++g) {
        r.setComboPin(g, 0, keys[2 * g]);
        r.setComboPin(g, 1, keys[2 * g + 1]);
    }
    return r;
}

// Every shipped device file names a shipped demo whose headers carry every macro of the
// table, so each request finds its line, and the headers generated for a fully assigned
// package compile without a value overflowing its type.
TEST(ShippedDemos, EveryMacroOfEveryChipIsRewrittenAndCompiles)
{
    if (QStandardPaths::findExecutable("gcc").isEmpty())
        GTEST_SKIP() << "no gcc to compile the generated headers with";
    QTemporaryDir tmp;
    ScopedServices services;
    const QString module = tmp.path() + "/module/";
    ASSERT_TRUE(QDir().mkpath(module));
    ASSERT_TRUE(QFile::link(kSource + "/runtime/Device", module + "Device"));
    ASSERT_TRUE(QFile::link(kSource + "/runtime/Demo", module + "Demo"));
    const QStringList devices = QDir(module + "Device").entryList({"*.dev"}, QDir::Files);
    ASSERT_FALSE(devices.isEmpty());
    // services is shared across devices, so the prompt record is cleared for each device, and
    // shell.opened.last() is this device's Keil project.
    for (const QString& device : devices) {
        SCOPED_TRACE(device.toStdString());
        services.prompt.shown.clear();
        ChipDescription chip;
        DeviceFile::read(module + "Device/" + device, chip, true);
        // The package is the part of the file name after the first dash: QXF3032-SOP28.dev gives
        // SOP28.
        const QString package = QFileInfo(device).completeBaseName().section('-', 1);
        ProjectRecord record = fullRecord(chip, package);
        const std::optional<QString> txd = ConfigGenerator::transmitLine(record, chip);
        ASSERT_TRUE(txd.has_value());
        ConfigGenerator::Job job;
        job.projectPath = tmp.path() + "/" + QFileInfo(device).completeBaseName() + ".qxtk";
        job.record = &record;
        job.chip = &chip;
        job.moduleDir = module;
        job.package = package;
        job.shownChannels = int(record.enabledChannels().size());
        const Result generated = ConfigGenerator::generate(job);
        ASSERT_TRUE(generated) << generated.message().toStdString();
        EXPECT_EQ(generated.texts().size(), 1); // the summary
        EXPECT_TRUE(services.prompt.shown.isEmpty()) << "the window shows the texts";

        const auto formed = ConfigGenerator::targets(job.projectPath, chip, module);
        ASSERT_TRUE(formed.error.isEmpty());
        EXPECT_EQ(services.shell.opened.last(), formed.targets.uvproj);
        EXPECT_TRUE(QFileInfo(formed.targets.uvproj).isFile());
        // Recomputes the requests the run made, so that each requested line can be found in its
        // header exactly as key, tabs and value between CRLF line ends.
        const auto counts = ProjectRules::computeCounts(record, job.shownChannels);
        const auto requests = ConfigGenerator::requests(record, chip, counts, formed.targets);
        for (const RewriteRequest& r : requests)
            for (const RewriteEntry& e : r.entries) {
                const QByteArray line = "\r\n" + e.key.toLatin1() + QByteArray(e.tabs, '\t') +
                                        e.value.toLatin1() + "\r\n";
                EXPECT_TRUE(readAll(r.path).contains(line)) << e.key.toStdString();
            }
        EXPECT_TRUE(readAll(formed.targets.uartDebug).contains("\r\n" + txd->toLatin1() + "\r\n"));
        // All four headers must be found in the configuration header's folder, or the check file
        // fails to compile.
        const auto errors = compileErrors(QFileInfo(formed.targets.config).absolutePath(),
                                          declarations(requests, chip, *txd));
        EXPECT_FALSE(errors) << errors.value_or("").toStdString();
    }
}

// The compile check sees what it is there for: a pin index written as a channel.
TEST(ShippedDemos, CompileCheckCatchesAnOverflowingValue)
{
    // 999 does not fit in unsigned char, so -Werror=overflow must turn it into a failure whose
    // output names the overflow.
    if (QStandardPaths::findExecutable("gcc").isEmpty())
        GTEST_SKIP() << "no gcc";
    QTemporaryDir tmp;
    const auto errors = compileErrors(tmp.path(), "static const unsigned char v[2] = {999, 8};\n");
    ASSERT_TRUE(errors);
    EXPECT_TRUE(errors->contains("overflow")) << errors->toStdString();
}

// The value of the first entry of the request that carries key.
QString valueOf(const QList<RewriteRequest>& requests, const QString& key)
{
    for (const RewriteRequest& r : requests)
        for (const RewriteEntry& e : r.entries)
            if (e.key == key)
                return e.value;
    return "<none>";
}

// Filter depth 0 to 3 is written as 0, 3, 9 and 15. Key modes 0 and 1 are written as given, and
// every mode from 2 up as 2. Fosc 32 gives HSRC 0 with FCPU 2; 16, 8 and 4 give HSRC 1, 2 and 3
// with FCPU 1; 12 is not in the table and produces no clock lines at all. An empty chip and
// targets are enough because only the values are read.
TEST(GeneratorValues, OptionMappings)
{
    ChipDescription chip;
    ConfigGenerator::Targets t;
    const ProjectRules::Counts counts;
    struct Case
    {
        int filter, keyMode, fosc;
        QString depth, multi, hsrc, fcpu;
    };
    const Case cases[] = {
        {0, 0, 32, "0", "0", "0", "2"},
        {1, 1, 16, "3", "1", "1", "1"},
        {2, 2, 8, "9", "2", "2", "1"},
        {3, 4, 4, "15", "2", "3", "1"},
        {3, 5, 12, "15", "2", "<none>", "<none>"},
    };
    for (const Case& c : cases) {
        ProjectRecord r;
        r.setFilterDepth(c.filter);
        r.setKeyMode(c.keyMode);
        r.setFosc(c.fosc);
        const auto requests = ConfigGenerator::requests(r, chip, counts, t);
        EXPECT_EQ(valueOf(requests, "#define QXTouchLib_FILTER_DEPTH"), c.depth);
        EXPECT_EQ(valueOf(requests, "#define QXTouchLib_MULTIBUTTON"), c.multi);
        EXPECT_EQ(valueOf(requests, "#define SYSCLK_HSRC_DIV"), c.hsrc) << c.fosc;
        EXPECT_EQ(valueOf(requests, "#define SYSCLK_FCPU_DIV"), c.fcpu) << c.fosc;
    }
}

// A reset record writes every pair as zeros and has no transmit line. Pair values are channels,
// not pins: pin 1 (TK12) and pin 0 (TK0) give {12, 0}. The transmit macro is built from the port
// label, so P1.5 becomes P1_5.
TEST(GeneratorValues, PairsTransmitLineAndArrays)
{
    ChipDescription chip;
    chip.pins[0] = PinInfo::fromLabel("P0.0/TK0");
    chip.pins[1] = PinInfo::fromLabel("TK12/P1.5");
    chip.pins[2] = PinInfo::fromLabel("VDD");
    chip.pins[3] = PinInfo::fromLabel("P2.7");
    ProjectRecord r; // a reset record names no pins
    for (int g = 0; g < 4; ++g)
        EXPECT_EQ(ConfigGenerator::pairText(r, chip, g), "\t\t{0,\t\t0}");
    EXPECT_EQ(ConfigGenerator::transmitLine(r, chip), std::nullopt);

    r.setComboPin(2, 0, 1);
    r.setComboPin(2, 1, 0);
    EXPECT_EQ(ConfigGenerator::pairText(r, chip, 2), "\t\t{12,\t0}");
    r.setTxPin(1);
    EXPECT_EQ(ConfigGenerator::transmitLine(r, chip), "#define TouchUartDebugLib_TXD_P1_5");
    r.setTxPin(3);
    EXPECT_EQ(ConfigGenerator::transmitLine(r, chip), "#define TouchUartDebugLib_TXD_P2_7");
    for (int pin : {2, 50, -1}) { // no port, beyond the table
        r.setTxPin(pin);
        EXPECT_EQ(ConfigGenerator::transmitLine(r, chip), std::nullopt) << pin;
    }

    // Arrays hold TKSUM entries, channels 30 … 35 included when the chip has them.
    r.setFingerValue(2, 1000);
    r.setFingerValue(35, 77);
    // Unset channels print as 200. TKSUM 36 reaches the last channel's 77, and TKSUM 0 gives empty
    // braces, so the callback's 1 never appears.
    chip.tkSum = 3;
    EXPECT_EQ(ConfigGenerator::channelArrayText(chip, [&](int n) { return r.fingerValue(n); }),
              "\t{200, 200, 1000}");
    chip.tkSum = 36;
    EXPECT_TRUE(ConfigGenerator::channelArrayText(chip, [&](int n) {
                    return r.fingerValue(n);
                }).endsWith(", 200, 77}"));
    chip.tkSum = 0;
    EXPECT_EQ(ConfigGenerator::channelArrayText(chip, [](int) { return 1; }), "\t{}");
}

} // namespace
