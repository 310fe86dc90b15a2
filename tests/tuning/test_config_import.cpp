/*
 * Tests that the touch library's configuration header is read into an ImportedConfig and written
 * back from it, and that the header is found from a Keil project. ConfigImport::importText reads
 * only `#define` lines, filling `params`, `hysteresis` and, for each SETn threshold, `finger` or
 * `second` of the n-th enabled channel. ConfigExport::writeBackLines changes only the numbers and
 * keeps the rest of each line. The file-level calls and the ConfigMenu commands report failures as
 * Result texts rather than prompts. ScopedServices supplies queued chooser answers and records any
 * prompt shown.
 */
#include "tests/common/RecordingServices.h"
#include "tuning/ChipDescription.h"
#include "tuning/ConfigExport.h"
#include "tuning/ConfigImport.h"
#include "tuning/ConfigMenu.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Value-initialising `f` clears every channel, so only the listed indices end up enabled.
ChannelFlags flags(std::initializer_list<int> channels)
{
    ChannelFlags f{};
    for (int c : channels)
        f[c] = true;
    return f;
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    // Parent folders are created first, so a header can be placed deep in the temporary tree.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// An older-format header: channels numbered over the TK_EN flags.
const QByteArray kOldHeader = "#ifndef __GENERALKEY_TOUCH_LIB_CFG_H__\r\n"
                              "#define SYSCLK_HSRC_DIV 1\r\n"
                              "#define QXTouchLib_DSCR 20 // sample clocks\r\n"
                              "#define QXTouchLib_CONFIRM_TOUCH_RATIO (60)\r\n"
                              "#define QXTouchLib_CONFIRM_NOTOUCH_RATIO 50\r\n"
                              "#define QXTouchLib_MULTIBUTTON 1\r\n"
                              "#define QXTouchLib_SET0_N_THRESHOLD 100\r\n"
                              "#define QXTouchLib_SET0_F_THRESHOLD 30\r\n"
                              "#define QXTouchLib_SET1_N_THRESHOLD 1 /* SET1 */\r\n"
                              "#define QXTouchLib_SET1_F_THRESHOLD 70000\r\n"
                              "#define QXTouchLib_Hysteresis 15\r\n"
                              "QXTouchLib_DSCR 99\r\n";

TEST(ConfigImport, KeysThresholdsAndHysteresis)
{
    ImportedConfig c;
    // Channels 1 and 4 are enabled, so SET0 maps to channel 1 and SET1 maps to channel 4.
    ConfigImport::importText(kOldHeader, flags({1, 4}), c);
    EXPECT_EQ(c.params[2], 1);  // SYSCLK_HSRC_DIV
    EXPECT_EQ(c.params[3], 20); // DSCR; the line without #define is not read
    // The parentheses around 60 are skipped when the number is read.
    EXPECT_EQ(c.params[10], 60);
    EXPECT_EQ(c.params[11], 50);
    EXPECT_EQ(c.params[16], 1);
    // SET0 and SET1 belong to the first and second enabled channel.
    EXPECT_EQ(c.finger[1], 100);
    EXPECT_EQ(c.second[1], 30);
    EXPECT_EQ(c.finger[4], 1);
    // 70000 does not fit in 16 bits, so it becomes 65535, not 70000 − 65536.
    EXPECT_EQ(c.second[4], 65535); // 16-bit: clamped, not wrapped
    // Channel 0 is not enabled, so no SET line reaches it and it stays zero.
    EXPECT_EQ(c.finger[0], 0);
    EXPECT_EQ(c.hysteresis, 15);
}

TEST(ConfigImport, ValuesAbsentFromTheHeaderKeepTheirOldValues)
{
    ImportedConfig c;
    c.hysteresis = 7;
    c.params[3] = 42;
    c.finger[2] = 300;
    // `FOO` is not a number and the SET0 line has no value, so both are ignored rather than turned
    // into zero.
    ConfigImport::importText("#define QXTouchLib_DSCR FOO\n#define QXTouchLib_SET0_N_THRESHOLD\n",
                             flags({2}), c);
    EXPECT_EQ(c.hysteresis, 7);
    EXPECT_EQ(c.params[3], 42);
    EXPECT_EQ(c.finger[2], 300);
}

TEST(ConfigImport, NumberingTellsSet1FromSet10)
{
    ChannelFlags all{};
    all.fill(true);
    ImportedConfig c;
    // With every channel enabled, SETn maps to channel n. The name must match its whole number, so
    // SET1 doesn't pick up SET10's value even though SET10 comes first.
    ConfigImport::importText("#define QXTouchLib_SET10_N_THRESHOLD 510\n"
                             "#define QXTouchLib_SET1_N_THRESHOLD 501\n"
                             "#define QXTouchLib_SET35_F_THRESHOLD 35\n"
                             "#define QXTouchLib_SET36_F_THRESHOLD 36\n",
                             all, c);
    EXPECT_EQ(c.finger[10], 510);
    EXPECT_EQ(c.finger[1], 501);
    EXPECT_EQ(c.second[35], 35);
}

TEST(ConfigImport, NumberParsing)
{
    struct Case
    {
        QByteArray text;
        std::optional<int64_t> value;
    };
    // Leading spaces, tabs and a trailing comment are skipped. A bare sign or empty text gives no
    // value. Values out of range saturate to the 32-bit limits.
    const Case cases[] = {
        {"  20 // x", 20},
        {"\t(60)", 60},
        {"-5", -5},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"99999999999999999999", 2147483647},
        {"-99999999999", -2147483647 - 1LL},
    };
    for (const Case& c : cases) {
        const auto n = ConfigImport::numberAfter(c.text, 0);
        EXPECT_EQ(n.has_value(), c.value.has_value()) << c.text.toStdString();
        if (n && c.value) {
            EXPECT_EQ(n->value, *c.value) << c.text.toStdString();
        }
    }
}

