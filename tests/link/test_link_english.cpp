/*
 * Checks the connection texts and the serial-port and power dialogs with the English translation
 * installed, while the text meant for the log keeps the program's own wording. Before each test
 * the fixture points the application profile at a fresh temporary folder and installs a translator
 * loaded from the "link" folder. TearDown removes the translator and clears the redirect, so no
 * test shares a profile or leaves the translation behind. formLabels collects a dialog's form
 * labels so they can be compared as one list.
 */
#include "data/AppProfile.h"
#include "link/LinkStatus.h"
#include "link/PortProblem.h"
#include "link/ui/CUartDlg.h"
#include "link/ui/CVoltageDlg.h"
#include "tests/common/QStringPrinter.h"
#include "tests/common/TsTranslator.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The connection texts with the English translation installed. What goes to the application
// log stays in the program's own language.
namespace {

class EnglishLink : public testing::Test
{
protected:
    void SetUp() override
    {
        // If the temporary folder could not be made, the profile would have nowhere to go, so the
        // test stops here.
        ASSERT_TRUE(m_profile.isValid());
        AppProfile::redirectForTests(m_profile.path());
        // A failed load stops the test, so no check below compares against untranslated text.
        ASSERT_TRUE(m_english.loadFolders({"link"}));
        QCoreApplication::installTranslator(&m_english);
    }
    void TearDown() override
    {
        QCoreApplication::removeTranslator(&m_english);
        AppProfile::redirectForTests(QString());
    }

    // Takes the first QFormLayout under the dialog and reads the label-role widget of each row.
    // Rows without a label item are skipped. A dialog with no form layout gives an empty list.
    static QStringList formLabels(const QWidget& dialog)
    {
        QStringList labels;
        const auto* form = dialog.findChild<QFormLayout*>();
        for (int row = 0; form && row < form->rowCount(); ++row) {
            if (QLayoutItem* item = form->itemAt(row, QFormLayout::LabelRole))
                labels << qobject_cast<QLabel*>(item->widget())->text();
        }
        return labels;
    }

private:
    QTemporaryDir m_profile;
    TsTranslator m_english;
};

TEST_F(EnglishLink, ConnectionPaneNamesThePortInEveryState)
{
    // Each row pairs a state and port with the English text expected. A Failed state with port 0
    // drops the port name, giving "Link failed" rather than "COM0 link failed".
    const struct
    {
        LinkState state;
        int port;
        const char* text;
    } cases[] = {
        {LinkState::NoDevice, 0, "No device"},
        {LinkState::Connected, 3, "COM3 connected"},
        {LinkState::Failed, 12, "COM12 link failed"},
        {LinkState::Failed, 0, "Link failed"},
        {LinkState::NotConnected, 7, "COM7 not connected"},
    };
    for (const auto& c : cases) {
        LinkStatus status;
        status.state = c.state;
        status.port = c.port;
        EXPECT_EQ(status.text(), c.text) << int(c.state) << " port " << c.port;
    }
}

TEST_F(EnglishLink, APortProblemIsShownInEnglishAndRecordedInChinese)
{
    // A busy port with two holders: the shown text lists them in parentheses, comma-separated,
    // while record keeps the program's own wording and punctuation for the same facts.
    QXOpenFailure busy;
    busy.kind = QXOpenFailure::Kind::Busy;
    busy.devicePath = "/dev/ttyUSB0";
    busy.holders = {"minicom (pid 5)", "screen (pid 6)"};
    EXPECT_EQ(PortProblem::text(busy),
              "/dev/ttyUSB0 is in use by another program (minicom (pid 5), "
              "screen (pid 6)); close that program first.");
    EXPECT_EQ(PortProblem::record(busy),
              QStringLiteral("/dev/ttyUSB0 正被其他程序占用（minicom (pid 5)、screen (pid 6)），"
                             "请先关闭该程序"));

    QXOpenFailure denied;
    denied.kind = QXOpenFailure::Kind::NoPermission;
    denied.devicePath = "/dev/ttyACM1";
    // Only the start of each message is compared, so whatever follows the dialout advice is left
    // free.
    EXPECT_TRUE(PortProblem::text(denied).startsWith("No access to /dev/ttyACM1: add the current "
                                                     "user to the dialout group"));
    EXPECT_TRUE(PortProblem::record(denied).startsWith(QStringLiteral("无权访问 /dev/ttyACM1：")));
}

TEST_F(EnglishLink, DialogsShowEnglishAndStoreTheSameChoices)
{
    // Offers 9600 and 115200 baud with 115200 selected.
    CUartDlg port({"9600", "115200"}, 115200, 0);
    EXPECT_EQ(port.windowTitle(), "Serial Port Settings");
    EXPECT_EQ(formLabels(port), QStringList({"Serial port:", "Baud rate:"}));

    CVoltageDlg power(2);
    EXPECT_EQ(power.windowTitle(), "Power Settings");
    EXPECT_EQ(formLabels(power), QStringList({"Power:"}));
    // The power dialog is expected to hold exactly one combo box, whose items are read in order
    // below.
    const auto* box = power.findChild<QComboBox*>();
    ASSERT_NE(box, nullptr);
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    EXPECT_EQ(items, QStringList({"3.3V", "5.0V", "External supply"}));
    // The profile keeps the index, whatever the language.
    power.accept();
    // A fresh AppProfile reads the stored index back, 2 for "External supply", independent of the
    // display language.
    EXPECT_EQ(AppProfile().vol(), 2);
}

} // namespace
