/*
 * Checks the connection rules (rate lookup, port numbers parsed from friendly names, power
 * choices, target-UART notes) and the three dialogs built on them: the port dialog, the power
 * dialog and the target UART dialog. Each dialog test points AppProfile at its own temporary
 * folder in SetUp, so stored() reads -1 unless that test's accept() wrote the key. Port lists come
 * from a lambda passed to setPortLister, which a test can change and then apply with
 * refreshPorts(). One test sets no lister and registers a real pseudo-terminal link in the ports
 * folder instead, to exercise the dialog's built-in lister.
 */
#include "data/AppProfile.h"
#include "link/ConnectionRules.h"
#include "link/ui/CUartDlg.h"
#include "link/ui/CVoltageDlg.h"
#include "support/PortDiscovery.h"
#include "tuning/ui/McuUartDlg.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

namespace {

using namespace ConnectionRules;

TEST(ConnectionRules, RateIndexLastOrFirstMatch)
{
    // 115200 appears at indexes 1 and 3, so the last and first match differ; an absent rate gives
    // 0 for both searches, and only an empty list gives -1.
    const QStringList rates{"9600", "115200", "1000000", "115200"};
    EXPECT_EQ(lastIndexOfRate(rates, 115200), 3);
    EXPECT_EQ(firstIndexOfRate(rates, 115200), 1);
    EXPECT_EQ(lastIndexOfRate(rates, 57600), 0);
    EXPECT_EQ(firstIndexOfRate(rates, 57600), 0);
    EXPECT_EQ(lastIndexOfRate({}, 9600), -1);
}

TEST(ConnectionRules, PortsFromFriendlyNames)
{
    // Only the CH340, /dev/pts/3 and CP2102 names yield a number; the 通信端口 and 蓝牙链接 entries and
    // the two without a parenthesised COM number give nothing, and the result keeps the listed
    // order.
    const std::vector<std::string> names{"通信端口 (COM1)",          "USB-SERIAL CH340 (COM7)",
                                         "蓝牙链接 (COM9)",          "/dev/pts/3 (COM12)",
                                         "Printer port LPT1",        "COM5 without parenthesis",
                                         "CP2102 USB to UART (COM3)"};
    EXPECT_EQ(portNumbers(names), (QList<int>{7, 12, 3}));
    // portIndex gives the position of the port in the list, falls back to 0 when the port is
    // absent, and gives -1 only for an empty list.
    EXPECT_EQ(portIndex({7, 12, 3}, 12), 1);
    EXPECT_EQ(portIndex({7, 12, 3}, 4), 0);
    EXPECT_EQ(portIndex({}, 4), -1);
    EXPECT_EQ(portFromText("COM12"), 12);
    // Text that is not COM followed by digits reads as port 0.
    EXPECT_EQ(portFromText("COMx"), 0);
}

TEST(ConnectionRules, PowerChoicesAndNotes)
{
    EXPECT_EQ(powerChoices(), (QStringList{"3.3V", "5.0V", "外部供电"}));
    // Notes are indexed by rate position: indexes 2 and 3 share the longest Fosc list, index 4 has
    // none, and the out-of-range -1 gets the bare prefix as index 4 does.
    const QString notes[] = {"注意事项：Fosc可选32M,16M", "注意事项：Fosc可选32M,16M,8M",
                             "注意事项：Fosc可选32M,16M,8M,4M", "注意事项：Fosc可选32M,16M,8M,4M",
                             "注意事项："};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(mcuUartNote(i), notes[i]) << i;
    EXPECT_EQ(mcuUartNote(-1), "注意事项：");
}

class ConnectionDialogs : public testing::Test
{
protected:
    // Each test gets its own profile folder, so keys written by one test are never read back by
    // another.
    void SetUp() override { AppProfile::redirectForTests(m_profileDir.path()); }
    void TearDown() override { AppProfile::redirectForTests(QString()); }
    // -1 is the default, so it means the key was never written under Settings.
    static int stored(const char* key) { return AppProfile().getInt("Settings", key, -1); }

