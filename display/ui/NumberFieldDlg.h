#pragma once

#include <QDialog>

class QLineEdit;

// A small modal dialog with one digits-only number field, checked against its range on OK:
// a refused value is explained and the dialog stays open with the text as typed.
class NumberFieldDlg : public QDialog
{
    Q_OBJECT
public:
    NumberFieldDlg(const QString& title, const QString& explanation, int fieldId, quint32 minimum,
                   quint32 maximum, quint32 value, QWidget* parent);

    quint32 value() const { return m_value; }
    QLineEdit* field() const { return m_field; }

public slots:
    void accept() override;

private:
    QLineEdit* m_field;
    quint32 m_minimum;
    quint32 m_maximum;
    quint32 m_value;
};
