/*
 * Tests the chip-description layer: pin labels parsed into channel, port and kind, package names
 * turned into drawing geometry, relative device-file paths resolved so they stay inside a base
 * folder, device files grouped by model in a catalogue, and device files read with their defaults
 * and clamps. Most tests are tables of cases run in a loop, with each expectation streamed with
 * the case's input so a failure names it. Fixtures are written into QTemporaryDir folders with
 * writeFile. The last test instead reads the shipped runtime/Device and runtime/Demo folders and
 * checks them against the package geometry, the edit rules and the path resolver.
 */
#include "tuning/ChipCatalogue.h"
#include "tuning/ChipDescription.h"
#include "tuning/DeviceFile.h"
#include "tuning/DevicePath.h"
#include "tuning/ProjectRules.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Creates the parent folders first, so a file several levels below a fresh temporary folder can be
// written in one call. ASSERT_TRUE inside a void helper returns only from the helper, so a failed
// open is recorded but the calling test goes on.
void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// Ports are encoded as port number times ten plus bit, so P1.2 gives 12 and P3.1 gives 31, and 999
// means no channel or no port. The TK part may come before or after the port part. Only TK0 to
// TK35 give a channel, so TK36 and an overflowing number keep 999 while the pin still counts as a
// touch pin.
TEST(PinLabelTest, ChannelPortAndKind)
{
    struct Case
    {
        const char* label;
        int channel;
        int port;
        PinInfo::Kind kind;
    };
    using K = PinInfo::Kind;
    const Case cases[] = {
        {"P0.3/TK3", 3, 3, K::Touch},
        {"TK3/P0.3", 3, 3, K::Touch},
        {"P1.2/TK10", 10, 12, K::Touch},
        {"TK35", 35, 999, K::Touch},
        {"VDD", 999, 999, K::Power},
        {"GND", 999, 999, K::Power},
        {"P3.1/TXD", 999, 31, K::Plain},
        {"", 999, 999, K::Plain},
        {"TK", 999, 999, K::Touch},   // no number: no channel rather than TK0
        {"TK36", 999, 999, K::Touch}, // beyond the channel tables
        {"TK99999999999", 999, 999, K::Touch},
        {"PWM", 999, 999, K::Plain}, // a "P" without digits is no port
    };
    for (const Case& c : cases) {
        const PinInfo pin = PinInfo::fromLabel(c.label);
        EXPECT_EQ(pin.channel, c.channel) << c.label;
        EXPECT_EQ(pin.port, c.port) << c.label;
        EXPECT_EQ(pin.kind(), c.kind) << c.label;
    }
}

// Two-row packages keep their pin count up to 36. For LQFP, 32 is accepted, while 30 and 64 give
// pin count 0 and an error text. A name the parser does not take, the empty one included, gives a
// 16-pin two-row placeholder.
TEST(PackageGeometryTest, FromPackageName)
{
    struct Case
    {
        const char* package;
        PackageGeometry::Rows rows;
        int pins;
        bool placeholder;
        const char* error;
    };
    using R = PackageGeometry::Rows;
    const Case cases[] = {
        {"SOP28", R::Two, 28, false, ""},
        {"SOP48", R::Two, 36, false, ""}, // two-row drawings hold at most 36 pins
        {"LQFP32", R::Four, 32, false, ""},
        {"LQFP30", R::Four, 0, false, "引脚数量错误"},
        {"LQFP64", R::Four, 0, false, "引脚数量错误"}, // more than the 50-pin table
        {"TSSOP20", R::Two, 20, false, ""},
        {"DIP8", R::Two, 16, true, ""},
        {"", R::Two, 16, true, ""},
    };
    for (const Case& c : cases) {
        const PackageGeometry g = PackageGeometry::fromPackage(c.package);
        EXPECT_EQ(g.rows, c.rows) << c.package;
        EXPECT_EQ(g.pinCount, c.pins) << c.package;
        EXPECT_EQ(g.placeholder, c.placeholder) << c.package;
        EXPECT_EQ(g.error, QString::fromUtf8(c.error)) << c.package;
        // Only placeholders carry the fixed model and package labels, so this check runs for them
        // alone.
        if (c.placeholder) {
            EXPECT_EQ(g.model, "DEZ__");
            EXPECT_EQ(g.package, "SOP-LQFP");
        }
    }
}

