/*
 * Tests ConfigGenerator end to end and through its value helpers. The Generation fixture builds a
 * temporary module folder holding the golden device file and a link to the shipped demo tree. It
 * also sets up a fixed project record and a job whose progress callback logs each call. generate()
 * copies the demo next to the project and rewrites its headers, and the tests compare the results
 * with golden copies. Prompts and shell actions go to the recording services, so refusals,
 * messages, copies and opened files can be checked without a UI. Other tests call requests,
 * pairText, transmitLine, targets and channelArrayText directly with hand-built records and chips.
 */
#include "platform/testing/RecordingServices.h"
#include "tuning/ChipDescription.h"
#include "tuning/ConfigGenerator.h"
#include "tuning/ConfigImport.h"
#include "tuning/DeviceFile.h"
#include "tuning/ProjectRecord.h"
#include "tuning/ProjectRules.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// QUILLON_SOURCE_DIR must be defined at build time as the source tree root; the golden files,
// runtime/Demo and runtime/Device are all found from it.
const QString kSource = QStringLiteral(QUILLON_SOURCE_DIR);
const QString kGolden = kSource + "/tests/codegen/golden/";
// The demo folder name; copied() expects generate() to place it under work/Keys, a folder named
// after the project file's base name.
const QString kDemo = QStringLiteral("QXF3032_Touch_Library_Code V3.0.1.0");

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as the bytes "<missing>", so a comparison with real
    // content fails and shows that marker.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The fixed project of the golden files: pins of golden/QXF3032-SOP16.dev.
ProjectRecord goldenRecord()
{
    // These values must stay in step with the golden headers; changing any setter changes the
    // expected bytes and needs a run with QUILLON_UPDATE_GOLDEN set.
    ProjectRecord r;
    r.setFosc(16);
    r.setDscr(20);
    r.setVd(2);
    r.setRbs(4);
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
    r.setComboPin(0, 0, 0); // TK0
    r.setComboPin(0, 1, 1); // TK1
    r.setComboPin(1, 0, 3); // TK3
    r.setComboPin(1, 1, 6); // TK5
    r.setTxPin(11);         // P2.0
    // Channel 4 is left out, so enabledChannels has five entries, matching setChannelAmount(5) and
    // the job's shownChannels.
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
    // The device file is copied before DeviceFile::read so that chip is filled from the module's
    // own copy; an ASSERT failing here ends the test before its body runs.
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        module = tmp.path() + "/module/";
        ASSERT_TRUE(QDir().mkpath(module + "Device"));
        ASSERT_TRUE(
            QFile::copy(kGolden + "QXF3032-SOP16.dev", module + "Device/QXF3032-SOP16.dev"));
        // Demo is a symbolic link into the source tree, so the demos are not duplicated; the test
        // needs a platform where QFile::link can create it.
        ASSERT_TRUE(QFile::link(kSource + "/runtime/Demo", module + "Demo"));
        DeviceFile::read(module + "Device/QXF3032-SOP16.dev", chip, true);
        ASSERT_TRUE(QDir().mkpath(tmp.path() + "/work"));
        projectPath = tmp.path() + "/work/Keys.qxtk";
        record = goldenRecord();
    }

    // Builds a fresh job on each call so a test can alter fields of its copy without touching the
    // fixture; with the golden record shownChannels is 5. The progress lambda appends each (done,
    // total) pair and returns true so the copy goes on.
    ConfigGenerator::Job job()
    {
        ConfigGenerator::Job j;
        j.projectPath = projectPath;
        j.record = &record;
        j.chip = &chip;
        j.moduleDir = module;
        j.shownChannels = int(record.enabledChannels().size());
        j.progress = [this](int done, int total) {
            progress.append({done, total});
            return true;
        };
        return j;
    }

    // For example, copied("User/SYS_CFG.h") gives <tmp>/work/Keys/<demo>/User/SYS_CFG.h.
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
    // Collects prompt texts (prompt.shown, prompt.texts()) and shell actions (shell.copies,
    // shell.opened) for the tests to inspect.
    ScopedServices services;
};

