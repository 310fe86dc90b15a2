#include "link/ui/CVoltageDlg.h"

#include "data/AppProfile.h"
#include "link/ConnectionRules.h"
#include "link/ui/DialogButtons.h"

#include <QComboBox>
#include <QFormLayout>

CVoltageDlg::CVoltageDlg(int choice, QWidget* parent)
    : QDialog(parent), m_box(new QComboBox(this)), m_choice(choice)
{
    setWindowTitle(tr("电源设置"));
    m_box->setObjectName(QStringLiteral("combo1076"));
    setMinimumWidth(280);
    auto* form = new QFormLayout(this);
    form->addRow(tr("电源："), m_box);
    form->addRow(okCancelButtons(this));
    const QStringList choices = ConnectionRules::powerChoices();
    m_box->addItems(choices);
    // A stored choice outside the list shows the first entry rather than nothing, so OK
    // never stores "no choice".
    m_box->setCurrentIndex(choice >= 0 && choice < choices.size() ? choice : 0);
}

void CVoltageDlg::accept()
{
    m_choice = m_box->currentIndex();
    AppProfile().setVol(m_choice);
    QDialog::accept();
}
