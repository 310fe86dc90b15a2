#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;

// "串口设置": the COM port and the link baud rate. The port list follows device changes while
// the dialog is open (connect the device monitor to refreshPorts). OK stores the port as
// "ComPort"; the baud rate is only handed back (the main window keeps it for the session).
class CUartDlg : public QDialog
{
    Q_OBJECT
public:
    // Friendly names of the present ports, in enumeration order.
    using PortLister = std::function<std::vector<std::string>()>;

    CUartDlg(const QStringList& baudChoices, int currentBaud, int currentPort,
             QWidget* parent = nullptr);

    // What stands in the way of using a port ("" when nothing does): no permission, or held
    // by another program.
    using PortChecker = std::function<QString(int port)>;

    // Replaces the system's port enumeration (tests, other front ends); refreshes the list.
    void setPortLister(PortLister lister);
    // Replaces the system's look at a port (tests); checks the chosen port again.
    void setPortChecker(PortChecker checker);

    int portNumber() const { return m_port; }
    int baudRate() const { return m_baud; }
    QComboBox* portBox() const { return m_portBox; }
    QComboBox* baudBox() const { return m_baudBox; }
    // Why the chosen port cannot be used, shown under the list; hidden when nothing is wrong.
    QLabel* problemLabel() const { return m_problem; }

public slots:
    // Rebuilds the port list; the port the user picked stays selected while it is present.
    void refreshPorts();
    void accept() override;

private:
    void checkChosenPort();

    QComboBox* m_portBox;
    QComboBox* m_baudBox;
    QLabel* m_problem;
    PortLister m_lister;
    PortChecker m_checker;
    int m_port;
    int m_baud;
};