    QTemporaryDir m_profileDir;
    const QStringList m_bauds{"115200", "500000", "1000000"};
};

TEST_F(ConnectionDialogs, PortDialogSelectsTheCurrentPortOrTheFirst)
{
    std::vector<std::string> present{"A (COM3)", "B (COM7)", "通信端口 (COM1)"};
    // Opened with rate 1000000 and port 7; the lister set afterwards fills the box, leaving out
    // the 通信端口 entry, so two ports remain and COM7 is current.
    CUartDlg dialog(m_bauds, 1000000, 7);
    dialog.setPortLister([&] { return present; });
    EXPECT_EQ(dialog.windowTitle(), "串口设置");
    EXPECT_EQ(dialog.portBox()->count(), 2);
    EXPECT_EQ(dialog.portBox()->currentText(), "COM7");
    EXPECT_EQ(dialog.baudBox()->currentText(), "1000000");

    // Neither rate 9600 nor port 8 is on offer, so both boxes fall back to their first entry.
    CUartDlg absent(m_bauds, 9600, 8);
    absent.setPortLister([&] { return present; });
    EXPECT_EQ(absent.portBox()->currentText(), "COM3");
    EXPECT_EQ(absent.baudBox()->currentIndex(), 0);
}

TEST_F(ConnectionDialogs, PortListFollowsDeviceChangesWhileOpen)
{
    std::vector<std::string> present{"A (COM3)", "B (COM7)", "C (COM8)"};
    CUartDlg dialog(m_bauds, 115200, 3);
    dialog.setPortLister([&] { return present; });
    // Index 2 is COM8, the third name in the list.
    dialog.portBox()->setCurrentIndex(2); // the user picks COM8

    present = {"A (COM3)", "C (COM8)"}; // COM7 unplugged
    // Refreshing keeps the user's pick when it is still present, even though its position moves
    // from 2 to 1.
    dialog.refreshPorts();
    EXPECT_EQ(dialog.portBox()->count(), 2);
    EXPECT_EQ(dialog.portBox()->findText("COM7"), -1);
    EXPECT_EQ(dialog.portBox()->currentText(), "COM8");

    present = {"A (COM3)"}; // the picked port goes: back to the port the dialog opened with
    dialog.refreshPorts();
    // COM3 is both the port given to the constructor and the only entry left.
    EXPECT_EQ(dialog.portBox()->currentText(), "COM3");
}

TEST_F(ConnectionDialogs, PortDialogOkStoresThePortCancelStoresNothing)
{
    std::vector<std::string> present{"A (COM3)", "B (COM7)"};
    {
        CUartDlg dialog(m_bauds, 115200, 3);
        dialog.setPortLister([&] { return present; });
        dialog.portBox()->setCurrentIndex(1);
        dialog.baudBox()->setCurrentIndex(1);
        // Cancelling writes no ComPort and leaves portNumber() and baudRate() at the constructor's
        // values, whatever the boxes show.
        dialog.reject();
        EXPECT_EQ(stored("ComPort"), -1);
        EXPECT_EQ(dialog.portNumber(), 3);
        EXPECT_EQ(dialog.baudRate(), 115200);
    }
    {
        CUartDlg dialog(m_bauds, 115200, 3);
        dialog.setPortLister([&] { return present; });
        dialog.portBox()->setCurrentIndex(1);
        dialog.baudBox()->setCurrentIndex(1);
        // OK writes the chosen port under Settings/ComPort and makes the dialog report the picked
        // entries, port 7 and 500000.
        dialog.accept();
        EXPECT_EQ(stored("ComPort"), 7);
        EXPECT_EQ(dialog.portNumber(), 7);
        EXPECT_EQ(dialog.baudRate(), 500000);
    }
    {
        // No port at all: OK keeps the port and stores nothing; a baud text without a number
        // reads as 0.
        AppProfile::redirectForTests(m_profileDir.filePath("empty"));
        CUartDlg dialog({"fast"}, 115200, 5);
        dialog.setPortLister([] { return std::vector<std::string>{}; });
        // The screenshot saved to the temp folder is a by-product; no assertion depends on it.
        dialog.show();
        dialog.grab().save(QDir::temp().filePath("quillon-uartdlg.png"));
        dialog.accept();
        EXPECT_EQ(dialog.portNumber(), 5);
        EXPECT_EQ(stored("ComPort"), -1);
        EXPECT_EQ(dialog.baudRate(), 0);
    }
}

// A port that is there but cannot be used says why under the list, for the chosen port only.
TEST_F(ConnectionDialogs, PortDialogSaysWhyTheChosenPortCannotBeUsed)
{
    std::vector<std::string> present{"A (COM3)", "B (COM7)"};
    const QString why = QStringLiteral("无权访问 /dev/ttyUSB0：请将当前用户加入 dialout 组（sudo "
                                       "usermod -aG dialout $USER），然后重新登录");
    CUartDlg dialog(m_bauds, 115200, 7);
    dialog.setPortLister([&] { return present; });
    // The checker returns the reason a port cannot be used, or an empty string when it can; here
    // only port 7 has a reason.
    dialog.setPortChecker([&](int port) { return port == 7 ? why : QString(); });
    // isVisible() is true only for a shown widget, so the dialog must be shown before the label is
    // checked.
    dialog.show();
    EXPECT_TRUE(dialog.problemLabel()->isVisible());
    EXPECT_EQ(dialog.problemLabel()->text(), why);
    dialog.grab().save(QDir::temp().filePath("quillon-uartdlg-problem.png"));

    // Each change of the current port reruns the check, so the label hides for COM3 and shows
    // again for COM7.
    dialog.portBox()->setCurrentIndex(0); // COM3 is fine
    EXPECT_FALSE(dialog.problemLabel()->isVisible());
    dialog.portBox()->setCurrentIndex(1);
    EXPECT_TRUE(dialog.problemLabel()->isVisible());

    // After the refresh the current port is COM3, whose check returns an empty string, so the
    // label hides.
    present = {"A (COM3)"}; // COM7 unplugged: nothing left to warn about
    dialog.refreshPorts();
    EXPECT_FALSE(dialog.problemLabel()->isVisible());
}

TEST_F(ConnectionDialogs, RegisteredLinkAppearsAndGoesWithTheSystemLister)
{
    QTemporaryDir runtime;
    // The old XDG_RUNTIME_DIR is kept so it can be restored at the end, or unset when there was
    // none.
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    ASSERT_TRUE(qxEnsurePortsFolder());
    int master = -1;
    int slave = -1;
    char name[256] = {};
    // openpty opens a real terminal and writes its path into name; the COM41 symlink in the ports
    // folder points at that path.
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    const QString link = QString::fromStdString(qxPortsFolder()) + "/COM41";
    ASSERT_TRUE(QFile::link(QString::fromLocal8Bit(name), link));

    // No lister is set, so the dialog's built-in lister must find COM41 through the link; once the
    // link is removed, a refresh drops it.
    CUartDlg dialog(m_bauds, 115200, 41);
    EXPECT_EQ(dialog.portBox()->currentText(), "COM41");
    QFile::remove(link);
    dialog.refreshPorts();
    EXPECT_EQ(dialog.portBox()->findText("COM41"), -1);

    ::close(slave);
    ::close(master);
    if (oldRuntime.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", oldRuntime);
}

TEST_F(ConnectionDialogs, PowerDialogStoresVolOnlyOnOk)
{
    // Choice 2 is the third entry, 外部供电.
    CVoltageDlg dialog(2);
    EXPECT_EQ(dialog.windowTitle(), "电源设置");
    EXPECT_EQ(dialog.choiceBox()->count(), 3);
    EXPECT_EQ(dialog.choiceBox()->currentText(), "外部供电");
    dialog.choiceBox()->setCurrentIndex(1);
    // Cancelling stores no VOL and keeps choice 2; the later accept() stores index 1 and reports
    // it.
    dialog.reject();
    EXPECT_EQ(stored("VOL"), -1);
    EXPECT_EQ(dialog.choice(), 2);
    dialog.accept();
    EXPECT_EQ(stored("VOL"), 1);
    EXPECT_EQ(dialog.choice(), 1);

    // A choice beyond the three entries falls back to the first.
    CVoltageDlg corrupt(9);
    EXPECT_EQ(corrupt.choiceBox()->currentIndex(), 0);
}

TEST_F(ConnectionDialogs, TargetUartDialogNotesPlacementAndRate)
{
    QMainWindow main;
    main.setGeometry(100, 80, 800, 600);
    const QStringList rates{"9600", "19200", "57600", "115200", "230400"};
    // 57600 is at index 2 of rates, so the note for index 2 shows.
    McuUartDlg dialog(rates, 57600, &main);
    EXPECT_EQ(dialog.windowTitle(), "波特率");
    EXPECT_EQ(dialog.rateBox()->currentIndex(), 2);
    EXPECT_EQ(dialog.note(), "注意事项：Fosc可选32M,16M,8M,4M");
    // The dialog sits 200 pixels right of and 170 below the top-left corner of the main window's
    // frame.
    EXPECT_EQ(dialog.pos(), main.frameGeometry().topLeft() + QPoint(200, 170));
    dialog.rateBox()->setCurrentIndex(0);
    EXPECT_EQ(dialog.note(), "注意事项：Fosc可选32M,16M");
    dialog.rateBox()->setCurrentIndex(4);
    EXPECT_EQ(dialog.note(), "注意事项：");
    // Cancelling keeps the rate given to the constructor; accepting reports the rate at the
    // current index.
    dialog.reject();
    EXPECT_EQ(dialog.rate(), 57600);
    dialog.rateBox()->setCurrentIndex(3);
    dialog.accept();
    EXPECT_EQ(dialog.rate(), 115200);

    // Rate 1 is not offered, so index 0 is selected, and a null parent is accepted.
    McuUartDlg unknown(rates, 1, nullptr);
    EXPECT_EQ(unknown.rateBox()->currentIndex(), 0);
    unknown.show();
    unknown.grab().save(QDir::temp().filePath("quillon-mcuuart.png"));
}

} // namespace
