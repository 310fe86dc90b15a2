/*
 * Implements the serial-port dialog. The port combo is filled from a replaceable lister through
 * ConnectionRules, and each selection change runs a replaceable checker whose message appears in a
 * red label under the list. By default the constructor wires in system enumeration and probing,
 * builds the baud list, then refreshes the ports, so the first check runs once the list exists. On
 * OK the chosen port is parsed and saved to the profile, and the baud text is parsed for the
 * caller.
 */
#include "link/ui/CUartDlg.h"

#include "data/AppProfile.h"
#include "link/ConnectionRules.h"
#include "link/PortProblem.h"
#include "link/ui/DialogButtons.h"
#include "platform/TextNumbers.h"
#include "support/OpenFailure.h"
#include "support/PortDiscovery.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>

namespace {

std::vector<std::string> systemPorts()
{
    std::vector<std::string> names;
    for (const QXPortInfo& port : qxEnumeratePorts())
        names.push_back(port.friendlyName);
    return names;
}

QString systemPortProblem(int port)
{
    // A port of zero or less, or a port with no device path, gives an empty string, so no probe is
    // attempted and no problem is shown.
    const std::string device = port > 0 ? qxDevicePathForPort(uint32_t(port)) : std::string();
    return device.empty() ? QString() : PortProblem::text(qxProbePort(device));
}

} // namespace

CUartDlg::CUartDlg(const QStringList& baudChoices, int currentBaud, int currentPort,
                   QWidget* parent)
    : QDialog(parent), m_portBox(new QComboBox(this)), m_baudBox(new QComboBox(this)),
      m_problem(new QLabel(this)), m_lister(systemPorts), m_checker(systemPortProblem),
      m_port(currentPort), m_baud(currentBaud)
{
    setWindowTitle(tr("串口设置"));
    m_portBox->setObjectName(QStringLiteral("combo1076"));
    m_baudBox->setObjectName(QStringLiteral("combo1077"));
    setMinimumWidth(280);
    auto* form = new QFormLayout(this);
    form->addRow(tr("串口名："), m_portBox);
    form->addRow(tr("波特率："), m_baudBox);
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(QStringLiteral("color: #c00000"));
    m_problem->hide();
    form->addRow(m_problem);
    form->addRow(okCancelButtons(this));
    // Connected before the list is filled, so the index changes made by refreshPorts also run the
    // check.
    connect(m_portBox, &QComboBox::currentIndexChanged, this, &CUartDlg::checkChosenPort);

    // Baud choices beyond kMaxBaudChoices are dropped before the current rate is looked up, so the
    // lookup only sees entries that are offered.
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

void CUartDlg::setPortChecker(PortChecker checker)
{
    m_checker = std::move(checker);
    checkChosenPort();
}

void CUartDlg::checkChosenPort()
{
    // With no checker, or an empty list (index -1), the label is cleared and hidden instead of
    // probing.
    const QString text = m_checker && m_portBox->currentIndex() >= 0
                             ? m_checker(ConnectionRules::portFromText(m_portBox->currentText()))
                             : QString();
    m_problem->setText(text);
    m_problem->setVisible(!text.isEmpty());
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
    // When the picked port has gone, ConnectionRules::portIndex chooses from the port the dialog
    // opened with.
    int index = int(ports.indexOf(wanted));
    if (index < 0)
        index = ConnectionRules::portIndex(ports, m_port);
    m_portBox->setCurrentIndex(index);
    checkChosenPort();
}

void CUartDlg::accept()
{
    // An empty port list leaves m_port and the saved ComPort unchanged, while the baud rate is
    // still read.
    if (!m_portBox->currentText().isEmpty()) {
        m_port = ConnectionRules::portFromText(m_portBox->currentText());
        AppProfile().setComPort(m_port);
    }
    m_baud = leadingInt(m_baudBox->currentText());
    QDialog::accept();
}
