#pragma once

#include <QDialog>
#include <array>

class QLineEdit;

// "纵坐标轴设置": minimum and maximum of the value axis of BaseLine, RawData and Differ.
// OK is refused while a kind's maximum is below its minimum; the opener applies the ranges.
class CSetMinMaxDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CSetMinMaxDlg(QWidget* parent = nullptr);

    void setRange(int kind, int minimum, int maximum);
    int minimum(int kind) const { return m_minimum[size_t(kind)]; }
    int maximum(int kind) const { return m_maximum[size_t(kind)]; }
    // Fields 1067/1068 (BaseLine), 1069/1070 (RawData), 1071/1072 (Differ).
    QLineEdit* minimumField(int kind) const { return m_minFields[size_t(kind)]; }
    QLineEdit* maximumField(int kind) const { return m_maxFields[size_t(kind)]; }

public slots:
    void accept() override;

private:
    std::array<QLineEdit*, 3> m_minFields{};
    std::array<QLineEdit*, 3> m_maxFields{};
    std::array<int, 3> m_minimum{};
    std::array<int, 3> m_maximum{};
};