// The four headers generate() rewrites in the demo's User folder, each with a golden copy under
// tests/codegen/golden.
const char* const kHeaders[] = {"GENERALKEY_TOUCH_LIB_CFG.h", "GeneralKey_Touch_Auxiliary.h",
                                "TouchUartDebug_Lib_CFG.h", "SYS_CFG.h"};

TEST_F(Generation, MatchesTheGoldenHeadersAndIsStableWhenRepeated)
{
    // Prompt texts go into the failure message, so a refused generation shows why.
    ASSERT_TRUE(ConfigGenerator::generate(job()))
        << services.prompt.texts().join('\n').toStdString();
    EXPECT_TRUE(services.prompt.shown.isEmpty())
        << services.prompt.texts().join('\n').toStdString();
    // QUILLON_UPDATE_GOLDEN=1 renews the expected copies after an intended change.
    if (qEnvironmentVariableIsSet("QUILLON_UPDATE_GOLDEN")) {
        for (const char* name : kHeaders) {
            // The old golden file is removed first because QFile::copy does not overwrite an
            // existing file.
            QFile::remove(kGolden + name);
            QFile::copy(copied(QString("User/") + name), kGolden + name);
        }
    }
    for (const char* name : kHeaders) {
        EXPECT_EQ(readAll(copied(QString("User/") + name)), readAll(kGolden + name)) << name;
    }
    EXPECT_FALSE(progress.isEmpty());
    // After success the shell is asked to open exactly one file: the copied Keil project.
    EXPECT_EQ(services.shell.opened, QStringList(copied("Project/MDK/QXF3032_Touch.uvproj")));

    // The second run finds the copy, leaves it in place and rewrites to the same bytes.
    ASSERT_TRUE(ConfigGenerator::generate(job()));
    // Still one copy after two runs, so the demo was copied only by the first run.
    EXPECT_EQ(services.shell.copies.size(), 1);
    for (const char* name : kHeaders)
        EXPECT_EQ(readAll(copied(QString("User/") + name)), readAll(kGolden + name)) << name;
    // Only the demo arrived in the project folder: no temporary copy is left behind.
    EXPECT_EQ(QDir(tmp.path() + "/work/Keys")
                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList(kDemo));
}

TEST_F(Generation, RefusalsBeforeAnythingIsWritten)
{
    // Each case pairs a shown-channel count and a project path with the exact list of prompts
    // expected.
    struct Case
    {
        const char* name;
        int shownChannels;
        QString projectPath;
        QStringList messages;
    };
    // With zero channels and an empty path, only the channel message appears, so that check comes
    // first. A path without an extension is refused with a message naming its file name, path and
    // empty extension.
    const Case cases[] = {
        {"no channel", 0, "", {"请选择至少一个通道"}},
        {"no project", 2, "", {"未打开工程"}},
        {"no extension",
         2,
         tmp.path() + "/work/Keys",
         {"拷贝文件失败 ：FileName : Keys, FilePath : " + tmp.path() + "/work/Keys, FileExt :"}},
    };
    for (const Case& c : cases) {
        // Prompts are cleared per case, so each case sees only its own messages.
        services.prompt.shown.clear();
        ConfigGenerator::Job j = job();
        j.shownChannels = c.shownChannels;
        j.projectPath = c.projectPath;
        EXPECT_FALSE(ConfigGenerator::generate(j)) << c.name;
        EXPECT_EQ(services.prompt.texts(), c.messages) << c.name;
    }
    // No refusal got as far as copying or opening, and the work folder stays empty.
    EXPECT_TRUE(services.shell.copies.isEmpty());
    EXPECT_TRUE(services.shell.opened.isEmpty());
    EXPECT_EQ(QDir(tmp.path() + "/work").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList());
}

