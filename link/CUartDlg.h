#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

class QComboBox;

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

    // Replaces the system's port enumeration (tests, other front ends); refreshes the list.
    void setPortLister(PortLister lister);

    int portNumber() const { return m_port; }
    int baudRate() const { return m_baud; }
    QComboBox* portBox() const { return m_portBox; }
    QComboBox* baudBox() const { return m_baudBox; }

public slots:
    // Rebuilds the port list; the port the user picked stays selected while it is present.
    void refreshPorts();
    void accept() override;

private:
    QComboBox* m_portBox;
    QComboBox* m_baudBox;
    PortLister m_lister;
    int m_port;
    int m_baud;
};
