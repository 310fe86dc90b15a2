/*
 * Tests ProjectRules, which derives scan timing from a ProjectRecord and validates edits to its
 * parameter rows. computeCounts() turns Fosc, DSCR and the enabled channel count into a
 * per-channel scan time and a cycle time in ms. It then converts the stored times into cycle
 * counts together with their upper limits. recompute() replaces counts that exceed those limits
 * and writes the shortened times back into the record. applyEdit() checks a new value against the
 * other parameters and stores it only if accepted. The option lists, label/row mapping and
 * key-mode group counts are checked as fixed tables.
 */
#include "tuning/ProjectRules.h"

#include <gtest/gtest.h>

using namespace ProjectRules;

namespace {

// A project with Fosc 16 MHz, DSCR 0 and a given number of enabled channels.
ProjectRecord projectWith(int channels)
{
    ProjectRecord r;
    r.setFosc(16);
    r.setDscr(0);
    // Channels 0 … n-1 are enabled, and the channel amount is kept equal to that count.
    for (int n = 0; n < channels; ++n)
        r.setChannelEnabled(n, true);
    r.setChannelAmount(channels);
    r.setTouchRatio(80);
    r.setNoTouchRatio(60);
    r.setTouchDebounce(3);
    r.setReleaseDebounce(3);
    return r;
}

EditContext open(const ProjectRecord& r)
{
    // The first field says a project is open; false is refused in
    // NothingStoredWithoutProjectOrChannels. The second is the number of enabled channels.
    return EditContext{true, int(r.enabledChannels().size())};
}

TEST(ScanTimeTest, WorkedExample)
{
    ProjectRecord r = projectWith(10);
    r.setShortKeyTime(100);
    const Counts c = computeCounts(r);
    // At Fosc 16 and DSCR 0 each channel takes 0.031875 ms, so 10 channels give a 0.31875 ms
    // cycle.
    EXPECT_FLOAT_EQ(c.single, 0.031875f);
    EXPECT_FLOAT_EQ(c.cycle, 0.31875f);
    // 100 ms / 0.31875 ms = 313.7, truncated to 313 counts.
    EXPECT_EQ(c.shortKey, 313);
    EXPECT_EQ(c.shortKeyMax, 637); // 0.31875 × 2000
    EXPECT_EQ(c.overLowMax, 81);   // 0.31875 × 255
    // Given counts, the short-key help gains its computed range; the DSCR help has no range and
    // stays the same.
    EXPECT_EQ(helpText(ShortKeyRow, c), helpText(ShortKeyRow) + QStringLiteral("\r范围(0~ 637)"));
    EXPECT_EQ(helpText(DscrRow, c), helpText(DscrRow));
}

TEST(ScanTimeTest, NoChannelOrNoClockGivesZeroCounts)
{
    // A zero clock or zero enabled channels each make the cycle 0, and every count derived from it
    // is then 0.
    for (const auto& [fosc, channels] : {std::pair{16, 0}, std::pair{0, 10}}) {
        ProjectRecord r = projectWith(channels);
        r.setFosc(fosc);
        r.setShortKeyTime(100);
        const Counts c = computeCounts(r);
        EXPECT_EQ(c.cycle, 0.0f);
        EXPECT_EQ(c.shortKey, 0);
        EXPECT_EQ(c.shortKeyMax, 0);
    }
}

TEST(RecomputeTest, ClampsCountsTheLibraryCannotHold)
{
    ProjectRecord r = projectWith(10); // cycle 0.31875 ms
    r.setShortKeyTime(1000);           // 3137 counts > 2000
    r.setLongKeyTime(30000);           // 94117 > 65535
    r.setOverZeroTime(21000);          // 65882 > 65535
    r.setOverLowTime(100);             // 313 > 255
    // Counts over their limit are replaced by 1225, 12255, 306 and 122, and each time is rewritten
    // as the truncated cycle × count.
    const Counts c = recompute(r);
    EXPECT_EQ(c.shortKey, 1225);
    EXPECT_EQ(r.shortKeyTime(), 390); // 0.31875 × 1225 = 390.47
    EXPECT_EQ(c.longKey, 12255);
    EXPECT_EQ(r.longKeyTime(), 3906);
    EXPECT_EQ(c.overZero, 306);
    // 0.31875 × 306 = 97.5, truncated to 97; 0.31875 × 122 = 38.9 gives 38 below.
    EXPECT_EQ(r.overZeroTime(), 97);
    EXPECT_EQ(c.overLow, 122);
    EXPECT_EQ(r.overLowTime(), 38);

    ProjectRecord inRange = projectWith(10);
    inRange.setShortKeyTime(100);
    const ProjectRecord before = inRange;
    recompute(inRange);
    // A record whose counts are all in range comes back unchanged.
    EXPECT_EQ(inRange, before);
}

TEST(RecomputeTest, DscrChangeRewritesShortKeyTo1225Cycles)
{
    ProjectRecord r = projectWith(10);
    r.setShortKeyTime(600);                                   // 1882 counts at DSCR 0: fine
    const EditResult res = applyEdit(r, DscrRow, 1, open(r)); // slower scan: still fine
    EXPECT_TRUE(res.ok());
    // Editing DSCR reruns recompute() even when nothing ends up clamped.
    EXPECT_TRUE(res.recomputed);
    EXPECT_EQ(r.shortKeyTime(), 600);
    // Fosc 32 halves the scan time: 600 ms become 1882 × 2 counts > 2000.
    r.setDscr(0);
    EXPECT_TRUE(applyEdit(r, FoscRow, 32, open(r)).ok());
    // 0.159375 × 1225 = 195.2, truncated to 195.
    EXPECT_EQ(r.shortKeyTime(), 195); // 0.159375 ms × 1225 cycles
    EXPECT_LE(computeCounts(r).shortKey, 2000);
}

struct EditCase
{
    const char* name;
    int row;
    uint32_t value;
    bool stored;
    QString message;
};

// Each case starts from: 10 channels (cycle 0.31875 ms), short 100, long 500, ratios 80/60,
// debounce 3/3, low baseline 50 (156 counts).
void runEditCases(const std::vector<EditCase>& cases)
{
    for (const EditCase& c : cases) {
        ProjectRecord r = projectWith(10);
        r.setShortKeyTime(100);
        r.setLongKeyTime(500);
        r.setOverLowTime(50);
        const ProjectRecord before = r;
        const EditResult res = applyEdit(r, c.row, c.value, open(r));
        EXPECT_EQ(res.ok(), c.stored) << c.name;
        EXPECT_EQ(res.message(), c.message) << c.name;
        // A refused edit must leave the whole record equal to its earlier copy, not just the
        // edited row.
        if (!c.stored)
            EXPECT_EQ(r, before) << c.name << ": a refused edit changes nothing";
        else
            EXPECT_EQ(uint32_t(r.slot(c.row)), c.value) << c.name;
    }
}

TEST(EditRuleTest, TimeRows)
{
    runEditCases({
        {"short below long", ShortKeyRow, 499, true, ""},
        {"short equal to long", ShortKeyRow, 500, false, "短按键生效时间不能等于大于长按键"},
        {"short above long", ShortKeyRow, 900, false, "短按键生效时间不能等于大于长按键"},
        {"long equal to short", LongKeyRow, 100, false,
         "长按键生效最长时间范围：短按键生效时间~ 20889"},
        {"long zero means no limit", LongKeyRow, 0, true, ""},
        {"long beyond 65535 counts", LongKeyRow, 20890, false,
         "长按键生效最长时间范围：短按键生效时间~ 20889"},
        {"positive baseline max", OverZeroRow, 20889, true, ""},
        {"positive baseline too long", OverZeroRow, 20890, false,
         "正基准线复位时间设置范围：（0~ 20889）"},
        {"low baseline in range", OverLowRow, 81, true, ""},
        {"low baseline too long", OverLowRow, 82, false, "低基准线复位时间范围0 - 81"},
        {"low baseline below release debounce", OverLowRow, 0, false,
         "低基准线复位时间必须大于按键离开消抖次数"},
        {"huge value", OverZeroRow, 4294967295u, false, "正基准线复位时间设置范围：（0~ 20889）"},
        {"beyond a slot", ShortKeyRow, 2147483648u, false, "短按键生效时间不能等于大于长按键"},
    });
}

TEST(EditRuleTest, ShortKeyWithoutLongLimit)
{
    ProjectRecord r = projectWith(10);
    r.setLongKeyTime(0);
    // With no long-key limit the short key is bounded only by its count limit: 0.31875 × 2000 =
    // 637.5 gives 637.
    EXPECT_TRUE(applyEdit(r, ShortKeyRow, 637, open(r)).ok());
    const EditResult res = applyEdit(r, ShortKeyRow, 638, open(r));
    EXPECT_FALSE(res.ok());
    // The message changes to this range text when there is no long limit to compare against.
    EXPECT_EQ(res.message(), "短按键生效最长时间范围0- 637");
}

TEST(EditRuleTest, RatiosAndCounts)
{
    runEditCases({
        {"touch ratio above release", TouchRatioRow, 100, true, ""},
        {"touch ratio not above release", TouchRatioRow, 60, false,
         "确认按键有效比例必须大于无效百比例"},
        {"touch ratio over 1000", TouchRatioRow, 1001, false,
         "确认按键有效值比例：设置范围（40~1000）"},
        {"release ratio equal to touch", NoTouchRatioRow, 80, false,
         "确认按键无效比例必须小于有效比例"},
        {"release ratio below 20", NoTouchRatioRow, 19, false,
         "确认按键无效值比例：设置范围（20~1000）"},
        {"release ratio in range", NoTouchRatioRow, 20, true, ""},
        {"touch debounce 0", TouchDebounceRow, 0, false, "确认按键消抖次数：设置范围（1~255）"},
        {"touch debounce 255", TouchDebounceRow, 255, true, ""},
        {"release debounce above low baseline counts", ReleaseDebounceRow, 157, false,
         "按失效开消抖次数必须小于低基准线复位时间"},
        {"release debounce 0", ReleaseDebounceRow, 0, false, "按键失效消抖次数范围1-255"},
        {"release debounce in range", ReleaseDebounceRow, 156, true, ""},
        {"limit factor 255", LimitFactorRow, 255, true, ""},
        {"limit factor 256", LimitFactorRow, 256, false, "触摸有效上限值范围0 - 255"},
        {"dscr 256", DscrRow, 256, false, "DSCR设置范围：（0~255）"},
        {"vd index 3", VdRow, 3, true, ""},
        {"rbs 6", RbsRow, 6, true, ""},
        {"filter index 2", FilterDepthRow, 2, true, ""},
    });
}

TEST(EditRuleTest, TouchRatioOneHundredTwice)
{
    // Confirm-touch 100 and confirm-release 100 cannot both be set.
    ProjectRecord r = projectWith(10);
    r.setNoTouchRatio(20);
    // Raising touch to 100 first makes a later release of 100 equal to it, so it is refused.
    EXPECT_TRUE(applyEdit(r, TouchRatioRow, 100, open(r)).ok());
    EXPECT_FALSE(applyEdit(r, NoTouchRatioRow, 100, open(r)).ok());
}

TEST(EditRuleTest, NothingStoredWithoutProjectOrChannels)
{
    ProjectRecord r = projectWith(10);
    // The context says no project is open, so even a valid DSCR is refused and the stored DSCR
    // stays 0.
    const EditResult res = applyEdit(r, DscrRow, 5, EditContext{false, 10});
    EXPECT_FALSE(res.ok());
    EXPECT_EQ(res.message(), "请新建或打开一个工程");
    EXPECT_EQ(r.dscr(), 0);

    // No enabled channel: every time above 0 is refused, 0 is accepted.
    ProjectRecord none = projectWith(0);
    for (int row : {ShortKeyRow, LongKeyRow, OverZeroRow}) {
        // With no channel the cycle is 0, so any nonzero time exceeds its zero limit.
        EXPECT_FALSE(applyEdit(none, row, 1, open(none)).ok()) << row;
        EXPECT_TRUE(applyEdit(none, row, 0, open(none)).ok()) << row;
    }
}

TEST(KeyModeTest, GroupResets)
{
    struct Case
    {
        const char* name;
        int from;
        int to;
        // Tells, for groups A–D, whether each group's pins survive the mode change.
        std::array<bool, 4> kept;
    };
    const Case cases[] = {
        {"two groups to one keeps A", 3, 2, {true, false, false, false}},
        {"four to three keeps A-C", 5, 4, {true, true, true, false}},
        {"one to four keeps A", 2, 5, {true, false, false, false}},
        {"multi-key to four resets all", 0, 5, {false, false, false, false}},
        {"single key to one group resets all", 1, 2, {false, false, false, false}},
    };
    for (const Case& c : cases) {
        ProjectRecord r = projectWith(4);
        r.setKeyMode(c.from);
        for (int g = 0; g < 4; ++g) {
            // Pins 2g and 2g+1 differ for each group, so a kept group can be recognised.
            r.setComboPin(g, 0, 2 * g);
            r.setComboPin(g, 1, 2 * g + 1);
        }
        const EditResult res = applyEdit(r, KeyModeRow, uint32_t(c.to), open(r));
        EXPECT_TRUE(res.ok()) << c.name;
        // comboGroups() maps key modes 0–5 to 0, 0, 1, 2, 3 and 4 groups, as checked in
        // OptionTest.
        EXPECT_EQ(res.comboGroupCount, comboGroups(c.to)) << c.name;
        EXPECT_EQ(r.keyMode(), c.to) << c.name;
        for (int g = 0; g < 4; ++g) {
            EXPECT_EQ(r.comboPin(g, 0), c.kept[g] ? 2 * g : 999) << c.name << " group " << g;
            EXPECT_EQ(r.comboPin(g, 1), c.kept[g] ? 2 * g + 1 : 999) << c.name << " group " << g;
        }
    }
}

TEST(OptionTest, ListsAndMappings)
{
    EXPECT_EQ(foscOptions(), (QStringList{"32", "16", "8", "4"}));
    // The VD list depends on its argument: three entries for 1, four for 0.
    EXPECT_EQ(vdOptionsFor(1), (QStringList{"2.5", "3", "4"}));
    EXPECT_EQ(vdOptionsFor(0).size(), 4);
    EXPECT_EQ(keyModeOptions().value(2), QStringLiteral("双按键-组合按键(一组)"));
    const int depths[] = {0, 3, 9, 15};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(filterDepthValue(i), depths[i]);
    const int groups[] = {0, 0, 1, 2, 3, 4};
    for (int m = 0; m < 6; ++m)
        EXPECT_EQ(comboGroups(m), groups[m]);
    // rowOfLabel() must invert label() for every row, so labels have to be distinct.
    for (int row = 0; row < ParameterCount; ++row)
        EXPECT_EQ(rowOfLabel(label(row)), row);
    EXPECT_EQ(label(5), QStringLiteral("RSB：放电电阻"));
}

} // namespace