TEST_F(Generation, DevicePathsLeadingOutsideAreRefused)
{
    // Each case points one device file path outside the module or demo folder: through parent
    // steps, as an absolute Windows path, or as an absolute Unix path.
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
        services.prompt.shown.clear();
        // A copy is edited, so the fixture's chip stays intact for the next case.
        ChipDescription bad = chip;
        bad.filePaths[c.key] = c.value;
        ConfigGenerator::Job j = job();
        j.chip = &bad;
        EXPECT_FALSE(ConfigGenerator::generate(j)) << c.value.toStdString();
        // Exactly one prompt, and it names the offending value.
        ASSERT_EQ(services.prompt.shown.size(), 1);
        EXPECT_TRUE(services.prompt.texts().first().contains(c.value))
            << services.prompt.texts().first().toStdString();
    }
    EXPECT_TRUE(services.shell.copies.isEmpty());
    // The refusal comes before any copy, so work/Keys is never created.
    EXPECT_FALSE(QFileInfo::exists(tmp.path() + "/work/Keys"));
}

TEST_F(Generation, FailedCopyLeavesNoHalfDemo)
{
    ChipDescription other = chip;
    // ProjName selects the folder under module/Demo to copy; as the expected message shows, the
    // source becomes module + "Demo/NoSuchDemo".
    other.filePaths[ChipDescription::ProjName] = "NoSuchDemo";
    ConfigGenerator::Job j = job();
    j.chip = &other;
    EXPECT_FALSE(ConfigGenerator::generate(j));
    // Two prompts: a short title, then the source, destination and an error text whose wording is
    // not checked.
    ASSERT_EQ(services.prompt.shown.size(), 2);
    EXPECT_EQ(services.prompt.texts()[0], "复制失败");
    EXPECT_TRUE(services.prompt.texts()[1].startsWith("COPYFAIL : from : " + module +
                                                      "Demo/NoSuchDemo, to : " + tmp.path() +
                                                      "/work/Keys, error ; "));
    // Hidden entries are listed too, so no partial or temporary copy survives; an absent folder
    // also yields an empty list.
    EXPECT_EQ(QDir(tmp.path() + "/work/Keys")
                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList());

    // A copy cancelled from the progress callback fails the same way and leaves nothing.
    services.prompt.shown.clear();
    j = job();
    // Returning false from the callback cancels the copy.
    j.progress = [](int, int) { return false; };
    EXPECT_FALSE(ConfigGenerator::generate(j));
    // value(0) gives an empty string when nothing was shown, so the check fails instead of
    // indexing past the end.
    EXPECT_EQ(services.prompt.texts().value(0), "复制失败");
    EXPECT_FALSE(QFileInfo::exists(copied("User")));
}

TEST_F(Generation, MissingHeaderIsReportedAndTheOthersAreStillWritten)
{
    // The first run creates the copy; the second run reuses it, so removing SYS_CFG.h tests a
    // header missing from an existing demo.
    ASSERT_TRUE(ConfigGenerator::generate(job()));
    ASSERT_TRUE(QFile::remove(copied("User/SYS_CFG.h")));
    // A new DSCR value shows whether the configuration header was still rewritten.
    record.setDscr(30);
    services.prompt.shown.clear();
    EXPECT_FALSE(ConfigGenerator::generate(job()));
    // Both system header requests report it; the configuration header got the new value.
    EXPECT_EQ(services.prompt.texts(), QStringList({copied("User/SYS_CFG.h") + "打开失败！",
                                                    copied("User/SYS_CFG.h") + "打开失败！"}));
    // Expected line layout: key, 17 tabs, value, CRLF.
    EXPECT_TRUE(readAll(copied("User/GENERALKEY_TOUCH_LIB_CFG.h"))
                    .contains("#define QXTouchLib_DSCR" + QByteArray(17, '\t') + "30\r\n"));
}

TEST_F(Generation, CopiedDemoCarriesTheOlderHeaderForImport)
{
    ASSERT_TRUE(ConfigGenerator::generate(job()));
    // findHeader starts from the copied Keil project and returns an optional path.
    const auto header = ConfigImport::findHeader(copied("Project/MDK/QXF3032_Touch.uvproj"));
    ASSERT_EQ(header, copied("Libraries/GeneralKey_Touch_Lib/GeneralKey_Touch_Lib_CFG.h"));
    ImportedConfig imported;
    ASSERT_TRUE(ConfigImport::importHeader(*header, chip.tkEn, imported));
    // These values come from the demo's own header, not from the golden record (whose DSCR is 20).
    EXPECT_EQ(imported.params[3], 10); // the demo's DSCR
    EXPECT_EQ(imported.hysteresis, 15);
    for (int n = 0; n < 8; ++n) { // the chip's TK_EN channels
        EXPECT_EQ(imported.finger[n], 200) << n;
        EXPECT_EQ(imported.second[n], 100) << n;
    }
    EXPECT_EQ(imported.finger[8], 0);
}

