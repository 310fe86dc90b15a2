/*
 * Edits a minimum and maximum per kind in a grid of integer fields. setRange fills both the fields
 * and the stored values, and accept parses and checks every field before storing anything. minimum
 * and maximum change only on a successful OK, so after a cancel they still report what setRange
 * put in.
 */
#include "display/ui/CSetMinMaxDlg.h"

#include "display/DisplayDialogRules.h"
#include "link/ui/DialogButtons.h"
#include "platform/Prompt.h"

#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>

CSetMinMaxDlg::CSetMinMaxDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("纵坐标轴设置"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(tr("最小值"), this), 0, 1, Qt::AlignCenter);
    grid->addWidget(new QLabel(tr("最大值"), this), 0, 2, Qt::AlignCenter);
    // Rows 1..3 carry kinds 0..2, the same indices that setRange, minimum and maximum take.
    const char* const labels[3] = {"BaseLine:", "RawData:", "Differ:"};
    for (int k = 0; k < 3; ++k) {
        grid->addWidget(new QLabel(QString::fromLatin1(labels[k]), this), k + 1, 0);
        for (int bound = 0; bound < 2; ++bound) {
            auto* field = new QLineEdit(QStringLiteral("0"), this);
            // Field ids run 1067 + 2 × kind + bound: kind 1 (RawData) with bound 1 gives 1070, its
            // maximum.
            field->setObjectName(QStringLiteral("edit%1").arg(1067 + 2 * k + bound));
            field->setValidator(new QIntValidator(field));
            grid->addWidget(field, k + 1, 1 + bound);
            (bound == 0 ? m_minFields : m_maxFields)[size_t(k)] = field;
        }
    }
    auto* buttons = okCancelButtons(this);
    grid->addWidget(buttons, 4, 0, 1, 3);
}

void CSetMinMaxDlg::setRange(int kind, int minimum, int maximum)
{
    // A kind outside 0..2 is ignored instead of indexing past the three arrays.
    if (kind < 0 || kind > 2)
        return;
    m_minimum[size_t(kind)] = minimum;
    m_maximum[size_t(kind)] = maximum;
    m_minFields[size_t(kind)]->setText(QString::number(minimum));
    m_maxFields[size_t(kind)]->setText(QString::number(maximum));
}

void CSetMinMaxDlg::accept()
{
    std::array<int, 3> minimum{};
    std::array<int, 3> maximum{};
    for (int k = 0; k < 3; ++k) {
        // Per kind the minimum is checked before the maximum. The first bad field shows its
        // message, takes the focus and keeps the dialog open with nothing stored.
        for (QLineEdit* field : {m_minFields[size_t(k)], m_maxFields[size_t(k)]}) {
            const auto check = DisplayDialogRules::checkInteger(field->text());
            if (!check.ok) {
                Prompt::message(check.message, Prompt::Icon::Warning);
                field->setFocus();
                return;
            }
            (field == m_minFields[size_t(k)] ? minimum : maximum)[size_t(k)] = int(check.value);
        }
    }
    // The range rule runs only once all six fields parse. On an error the stored ranges keep their
    // old values.
    if (const auto error = DisplayDialogRules::axisRangeError(minimum, maximum)) {
        Prompt::message(*error, Prompt::Icon::Warning);
        return;
    }
    m_minimum = minimum;
    m_maximum = maximum;
    QDialog::accept();
}