TEST(ConfigExport, WriteBackReplacesOnlyTheNumbers)
{
    QList<QByteArray> lines = {"#define QXTouchLib_DSCR 20 // 20 clocks",
                               "#define QXTouchLib_SET1_N_THRESHOLD 1 /* SET1 */",
                               "#define QXTouchLib_SET1_F_THRESHOLD 1",
                               "#define QXTouchLib_SET0_N_THRESHOLD 100",
                               "#define QXTouchLib_Hysteresis\t15",
                               "#define QXTouchLib_VD   (2)",
                               "QXTouchLib_Hysteresis 15"};
    ImportedConfig c;
    c.params[3] = 31;
    c.params[4] = 3;
    c.finger[1] = 111;
    c.finger[4] = 444;
    c.second[4] = 40;
    c.hysteresis = 9;
    // `params[3]` feeds DSCR and `params[4]` feeds VD, whose parentheses and spacing survive. Per
    // the channel mapping, SET1 takes channel 4's values and SET0 takes channel 1's. The last line
    // has no `#define`, so it stays as it was.
    ConfigExport::writeBackLines(lines, flags({1, 4}), c);
    EXPECT_EQ(lines,
              QList<QByteArray>({"#define QXTouchLib_DSCR 31 // 20 clocks",
                                 "#define QXTouchLib_SET1_N_THRESHOLD 444 /* SET1 */",
                                 "#define QXTouchLib_SET1_F_THRESHOLD 40",
                                 "#define QXTouchLib_SET0_N_THRESHOLD 111",
                                 "#define QXTouchLib_Hysteresis\t9", "#define QXTouchLib_VD   (3)",
                                 "QXTouchLib_Hysteresis 15"}));
}

TEST(ConfigExport, ImportAfterWriteBackGivesTheWrittenValues)
{
    QTemporaryDir dir;
    ScopedServices services;
    const QString path = dir.filePath("GeneralKey_Touch_Lib_CFG.h");
    writeAll(path, kOldHeader);
    ImportedConfig c;
    // Its result is left unchecked: only the round trip after the write-back is compared.
    ConfigImport::importHeader(path, flags({1, 4}), c);
    c.params[3] = 44;
    c.finger[4] = 1234;
    c.hysteresis = 20;
    ASSERT_TRUE(ConfigExport::writeBack(path, flags({1, 4}), c));
    ImportedConfig again;
    ASSERT_TRUE(ConfigImport::importHeader(path, flags({1, 4}), again));
    EXPECT_EQ(again.params, c.params);
    EXPECT_EQ(again.finger, c.finger);
    EXPECT_EQ(again.second, c.second);
    EXPECT_EQ(again.hysteresis, 20);
    // Success prompts nothing; the checks below show that failures come back as texts instead.
    EXPECT_TRUE(services.prompt.shown.isEmpty());

    // A missing file fails in both directions. Each result carries the path followed by the
    // open-failure text, so the two texts join in order.
    const Result read = ConfigImport::importHeader(dir.filePath("none.h"), flags({}), c);
    const Result written = ConfigExport::writeBack(dir.filePath("none.h"), flags({}), c);
    EXPECT_FALSE(read);
    EXPECT_FALSE(written);
    EXPECT_EQ(read.texts() + written.texts(), QStringList({dir.filePath("none.h") + "打开失败！",
                                                           dir.filePath("none.h") + "打开失败！"}));
}

