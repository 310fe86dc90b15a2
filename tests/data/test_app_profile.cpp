/*
 * Checks the stored program profile against a temporary folder. It covers each getter's default on
 * an empty profile and that setters write to an INI file under their section and key. It also
 * checks that a new object reads the stored values back and that removing the workspace spares
 * other keys. The color conversions get their own test. The fixture points AppProfile at its own
 * folder in SetUp and restores the default in TearDown, so no test reads or writes the user's
 * profile.
 */
#include "data/AppProfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
class AppProfileTest : public ::testing::Test
{
protected:
    // Runs before each test body, so every AppProfile the test builds uses dir.
    void SetUp() override { AppProfile::redirectForTests(dir.path()); }
    void TearDown() override { AppProfile::redirectForTests(QString()); }
    QTemporaryDir dir;
};

TEST_F(AppProfileTest, EveryKeyHasItsDefault)
{
    const AppProfile p;
    EXPECT_EQ(p.debugMode(), 1);
    EXPECT_EQ(p.vol(), 0);
    EXPECT_EQ(p.comPort(), 0);
    EXPECT_EQ(p.maxThDataCount(), 2000);
    for (int i = 0; i < AppProfile::kButtonChecks; ++i)
        EXPECT_TRUE(p.mfcButtonCheck(i)) << i;
    EXPECT_EQ(p.maxPoint(), 500);
    EXPECT_TRUE(p.removePoints());
    // Expected colors in the order of kUiColorKeys; the loop below pairs them by index.
    const uint32_t ui[] = {0x000000, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0x000000,
                           0xFFFFFF, 0x000000, 0x808080, 0x000000};
    for (size_t i = 0; i < AppProfile::kUiColorKeys.size(); ++i)
        EXPECT_EQ(p.uiColor(AppProfile::kUiColorKeys[i]), ui[i]) << AppProfile::kUiColorKeys[i];
    EXPECT_EQ(p.tkColor(0), 0x8080FFu);
    EXPECT_EQ(p.tkColor(22), 0xA00000u);
    EXPECT_EQ(p.tkColor(35), 0x804000u);
    EXPECT_EQ(p.axisMin(AppProfile::BaseLine), QStringLiteral("1000"));
    EXPECT_EQ(p.axisMax(AppProfile::RawData), QStringLiteral("3000"));
    EXPECT_EQ(p.axisMin(AppProfile::Differ), QStringLiteral("-200"));
    EXPECT_EQ(p.axisMax(AppProfile::Differ), QStringLiteral("200"));
}

TEST_F(AppProfileTest, ValuesAreStoredAtOnceUnderTheirSectionAndKey)
{
    {
        // The block ends p before the raw file and a second object look at what was stored.
        AppProfile p;
        p.setDebugMode(2);
        p.setMaxThDataCount(100000000);
        p.setMfcButtonCheck(7, false);
        p.setTkColor(3, 0x123456);
        p.setUiColor("BackColor", 0xFFFFFF);
        p.setAxisRange(AppProfile::Differ, "-50", "80");
        p.setRemovePoints(false);
    }
    // The profile lands at vornatek/Quillon.conf inside the redirected folder; QSettings opens it
    // raw to check section and key names.
    const QString file = dir.filePath("vornatek/Quillon.conf");
    ASSERT_TRUE(QFile::exists(file)) << "the profile stays inside the test folder";
    QSettings raw(file, QSettings::IniFormat);
    EXPECT_EQ(raw.value("Settings/DEBUG_MODE").toInt(), 2);
    EXPECT_EQ(raw.value("TK_Color/TK03").toInt(), 0x123456);
    // A false button check is stored as the integer 0.
    EXPECT_EQ(raw.value("Settings/MfcButtonCheck7").toInt(), 0);
    EXPECT_EQ(raw.value("CWaveView/m_bRemovePoints").toInt(), 0);

    const AppProfile again;
    EXPECT_EQ(again.debugMode(), 2);
    EXPECT_EQ(again.maxThDataCount(), 100000000);
    EXPECT_FALSE(again.mfcButtonCheck(7));
    EXPECT_TRUE(again.mfcButtonCheck(8));
    EXPECT_EQ(again.uiColor("BackColor"), 0xFFFFFFu);
    EXPECT_EQ(again.axisMin(AppProfile::Differ), QStringLiteral("-50"));
    EXPECT_EQ(again.axisMax(AppProfile::Differ), QStringLiteral("80"));
    EXPECT_EQ(again.getString("Missing", "x", "dflt"), QStringLiteral("dflt"));
}

TEST_F(AppProfileTest, RemovingTheWorkspaceKeepsEverythingElse)
{
    AppProfile p;
    p.putInt("Workspace", "Pane-1", 3);
    // removeWorkspace also drops groups nested under Workspace.
    p.putString("Workspace/Nested", "Layout", "x");
    p.setComPort(7);
    p.removeWorkspace();
    EXPECT_EQ(p.getInt("Workspace", "Pane-1", -1), -1);
    EXPECT_EQ(p.getString("Workspace/Nested", "Layout", "gone"), QStringLiteral("gone"));
    // A fresh object reads ComPort from storage, showing the unrelated key survived.
    EXPECT_EQ(AppProfile().comPort(), 7);
}

TEST_F(AppProfileTest, NonNumericStoredIntegerGivesTheDefault)
{
    AppProfile p;
    // A stored text that is no number falls back to the default 0, while the text "5" still reads
    // as 5.
    p.putString("Settings", "VOL", "abc");
    EXPECT_EQ(p.vol(), 0);
    p.putString("Settings", "ComPort", "5");
    EXPECT_EQ(p.comPort(), 5);
}

TEST(AppProfileColors, ColorRefMapsRedToTheLowByte)
{
    // Colors are stored with red in the low byte: 0x0000FF is pure red, and RGB 0x12, 0x34, 0x56
    // packs to 0x563412.
    const QColor c = AppProfile::toColor(0x0000FF);
    EXPECT_EQ(c, QColor(255, 0, 0));
    EXPECT_EQ(AppProfile::toColorRef(QColor(0x12, 0x34, 0x56)), 0x563412u);
}
} // namespace
