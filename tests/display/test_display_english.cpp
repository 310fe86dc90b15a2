/*
 * Builds the display forms, the key statistics view, the waveform view and the colour dialog under
 * an English translator, and compares their visible texts. A second test checks texts that have
 * numbers or a path filled in. The translator is loaded from the display, link and data folders.
 * The fixture redirects the profile to a temporary folder before installing the translator and,
 * after each test, removes the translator and clears the redirect, so later tests get the
 * untranslated texts and the normal profile.
 */
#include "data/AppProfile.h"
#include "data/CsvRunWriter.h"
#include "data/KeyStatistics.h"
#include "display/DisplayDialogRules.h"
#include "display/DisplaySettingsCore.h"
#include "display/KeyStatisticsTable.h"
#include "display/RowCounter.h"
#include "display/ui/CColorSetDlg.h"
#include "display/ui/CDisplaySettingsDlg.h"
#include "display/ui/CWaveView.h"
#include "display/ui/KeyStatisticsView.h"
#include "tests/common/QStringPrinter.h"
#include "tests/common/TsTranslator.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The views with the English translation installed, as the program runs for a user whose
// desktop is not Chinese. Texts kept in tables are looked up when shown, so they follow the
// translator installed after the tables were built.
namespace {

// A host whose calls do nothing, because the settings dialog needs one; it reports display updates
// as on and every channel as grey 0x808080.
struct QuietHost : DisplayPaneHost
{
    void sendKindToggled(int, bool) override {}
    void sendPositionToggled(int, bool) override {}
    void setWaveLayoutBit(int, bool) override {}
    void setSheetKindBit(int, bool) override {}
    void activateTab(int) override {}
    bool displayUpdatesOn() const override { return true; }
    uint32_t channelColour(int) const override { return 0x808080; }
    void setDisplayMask(uint64_t) override {}
    void setShowSecondSets(bool) override {}
};

class EnglishDisplay : public testing::Test
{
protected:
    void SetUp() override
    {
        // The temporary folder must exist before the profile is redirected into it; ASSERT in
        // SetUp skips the test body.
        ASSERT_TRUE(m_profile.isValid());
        AppProfile::redirectForTests(m_profile.path());
        // The views draw their texts from all three folders, so each one is loaded; a failed load
        // stops the test.
        ASSERT_TRUE(m_english.loadFolders({"display", "link", "data"}));
        QCoreApplication::installTranslator(&m_english);
    }
    void TearDown() override
    {
        // The translator is a member, so it is removed from the application before the fixture
        // destroys it; the empty path ends the profile redirect.
        QCoreApplication::removeTranslator(&m_english);
        AppProfile::redirectForTests(QString());
    }

    static QString buttonText(const QWidget& form, int id)
    {
        // Buttons are found by the object name "button" plus their id; a missing one yields a
        // marker text, so the comparison names the absent id instead of dereferencing null.
        const auto* button = form.findChild<QPushButton*>(QStringLiteral("button%1").arg(id));
        return button ? button->text() : QStringLiteral("<missing button%1>").arg(id);
    }

private:
    QTemporaryDir m_profile;
    TsTranslator m_english;
};

TEST_F(EnglishDisplay, TablesOfTextsAreTranslatedWhereTheyAreShown)
{
    QuietHost host;
    CDisplaySettingsDlg form(host);
    EXPECT_EQ(buttonText(form, DisplaySettingsCore::kCurveTabId), "Curves");
    EXPECT_EQ(buttonText(form, DisplaySettingsCore::kDataTabId), "Data");
    EXPECT_EQ(buttonText(form, DisplaySettingsCore::kSelectAllId), "Select All");
    EXPECT_EQ(buttonText(form, DisplaySettingsCore::kRawDualId), "Raw Data");
    // The kind names are data names and stay as they are.
    EXPECT_EQ(buttonText(form, DisplaySettingsCore::kFirstId), "BaseLine");

    KeyStatisticsView statistics;
    const auto* table = statistics.findChild<QTableWidget*>();
    ASSERT_NE(table, nullptr);
    QStringList headers;
    for (int c = 0; c < table->columnCount(); ++c)
        headers << table->horizontalHeaderItem(c)->text();
    EXPECT_EQ(headers, QStringList({"Channel", "Baseline", "Noise (p-p)", "Noise (RMS)", "Signal",
                                    "SNR", "Verdict", "Touches", "Threshold", "Suggested"}));
    QStringList buttons;
    // The expected list follows the order in which findChildren returns the buttons.
    for (const QPushButton* button : statistics.findChildren<QPushButton*>())
        buttons << button->text();
    EXPECT_EQ(buttons, QStringList({"Reset", "Apply Suggested Thresholds", "Export Report"}));

    CWaveView wave;
    QStringList menu;
    for (const QAction* action : wave.contextMenu()->actions()) {
        // Separators have no text and are skipped.
        if (!action->isSeparator())
            menu << action->text();
    }
    EXPECT_EQ(menu, QStringList({"Compress Display", "Scroll Display", "Scroll Display Point Limit",
                                 "Y-Axis Settings", "Color Settings", "Clear Screen",
                                 "Show Threshold Lines", "Auto Y-Axis"}));

    // The OK / Cancel row shared with the link dialogs.
    CColorSetDlg colours;
    const auto* row = colours.findChild<QDialogButtonBox*>();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->button(QDialogButtonBox::Ok)->text(), "OK");
    EXPECT_EQ(row->button(QDialogButtonBox::Cancel)->text(), "Cancel");
    EXPECT_EQ(colours.windowTitle(), "Color Settings");
}

TEST_F(EnglishDisplay, TextsWithValuesPutTheValuesWhereEnglishNeedsThem)
{
    // English puts the word before the numbers and "rows" after them.
    EXPECT_EQ(RowCounter::text(1234, 2000), "Saved 1234/2000 rows");
    EXPECT_TRUE(RowCounter::toolTip(2000, 2000)
                    .startsWith("Limit reached: the oldest rows are being dropped; the saved file "
                                "holds only the last "
                                "2000 rows.\nTo raise the limit:"));
    // The second axis, RawData, has minimum 10 and maximum 5; since 10 > 5, that axis is the one
    // named in the message.
    EXPECT_EQ(DisplayDialogRules::axisRangeError({0, 10, 0}, {100, 5, 100}).value_or(QString()),
              "RawData axis: the minimum cannot be greater than the maximum.");
    // "7" is below the lower bound 200, so the message states the whole allowed range.
    EXPECT_EQ(DisplayDialogRules::checkUnsigned("7", 200, 100000).message,
              "Enter an integer between 200 and 100000.");
    EXPECT_EQ(CsvRunWriter::failureText(AtomicFile::Result::WriteFailed, "/tmp/run.csv"),
              "Writing the file failed: /tmp/run.csv");

    KeyStatistics::KeyRow row;
    row.channel = 4;
    row.suggested = 120;
    // With a conflict and a failing verdict, the Suggested cell adds "(too noisy)" after the value
    // 120.
    row.conflict = true;
    row.verdict = KeyStatistics::Verdict::Fail;
    EXPECT_EQ(KeyStatisticsTable::cell(row, KeyStatisticsTable::Verdict), "Fail");
    EXPECT_EQ(KeyStatisticsTable::cell(row, KeyStatisticsTable::Suggested), "120 (too noisy)");
}

} // namespace