// The project file sits at root/Project/MDK, and the header is searched for under
// root/Libraries/GeneralKey_Touch_Lib.
class FindHeader : public ::testing::Test
{
protected:
    QString root() const { return dir.path() + "/Demo"; }
    QString uvproj() const { return root() + "/Project/MDK/Touch.uvproj"; }
    QTemporaryDir dir;
    ScopedServices services;
};

TEST_F(FindHeader, FindsTheHeaderInTheLibraryFolder)
{
    // The same file name in another folder under Libraries is not used.
    writeAll(root() + "/Libraries/Aaa/GeneralKey_Touch_Lib_CFG.h",
             "decoy: not in a library folder");
    writeAll(root() + "/Libraries/GeneralKey_Touch_Lib/Api/x.h", "");
    writeAll(root() + "/Libraries/GeneralKey_Touch_Lib/GeneralKey_Touch_Lib_CFG.h", "");
    EXPECT_EQ(ConfigImport::findHeader(uvproj()),
              root() + "/Libraries/GeneralKey_Touch_Lib/GeneralKey_Touch_Lib_CFG.h");
    EXPECT_TRUE(services.prompt.shown.isEmpty());
}

TEST_F(FindHeader, UpperCaseNameInASubFolder)
{
    // The file name is matched without regard to case, and subfolders of the library folder are
    // searched.
    writeAll(root() + "/Libraries/GeneralKey_Touch_Lib/src/GENERALKEY_TOUCH_LIB_CFG.H", "");
    EXPECT_EQ(ConfigImport::findHeader(uvproj()),
              root() + "/Libraries/GeneralKey_Touch_Lib/src/GENERALKEY_TOUCH_LIB_CFG.H");
}

TEST_F(FindHeader, NotAKeilProject)
{
    // A path that is not a `.uvproj` gives no header. Through the menu, the same choice fails with
    // a text asking for the project file.
    EXPECT_EQ(ConfigImport::findHeader(root() + "/Project/MDK/Touch.h"), std::nullopt);
    // The menu command says what it wants.
    services.chooser.results.push_back(root() + "/Project/MDK/Touch.h");
    ImportedConfig imported;
    const ResultWith<QString> chosen = ConfigMenu::importConfig(ChipDescription(), imported);
    EXPECT_FALSE(chosen);
    EXPECT_EQ(chosen.texts(), QStringList("请选择keil工程文件(.uvproj)"));
    EXPECT_TRUE(services.prompt.shown.isEmpty());
}

TEST_F(FindHeader, NothingFoundIsQuiet)
{
    // A missing Libraries folder, a project at the filesystem root and a library folder without
    // the header all give nullopt without prompting.
    EXPECT_EQ(ConfigImport::findHeader(uvproj()), std::nullopt); // no Libraries folder
    EXPECT_EQ(ConfigImport::findHeader("/x.uvproj"), std::nullopt);
    writeAll(root() + "/Libraries/GeneralKey_Touch_Lib/readme.txt", "");
    EXPECT_EQ(ConfigImport::findHeader(uvproj()), std::nullopt);
    EXPECT_TRUE(services.prompt.shown.isEmpty());
}

