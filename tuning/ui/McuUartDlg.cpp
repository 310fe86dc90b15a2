/*
 * A modal dialog for choosing the target's debug UART rate from a list, with a note that follows
 * the selected entry.
 */
#include "tuning/ui/McuUartDlg.h"

#include "link/ConnectionRules.h"
#include "link/ui/DialogButtons.h"
#include "platform/TextNumbers.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>

McuUartDlg::McuUartDlg(const QStringList& rates, int currentRate, QWidget* mainWindow)
    : QDialog(mainWindow), m_box(new QComboBox(this)), m_note(new QLabel(tr("注意事项："), this)),
      m_rate(currentRate)
{
    setWindowTitle(tr("波特率"));
    m_box->setObjectName(QStringLiteral("combo3006"));
    m_note->setObjectName(QStringLiteral("static3048"));
    setMinimumWidth(280);
    auto* form = new QFormLayout(this);
    form->addRow(tr("MCU波特率："), m_box);
    form->addRow(m_note);
    form->addRow(okCancelButtons(this));

    m_box->addItems(rates);
    // The entry is chosen by firstIndexOfRate for the current rate, and the note is set for that
    // index at once.
    m_box->setCurrentIndex(ConnectionRules::firstIndexOfRate(rates, currentRate));
    m_note->setText(ConnectionRules::mcuUartNote(m_box->currentIndex()));
    connect(m_box, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_note->setText(ConnectionRules::mcuUartNote(index)); });
    if (mainWindow)
        move(mainWindow->frameGeometry().topLeft() + QPoint(200, 170));
}

QString McuUartDlg::note() const
{
    return m_note->text();
}

void McuUartDlg::accept()
{
    // The rate is taken from the leading number of the selected text only on accept; a cancelled
    // dialog keeps the rate it started with.
    m_rate = leadingInt(m_box->currentText());
    QDialog::accept();
}