// Backslashes become slashes and '..' is folded, so a path may climb out of a subfolder and back
// in, and names with spaces pass. Paths that would leave base are refused, as are absolute paths
// (slash, backslash or drive letter), the empty path and a path holding a tab. A refusal leaves
// path empty and quotes the relative text in error.
TEST(DevicePathTest, StaysInsideItsFolder)
{
    QTemporaryDir dir;
    const QString base = dir.path() + "/proj";
    QDir().mkpath(base + "/Demo/sub");
    struct Case
    {
        const char* relative;
        const char* resolved; // below base; nullptr = refused
    };
    const Case cases[] = {
        {"Demo\\sub\\CFG.h", "Demo/sub/CFG.h"},
        {"QXF3032_Touch_Library_Code V3.0.1.0", "QXF3032_Touch_Library_Code V3.0.1.0"},
        {"Demo\\..\\Demo\\x.h", "Demo/x.h"},
        {"..\\outside.h", nullptr},
        {"Demo\\..\\..\\outside.h", nullptr},
        {"\\etc\\passwd", nullptr},
        {"/etc/passwd", nullptr},
        {"C:\\Windows\\x.h", nullptr},
        {"", nullptr},
        {"..", nullptr},
        {"a\tb.h", nullptr},
    };
    for (const Case& c : cases) {
        const DevicePath::Result r = DevicePath::resolve(base, c.relative);
        if (c.resolved) {
            EXPECT_TRUE(r.ok()) << c.relative << ": " << r.error.toStdString();
            EXPECT_EQ(r.path, base + "/" + c.resolved) << c.relative;
        } else {
            EXPECT_FALSE(r.ok()) << c.relative;
            EXPECT_TRUE(r.path.isEmpty()) << c.relative;
            EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.relative))) << c.relative;
        }
    }
}

// With / as base the root itself is the folder to stay in: tmp\x.h lands at /tmp/x.h, while .. is
// still refused.
TEST(DevicePathTest, RootFolderAsBase)
{
    EXPECT_EQ(DevicePath::resolve("/", "tmp\\x.h").path, "/tmp/x.h");
    EXPECT_FALSE(DevicePath::resolve("/", "..").ok());
}

// Links already on disk are followed. A link inside base that points elsewhere is refused both as
// the parent of a new file and as the target itself.
TEST(DevicePathTest, LinkLeadingOutsideIsRefused)
{
    QTemporaryDir dir;
    const QString base = dir.path() + "/proj";
    QDir().mkpath(base);
    QDir().mkpath(dir.path() + "/elsewhere");
    ASSERT_TRUE(QFile::link(dir.path() + "/elsewhere", base + "/link"));
    EXPECT_FALSE(DevicePath::resolve(base, "link\\new.h").ok());
    EXPECT_FALSE(DevicePath::resolve(base, "link").ok());
}

