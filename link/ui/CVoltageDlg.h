#pragma once

#include <QDialog>

class QComboBox;

// "电源设置": how the adapter powers the target. OK stores the choice as "VOL".
class CVoltageDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CVoltageDlg(int choice, QWidget* parent = nullptr);

    int choice() const { return m_choice; }
    QComboBox* choiceBox() const { return m_box; }

public slots:
    void accept() override;

private:
    QComboBox* m_box;
    int m_choice;
};