TEST_F(Generation, HeaderTheDeviceFileDoesNotNameIsReported)
{
    ChipDescription partial = chip;
    // With Sys and Uvproj empty, both system header requests aim at the Keys folder itself, giving
    // "<folder>打开失败！" twice.
    partial.filePaths[ChipDescription::Sys].clear();
    partial.filePaths[ChipDescription::Uvproj].clear();
    ConfigGenerator::Job j = job();
    j.chip = &partial;
    EXPECT_FALSE(ConfigGenerator::generate(j));
    const QString folder = tmp.path() + "/work/Keys/";
    EXPECT_EQ(services.prompt.texts(), QStringList({folder + "打开失败！", folder + "打开失败！"}));
    EXPECT_TRUE(services.shell.opened.isEmpty()); // no Keil project named: nothing to open
    // The auxiliary header is still written and matches its golden copy.
    EXPECT_EQ(readAll(copied("User/GeneralKey_Touch_Auxiliary.h")),
              readAll(kGolden + "GeneralKey_Touch_Auxiliary.h"));
}

// Every shipped device file names a shipped demo whose headers carry every macro of the
// table, so each request finds its line.
TEST(ShippedDemos, EveryMacroOfEveryChipIsRewritten)
{
    // Uses the real runtime/Device folder through a link, so every shipped .dev file is checked.
    QTemporaryDir tmp;
    ScopedServices services;
    const QString module = tmp.path() + "/module/";
    ASSERT_TRUE(QDir().mkpath(module));
    ASSERT_TRUE(QFile::link(kSource + "/runtime/Device", module + "Device"));
    ASSERT_TRUE(QFile::link(kSource + "/runtime/Demo", module + "Demo"));
    const QStringList devices = QDir(module + "Device").entryList({"*.dev"}, QDir::Files);
    ASSERT_FALSE(devices.isEmpty());
    for (const QString& device : devices) {
        SCOPED_TRACE(device.toStdString());
        ChipDescription chip;
        DeviceFile::read(module + "Device/" + device, chip, true);
        ProjectRecord record = goldenRecord();
        // The chip's options are copied into the record so the requests fit each chip.
        for (int i = 0; i < ProjectRecord::OptionCount; ++i)
            record.setOption(i, chip.options[i]);
        // The transmit pin: the last pin of the package with a port.
        for (int pin = 0; pin < ChipDescription::PinCount; ++pin)
            if (chip.portOfPin(pin) != ProjectRecord::None)
                record.setTxPin(pin);
        // The last pin with a port must give a transmit line; the file is later searched for that
        // line.
        const std::optional<QString> txd = ConfigGenerator::transmitLine(record, chip);
        ASSERT_TRUE(txd.has_value());
        ConfigGenerator::Job job;
        // One project per device, named after the device file, so each demo copy lands in its own
        // folder.
        job.projectPath = tmp.path() + "/" + QFileInfo(device).completeBaseName() + ".qxtk";
        job.record = &record;
        job.chip = &chip;
        job.moduleDir = module;
        job.shownChannels = int(record.enabledChannels().size());
        ASSERT_TRUE(ConfigGenerator::generate(job))
            << services.prompt.texts().join('\n').toStdString();

        // Recomputes the targets generate() used; an empty error means the device paths were
        // accepted.
        const auto formed = ConfigGenerator::targets(job.projectPath, chip, module);
        ASSERT_TRUE(formed.error.isEmpty());
        EXPECT_EQ(services.shell.opened.last(), formed.targets.uvproj);
        EXPECT_TRUE(QFileInfo(formed.targets.uvproj).isFile());
        // The counts come from the same record and channel count that generate used, so the
        // requests match what was written.
        const auto counts = ProjectRules::computeCounts(record, job.shownChannels);
        for (const RewriteRequest& r :
             ConfigGenerator::requests(record, chip, counts, formed.targets))
            for (const RewriteEntry& e : r.entries) {
                // Each entry must appear as a whole CRLF-bounded line: key, e.tabs tabs, value.
                const QByteArray line = "\r\n" + e.key.toLatin1() + QByteArray(e.tabs, '\t') +
                                        e.value.toLatin1() + "\r\n";
                EXPECT_TRUE(readAll(r.path).contains(line)) << e.key.toStdString();
            }
        EXPECT_TRUE(readAll(formed.targets.uartDebug).contains("\r\n" + txd->toLatin1() + "\r\n"));
    }
    EXPECT_TRUE(services.prompt.shown.isEmpty())
        << services.prompt.texts().join('\n').toStdString();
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
    // For example, filter 2 gives depth "9" and key mode 2 gives "2". Fosc 32 gives HSRC "0" and
    // FCPU "2", while fosc 12 produces no clock entries at all.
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
        // An empty chip, default counts and empty targets: only entry values are checked here, not
        // file paths.
        const auto requests = ConfigGenerator::requests(r, chip, counts, t);
        EXPECT_EQ(valueOf(requests, "#define QXTouchLib_FILTER_DEPTH"), c.depth);
        EXPECT_EQ(valueOf(requests, "#define QXTouchLib_MULTIBUTTON"), c.multi);
        EXPECT_EQ(valueOf(requests, "#define SYSCLK_HSRC_DIV"), c.hsrc) << c.fosc;
        EXPECT_EQ(valueOf(requests, "#define SYSCLK_FCPU_DIV"), c.fcpu) << c.fosc;
    }
}

