/*
 * Tests ThresholdTable and ThresholdRules. The table shows one column per enabled channel, or per
 * target channel in debugging mode. In project mode only, it writes finger values (25–65535) and
 * long-key flags back into a ProjectRecord. ThresholdRules checks ratio strings and builds a
 * TKSUM-long finger-threshold array filled with 200 where nothing is shown. It also searches a
 * folder depth-first for a header and rewrites three macros in it. ReplaceTest drives
 * replaceThresholds() through ScopedServices, whose folder chooser hands out queued results and
 * records each request.
 */
#include "tests/common/RecordingServices.h"
#include "tuning/ThresholdRules.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

ProjectRecord withChannels(const QList<int>& channels)
{
    ProjectRecord r;
    for (int n : channels) {
        r.setChannelEnabled(n, true);
        // 100 + n makes each channel's finger value distinct.
        r.setFingerValue(n, 100 + n);
    }
    r.setChannelAmount(int(channels.size()));
    return r;
}

TEST(ThresholdTableTest, ShowsTheEnabledChannelsWithTheirSlots)
{
    ProjectRecord r = withChannels({5, 2});
    r.setLongKey(5, true);
    ThresholdTable t;
    t.showChannels(r);
    ASSERT_EQ(t.shownCount(), 2);
    EXPECT_EQ(t.shownChannels(), (QList<int>{2, 5}));
    // Finger values sit at slot 130 + n, so channel 2 is slot 132 and channel 5 is slot 135.
    EXPECT_EQ(t.columns()[0].finger, r.slot(132));
    EXPECT_EQ(t.columns()[1].finger, r.slot(135));
    EXPECT_FALSE(t.columns()[0].longKey);
    EXPECT_TRUE(t.columns()[1].longKey);
}

TEST(ThresholdTableTest, LeavingAnEditChecksItsRange)
{
    ProjectRecord r = withChannels({2, 5});
    ThresholdTable t;
    t.showChannels(r);

    struct Case
    {
        qint64 typed;
        bool stored;
    };
    for (const Case c : {Case{20, false}, Case{65536, false}, Case{-1, false}, Case{25, true},
                         Case{65535, true}}) {
        t.column(0).finger = c.typed;
        t.column(1).finger = 300;
        // The second argument names the column whose edit is being left; one out-of-range value
        // there refuses the whole store.
        const QString message = t.storeFingerValues(r, 0);
        if (c.stored) {
            EXPECT_EQ(message, "") << c.typed;
            EXPECT_EQ(r.fingerValue(2), c.typed);
            EXPECT_EQ(r.fingerValue(5), 300) << "every shown column is stored";
        } else {
            EXPECT_EQ(message, "手指触摸值范围：25~65535") << c.typed;
            // Every column shows the record's value again and nothing was written.
            EXPECT_EQ(t.columns()[0].finger, r.fingerValue(2)) << c.typed;
            EXPECT_EQ(t.columns()[1].finger, r.fingerValue(5)) << c.typed;
            EXPECT_NE(r.fingerValue(5), 300);
        }
        // The record and table are rebuilt so each case starts from the same values.
        r = withChannels({2, 5});
        t.showChannels(r);
    }
}

// TK2 and TK5 shown, with values typed into their edits.
class TwoChannels : public ::testing::Test
{
protected:
    void SetUp() override { t.showChannels(r); }
    void type(qint64 first, qint64 second)
    {
        t.column(0).finger = first;
        t.column(1).finger = second;
    }
    ProjectRecord r = withChannels({2, 5});
    ThresholdTable t;
};

TEST_F(TwoChannels, StoringWithoutAnEditNeverWritesOutOfRangeValues)
{
    type(70000, 90);
    // With no edit being left, an out-of-range column is quietly reverted to its record value (100
    // + 2) while valid columns are still stored.
    EXPECT_EQ(t.storeFingerValues(r, -1), "");
    EXPECT_EQ(r.fingerValue(2), 102);
    EXPECT_EQ(t.columns()[0].finger, 102);
    EXPECT_EQ(r.fingerValue(5), 90);
}

TEST_F(TwoChannels, EnterSetsOutOfRangeValuesTo200)
{
    type(70000, 80);
    // confirm() replaces out-of-range columns with 200, stores them and reports the range once.
    EXPECT_EQ(t.confirm(r), "手指触摸值范围：25~65535");
    EXPECT_EQ(t.columns()[0].finger, 200);
    EXPECT_EQ(r.fingerValue(2), 200);
    EXPECT_EQ(r.fingerValue(5), 80);
    EXPECT_EQ(t.confirm(r), "") << "nothing replaced: no message";
}