TEST_F(FindHeader, SymbolicLinkCycleEndsTheSearch)
{
    const QString lib = root() + "/Libraries/GeneralKey_Touch_Lib";
    ASSERT_TRUE(QDir().mkpath(lib));
    // The link comes first in name order and leads back to the folder itself.
    ASSERT_TRUE(QFile::link(lib, lib + "/A_loop"));
    ASSERT_TRUE(QFile::link(root() + "/Libraries", lib + "/B_up"));
    // Each link is followed at most into a folder already seen, so the search stops and reports
    // nothing.
    EXPECT_EQ(ConfigImport::findHeader(uvproj()), std::nullopt);
    writeAll(lib + "/GeneralKey_Touch_Lib_CFG.h", "");
    // Once the real header exists beside the loops, it is found despite them.
    EXPECT_EQ(ConfigImport::findHeader(uvproj()), lib + "/GeneralKey_Touch_Lib_CFG.h");
}

// The menu "配置文件": both commands reach the header through the Keil project chooser.
TEST_F(FindHeader, MenuCommandsImportAndExportThroughTheKeilProject)
{
    const QString header = root() + "/Libraries/GeneralKey_Touch_Lib/GeneralKey_Touch_Lib_CFG.h";
    writeAll(header, "#define QXTouchLib_DSCR 10\r\n"
                     "#define QXTouchLib_SET0_N_THRESHOLD 200\r\n"
                     "#define QXTouchLib_SET0_F_THRESHOLD 100\r\n"
                     "#define QXTouchLib_SET1_N_THRESHOLD 200 // TK4\r\n"
                     "#define QXTouchLib_Hysteresis 15\r\n");
    ChipDescription chip;
    chip.tkEn = flags({1, 4});

    ImportedConfig imported;
    // The chooser answers with queued results in order; this one is used by the import below.
    services.chooser.results.push_back(uvproj());
    const ResultWith<QString> read = ConfigMenu::importConfig(chip, imported);
    ASSERT_TRUE(read) << read.message().toStdString();
    EXPECT_EQ(read.value(), header);
    // The import asks the chooser for a `.uvproj` file, not the header itself.
    EXPECT_EQ(services.chooser.fileRequests.last().extension, "uvproj");
    EXPECT_EQ(imported.params[3], 10);
    EXPECT_EQ(imported.second[1], 100);
    EXPECT_TRUE(services.prompt.shown.isEmpty());

    // Export writes the edited finger values; the header's parameters stay its own.
    ConfigMenu::Fingers fingers;
    // -1 marks channels with no edited value, so they are left untouched.
    fingers.fill(-1);
    fingers[4] = 321;
    fingers[9] = 99; // not a library channel: nothing to write it to
    imported.params[3] = 77;
    imported.hysteresis = 20;
    services.chooser.results.push_back(uvproj());
    // Only enabled channels with a value are written: channel 4 is enabled and holds the library's
    // second channel, so SET1 gets 321. Hysteresis also comes from `imported`, but `params` does
    // not.
    const Result exported = ConfigMenu::exportConfig(chip, fingers, &imported);
    EXPECT_TRUE(exported);
    QFile f(header);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // DSCR stays 10 despite `params[3]` being 77, SET0 keeps 200 because channel 1 holds -1, and
    // Hysteresis becomes 20.
    EXPECT_EQ(f.readAll(), "#define QXTouchLib_DSCR 10\r\n"
                           "#define QXTouchLib_SET0_N_THRESHOLD 200\r\n"
                           "#define QXTouchLib_SET0_F_THRESHOLD 100\r\n"
                           "#define QXTouchLib_SET1_N_THRESHOLD 321 // TK4\r\n"
                           "#define QXTouchLib_Hysteresis 20\r\n");
    // The count is 1 because only channel 4 had a value to write.
    EXPECT_EQ(exported.texts(),
              QStringList("导出配置完成：" + header + "\n已写入 1 个通道的手指触摸值"));

    // Cancelled: nothing; a project without the header says so.
    services.chooser.results.push_back(std::nullopt);
    const ResultWith<QString> cancelled = ConfigMenu::importConfig(chip, imported);
    EXPECT_FALSE(cancelled);
    EXPECT_TRUE(cancelled.texts().isEmpty());
    services.chooser.results.push_back(dir.path() + "/Other/Project/MDK/x.uvproj");
    // No imported config is passed. The project has no header nearby, so the export fails with a
    // not-found text naming the header.
    const Result missing = ConfigMenu::exportConfig(chip, fingers, nullptr);
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.texts(), QStringList("未找到文件:GeneralKey_Touch_Lib_CFG.h"));
    EXPECT_TRUE(services.prompt.shown.isEmpty()) << "the project page shows the texts";
}

} // namespace
