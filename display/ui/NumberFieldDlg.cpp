/*
 * A modal dialog with an optional wrapped explanation, a digits-only field and OK/Cancel buttons.
 * The accept override checks the text against [m_minimum, m_maximum] before closing. value() keeps
 * returning the initial value until an accept succeeds.
 */
#include "display/ui/NumberFieldDlg.h"

#include "display/DisplayDialogRules.h"
#include "link/ui/DialogButtons.h"
#include "platform/Prompt.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

NumberFieldDlg::NumberFieldDlg(const QString& title, const QString& explanation, int fieldId,
                               quint32 minimum, quint32 maximum, quint32 value, QWidget* parent)
    : QDialog(parent), m_field(new QLineEdit(QString::number(value), this)), m_minimum(minimum),
      m_maximum(maximum), m_value(value)
{
    setWindowTitle(title);
    setMinimumWidth(300);
    auto* layout = new QVBoxLayout(this);
    if (!explanation.isEmpty()) {
        auto* label = new QLabel(explanation, this);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    // The object name "edit" plus the field id lets the field be found by name.
    m_field->setObjectName(QStringLiteral("edit%1").arg(fieldId));
    m_field->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_field));
    m_field->setMaxLength(10);
    layout->addWidget(m_field);
    auto* buttons = okCancelButtons(this);
    layout->addWidget(buttons);
}

void NumberFieldDlg::accept()
{
    // On a refusal the dialog does not call QDialog::accept, so it stays open. The text is
    // selected so that typing replaces it.
    const auto check = DisplayDialogRules::checkUnsigned(m_field->text(), m_minimum, m_maximum);
    if (!check.ok) {
        Prompt::message(check.message, Prompt::Icon::Warning);
        m_field->setFocus();
        m_field->selectAll();
        return;
    }
    m_value = quint32(check.value);
    QDialog::accept();
}