TEST(GeneratorValues, PairsTransmitLineAndArrays)
{
    ChipDescription chip;
    // Labels name a port and a TK channel in either order; "VDD" has neither.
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
    // Pin 1 is TK12 and pin 0 is TK0, giving {12,\t0}: one tab after a two-digit number where a
    // one-digit one gets two.
    EXPECT_EQ(ConfigGenerator::pairText(r, chip, 2), "\t\t{12,\t0}");
    r.setTxPin(1);
    // Port P1.5 becomes P1_5 in the macro name.
    EXPECT_EQ(ConfigGenerator::transmitLine(r, chip), "#define TouchUartDebugLib_TXD_P1_5");
    r.setTxPin(3);
    EXPECT_EQ(ConfigGenerator::transmitLine(r, chip), "#define TouchUartDebugLib_TXD_P2_7");
    // Pin 2 (VDD) has no port, 50 lies beyond the pin table, and -1 is negative; each gives no
    // line.
    for (int pin : {2, 50, -1}) { // no port, beyond the table
        r.setTxPin(pin);
        EXPECT_EQ(ConfigGenerator::transmitLine(r, chip), std::nullopt) << pin;
    }

    // Arrays hold TKSUM entries, channels 30 … 35 included when the chip has them.
    r.setFingerValue(2, 1000);
    r.setFingerValue(35, 77);
    chip.tkSum = 3;
    // With tkSum 3, channels 0 to 2 are written: two unset channels as 200 and channel 2 as 1000.
    EXPECT_EQ(ConfigGenerator::channelArrayText(chip, [&](int n) { return r.fingerValue(n); }),
              "\t{200, 200, 1000}");
    // With tkSum 36, the array ends at channel 35, whose value is 77.
    chip.tkSum = 36;
    EXPECT_TRUE(ConfigGenerator::channelArrayText(chip, [&](int n) {
                    return r.fingerValue(n);
                }).endsWith(", 200, 77}"));
    chip.tkSum = 0;
    // With tkSum 0 the array is empty, whatever the callback returns.
    EXPECT_EQ(ConfigGenerator::channelArrayText(chip, [](int) { return 1; }), "\t{}");
}

} // namespace