TEST_F(TwoChannels, ToggleWritesLongKeyFlags)
{
    // Column 1 shows channel 5, so the toggle flips channel 5's flag only.
    t.toggle(1, r);
    EXPECT_TRUE(r.longKey(5));
    EXPECT_FALSE(r.longKey(2));
    t.toggle(1, r);
    EXPECT_FALSE(r.longKey(5));
}

TEST(ThresholdTableTest, DebuggingModeWritesNothingIntoTheRecord)
{
    ProjectRecord r = withChannels({2, 5});
    const ProjectRecord before = r;
    ThresholdTable t;
    t.setDebugging(true, r);
    t.showTargetChannels({7, 3, 7, 40});
    // Duplicates are dropped, the list is sorted, and 40 is not a channel below ChannelCount, so
    // it is left out.
    EXPECT_EQ(t.shownChannels(), (QList<int>{3, 7})) << "distinct, increasing, real channels";
    t.column(0).finger = 20;
    // In debugging mode even the out-of-range value 20 gives no message, and nothing reaches the
    // record.
    EXPECT_EQ(t.storeFingerValues(r, 0), "");
    EXPECT_EQ(t.confirm(r), "");
    t.toggle(0, r);
    EXPECT_EQ(r, before);

    t.markReported({7});
    // Column 0 is channel 3, which was not reported, so it is disabled while channel 7's column
    // stays enabled.
    EXPECT_FALSE(t.columns()[0].enabled);
    EXPECT_TRUE(t.columns()[1].enabled);

    t.setDebugging(false, r);
    EXPECT_EQ(t.shownChannels(), (QList<int>{2, 5})) << "project mode shows the record again";
}

TEST(ThresholdTableTest, ImportedThresholdsGoToTheirChannels)
{
    ThresholdTable t;
    t.setDebugging(true, ProjectRecord());
    t.showTargetChannels({1, 4});
    ImportedConfig imported;
    imported.finger[1] = 111;
    imported.finger[4] = 444;
    imported.second[4] = 44;
    imported.hysteresis = 9;
    // Imported values are indexed by channel number, not by column position.
    t.loadImported(imported);
    EXPECT_EQ(t.columns()[0].finger, 111);
    EXPECT_EQ(t.columns()[1].finger, 444);
    EXPECT_EQ(t.columns()[1].second, 44);
    EXPECT_EQ(t.hysteresis(), 9);
}

TEST(ThresholdRulesTest, Ratios)
{
    struct Case
    {
        const char* touch;
        const char* release;
        const char* message;
    };
    const QString touchRange = "确认按键有效比值范围 40 ~ 1000";
    const QString releaseRange = "确认按键无效比值范围 20 ~ 1000 (必须小于确认按键有效比例)";
    for (const Case& c :
         {Case{"60", "50", ""}, Case{"60", "60", "release"}, Case{"30", "20", "touch"},
          Case{"1000", "999", ""}, Case{"1001", "50", "touch"}, Case{"60", "19", "release"},
          Case{"", "50", "touch"}, Case{"6x", "50", "touch"}}) {
        const QString expected = QString(c.message) == "touch"     ? touchRange
                                 : QString(c.message) == "release" ? releaseRange
                                                                   : QString();
        EXPECT_EQ(ThresholdRules::checkRatios(c.touch, c.release), expected)
            << c.touch << "/" << c.release;
    }
}

TEST(ThresholdRulesTest, ArrayHasTkSumEntries)
{
    QList<ThresholdColumn> shown(2);
    shown[0].channel = 3;
    shown[0].finger = 77;
    shown[1].channel = 25;
    shown[1].finger = 88;
    const QList<int> a = ThresholdRules::thresholdArray(shown, 21);
    ASSERT_EQ(a.size(), 21);
    // Channel 25 is at or past TKSUM 21 and is dropped; every unshown index gets 200.
    for (int i = 0; i < 21; ++i)
        EXPECT_EQ(a[i], i == 3 ? 77 : 200) << i;
}

// ---------------------------------------------------------------- the folder search