// Device files are named MODEL-PACKAGE with a .dev extension in any letter case. The test expects
// a name without a package, a .txt file, a folder and the ABC1234 file all to be skipped. That
// leaves two models sorted by name, each with its packages sorted, and after the scan the first
// model and its first package are current.
TEST(ChipCatalogueTest, ScanGroupsPackagesByModel)
{
    QTemporaryDir dir;
    for (const char* name : {"QXF3032-SOP28.dev", "QXF3032-LQFP32.dev", "QXF2016-SOP16.DEV",
                             "ABC1234-SOP8.dev", "QXF9999.dev", "QXF1216-SOP20.txt"})
        writeFile(dir.path() + "/" + name, "[QXTouchLib]\r\n");
    QDir().mkpath(dir.path() + "/QXDIR-SOP8.dev"); // a folder is no device file

    ChipCatalogue cat;
    cat.scan(dir.path());
    ASSERT_EQ(cat.modelCount(), 2);
    EXPECT_EQ(cat.modelNames(), (QStringList{"QXF2016", "QXF3032"}));
    EXPECT_EQ(cat.models()[1].packages, (QStringList{"LQFP32", "SOP28"}));
    EXPECT_EQ(cat.currentIndex(), 0);
    EXPECT_EQ(cat.currentModel(), "QXF2016");
    EXPECT_EQ(cat.currentPackage(), "SOP16");
    // The scanned file is used as spelt on disk.
    EXPECT_EQ(cat.deviceFilePath("/mod/"), dir.path() + "/QXF2016-SOP16.DEV");

    // Selecting a known model moves the index and resets the package to that model's first one,
    // here LQFP32 rather than SOP28.
    cat.selectModel("QXF3032");
    EXPECT_EQ(cat.currentIndex(), 1);
    EXPECT_EQ(cat.currentPackage(), "LQFP32");
    EXPECT_EQ(cat.packageOptions(), (QStringList{"LQFP32", "SOP28"}));
    EXPECT_EQ(cat.deviceFilePath("/mod/"), dir.path() + "/QXF3032-LQFP32.dev");

    cat.selectModel("QXF0000"); // unknown: index stays, the name is current
    EXPECT_EQ(cat.currentIndex(), 1);
    EXPECT_EQ(cat.currentModel(), "QXF0000");
    // For an unknown model the path is built from the module folder passed to deviceFilePath, not
    // from the scan folder, with an empty package after the dash.
    EXPECT_EQ(cat.deviceFilePath("/mod/"), "/mod/Device/QXF0000-.dev");

    // restoreFromRecord takes both names from a saved project, here a package other than the
    // model's first.
    ProjectRecord r;
    r.setModelName("QXF3032");
    r.setPackageName("SOP28");
    cat.restoreFromRecord(r);
    EXPECT_EQ(cat.currentModel(), "QXF3032");
    EXPECT_EQ(cat.currentPackage(), "SOP28");
}

// The scan keeps at most 30 models and 10 packages per model. 32 models, QX00 to QX31, are
// written, and QX00 gets 13 packages (SOP8 plus P00 to P11); as the first model by name it keeps
// 10 of them. A second scan of an empty folder replaces the earlier result and leaves no current
// model, package or options.
TEST(ChipCatalogueTest, LimitsAndEmptyFolder)
{
    QTemporaryDir dir;
    for (int m = 0; m < 32; ++m)
        writeFile(QString("%1/QX%2-SOP8.dev").arg(dir.path()).arg(m, 2, 10, QChar('0')), "");
    for (int p = 0; p < 12; ++p)
        writeFile(QString("%1/QX00-P%2.dev").arg(dir.path()).arg(p, 2, 10, QChar('0')), "");
    ChipCatalogue cat;
    cat.scan(dir.path());
    EXPECT_EQ(cat.modelCount(), 30);
    EXPECT_EQ(cat.models()[0].packages.size(), 10);

    QTemporaryDir empty;
    cat.scan(empty.path());
    EXPECT_EQ(cat.modelCount(), 0);
    EXPECT_TRUE(cat.currentModel().isEmpty());
    EXPECT_TRUE(cat.currentPackage().isEmpty());
    EXPECT_TRUE(cat.packageOptions().isEmpty());
}

