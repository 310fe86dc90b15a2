/*
 * Runs the COM port and baud rate dialog and keeps its port list current. The constructor fills
 * the baud box once, then calls refreshPorts. refreshPorts takes friendly names from the lister
 * (the system enumeration, or one set through setPortLister), turns them into COM numbers through
 * ConnectionRules and restores a selection. accept copies both boxes into m_port and m_baud, which
 * the getters return after the dialog closes.
 */
#include "link/CUartDlg.h"

#include "data/AppProfile.h"
#include "link/ConnectionRules.h"
#include "link/DialogButtons.h"
#include "platform/TextNumbers.h"
#include "support/PortDiscovery.h"

#include <QComboBox>
#include <QFormLayout>

namespace {

// The default lister: friendly names of all enumerated ports, in enumeration order.
std::vector<std::string> systemPorts()
{
    std::vector<std::string> names;
    for (const QXPortInfo& port : qxEnumeratePorts())
        names.push_back(port.friendlyName);
    return names;
}

} // namespace

CUartDlg::CUartDlg(const QStringList& baudChoices, int currentBaud, int currentPort,
                   QWidget* parent)
    : QDialog(parent), m_portBox(new QComboBox(this)), m_baudBox(new QComboBox(this)),
      m_lister(systemPorts), m_port(currentPort), m_baud(currentBaud)
{
    setWindowTitle(QStringLiteral("串口设置"));
    m_portBox->setObjectName(QStringLiteral("combo1076"));
    m_baudBox->setObjectName(QStringLiteral("combo1077"));
    setMinimumWidth(280);
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("串口名："), m_portBox);
    form->addRow(QStringLiteral("波特率："), m_baudBox);
    form->addRow(okCancelButtons(this));

    // Only the first kMaxBaudChoices entries are offered. When two entries share the current rate,
    // the later one is selected; an unknown rate selects entry 0.
    const QStringList choices = baudChoices.mid(0, ConnectionRules::kMaxBaudChoices);
    m_baudBox->addItems(choices);
    m_baudBox->setCurrentIndex(ConnectionRules::lastIndexOfRate(choices, currentBaud));
    refreshPorts();
}

void CUartDlg::setPortLister(PortLister lister)
{
    m_lister = std::move(lister);
    refreshPorts();
}

void CUartDlg::refreshPorts()
{
    // After a device change keep what the user picked (when still there), not the port the
    // dialog opened with, so an unrelated plug-in does not move the selection under them.
    const int wanted = m_portBox->currentIndex() >= 0
                           ? ConnectionRules::portFromText(m_portBox->currentText())
                           : m_port;
    const QList<int> ports =
        ConnectionRules::portNumbers(m_lister ? m_lister() : std::vector<std::string>());
    m_portBox->clear();
    for (int port : ports)
        m_portBox->addItem(ConnectionRules::portText(port));
    int index = int(ports.indexOf(wanted));
    // The user's pick has vanished, for example because its adapter was unplugged. Fall back to
    // the port the dialog opened with, else entry 0, else -1 when no port is left.
    if (index < 0)
        index = ConnectionRules::portIndex(ports, m_port);
    m_portBox->setCurrentIndex(index);
}

void CUartDlg::accept()
{
    // With no port listed, m_port and the stored ComPort stay as they were.
    if (!m_portBox->currentText().isEmpty()) {
        m_port = ConnectionRules::portFromText(m_portBox->currentText());
        AppProfile().setComPort(m_port);
    }
    // The rate is the number leadingInt reads from the chosen entry's text.
    m_baud = leadingInt(m_baudBox->currentText());
    QDialog::accept();
}