class FolderTest : public ::testing::Test
{
protected:
    QString make(const QString& relative, const QByteArray& content = "x\r\n")
    {
        // Parent folders are created first so nested relative paths can be written.
        const QString path = dir.path() + "/" + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(FolderTest, DepthFirstInNameOrder)
{
    // Entries are visited in name order, and a directory is searched completely before its next
    // sibling. Matching is by containing the name, so a/deep/er is reached before b/ and before
    // the top-level c_ file.
    make("b/GENERALKEY_TOUCH_LIB_CFG.h");
    const QString first = make("a/deep/er/GENERALKEY_TOUCH_LIB_CFG.h");
    make("c_GENERALKEY_TOUCH_LIB_CFG.h");
    auto found = ThresholdRules::findEntry(dir.path(), "GENERALKEY_TOUCH_LIB_CFG.h");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->path, first);
    EXPECT_TRUE(found->isFile);

    EXPECT_FALSE(ThresholdRules::findEntry(dir.path(), "missing.h"));
    EXPECT_FALSE(ThresholdRules::findEntry(dir.path(), "")) << "an empty name matches nothing";
    // "0_…" sorts before "a" and also contains the name, so this folder is now found first.
    QDir().mkpath(dir.path() + "/0_GENERALKEY_TOUCH_LIB_CFG.h.d");
    found = ThresholdRules::findEntry(dir.path(), "GENERALKEY_TOUCH_LIB_CFG.h");
    ASSERT_TRUE(found);
    EXPECT_FALSE(found->isFile) << "a folder that matches ends the search too";
}

TEST_F(FolderTest, SymbolicLinkCyclesEnd)
{
    QDir().mkpath(dir.path() + "/a/b");
    // Two links form cycles: a/b/loop points back to a, and a/up points to the search root.
    ASSERT_TRUE(QFile::link(dir.path() + "/a", dir.path() + "/a/b/loop"));
    ASSERT_TRUE(QFile::link(dir.path(), dir.path() + "/a/up"));
    // The search must end despite the cycles, and later still reach a real header.
    EXPECT_FALSE(ThresholdRules::findEntry(dir.path(), "GENERALKEY_TOUCH_LIB_CFG.h"));
    const QString header = make("z/GENERALKEY_TOUCH_LIB_CFG.h");
    const auto found = ThresholdRules::findEntry(dir.path(), "GENERALKEY_TOUCH_LIB_CFG.h");
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->path.endsWith("z/GENERALKEY_TOUCH_LIB_CFG.h"));
}

TEST_F(FolderTest, LinksLeadingOutsideTheFolderAreNotFollowed)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    QDir().mkpath(outside.path() + "/other");
    QFile foreign(outside.path() + "/other/GENERALKEY_TOUCH_LIB_CFG.h");
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.close();
    // A link to the root reaches every header of the machine, /proc/<pid>/cwd included.
    ASSERT_TRUE(QFile::link("/", dir.path() + "/slash"));
    ASSERT_TRUE(QFile::link(outside.path() + "/other", dir.path() + "/a_dir"));
    // Links to /, to an outside folder and to an outside file are each skipped. timedOut false
    // shows the search finished instead of hitting its limit.
    ASSERT_TRUE(QFile::link(foreign.fileName(), dir.path() + "/b_GENERALKEY_TOUCH_LIB_CFG.h"));
    bool timedOut = true;
    EXPECT_FALSE(ThresholdRules::findEntry(dir.path(), "GENERALKEY_TOUCH_LIB_CFG.h",
                                           ThresholdRules::SearchTimeLimitMs, &timedOut));
    EXPECT_FALSE(timedOut);

    // A link that stays inside is followed as before.
    const QString header = make("real/GENERALKEY_TOUCH_LIB_CFG.h");
    // "0_inside" sorts before "real", so the header is reported through the link's path.
    ASSERT_TRUE(QFile::link(dir.path() + "/real", dir.path() + "/0_inside"));
    const auto found = ThresholdRules::findEntry(dir.path(), "GENERALKEY_TOUCH_LIB_CFG.h");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->path, dir.path() + "/0_inside/GENERALKEY_TOUCH_LIB_CFG.h");
}

TEST_F(FolderTest, SearchIsBoundedInTime)
{
    make("deep/er/GENERALKEY_TOUCH_LIB_CFG.h");
    bool timedOut = false;
    // A 0 ms limit stops the search before it finds the existing header and sets timedOut.
    EXPECT_FALSE(ThresholdRules::findEntry(dir.path(), "GENERALKEY_TOUCH_LIB_CFG.h", 0, &timedOut));
    EXPECT_TRUE(timedOut);
}