// Keys missing from the file take defaults: tkSum 21, the QXF20xx project name and an empty Keil
// path. The header file name is the last part of the backslash path. Unnamed pins keep an empty
// label and channel 999. Options are filled with 7 first to show that the third argument decides
// whether option defaults are written: false leaves them, and true overwrites them with 0 because
// this file names none.
TEST(DeviceFileTest, MissingKeysTakeDefaults)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/QXF3032-SOP28.dev";
    writeFile(path,
              "[QXTouchLib]\r\nQXTouchLib_IC_SERIES=1\r\n"
              "[FilePath]\r\nGENERALKEY_TOUCH_LIB_CFG=Demo\\User\\GENERALKEY_TOUCH_LIB_CFG.h\r\n"
              "[TK_NAME]\r\nTK0=P0.3/TK3\r\nTK1=VDD\r\n"
              "[TK_EN]\r\nTK1=1\r\nTK4=1\r\n");
    ChipDescription chip;
    chip.options.fill(7);
    DeviceFile::read(path, chip, false);
    EXPECT_EQ(chip.series, 1);
    EXPECT_EQ(chip.body, 0);
    EXPECT_EQ(chip.tkSum, 21);
    EXPECT_EQ(chip.projName(), "QXF20xx_Touch_Library_Code V3.0.0.0");
    EXPECT_EQ(chip.filePath(ChipDescription::Uvproj), "");
    EXPECT_EQ(chip.cfgHeaderFileName, "GENERALKEY_TOUCH_LIB_CFG.h");
    EXPECT_EQ(chip.pins[0].channel, 3);
    EXPECT_EQ(chip.pins[0].port, 3);
    EXPECT_EQ(chip.pins[1].kind(), PinInfo::Kind::Power);
    EXPECT_EQ(chip.pins[2].label, "");
    EXPECT_EQ(chip.pins[2].channel, 999);
    EXPECT_EQ(chip.tkEnCount, 2);
    EXPECT_TRUE(chip.tkEn[1] && chip.tkEn[4] && !chip.tkEn[0]);
    EXPECT_EQ(chip.options[0], 7) << "without the defaults flag the options stay";

    DeviceFile::read(path, chip, true);
    EXPECT_EQ(chip.options[0], 0);
    EXPECT_EQ(chip.defaultOptions[16], 0);
}

// Section and key names match regardless of letter case and surrounding spaces, lines may end in
// LF alone, and quotes around a value are dropped. Port and channel are still found after a
// non-ASCII prefix: P1.2 gives 12 and TK5 gives 5.
TEST(DeviceFileTest, WindowsEightBitTextAndLineEnds)
{
    // Written on Chinese Windows: GB18030 bytes, LF-only lines, spaces around names.
    QTemporaryDir dir;
    const QString path = dir.path() + "/QX-A.dev";
    QByteArray bytes = "[tk_name]\n TK0 = ";
    bytes += QByteArray::fromHex("b4a5c3fe"); // "触摸" in GB18030
    bytes += "/P1.2/TK5\n[FilePath]\nPROJ_NAME = \"Demo V1\"\n";
    writeFile(path, bytes);
    ChipDescription chip;
    DeviceFile::read(path, chip, false);
    EXPECT_EQ(chip.pins[0].label, QString::fromUtf8("触摸/P1.2/TK5"));
    EXPECT_EQ(chip.pins[0].channel, 5);
    EXPECT_EQ(chip.pins[0].port, 12);
    EXPECT_EQ(chip.projName(), "Demo V1");
}

// TKSUM is clamped to 0..36, the length of the channel arrays, so 70000 becomes 36 and -3 becomes
// 0.
TEST(DeviceFileTest, TkSumKeptWithinTheChannelArrays)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/QX-A.dev";
    for (const auto& [text, expected] :
         {std::pair{"36", 36}, std::pair{"12", 12}, std::pair{"70000", 36}, std::pair{"-3", 0}}) {
        writeFile(path, QByteArray("[QXTouchLib]\r\nTKSUM=") + text + "\r\n");
        ChipDescription chip;
        DeviceFile::read(path, chip, true);
        EXPECT_EQ(chip.tkSum, expected) << text;
    }
}