class ReplaceTest : public FolderTest
{
protected:
    void SetUp() override
    {
        // TKSUM 4 makes the written array four entries long, with channel 1 at index 1.
        chip.tkSum = 4;
        chip.cfgHeaderFileName = "GENERALKEY_TOUCH_LIB_CFG.h";
        shown.resize(2);
        shown[0].channel = 1;
        shown[0].finger = 150;
        shown[1].channel = 9; // beyond TKSUM: not written
        shown[1].finger = 99;
    }
    QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    ChipDescription chip;
    QList<ThresholdColumn> shown;
    ScopedServices services;
    QStringList said;
    // Keeps what the command has to say, as the dialog that shows it would.
    Result told(const Result& result)
    {
        // Each text of the result is collected so tests can compare what would be shown.
        said += result.texts();
        return result;
    }
};

TEST_F(ReplaceTest, RewritesTheThreeMacros)
{
    const QString header = make("code/User/GENERALKEY_TOUCH_LIB_CFG.h",
                                "// keep\n#define QXTouchLib_FINGER_THRESHOLD {1,2,3,4}\n"
                                "#define QXTouchLib_CONFIRM_TOUCH_RATIO 70\n"
                                "#define QXTouchLib_CONFIRM_NOTOUCH_RATIO 40\n");
    services.chooser.results.push_back(dir.path());
    // "060" is written back as 60, so ratio strings are parsed as numbers.
    ASSERT_TRUE(told(ThresholdRules::replaceThresholds(shown, "060", "50", chip)));
    EXPECT_EQ(services.chooser.folderRequests, QStringList{ThresholdRules::FolderTitle + "|"});
    // Lines other than the three macros are kept, every line ends in CRLF, and the values are
    // tab-aligned after the macro name.
    EXPECT_EQ(read(header), "// keep\r\n"
                            "#define QXTouchLib_FINGER_THRESHOLD\t\t{200, 150, 200, 200}\r\n"
                            "#define QXTouchLib_CONFIRM_TOUCH_RATIO\t\t\t\t\t\t\t\t\t\t\t60\r\n"
                            "#define QXTouchLib_CONFIRM_NOTOUCH_RATIO\t\t\t\t\t\t\t\t\t50\r\n");
    // It says what it wrote, where.
    EXPECT_EQ(said, QStringList("阈值参数已写入：" + header +
                                "\n手指触摸值：{200, 150, 200, 200}\n确认按键有效比例：60\n"
                                "确认按键无效比例：50"));
}

TEST_F(ReplaceTest, RefusalsStopBeforeTheChooser)
{
    struct Case
    {
        qint64 finger;
        const char* touch;
        const char* release;
        const char* message;
    };
    for (const Case& c :
         {Case{20, "60", "50", "手指触摸值范围 25 ~ 65536"},
          Case{150, "60", "60", "确认按键无效比值范围 20 ~ 1000 (必须小于确认按键有效比例)"},
          Case{150, "30", "20", "确认按键有效比值范围 40 ~ 1000"}}) {
        said.clear();
        shown[0].finger = c.finger;
        // Each refusal comes from replaceThresholds()' own checks, before any folder is asked for.
        EXPECT_FALSE(told(ThresholdRules::replaceThresholds(shown, c.touch, c.release, chip)));
        EXPECT_EQ(said, QStringList{c.message});
    }
    EXPECT_TRUE(services.chooser.folderRequests.isEmpty());
}

TEST_F(ReplaceTest, CancelledOrNotFound)
{
    // A cancelled chooser fails and adds no text.
    services.chooser.results.push_back(std::nullopt);
    EXPECT_FALSE(told(ThresholdRules::replaceThresholds(shown, "60", "50", chip)));
    EXPECT_TRUE(said.isEmpty()) << "cancelling is silent";

    make("code/other.h");
    services.chooser.results.push_back(dir.path());
    EXPECT_FALSE(told(ThresholdRules::replaceThresholds(shown, "60", "50", chip)));
    EXPECT_EQ(said, QStringList{"未找到文件:GENERALKEY_TOUCH_LIB_CFG.h"});

    said.clear();
    // A folder carrying the exact header name is found, so the message gives its full path instead
    // of only the name.
    QDir().mkpath(dir.path() + "/GENERALKEY_TOUCH_LIB_CFG.h");
    services.chooser.results.push_back(dir.path());
    EXPECT_FALSE(told(ThresholdRules::replaceThresholds(shown, "60", "50", chip)));
    EXPECT_EQ(said, QStringList{"未找到文件:" + dir.path() + "/GENERALKEY_TOUCH_LIB_CFG.h"});
}

} // namespace