// For each shipped package the test checks several things. Pins up to the package's pin count have
// labels and those beyond have none. Every touch channel is below TKSUM, and all TKSUM channels
// are enabled in TK_EN. Only QXF1216 is series 1, and the first option is 32, 16 or 8.
TEST(DeviceFileTest, ShippedFilesAreComplete)
{
    const QString folder = QStringLiteral(QUILLON_SOURCE_DIR) + "/runtime/Device";
    const QString demoFolder = QStringLiteral(QUILLON_SOURCE_DIR) + "/runtime/Demo";
    ChipCatalogue cat;
    cat.scan(folder);
    EXPECT_EQ(cat.modelNames(), (QStringList{"QXF1216", "QXF2016", "QXF3032"}));
    for (const ChipCatalogue::Model& model : cat.models()) {
        for (const QString& package : model.packages) {
            SCOPED_TRACE((model.name + "-" + package).toStdString());
            ChipDescription chip;
            DeviceFile::read(folder + "/" + model.name + "-" + package + ".dev", chip, true);
            const PackageGeometry g = PackageGeometry::fromPackage(package);
            ASSERT_TRUE(g.error.isEmpty());
            int touchPins = 0;
            for (int i = 0; i < ChipDescription::PinCount; ++i) {
                EXPECT_EQ(chip.pins[i].label.isEmpty(), i >= g.pinCount) << "pin " << i + 1;
                if (chip.pins[i].channel != 999) {
                    ++touchPins;
                    EXPECT_LT(chip.pins[i].channel, chip.tkSum) << "pin " << i + 1;
                }
            }
            EXPECT_EQ(chip.tkEnCount, chip.tkSum);
            EXPECT_GE(touchPins, chip.tkSum);
            EXPECT_EQ(model.name == "QXF1216", chip.series == 1);
            EXPECT_TRUE(chip.options[0] == 32 || chip.options[0] == 16 || chip.options[0] == 8);
            // The defaults pass every edit rule with the demo's channels enabled.
            ProjectRecord record;
            for (int i = 0; i < ProjectRecord::OptionCount; ++i)
                record.setOption(i, chip.options[i]);
            for (int n = 0; n < ProjectRecord::ChannelCount; ++n)
                record.setChannelEnabled(n, chip.tkEn[n]);
            const ProjectRules::EditContext context{true, chip.tkEnCount};
            // Each parameter row from FoscRow on is applied again with its own current value, so a
            // default that a rule would refuse or alter fails here. Each edit works on a copy, so
            // one row's result does not feed the next.
            for (int row = ProjectRules::FoscRow; row < ProjectRules::ParameterCount; ++row) {
                ProjectRecord edited = record;
                const auto result =
                    ProjectRules::applyEdit(edited, row, uint32_t(record.slot(row)), context);
                EXPECT_TRUE(result.ok()) << ProjectRules::label(row).toStdString() << ": "
                                         << result.message().toStdString();
                EXPECT_EQ(edited, record) << ProjectRules::label(row).toStdString();
            }
            // A made-up base is enough because only the path text is resolved. Every shipped path
            // must be accepted there, and all but the project name must lie inside the folder
            // named by the project name.
            const QString base = "/gen/P";
            for (int k = 0; k < ChipDescription::FileKeyCount; ++k) {
                const DevicePath::Result r = DevicePath::resolve(base, chip.filePaths[k]);
                EXPECT_TRUE(r.ok()) << ChipDescription::FileKeyNames[k];
                if (k != ChipDescription::ProjName) {
                    EXPECT_TRUE(r.path.startsWith(base + "/" + chip.projName() + "/"));
                    // The shipped demo has every file the generator edits or opens.
                    const DevicePath::Result demo =
                        DevicePath::resolve(demoFolder, chip.filePaths[k]);
                    EXPECT_TRUE(QFileInfo(demo.path).isFile()) << demo.path.toStdString();
                }
            }
        }
    }
}

} // namespace
